// Sections: the game copy · probes · the search · the driver.

#include "apps/tools/autoplayer/Autoplayer.h"

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/player/PlayerScript.h"
#include "game/player/RunResult.h"
#include "game/player/TrackBounds.h"
#include "game/runtime/PathFollower.h"
#include "game/scenes/AllScenes.h"

namespace autoplay {

namespace {

// ------------------------------------------------------------ the game copy

// What every process of the search shares: the probe count, the best
// distance seen and the winning script.
struct Shared {
  long probes;
  long stretchStart;  // probes when the current root began
  double rootDistance;
  double furthest;
  int won;
  char replay[1 << 20];
};
Shared* gShared = nullptr;

// Exit codes of the search processes.
constexpr int kFailed = 1;
constexpr int kSettled = 10;   // reached the horizon: the chosen node carries on
constexpr int kHandedOn = 11;  // a descendant carries on; stop waiting
constexpr int kWonCode = 12;

struct Game {
  std::unique_ptr<bp::Engine> engine;
  bp::InputScript script;
  bool held = false;
  float frameDt = 1.0f / 60.0f;

  beatpath::PlayerScript* avatar = nullptr;

  // A run that leaves the track is as good as lost: a replay must show the
  // level beaten as it is built.
  bool Dead() const {
    if (beatpath::player::CurrentRunOutcome() == beatpath::player::RunOutcome::Dead) return true;
    return avatar && !avatar->dead && !beatpath::TrackBounds::Within(avatar->transform()->localPosition().y);
  }
  bool Won() const { return beatpath::player::CurrentRunOutcome() == beatpath::player::RunOutcome::Won; }

  // One frame with the control held or not, fed through the input script.
  void Frame(bool hold) {
    if (hold != held) {
      const int64_t frame = bp::Time::frameCount() + 1;
      script.AddAtFrame(frame, hold ? bp::InputScript::KeyDown(bp::Key::Space) : bp::InputScript::KeyUp(bp::Key::Space));
      held = hold;
    }
    engine->RunFrame(frameDt);
  }
};

Game* gGame = nullptr;

// A window's plan: whether the control is held in each of its frames.
using Plan = std::vector<bool>;

std::vector<Plan> Plans(bool held, int w) {
  std::vector<Plan> plans;
  auto make = [&](auto fn) {
    Plan p(static_cast<size_t>(w));
    for (int i = 0; i < w; ++i) p[static_cast<size_t>(i)] = fn(i);
    plans.push_back(p);
  };
  make([&](int) { return held; });                             // keep
  for (int at = 0; at < w; at += 3) make([&](int i) { return i < at ? held : !held; });  // change
  make([&](int i) { return i < w / 2 ? !held : held; });       // change and back
  make([&](int i) { return i < 2; });                          // a tap
  // Drop repeats (the tap equals another plan when nothing is held or w is tiny).
  std::vector<Plan> unique;
  for (const Plan& p : plans)
    if (std::find(unique.begin(), unique.end(), p) == unique.end()) unique.push_back(p);
  return unique;
}

// Plays a plan; false when the avatar dies in it.
bool Play(const Plan& plan) {
  for (bool hold : plan) {
    gGame->Frame(hold);
    if (gGame->Won()) return true;
    if (gGame->Dead()) return false;
  }
  return true;
}

void NoteDistance() {
  const double d = beatpath::PathFollower::distanceTravelled;
  if (d > gShared->furthest) gShared->furthest = d;
}

[[noreturn]] void ExitWon() {
  const std::string text = gGame->script.ToText();
  if (!gShared->won && text.size() < sizeof gShared->replay) {
    std::memcpy(gShared->replay, text.c_str(), text.size() + 1);
    gShared->won = 1;
  }
  std::fflush(nullptr);
  _exit(kWonCode);
}

// ------------------------------------------------------------ probes

// How many frames the avatar lives through a plan and then `lookahead` frames
// more, with the best of three ways of going on.
std::vector<int> Probe(const std::vector<Plan>& plans, const SearchOptions& o) {
  struct Running {
    pid_t pid;
    size_t plan;
  };
  std::vector<int> score(plans.size(), 0);
  // After the plan: the control left as it is, changed for good, or pressed
  // on a steady beat (which keeps a UFO or a rocket in the air).
  std::vector<std::pair<size_t, int>> jobs;
  for (size_t p = 0; p < plans.size(); ++p)
    for (int after = 0; after < 3; ++after) jobs.push_back({p, after});
  std::vector<Running> running;
  size_t next = 0;
  while (next < jobs.size() || !running.empty()) {
    while (next < jobs.size() && static_cast<int>(running.size()) < o.parallelProbes) {
      const auto [p, after] = jobs[next++];
      __atomic_add_fetch(&gShared->probes, 1, __ATOMIC_RELAXED);
      const pid_t pid = fork();
      if (pid == 0) {
        int lived = 0;
        bool alive = true;
        for (bool hold : plans[p]) {
          gGame->Frame(hold);
          if (gGame->Won()) _exit(255);
          if (gGame->Dead()) { alive = false; break; }
          ++lived;
        }
        const bool last = after == 1 ? !plans[p].back() : plans[p].back();
        for (int i = 0; alive && i < o.lookaheadFrames; ++i) {
          gGame->Frame(after == 2 ? (i % 12) < 6 : last);
          if (gGame->Won()) _exit(255);
          if (gGame->Dead()) break;
          ++lived;
        }
        _exit(std::min(lived, 254));
      }
      running.push_back({pid, p});
    }
    int status = 0;
    const pid_t done = wait(&status);
    if (done < 0) break;
    auto it = std::find_if(running.begin(), running.end(), [&](const Running& r) { return r.pid == done; });
    if (it == running.end()) continue;
    const int lived = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    score[it->plan] = std::max(score[it->plan], lived);
    running.erase(it);
  }
  return score;
}

// ------------------------------------------------------------ the search

// A node of the search at `depth` windows below the current root: tries
// the plans, best first, each in a child that carries the search on.
[[noreturn]] void Search(int depth, const SearchOptions& o) {
  NoteDistance();
  if (gGame->Won()) ExitWon();
  if (gShared->won || gShared->probes > o.maxProbes) _exit(kFailed);
  if (gShared->probes - gShared->stretchStart > o.maxStretchProbes) _exit(kFailed);
  if (depth == 0) {
    gShared->stretchStart = gShared->probes;
    gShared->rootDistance = beatpath::PathFollower::distanceTravelled;
  }
  if (depth >= o.horizonWindows) _exit(kSettled);

  const std::vector<Plan> plans = Plans(gGame->held, o.windowFrames);
  const std::vector<int> score = Probe(plans, o);
  std::vector<size_t> order(plans.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return score[a] > score[b]; });

