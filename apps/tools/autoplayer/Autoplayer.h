// Finds an input sequence that wins a built-in level in the headless game and
// writes it as a replay (the InputScript text "fps 60" / "frame N down Space"
// / "frame N up Space"). The game runs exactly as `beatpath --headless
// --replay` runs it: the same systems, the same frame length, the input fed
// through the same script at the same frames, so the replay wins there too.
//
// The search plays the level a short window at a time (hold, release, press
// or tap the jump control), keeps only windows after which the avatar can
// still live on for a while, and backtracks when a choice leads nowhere.
// Each choice is tried in a forked copy of the running game, so nothing is
// replayed from the start and the copies run on every core.
#pragma once

#include <string>

namespace autoplay {

struct SearchOptions {
  int fps = 60;
  int windowFrames = 9;     // frames per decision
  int lookaheadFrames = 60;  // how long a probe keeps playing after a window
  int horizonWindows = 26;   // how far a search reaches before it settles
  long maxProbes = 400000;   // give up after this many probes
  long maxStretchProbes = 30000;  // ... or after this many without settling further
  bool progress = true;      // report on standard error every ten seconds
  int parallelProbes = 4;
};

struct SearchResult {
  bool won = false;
  std::string replay;        // the script text of the winning run
  double furthestDistance = 0;
  long probes = 0;
};

SearchResult FindWinningReplay(const std::string& sceneName, const SearchOptions& options);

}  // namespace autoplay
