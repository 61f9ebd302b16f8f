/*
 * Opens the program's one SDL window with an OpenGL context, feeds its events to Input, and shows
 * or saves finished frames. Each pump hands an SDL event to the listeners first and then
 * translates it into engine events, with positions turned into drawable pixels counted from the
 * bottom left. Window size, density and full screen state are passed on to Screen, which calls
 * back here to switch modes. Frames go out through Swap, either directly or through
 * PresentDrawnFrame when the next frame has been prepared.
 */
#include "engine/render/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/Input.h"

namespace bp {
namespace {

// Not an owner: Open sets it once everything has succeeded, and the destructor clears it, which
// allows another window to be opened.
Window* currentWindow = nullptr;

// The three range cases need Key to list A..Z, Alpha0..Alpha9 and F1..F12 without gaps, in SDL's
// order: SDLK_c is SDLK_a + 2 and becomes Key::A + 2. Keys not listed give Key::None, which
// HandleEvent drops.
Key KeyFromSdl(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Return;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_INSERT: return Key::Insert;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftControl;
    case SDLK_RCTRL: return Key::RightControl;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    case SDLK_LGUI: return Key::LeftMeta;
    case SDLK_RGUI: return Key::RightMeta;
    case SDLK_MINUS: return Key::Minus;
    case SDLK_EQUALS: return Key::Equals;
    case SDLK_COMMA: return Key::Comma;
    case SDLK_PERIOD: return Key::Period;
    case SDLK_SLASH: return Key::Slash;
    default: return Key::None;
  }
}

// The engine's numbers differ from SDL's, where middle comes before right. Extra buttons give -1
// and are ignored by the caller.
int ButtonFromSdl(uint8_t b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

}  // namespace

// Returns null on failure, with the reason in `error` when the caller passed one.
std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<Window> {
    if (error) *error = why;
    return nullptr;
  };
  if (currentWindow) return fail("a window is already open");
  // Touches are turned into the primary button here, not by SDL, so that one touch gives one press.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("no display: ") + SDL_GetError());

  std::unique_ptr<Window> w(new Window());
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