  for (size_t p : order) {
    if (score[p] < o.windowFrames) break;  // dies inside the window
    const pid_t pid = fork();
    if (pid == 0) {
      if (!Play(plans[p])) _exit(kFailed);
      Search(depth + 1, o);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : kFailed;
    if (code == kWonCode || code == kHandedOn) _exit(code);
    if (code == kSettled) {
      // Halfway down the settled line this node carries the search on as the
      // new root, in a process of its own; everyone above stops waiting.
      if (depth != o.horizonWindows / 2) _exit(kSettled);
      if (fork() == 0) Search(0, o);
      _exit(kHandedOn);
    }
  }
  _exit(kFailed);
}

}  // namespace

// ------------------------------------------------------------ the driver

SearchResult FindWinningReplay(const std::string& sceneName, const SearchOptions& options) {
  SearchResult result;
  void* memory = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return result;
  gShared = new (memory) Shared{};
  // Orphaned search processes come back to this one, which waits for them all.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  std::fflush(nullptr);
  const pid_t root = fork();
  if (root == 0) {
    Game game;
    game.engine = std::make_unique<bp::Engine>(bp::EngineConfig{.headless = true});
    beatpath::AddGameSystems(*game.engine, true);
    game.script.SetFramesPerSecond(options.fps);
    game.frameDt = 1.0f / static_cast<float>(options.fps);
    game.engine->SetInputScript(&game.script);
    if (!game.engine->LoadSceneNow(sceneName)) _exit(kFailed);
    game.avatar = game.engine->world().FindObjectOfType<beatpath::PlayerScript>(true);
    gGame = &game;
    Search(0, options);
  }
  // Wait for every search process; say how far the search has come now and then.
  int ticks = 0;
  while (true) {
    int status = 0;
    const pid_t done = waitpid(-1, &status, WNOHANG);
    if (done < 0 && errno == ECHILD) break;
    if (done > 0) continue;
    usleep(20000);
    if (options.progress && ++ticks % 500 == 0)
      std::fprintf(stderr, "  %s: settled at %.0f, furthest %.0f, %ld probes\n", sceneName.c_str(),
                   gShared->rootDistance, gShared->furthest, gShared->probes);
  }
  result.won = gShared->won != 0;
  if (result.won) result.replay = gShared->replay;
  result.furthestDistance = gShared->furthest;
  result.probes = gShared->probes;
  munmap(memory, sizeof(Shared));
  gShared = nullptr;
  return result;
}

}  // namespace autoplay
