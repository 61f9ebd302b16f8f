// Helpers shared by the audio tests: small clips and a log catcher.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/App.h"

namespace bp::test {

// A mono clip holding the frame index as its value (easy to read positions back).
inline std::shared_ptr<AudioClip> RampClip(int frames, int rate = 48000, std::string name = "ramp") {
  std::vector<float> s(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) s[i] = static_cast<float>(i) / frames;
  return AudioClip::Create(std::move(name), 1, rate, std::move(s));
}

inline std::shared_ptr<AudioClip> ConstantClip(int frames, float value, int channels = 1, int rate = 48000) {
  return AudioClip::Create("constant", channels, rate,
                           std::vector<float>(static_cast<size_t>(frames) * channels, value));
}

// Collects log lines while it lives, and keeps them off standard error.
class LogCatcher {
 public:
  LogCatcher() {
    Log::SetQuiet(true);
    Log::SetListener([this](std::string_view line) { lines.emplace_back(line); });
  }
  ~LogCatcher() {
    Log::SetListener(nullptr);
    Log::SetQuiet(false);
  }
  bool Contains(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;
};

}  // namespace bp::test
