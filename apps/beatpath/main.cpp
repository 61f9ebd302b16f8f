// beatpath: the game. With a display it opens a window; without one (or with
// --headless) it runs the same scenes with no window, no GL and silent audio,
// as fast as the CPU allows, and ends with a "result: ..." line.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/common/SceneTable.h"
#include "game/levels/LevelFile.h"
#include "game/menus/SettingsMenu.h"
#include "game/player/RecordedRun.h"
#include "game/scenes/AllScenes.h"
#include "game/scenes/FlightTrace.h"
#include "game/settings/SettingsFile.h"
#include "game/translation/LanguageChoice.h"
#include "game/translation/TranslatorManager.h"

namespace {

// The optionals keep "not given" apart from zero: --steps 0 runs no frame at all, while leaving it
// out makes a headless run go by time. For the strings, empty means not given.
struct Options {
  bool headless = false;
  bool listScenes = false;
  bool stats = false;
  std::string scene;
  std::optional<double> seconds;
  std::optional<long> steps;
  std::string inputFile;
  std::string replayFile;
  std::string screenshot;
  std::string traceFile;
  std::string levelFile;
  int fps = 60;
};

void PrintUsage() {
  std::puts(
      "usage: beatpath [--scene NAME] [--headless] [--seconds S | --steps N]\n"
      "                [--input FILE | --replay FILE] [--fps N] [--screenshot FILE.png]\n"
      "                [--trace FILE] [--level FILE] [--stats] [--list-scenes]\n"
      "  --scene NAME       start in this scene (see --list-scenes; the developer\n"
      "                     scenes Sandbox, Showcase and Core Demo start by name)\n"
      "  --headless         no window, no GL, silent audio, as fast as possible\n"
      "  --seconds S        stop after S seconds of game time\n"
      "  --steps N          stop after N fixed steps (headless)\n"
      "  --input FILE       scripted input (frame/time events)\n"
      "  --replay FILE      play a recorded run; ends when the level is won or lost\n"
      "  --fps N            simulated frame rate for headless runs (default 60)\n"
      "  --screenshot FILE  save a PNG of the last frame (window)\n"
      "  --trace FILE       write one line per fixed step: step, time, distance, shape,\n"
      "                     gravity sign, height, dead, screen x and y (0..1 from the\n"
      "                     bottom-left), whether level geometry hides the avatar\n"
      "  --level FILE       a level JSON or save file to play or edit: it becomes\n"
      "                     the workspace's level (try --scene Playtester)\n"
      "  --stats            print frame statistics at the end of the run\n"
      "                     (in a window, F3 shows them as an overlay)");
}

// Returns false after printing the reason, and main then exits with 2. When an option is repeated
// the last one wins. --help ends the process from in here.
bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Moves the loop's own i on to the value, so the next round starts after it. The value is
    // taken as it stands: "--scene --headless" asks for a scene called "--headless" and does not
    // turn headless on.
    auto next = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "beatpath: %s needs a value\n", what);
        return nullptr;
      }
      return argv[++i];
    };
    if (a == "--headless") o.headless = true;
    else if (a == "--list-scenes") o.listScenes = true;
    else if (a == "--stats") o.stats = true;
    else if (a == "--help" || a == "-h") { PrintUsage(); std::exit(0); }
    else if (a == "--scene") { const char* v = next("--scene"); if (!v) return false; o.scene = v; }
    else if (a == "--seconds") {
      const char* v = next("--seconds"); if (!v) return false;
      char* end; double s = std::strtod(v, &end);
      // strtod leaves end at the first character it could not use, so "2.5s" stops at the 's' and
      // is refused instead of being read as 2.5.
      if (*end || s < 0) { std::fprintf(stderr, "beatpath: bad --seconds '%s'\n", v); return false; }
      o.seconds = s;
    } else if (a == "--steps") {
      const char* v = next("--steps"); if (!v) return false;
      char* end; long n = std::strtol(v, &end, 10);
      if (*end || n < 0) { std::fprintf(stderr, "beatpath: bad --steps '%s'\n", v); return false; }
      o.steps = n;
    } else if (a == "--fps") {
      const char* v = next("--fps"); if (!v) return false;
      char* end; long n = std::strtol(v, &end, 10);
      // The lower bound keeps the frame length 1 / fps finite, and the upper one keeps the cast to
      // int in range.
      if (*end || n < 1 || n > 1000) { std::fprintf(stderr, "beatpath: bad --fps '%s'\n", v); return false; }
      o.fps = static_cast<int>(n);
    } else if (a == "--input") { const char* v = next("--input"); if (!v) return false; o.inputFile = v; }
    else if (a == "--replay") { const char* v = next("--replay"); if (!v) return false; o.replayFile = v; }
    else if (a == "--level") { const char* v = next("--level"); if (!v) return false; o.levelFile = v; }
    else if (a == "--screenshot") { const char* v = next("--screenshot"); if (!v) return false; o.screenshot = v; }
    else if (a == "--trace") { const char* v = next("--trace"); if (!v) return false; o.traceFile = v; }
    else {
      std::fprintf(stderr, "beatpath: unknown option '%s' (try --help)\n", a.c_str());
      return false;
    }
  }
  return true;
}

