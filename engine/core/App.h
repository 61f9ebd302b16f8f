// The application around the game: data directory, shipped text resources,
// the diagnostic log, the screen and the quit request.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace bp {

class App {
 public:
  // Where save files live: $BEATPATH_DATA_DIR, else $XDG_DATA_HOME/beatpath,
  // else ~/.local/share/beatpath. Created when missing.
  static std::filesystem::path DataPath();
  // Where rebuildable files (synthesised songs) are kept: $XDG_CACHE_HOME/beatpath,
  // else ~/.cache/beatpath. Created when missing.
  static std::filesystem::path CachePath();
  // Shipped assets: $BEATPATH_ASSETS, else the installed assets folder
  // relative to the executable's folder (set by the build), else the source
  // tree's assets/ (runs from the build tree).
  static std::filesystem::path AssetsPath();
  // The same without the environment, for a program living in executableDir.
  static std::filesystem::path AssetsPathFor(const std::filesystem::path& executableDir);
  // A text resource by name ("translation" -> assets/translation.txt, or the
  // exact file name); nullopt when missing.
  static std::optional<std::string> LoadTextResource(std::string_view name);

  static bool isHeadless();
  static void SetHeadless(bool headless);
  static void Quit();
  static bool quitRequested();
  static void ClearQuitRequest();
  // argv[0]: the executable's path where /proc/self/exe cannot be read.
  static void SetExecutablePath(const std::filesystem::path& path);
};

// Plain diagnostic lines ("File not found"), to standard error and to an
// optional listener (tests, the in-game console).
class Log {
 public:
  static void Write(std::string_view line);
  using Listener = std::function<void(std::string_view)>;
  static void SetListener(Listener listener);
  static void SetQuiet(bool quiet);  // keep lines off standard error
};

// Size of the drawing surface in pixels (1920x1080 when headless).
class Screen {
 public:
  static int width();
  static int height();
  static void SetSize(int width, int height);
  static float dpi();
  static void SetDpi(float dpi);
  static bool fullScreen();
  static void SetFullScreen(bool fullScreen);
  // Set by the window to act on SetFullScreen.
  static void SetFullScreenHandler(std::function<void(bool)> handler);
};

}  // namespace bp
