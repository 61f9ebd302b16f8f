/*
 * Builds the whole WAV image in memory, a 44-byte header and then the samples, and hands it to the
 * file in a single write. Int16 samples go out as they are and float ones are converted on the
 * way, so the header can state 16 bits for either format.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "engine/core/App.h"

namespace bp {
namespace {

// WAV is little-endian whatever the machine.
void Put16(std::vector<char>& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}
void Put32(std::vector<char>& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v & 0xffff));
  Put16(out, static_cast<uint16_t>(v >> 16));
}
void PutTag(std::vector<char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

bool WavFile::Write(const AudioClip& clip, const std::filesystem::path& path) {
  const size_t count = static_cast<size_t>(clip.samples()) * static_cast<size_t>(clip.channels());
  const uint64_t dataBytes = count * 2;
  // The RIFF size field has 32 bits and counts the 36 header bytes that follow it plus the data,
  // so longer data would wrap to a small number.
  if (dataBytes > 0xFFFFFFFFull - 36) {
    Log::Write("WAV file " + path.string() + ": clip \"" + clip.name() + "\" is too long for WAV");
    return false;
  }
  std::vector<char> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  Put32(out, static_cast<uint32_t>(36 + dataBytes));
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, static_cast<uint16_t>(clip.channels()));
  Put32(out, static_cast<uint32_t>(clip.frequency()));
  // Bytes per second, then bytes per frame: 48000 Hz stereo gives 48000 * 2 * 2 = 192000 and 4.
  Put32(out, static_cast<uint32_t>(clip.frequency() * clip.channels() * 2));
  Put16(out, static_cast<uint16_t>(clip.channels() * 2));
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, static_cast<uint32_t>(dataBytes));
  if (clip.format() == SampleFormat::Int16) {
    for (int16_t s : clip.data16()) Put16(out, static_cast<uint16_t>(s));
  } else {
    for (float s : clip.data()) Put16(out, static_cast<uint16_t>(AudioClip::ToInt16Sample(s)));
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  // Flushing brings out a failure of the buffered write while false can still be returned; the
  // destructor would drop it.
  if (!file || !file.write(out.data(), static_cast<std::streamsize>(out.size())) || !file.flush()) {
    Log::Write("WAV file " + path.string() + ": cannot be written");
    return false;
  }
  return true;
}

}  // namespace bp
