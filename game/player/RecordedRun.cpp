/*
 * Holds one process-wide flag, false until a caller sets it.
 */
#include "game/player/RecordedRun.h"

namespace beatpath::player {

namespace {
bool playingRecording = false;
}

void SetPlayingRecording(bool recording) { playingRecording = recording; }

bool PlayingRecording() { return playingRecording; }

}  // namespace beatpath::player
