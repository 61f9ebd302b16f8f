// Any bytes given to the save file reader: a level or a reason, never a crash.
#include <cstdlib>

#include "fuzz/levels/ReaderProperties.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!beatpath::fuzzing::SaveBytesBehave({data, size})) std::abort();
  return 0;
}
