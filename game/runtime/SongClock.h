// Keeps the level's clock on the song the player hears.
//
// The song is the master: it plays on the audio device's own clock and goes
// on through a stalled frame, whereas the loop cuts a long frame's game time.
// So every frame the level compares how far the song has been heard since it
// started with how much game time has run since then, and has the loop run
// (or hold back) the difference as fixed steps. The song is never seeked
// while it plays, so nothing is heard twice or skipped; the level catches up
// instead, in the same fixed steps a replay runs.
//
// The audio offset (the sound reaches the ears that much after it is played)
// and the visual offset (the picture reaches the eyes that much late) set
// where the level should be: heard song time − audio offset + visual offset.
// A positive net offset is taken up when the song starts by starting it that
// much further on; a negative one holds the level back.
#pragma once

namespace bp {
class AudioSource;
}

namespace beatpath {

class SongClock {
 public:
  // Drift below this is the audio device's buffer granularity, left alone.
  static constexpr double kDeadband = 0.010;
  // The level waits for a song behind it by at most this long; further
  // behind, the song is taken to have stopped and the clocks are tied afresh.
  static constexpr double kLongestHold = 0.25;

  // In the frame the song starts: takes up the offsets and remembers where
  // both clocks stand.
  void Start(bp::AudioSource& song, double audioOffset, double visualOffset);
  // Every later frame: asks the loop for the game time the level is behind
  // (or ahead of) the song. While the song is paused or has ended, or the
  // time scale is not 1, it only notes where both stand.
  void Follow(const bp::AudioSource& song);

  bool started() const { return started_; }
  // Song time the level should be at minus the level's time, with what the
  // loop still owes counted as run.
  double Drift(const bp::AudioSource& song) const;

 private:
  bool started_ = false;
  double songStart_ = 0;   // the song's position when it started
  double levelStart_ = 0;  // the game time then
  double offset_ = 0;      // audio offset − visual offset, in seconds
};

}  // namespace beatpath
