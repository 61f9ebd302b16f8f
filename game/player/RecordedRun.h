// Whether the run being played is a recording. A player's first attempt at
// a level waits for their first press; a replay is a recording of a run from
// its very start, so while one plays the run starts with its first frame,
// as it did when it was recorded.
#pragma once

namespace beatpath::player {

// Set by whatever plays recorded runs (the game's --replay, the autoplayer,
// the replay tests) before the level's scene loads.
void SetPlayingRecording(bool recording);
bool PlayingRecording();

// Marks the runs whose scenes load while it lives as recordings.
class PlayingRecordingScope {
 public:
  PlayingRecordingScope() : before_(PlayingRecording()) { SetPlayingRecording(true); }
  ~PlayingRecordingScope() { SetPlayingRecording(before_); }
  PlayingRecordingScope(const PlayingRecordingScope&) = delete;
  PlayingRecordingScope& operator=(const PlayingRecordingScope&) = delete;

 private:
  bool before_;
};

}  // namespace beatpath::player