// A variable that is set but empty counts as no display.
bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// Returns 2 when the scene does not load and otherwise 0, whether the level was won or lost; the
// result line carries the outcome. Script and trace belong to main and outlive the engine, which
// is destroyed on return.
int RunHeadless(const Options& o, bp::InputScript* script, std::FILE* trace) {
  bp::Engine engine(bp::EngineConfig{.headless = true});
  beatpath::AddGameSystems(engine, true);
  // Headless runs play with the default settings and leave the file alone.
  beatpath::SettingsMenu::keepsFile = false;
  if (trace) engine.AddSystem(beatpath::FlightTraceSystem::ToFile(trace));
  engine.SetInputScript(script);
  if (!engine.LoadSceneNow(o.scene)) return 2;
  // A script's own rate beats --fps, so that events given by frame number fall at the moments they
  // were written for. At 60 frames a second, frame 120 comes about two seconds in.
  const float frameDt = 1.0f / static_cast<float>(script ? script->framesPerSecond() : o.fps);
  if (o.steps) {
    // One fixed step a frame, exactly N of them.
    for (long i = 0; i < *o.steps && !bp::App::quitRequested(); ++i) engine.RunFixedStepFrame();
  } else {
    // Without --seconds, a script gets up to 600 s of game time and a run without one gets 10 s.
    double limit = o.seconds ? *o.seconds : (script ? 600.0 : 10.0);
    if (!o.seconds && !script) std::fprintf(stderr, "beatpath: headless run of 10 s (use --seconds or --steps)\n");
    // The small slack counts a clock that rounding left just under the limit as having reached it;
    // otherwise the run could take one frame too many.
    while (bp::Time::unscaledTime() + 1e-9 < limit && !bp::App::quitRequested()) {
      engine.RunFrame(frameDt);
      // Only --replay stops at the win or loss. A script given with --input keeps running until
      // the limit or a quit request.
      if (!o.replayFile.empty() && beatpath::RunIsOver()) break;
    }
  }
  std::puts(beatpath::RunResultLine().c_str());
  return 0;
}

// After a headless run the engine is already gone, so the figures come from the static
// FrameStats::Get and not from an engine object.
void PrintStats() {
  std::printf("%s\n", bp::FrameStats::Format(bp::FrameStats::Get().Summarise()).c_str());
}

}  // namespace

