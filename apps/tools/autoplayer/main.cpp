// beatpath-autoplay: finds a winning input sequence for built-in levels and
// writes one replay per level, named after its scene.
//
//   beatpath-autoplay OUTPUT_DIR [SCENE ...]     (no scene: all ten levels)
//   beatpath-autoplay --watch SCENE REPLAY [SECONDS PNG ...]
//       plays a replay in a window at its own frame rate and saves pictures
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "apps/tools/autoplayer/Autoplayer.h"
#include "apps/tools/autoplayer/Watch.h"
#include "engine/core/App.h"
#include "game/levels/builtin/BuiltinTableOfSave.h"
#include "game/scenes/AllScenes.h"
#include "game/scenes/BuiltinLevels.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: beatpath-autoplay OUTPUT_DIR [SCENE ...]\n");
    return 2;
  }
  bp::App::SetExecutablePath(argv[0]);
  bp::Log::SetQuiet(true);
  beatpath::RegisterBuiltinLevelScenes();
  beatpath::RegisterAllScenes();
  if (std::string(argv[1]) == "--watch") {
    if (argc < 4 || argc % 2) {
      std::fprintf(stderr, "usage: beatpath-autoplay --watch SCENE REPLAY [SECONDS PNG ...]\n");
      return 2;
    }
    std::vector<autoplay::Snapshot> shots;
    for (int i = 4; i + 1 < argc; i += 2) shots.push_back({std::atof(argv[i]), argv[i + 1]});
    return autoplay::WatchReplay(argv[2], argv[3], shots);
  }
  std::vector<std::string> scenes;
  for (int i = 2; i < argc; ++i) scenes.emplace_back(argv[i]);
  if (scenes.empty())
    for (const beatpath::BuiltinLevelInfo& level : beatpath::BuiltinLevels()) scenes.emplace_back(level.sceneName);
  int failures = 0;
  for (const std::string& scene : scenes) {
    if (!beatpath::FindBuiltinLevel(scene)) {
      std::fprintf(stderr, "beatpath-autoplay: '%s' is not a built-in level\n", scene.c_str());
      ++failures;
      continue;
    }
    const autoplay::SearchResult r = autoplay::FindWinningReplay(scene, autoplay::SearchOptions{});
    std::printf("%-17s %s  furthest %.1f  probes %ld\n", scene.c_str(), r.won ? "won " : "LOST", r.furthestDistance,
                r.probes);
    std::fflush(stdout);
    if (!r.won) {
      ++failures;
      continue;
    }
    const std::string path = std::string(argv[1]) + "/" + scene + ".replay";
    std::ofstream out(path, std::ios::binary);
    out << r.replay;
    if (!out) {
      std::fprintf(stderr, "beatpath-autoplay: cannot write %s\n", path.c_str());
      ++failures;
    }
  }
  return failures ? 1 : 0;
}
