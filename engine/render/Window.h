// The game's window: an SDL2 window with an OpenGL 3.3 core context (OpenGL
// ES 3.0 where that is all there is), resizable and high-DPI aware.
//
// PumpEvents() turns SDL events into bp::InputEvent (engine/core/Input.h):
// positions in drawable pixels with the origin at the bottom-left; a touch
// also acts as the primary pointer button (Mouse0) for the first finger
// down. It keeps Screen's size and dpi up to date, toggles full screen on F11
// (and when Screen::SetFullScreen is called), turns a close request into
// App::Quit(), and locks the pointer while Input::pointerLocked() asks for it
// (then the pointer's raw movement comes as MouseMotion events); closing the
// window always releases it.
//
// Hooks for the UI layer:
//   AddEventListener(fn)  fn(const SDL_Event&) sees every raw SDL event
//                         before it is converted (ImGui's SDL backend wants them).
//   AddOverlayPass(fn)    fn() runs each frame after the 3D scene is drawn,
//                         with the GL context current and the default framebuffer
//                         bound to the full drawable (ImGui draws here).
// Both return an id for the matching Remove call.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace bp {

struct WindowOptions {
  std::string title = "Beatpath";
  int width = 1280;
  int height = 720;
  bool vsync = true;
  bool hidden = false;  // tests: a window that is never shown
  bool fullScreen = false;
  bool preferGles = false;  // try OpenGL ES 3.0 before OpenGL 3.3 core (tests of the ES path)
};

class Window {
 public:
  // Opens the window and its GL context; null (and *error filled) when there
  // is no display or no suitable OpenGL.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The open window, or null.
  static Window* Current();

  // Reads every pending SDL event.
  void PumpEvents();
  // Shows the drawn frame now.
  void Swap();
  // With a software rasteriser a present waits for the rasteriser's threads to
  // finish the frame, and no display paces it. Such a window shows a drawn
  // frame late: just before the next frame's first GL call, after that
  // frame's simulation and draw lists, so the wait overlaps work that needs no
  // GL. The next frame starts sooner; a frame is shown at most that work later.
  bool presentsLate() const { return presentsLate_; }
  // The back buffer holds a finished frame not yet shown. A late-presenting
  // window flushes its last commands now, so the rasteriser draws them during
  // that work.
  void MarkFrameDrawn();
  bool frameDrawn() const { return frameDrawn_; }
  // Shows a finished frame not yet shown (Swap); the seconds that took, 0 if none.
  double PresentDrawnFrame();

  int drawableWidth() const { return drawableWidth_; }
  int drawableHeight() const { return drawableHeight_; }
  bool isGles() const { return gles_; }
  SDL_Window* sdlWindow() const { return window_; }
  void* glContext() const { return context_; }

  void SetFullScreen(bool fullScreen);
  bool fullScreen() const { return fullScreen_; }

  using EventListener = std::function<void(const SDL_Event&)>;
  int AddEventListener(EventListener listener);
  void RemoveEventListener(int id);
  using OverlayPass = std::function<void()>;
  int AddOverlayPass(OverlayPass pass);
  void RemoveOverlayPass(int id);
  // Called by the render system after the 3D scene.
  void RunOverlayPasses();

  // The current contents of the back buffer as RGBA rows from the top down.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
  // ReadPixels written as a PNG; false (and a log line) on failure.
  bool SaveScreenshot(const std::filesystem::path& path) const;

 private:
  Window() = default;
  void UpdateDrawableSize();
  void HandleEvent(const SDL_Event& event);
  // Follows Input's pointer-lock request.
  void ApplyPointerLock();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool gles_ = false;
  bool fullScreen_ = false;
  bool pointerLocked_ = false;
  bool presentsLate_ = false;
  bool frameDrawn_ = false;
  int drawableWidth_ = 0;
  int drawableHeight_ = 0;
  float pixelScaleX_ = 1, pixelScaleY_ = 1;  // drawable pixels per window point
  int64_t primaryFinger_ = -1;               // the finger acting as Mouse0
  int nextHookId_ = 1;
  std::vector<std::pair<int, EventListener>> listeners_;
  std::vector<std::pair<int, OverlayPass>> overlays_;
};

// Whether GL_RENDERER names a rasteriser that draws on the CPU (Mesa's
// llvmpipe, softpipe or its old swrast).
bool IsSoftwareRasteriser(const std::string& glRenderer);

// Writes RGBA rows (top row first) as a PNG; false and a log line on failure.
bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace bp