  // OpenGL 3.3 core first, OpenGL ES 3.0 where that is all the platform has.
  struct Attempt { int profile, major, minor; bool gles; };
  // Both kinds are tried in the preferred order. The window is made anew for each attempt, because
  // SDL applies the GL attributes when it creates the window.
  const Attempt core{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false}, es{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true};
  const Attempt attempts[] = {options.preferGles ? es : core, options.preferGles ? core : es};
  std::string lastError;
  for (const Attempt& a : attempts) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, options.width), std::max(1, options.height), flags);
    if (!w->window_) {
      lastError = SDL_GetError();
      continue;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (w->context_) {
      w->gles_ = a.gles;
      break;
    }
    // The message is read before the window is destroyed, since later SDL calls may replace it.
    lastError = SDL_GetError();
    SDL_DestroyWindow(w->window_);
    w->window_ = nullptr;
  }
  if (!w->context_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail("no OpenGL 3.3 or OpenGL ES 3.0 context: " + lastError);
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  w->fullScreen_ = options.fullScreen;
  w->UpdateDrawableSize();
  float ddpi = 0;
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(w->window_), &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
    Screen::SetDpi(ddpi);
  Screen::SetFullScreen(options.fullScreen);
  Window* raw = w.get();
  // The handler keeps a plain pointer. Moving the unique_ptr out to the caller does not move the
  // Window, and the destructor removes the handler before the window goes away.
  Screen::SetFullScreenHandler([raw](bool fs) { raw->SetFullScreen(fs); });
  SDL_StartTextInput();
  currentWindow = raw;
  // glGetString needs a current context, so this must stay after SDL_GL_MakeCurrent.
  const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // On a software rasteriser a frame is presented during the next DrawFrame, after that frame's
  // draw lists are built.
  w->presentsLate_ = IsSoftwareRasteriser(renderer);
  Log::Write(std::string("Window: ") + SDL_GetCurrentVideoDriver() + ", " + renderer + ", " +
             reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  return w;
}

// The full screen handler goes first because it points at this object, and the context is deleted
// before the window it was made for.
Window::~Window() {
  if (currentWindow == this) currentWindow = nullptr;
  Screen::SetFullScreenHandler(nullptr);
  if (pointerLocked_) SDL_SetRelativeMouseMode(SDL_FALSE);
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Window* Window::Current() { return currentWindow; }

// On a high density display the drawable has more pixels than the window has units: 1600 pixels
// across 800 units gives a scale of 2. Sizes are held at 1 or more, so a window reported as empty
// still gives a valid size to divide by.
void Window::UpdateDrawableSize() {
  int dw = 0, dh = 0, ww = 0, wh = 0;
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  SDL_GetWindowSize(window_, &ww, &wh);
  drawableWidth_ = std::max(1, dw);
  drawableHeight_ = std::max(1, dh);
  pixelScaleX_ = ww > 0 ? float(drawableWidth_) / ww : 1.0f;
  pixelScaleY_ = wh > 0 ? float(drawableHeight_) / wh : 1.0f;
  Screen::SetSize(drawableWidth_, drawableHeight_);
}

void Window::SetFullScreen(bool fullScreen) {
  // Also ends the round trip if Screen calls the handler again with the mode already in force.
  if (fullScreen == fullScreen_) return;
  if (SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Write(std::string("Full screen switch failed: ") + SDL_GetError());
    Screen::SetFullScreen(fullScreen_);  // report the mode the window really is in
    return;
  }
  fullScreen_ = fullScreen;
  UpdateDrawableSize();
}

void Window::ApplyPointerLock() {
  const bool wanted = Input::pointerLocked();
  if (wanted == pointerLocked_) return;
  // Relative mode hides the pointer, holds it in the window and reports raw movement.
  if (SDL_SetRelativeMouseMode(wanted ? SDL_TRUE : SDL_FALSE) != 0)
    Log::Write(std::string("Pointer lock switch failed: ") + SDL_GetError());
  // Recorded even when SDL refuses, so a failed switch is logged once per change of the wish and
  // not at every pump.
  pointerLocked_ = wanted;
}

// The pointer lock is brought up to date first, so that the motion events below are read in the
// matching mode. Listeners see every event before Input does and cannot hold it back. They must
// not add or remove listeners while being called, because the loop is walking that container.
void Window::PumpEvents() {
  ApplyPointerLock();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    for (auto& [id, listener] : listeners_) listener(e);
    HandleEvent(e);
  }
}

void Window::HandleEvent(const SDL_Event& e) {
  // SDL counts window units from the top left. With a scale of 2 and a drawable 1200 pixels high,
  // (100, 50) becomes (200, 1100).
  auto pixel = [&](float x, float y) { return Vector2{x * pixelScaleX_, drawableHeight_ - y * pixelScaleY_}; };
  switch (e.type) {
    case SDL_QUIT:
      App::Quit();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED ||
          e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
        UpdateDrawableSize();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      Key key = KeyFromSdl(e.key.keysym.sym);
      // F11 toggles full screen here and is still queued below as an ordinary key. Held-down
      // repeats are ignored, otherwise the mode would flicker back and forth.
      if (key == Key::F11 && e.type == SDL_KEYDOWN && !e.key.repeat) Screen::SetFullScreen(!fullScreen_);
      if (key == Key::None || e.key.repeat) break;
      InputEvent ev;
      ev.type = e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
      ev.key = key;
      Input::QueueEvent(ev);
      break;
    }
    // Typed text comes separately from key presses, since the keyboard layout or an input method
    // decides which characters result.
    case SDL_TEXTINPUT: {
      InputEvent ev;
      ev.type = InputEvent::Type::Text;
      ev.text = e.text.text;
      Input::QueueEvent(ev);
      break;
    }
    case SDL_MOUSEMOTION: {
      // Mouse events that SDL derives from touches are dropped, because the finger cases below
      // already produce them.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      InputEvent ev;
      if (pointerLocked_) {
        // A locked pointer stands still; only its movement counts.
        ev.type = InputEvent::Type::MouseMotion;
        // Only the sign of y changes, with no height offset, as this is a distance: a move of 3
        // units up arrives as yrel = -3 and becomes +6 at scale 2.
        ev.motion = {float(e.motion.xrel) * pixelScaleX_, -float(e.motion.yrel) * pixelScaleY_};
        Input::QueueEvent(ev);
        break;
      }
      ev.type = InputEvent::Type::MouseMove;
      ev.position = pixel(float(e.motion.x), float(e.motion.y));
      Input::QueueEvent(ev);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      int b = ButtonFromSdl(e.button.button);
      if (b < 0) break;
      InputEvent ev;
      ev.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::MouseDown : InputEvent::Type::MouseUp;
      ev.button = b;
      ev.position = pixel(float(e.button.x), float(e.button.y));
      Input::QueueEvent(ev);
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      InputEvent ev;
      ev.type = InputEvent::Type::Scroll;
      // A flipped wheel (natural scrolling) reports opposite signs; undoing that gives the same
      // direction on every setup.
      float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      ev.scroll = {float(e.wheel.x) * flip, float(e.wheel.y) * flip};
      Input::QueueEvent(ev);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions come in 0..1 of the window, top-left origin.
      Vector2 at{e.tfinger.x * drawableWidth_, (1.0f - e.tfinger.y) * drawableHeight_};
      // The mask keeps the low 31 bits of SDL's 64-bit id, so the result fits an int and is never
      // negative.
      int finger = static_cast<int>(e.tfinger.fingerId & 0x7fffffff);
      InputEvent ev;
      ev.fingerId = finger;
      ev.position = at;
      ev.type = e.type == SDL_FINGERDOWN ? InputEvent::Type::TouchBegin
                : e.type == SDL_FINGERUP ? InputEvent::Type::TouchEnd
                                         : InputEvent::Type::TouchMove;
      Input::QueueEvent(ev);
      // The first finger down is also the primary pointer button.
      InputEvent mouse;
      mouse.position = at;
      mouse.button = 0;
      // A negative primaryFinger_ means that no finger holds the button. Further fingers send
      // touch events only, and when the primary one lifts, none of those still down takes over;
      // the next finger to land does.
      if (e.type == SDL_FINGERDOWN && primaryFinger_ < 0) {
        primaryFinger_ = static_cast<int64_t>(e.tfinger.fingerId);
        // The move is queued before the press, so the pointer is already under the finger when the
        // button goes down.
        mouse.type = InputEvent::Type::MouseMove;
        Input::QueueEvent(mouse);
        mouse.type = InputEvent::Type::MouseDown;
        Input::QueueEvent(mouse);
      } else if (static_cast<int64_t>(e.tfinger.fingerId) == primaryFinger_) {
        mouse.type = e.type == SDL_FINGERUP ? InputEvent::Type::MouseUp : InputEvent::Type::MouseMove;
        Input::QueueEvent(mouse);
        // Given up only after the release is queued, so each press made by a finger that lifts
        // gets its matching MouseUp.
        if (e.type == SDL_FINGERUP) primaryFinger_ = -1;
      }
      break;
    }
    default:
      break;
  }
}

