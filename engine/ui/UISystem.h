// The UI system: it lays out every canvas, sends the pointer's events to
// the widgets under it, feeds the focused input field its typing, and builds
// the draw lists (Dear ImGui) that are drawn over the 3D scene.
//
//   engine.AddSystem(std::make_unique<UISystem>());
//
// Order in a frame: at the frame's start (after input is sampled, before the
// fixed steps and every Update) the pointer and keyboard events, so that
// listeners and IsPointerOverUI() are current when the game's Update runs;
// at drawing, the draw lists. The layout they need is made on demand (see
// LayoutDemand): it goes stale at the frame's start, at drawing and at the
// frame's end, and is made again by the first thing that needs it then (a
// pointer hit, the focus moving, a read of a widget's rectangle, the draw
// lists). With a window open (engine/render) the lists are drawn in the
// window's overlay pass through ImGui's OpenGL 3 backend; headless nothing
// is drawn, and a run with no pointer and nothing reading the UI never lays
// it out, while tests click through widgets with scripted input exactly as a
// player would.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

struct ImGuiContext;
struct ImDrawData;
struct ImDrawList;

namespace bp {

class Canvas;
class Dropdown;
class GameObject;
class InputField;
class Selectable;
class UIBehaviour;
class UIOverlayRenderer;
class Texture;
class Window;

class UISystem final : public EngineSystem {
 public:
  UISystem();
  ~UISystem() override;
  UISystem(const UISystem&) = delete;
  UISystem& operator=(const UISystem&) = delete;

  // The most recently made UI system still alive, or null.
  static UISystem* Current();
  // Whether the pointer is over a widget that stops it (any raycast target:
  // panels, labels, controls), or an open drop-down list. False without a
  // UI system.
  static bool IsPointerOverUI();

  void OnFrameStart() override;
  void OnRender(float alpha) override;
  void OnFrameEnd() override;
  void OnSceneUnloading() override;
  void OnSceneLoaded() override;

  // Lays every canvas out now (whatever reads the layout does this when it
  // is stale).
  void Layout();
  // The topmost widget object under a pixel position (bottom-left origin),
  // from the layout; null over nothing.
  GameObject* Raycast(Vector2 pixels) const;
  // A widget's rectangle in screen pixels (bottom-left origin) and its
  // centre, from the layout; an empty rectangle for an object that was not
  // laid out (hidden, or outside any canvas).
  UIRect ScreenRectOf(const GameObject* object) const;
  Vector2 ScreenCenterOf(const GameObject* object) const { return ScreenRectOf(object).center(); }
  // Pixels to the canvas units of a canvas (the first root canvas when null).
  Vector2 PixelsToCanvas(Vector2 pixels, const Canvas* canvas) const;

  // The field being typed into, and the open drop-down list (set by them).
  InputField* focusedInput() const;
  void SetFocusedInput(InputField* field);
  Dropdown* openDropdown() const;
  void SetOpenDropdown(Dropdown* dropdown);

  // The control the keyboard or a controller has focused (marked on screen),
  // or null; see FocusNavigator.
  Selectable* focusedControl() const;
  void SetFocus(Selectable* control);
  // While held the focus neither moves nor presses anything (a screen that
  // is waiting for any key, such as a rebinding, holds it).
  void HoldNavigation(bool held) { navigationHeld_ = held; }
  // Off for a screen whose arrow keys do something else (until the next scene).
  void SetArrowKeysNavigate(bool on) { focus_.arrowKeys = on; }
  // The controls the focus can reach now: interactable, navigable, shown,
  // and not under another widget.
  std::vector<FocusNavigator::Candidate> NavigationCandidates() const;

  // Builds this frame's draw lists now (drawing does this once a frame).
  void BuildDrawData();
  // This frame's draw lists, built on the first ask of the frame; never null.
  ImDrawData* drawData();
  // Number of widgets laid out (diagnostics, benchmarks).
  int laidOutCount() const {
    SettleLayout();
    return static_cast<int>(entries_.size());
  }

  // Draws the built lists with OpenGL (the window's overlay pass calls this
  // with the context current).
  void RenderOverlay();
  // Frees the GL objects and leaves the window's overlay pass (call while the
  // window and its context still exist, before closing it). Drawing hooks
  // into the current window again on the next frame that has one.
  void DetachWindow();

 private:
  struct Entry {
    UIBehaviour* widget;
    UIRect clip;
    bool blocksRaycasts;
    float scale;
  };
  struct WalkState;
  friend class LayoutDemand;
  // The layout is a cache of where the widgets stand: reading it through a
  // const member may fill it.
  void SettleLayout() const {
    if (layoutStale_) const_cast<UISystem*>(this)->Layout();
  }
  void SettleTints();
  void Walk(Transform* node, const WalkState& parent);
  void LayOutCanvas(Canvas* canvas, float scale);
  float OverflowPixels(size_t first, const Canvas& canvas) const;
  std::vector<UIRect> ShownRects(size_t first, const Canvas& canvas) const;
  static bool NewOverlaps(const std::vector<UIRect>& before, const std::vector<UIRect>& after);
  void ProcessPointer();
  void UpdateHover(GameObject* hit, const PointerEventData& data);
  void ClearPointerState();
  void HookWindow();
  void UnhookWindow();
  const Canvas* FirstCanvas() const;

  ImGuiContext* Context();
  void DrawStatsOverlay(float screenHeight);
  void DrawFocusMarker(ImDrawList* list, float screenHeight);
  void ApplyStateTints();
  ImGuiContext* context_ = nullptr;
  std::vector<Entry> entries_;
  std::vector<UIBehaviour*> widgetScratch_;
  std::vector<Canvas*> canvases_;
  std::vector<Ref<GameObject>> hovered_;  // hit object up to its root
  Ref<GameObject> pressTarget_;
  Ref<GameObject> dragTarget_;
  Ref<InputField> focusedInput_;
  Ref<Dropdown> openDropdown_;
  int dropdownPressedOption_ = -1;
  bool swallowRelease_ = false;
  bool eligibleForClick_ = false;
  bool dragging_ = false;
  bool pointerOverUI_ = false;
  bool statsOverlay_ = false;  // F3 shows the frame statistics
  FocusNavigator focus_;
  bool navigationHeld_ = false;
  bool pointerGone_ = false;  // a finger lifted and nothing has moved since
  bool layoutStale_ = true;
  bool tintsStale_ = false;  // the state tints wait for the next read or drawing
  Vector2 pressPosition_;
  Vector2 lastPointer_;
  int64_t builtFrame_ = -1;
  Window* hookedWindow_ = nullptr;
  int overlayHookId_ = 0;
  std::unique_ptr<UIOverlayRenderer> overlay_;
  bool overlayFailed_ = false;
  std::vector<std::shared_ptr<Texture>> frameTextures_;
  UISystem* previous_ = nullptr;
};

}  // namespace bp
