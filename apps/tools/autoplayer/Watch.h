// Plays a replay in a window at its fixed simulated frame rate (so it runs
// exactly as headless), from the start to the end of the run, and saves
// pictures of chosen moments.
#pragma once

#include <string>
#include <vector>

namespace autoplay {

struct Snapshot {
  double seconds;
  std::string path;
};

// 0 when the run was won; 1 lost or unplayable.
int WatchReplay(const std::string& sceneName, const std::string& replayPath, const std::vector<Snapshot>& snapshots);

}  // namespace autoplay
