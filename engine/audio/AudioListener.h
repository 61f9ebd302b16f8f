// The master volume: every sound is scaled by it. Safe to read from the
// mixer thread.
#pragma once

namespace bp {

class AudioListener {
 public:
  // 0 (silent) .. 1 (full); 1 at start.
  static float volume();
  // Clamped to 0..1; a value that is not a number is logged and ignored.
  static void SetVolume(float value);
};

}  // namespace bp