// Exit codes from here are 2 for bad arguments, an unknown scene, or a script or trace that cannot
// be opened, and 1 for a level file that cannot be imported. Past those checks the run's own
// status is returned.
int main(int argc, char** argv) {
  bp::App::SetExecutablePath(argv[0]);
  Options o;
  if (!ParseArgs(argc, argv, o)) return 2;
  beatpath::RegisterAllScenes();
  if (o.listScenes) {
    for (const std::string& name : bp::SceneManager::SceneNames()) std::puts(name.c_str());
    return 0;
  }
  // Has to come before the Exists check, so that a developer scene asked for by name can be found
  // there. --list-scenes has already returned by now.
  if (beatpath::SceneTable::IsDeveloperScene(o.scene)) beatpath::RegisterDeveloperScenes();
  if (o.scene.empty()) o.scene = beatpath::FirstSceneName();
  if (!bp::SceneManager::Exists(o.scene)) {
    std::fprintf(stderr, "beatpath: no scene named '%s' (try --list-scenes)\n", o.scene.c_str());
    return 2;
  }
  if (!o.levelFile.empty()) {
    std::string error;
    if (!beatpath::ImportLevelFileIntoWorkspace(o.levelFile, &error)) {
      std::fprintf(stderr, "beatpath: %s\n", error.c_str());
      return 1;
    }
  }
  // Lives in main because the engine is handed a plain pointer to it. It stays empty when neither
  // --input nor --replay is given, and the run then receives null.
  std::optional<bp::InputScript> script;
  // Both options load the same kind of script, so one path serves for either. The check below
  // refuses the two together, which means the preference for the replay never hides an --input.
  const std::string& scriptPath = !o.replayFile.empty() ? o.replayFile : o.inputFile;
  if (!o.replayFile.empty() && !o.inputFile.empty()) {
    std::fprintf(stderr, "beatpath: use --input or --replay, not both\n");
    return 2;
  }
  if (!scriptPath.empty()) {
    std::string error;
    script = bp::InputScript::Load(scriptPath, &error);
    if (!script) {
      std::fprintf(stderr, "beatpath: %s\n", error.c_str());
      return 2;
    }
  }
  // Closes the file on each way out of main, after the run that writes to it has returned. The
  // deleter is not called for a null pointer, so a run without --trace needs no special case.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> trace(nullptr, &std::fclose);
  if (!o.traceFile.empty()) {
    trace.reset(std::fopen(o.traceFile.c_str(), "w"));
    if (!trace) {
      std::fprintf(stderr, "beatpath: cannot write the trace %s: %s\n", o.traceFile.c_str(), std::strerror(errno));
      return 2;
    }
  }
  // Set in both directions, and before either kind of run starts, since neither RunHeadless nor
  // the call to RunInWindow passes this on.
  beatpath::player::SetPlayingRecording(!o.replayFile.empty());
  bool headless = o.headless || !HasDisplay();
  // Texts are in the player's language from the first scene on. Scripted and
  // headless runs keep to the default settings (and leave the file alone), as
  // they do for everything else.
  const bool personal = scriptPath.empty() && !headless;
  // A --replay in a window is not personal either, because scriptPath is set; Load is then not
  // called at all.
  const std::string preferred = personal ? beatpath::SettingsFile().Load().language : std::string();
  beatpath::TranslatorManager::Init(beatpath::LanguageChoice::FromEnvironment(preferred));
  // Said only when the fallback was not asked for; with --headless the missing display is no news.
  if (!o.headless && !HasDisplay()) std::fprintf(stderr, "beatpath: no display found, running headless\n");
  // A window run is not given --steps or --fps, and a headless one does not look at --screenshot.
  // Leaving out --seconds passes 0.0, so RunInWindow cannot tell that from --seconds 0.
  const int status = headless ? RunHeadless(o, script ? &*script : nullptr, trace.get())
                              : beatpath::RunInWindow(o.scene, o.seconds ? *o.seconds : 0.0, o.screenshot,
                                                      script ? &*script : nullptr, trace.get());
  if (o.stats) PrintStats();
  return status;
}
