/*
 * Holds the program's process-wide state (application flags, log, screen) and finds its folders
 * and text resources. A resource name is checked first, then looked up below the assets folder,
 * which comes from the environment or else from the executable's place and the build settings. The
 * save and cache folders take the first environment variable that is set and end at the temporary
 * folder. Each group of state sits in a static behind an accessor function.
 */
#include "engine/core/App.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace bp {
namespace fs = std::filesystem;

namespace {
struct AppState {
  bool headless = true;
  bool quit = false;
  fs::path executable;
};
// Built on first use, so it is ready even when another file's static initialiser calls in early.
AppState& State() {
  static AppState s;
  return s;
}

struct LogState {
  Log::Listener listener;
  bool quiet = false;
};
LogState& LogS() {
  static LogState s;
  return s;
}

struct ScreenState {
  int width = 1920, height = 1080;
  float dpi = 96;
  bool fullScreen = false;
  std::function<void(bool)> handler;
};
ScreenState& ScreenS() {
  static ScreenState s;
  return s;
}

// An empty variable counts as unset: with HOME set to "", the callers move on to their next
// choice.
const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

fs::path ExecutableDir() {
  // /proc/self/exe names the real file even when the program was found
  // through PATH (argv[0] is then a bare name) or started through a symlink.
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // The fallback works only if SetExecutablePath ran earlier; otherwise the result is an empty
  // path, which AssetsPathFor checks for.
  if (ec || exe.empty()) exe = State().executable;
  return exe.parent_path();
}
}  // namespace

fs::path App::DataPath() {
  fs::path dir;
  if (const char* d = Env("BEATPATH_DATA_DIR")) dir = d;
  else if (const char* x = Env("XDG_DATA_HOME")) dir = fs::path(x) / "beatpath";
  else if (const char* h = Env("HOME")) dir = fs::path(h) / ".local" / "share" / "beatpath";
  else dir = fs::temp_directory_path() / "beatpath";
  // An existing folder is not an error here. When creation fails the path is still returned, so
  // callers meet the failure when they open a file in it.
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) Log::Write("Cannot create the data directory " + dir.string() + ": " + ec.message());
  return dir;
}

fs::path App::CachePath() {
  fs::path dir;
  if (const char* x = Env("XDG_CACHE_HOME")) dir = fs::path(x) / "beatpath";
  else if (const char* h = Env("HOME")) dir = fs::path(h) / ".cache" / "beatpath";
  else dir = fs::temp_directory_path() / "beatpath-cache";
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) Log::Write("Cannot create the cache directory " + dir.string() + ": " + ec.message());
  return dir;
}

fs::path App::AssetsPath() {
  if (const char* a = Env("BEATPATH_ASSETS")) return a;
  return AssetsPathFor(ExecutableDir());
}

fs::path App::AssetsPathFor(const fs::path& executableDir) {
#ifdef BEATPATH_INSTALLED_ASSETS
  // An installed program finds its assets where the install put them,
  // relative to its own folder, so any prefix works.
  std::error_code ec;
  fs::path installed = (executableDir / BEATPATH_INSTALLED_ASSETS).lexically_normal();
  // With an empty folder the joined path would be looked up from the current directory, so it is
  // not accepted.
  if (!executableDir.empty() && fs::is_directory(installed, ec)) return installed;
#else
  (void)executableDir;
#endif
#ifdef BEATPATH_SOURCE_ASSETS
  return BEATPATH_SOURCE_ASSETS;
#else
  return "assets";
#endif
}

std::optional<std::string> App::LoadTextResource(std::string_view name) {
  // Resources are plain names below assets/: nothing may climb out of it.
  fs::path rel(name);
  // Joining an absolute path to the base would drop the base altogether.
  if (name.empty() || rel.is_absolute()) return std::nullopt;
  // Compared part by part, so "a/../b" is refused while "a..b" remains a valid name.
  for (const auto& part : rel)
    if (part == "..") return std::nullopt;
  fs::path base = AssetsPath();
  // The exact name wins over the added extensions. A folder of that name is passed over, as is a
  // file that will not open.
  for (const fs::path& candidate : {base / rel, base / (std::string(name) + ".txt"), base / (std::string(name) + ".json")}) {
    std::error_code ec;
    if (!fs::is_regular_file(candidate, ec)) continue;
    std::ifstream in(candidate, std::ios::binary);
    if (!in) continue;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  return std::nullopt;
}

bool App::isHeadless() { return State().headless; }
void App::SetHeadless(bool headless) { State().headless = headless; }
void App::Quit() { State().quit = true; }
bool App::quitRequested() { return State().quit; }
void App::ClearQuitRequest() { State().quit = false; }
void App::SetExecutablePath(const fs::path& path) {
  // Made absolute now, so that a later change of the current directory does not alter its meaning.
  std::error_code ec;
  fs::path abs = fs::absolute(path, ec);
  State().executable = ec ? path : abs;
}

void Log::Write(std::string_view line) {
  auto& s = LogS();
  if (!s.quiet) {
    // The length is passed because a string_view need not end in a null character.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stderr);
  }
  // Quiet mode silences standard error only; the listener still gets the line.
  if (s.listener) s.listener(line);
}
void Log::SetListener(Listener listener) { LogS().listener = std::move(listener); }
void Log::SetQuiet(bool quiet) { LogS().quiet = quiet; }

int Screen::width() { return ScreenS().width; }
int Screen::height() { return ScreenS().height; }
void Screen::SetSize(int w, int h) {
  // Zero and negative sizes become 1, so dividing by the width or height stays defined.
  ScreenS().width = w > 0 ? w : 1;
  ScreenS().height = h > 0 ? h : 1;
}
float Screen::dpi() { return ScreenS().dpi; }
void Screen::SetDpi(float dpi) { ScreenS().dpi = dpi; }
bool Screen::fullScreen() { return ScreenS().fullScreen; }
void Screen::SetFullScreen(bool fs) {
  // Stored before the handler runs, so a handler that asks fullScreen() sees the new value. The
  // handler is called even when the value has not changed.
  ScreenS().fullScreen = fs;
  if (ScreenS().handler) ScreenS().handler(fs);
}
void Screen::SetFullScreenHandler(std::function<void(bool)> handler) { ScreenS().handler = std::move(handler); }

}  // namespace bp