// Looks for a part of the string, because drivers add details such as versions around the name.
// The match is case sensitive.
bool IsSoftwareRasteriser(const std::string& glRenderer) {
  for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer"})
    if (glRenderer.find(name) != std::string::npos) return true;
  return false;
}

// After a swap the back buffer's contents are undefined, so the drawn mark is cleared and
// PresentDrawnFrame cannot show the same frame twice.
void Window::Swap() {
  SDL_GL_SwapWindow(window_);
  frameDrawn_ = false;
}

void Window::MarkFrameDrawn() {
  frameDrawn_ = true;
  // The flush hands the queued commands to the driver now, so rasterising can proceed while the
  // CPU prepares the next frame.
  if (presentsLate_) glFlush();
}

// Returns the seconds spent in the swap, or 0 when no drawn frame is waiting, as on the first
// frame or after a direct Swap. DrawFrame subtracts this from its own time.
double Window::PresentDrawnFrame() {
  if (!frameDrawn_) return 0.0;
  const Uint64 start = SDL_GetPerformanceCounter();
  Swap();
  return static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(SDL_GetPerformanceFrequency());
}

int Window::AddEventListener(EventListener listener) {
  // Listeners and overlay passes draw from one counter, so an id is unique across both, and
  // passing it to the wrong remove function does nothing.
  int id = nextHookId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}
void Window::RemoveEventListener(int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](auto& p) { return p.first == id; }),
                   listeners_.end());
}
int Window::AddOverlayPass(OverlayPass pass) {
  int id = nextHookId_++;
  overlays_.emplace_back(id, std::move(pass));
  return id;
}
void Window::RemoveOverlayPass(int id) {
  overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(), [id](auto& p) { return p.first == id; }),
                  overlays_.end());
}
// Passes run in the order they were added, so later ones draw over earlier ones. A pass must not
// add or remove passes while it runs.
void Window::RunOverlayPasses() {
  for (auto& [id, pass] : overlays_) pass();
}

// Reads the back buffer, so it must be called after drawing and before the swap. On failure rgba
// is left untouched, although width and height are already set.
bool Window::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
  width = drawableWidth_;
  height = drawableHeight_;
  std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
  // Alignment 1 means no padding after a row, which the row arithmetic below depends on. With 8,
  // an odd width would add 4 bytes to each row.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  if (glGetError() != GL_NO_ERROR) return false;
  // OpenGL gives the bottom row first; pictures start at the top.
  rgba.resize(bottomUp.size());
  const size_t row = static_cast<size_t>(width) * 4;
  // Copies rows in reverse: with a height of 3, picture row 0 comes from GL row 2 and row 2 from
  // GL row 0.
  for (int y = 0; y < height; ++y)
    std::copy_n(&bottomUp[static_cast<size_t>(height - 1 - y) * row], row, &rgba[static_cast<size_t>(y) * row]);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the window has no see-through pixels
  return true;
}

bool Window::SaveScreenshot(const std::filesystem::path& path) const {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!ReadPixels(rgba, w, h)) {
    Log::Write("Screenshot: cannot read the frame back");
    return false;
  }
  return WritePng(path, w, h, rgba);
}

// Expects tightly packed RGBA with the top row first, as ReadPixels delivers it. A buffer shorter
// than width * height * 4 is refused, since the encoder would read past its end; extra bytes are
// ignored.
bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    Log::Write("Screenshot: no picture to write to " + path.string());
    return false;
  }
  std::error_code ec;
  // An error here is not reported by itself: if the folder is missing, the write below fails and
  // logs the path.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  if (!stbi_write_png(path.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
    Log::Write("Screenshot: cannot write " + path.string());
    return false;
  }
  return true;
}

}  // namespace bp
