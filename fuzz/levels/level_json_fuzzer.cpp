// Any text given to the level JSON reader: a level or a message, never a crash.
#include <cstdlib>

#include "fuzz/levels/ReaderProperties.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!beatpath::fuzzing::JsonTextBehaves({reinterpret_cast<const char*>(data), size})) std::abort();
  return 0;
}
