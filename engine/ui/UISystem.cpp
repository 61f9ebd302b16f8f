// Sections: construction and the ImGui context; layout (the walk over each
// canvas); pointer events; drawing and the window's overlay pass.
#include "engine/ui/UISystem.h"

#include <algorithm>

#include <SDL2/SDL.h>
#include <imgui.h>

#include "engine/core/App.h"
#include "engine/core/FrameStats.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIDraw.h"
#include "engine/ui/UIOverlayRenderer.h"

namespace bp {
namespace {

UISystem* gCurrent = nullptr;
// A press that wanders this far (pixels) from where it began turns into a
// drag of the scroll view or list it sits in, and no longer clicks.
constexpr float kDragThreshold = 12.0f;

// Switches to a UI system's ImGui context for a scope.
class ContextScope {
 public:
  explicit ContextScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
    ImGui::SetCurrentContext(context);
  }
  ~ContextScope() { ImGui::SetCurrentContext(previous_); }

 private:
  ImGuiContext* previous_;
};

bool Handles(const std::unique_ptr<Component>& c) {
  auto* b = dynamic_cast<Behaviour*>(c.get());
  return b && b->isActiveAndEnabled();
}

// Sends an event to every running behaviour of one object that handles it.
// A handler may destroy or hide its object; the others are skipped then.
template <class Handler, class F>
bool SendTo(GameObject* object, F&& call) {
  if (!object || !object->activeInHierarchy()) return false;
  std::vector<std::pair<Ref<Component>, Handler*>> handlers;
  for (const auto& c : object->components())
    if (Handles(c))
      if (auto* h = dynamic_cast<Handler*>(c.get())) handlers.emplace_back(c.get(), h);
  for (auto& [component, handler] : handlers) {
    auto* b = static_cast<Behaviour*>(component.get());
    if (b && !b->IsDestroyRequested() && b->isActiveAndEnabled()) call(*handler);
  }
  return !handlers.empty();
}

// The nearest object, from `object` up its parents, with a running handler.
template <class Handler>
GameObject* FindHandler(GameObject* object) {
  for (Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) continue;
    for (const auto& c : go->components())
      if (Handles(c) && dynamic_cast<Handler*>(c.get())) return go;
  }
  return nullptr;
}

}  // namespace

// --- construction -----------------------------------------------------------

UISystem::UISystem() {
  previous_ = gCurrent;
  gCurrent = this;
}

ImGuiContext* UISystem::Context() {
  // Made on the first drawing: a headless run that draws nothing never bakes the fonts for it.
  if (context_) return context_;
  context_ = ImGui::CreateContext(UIFonts::Shared().atlas());
  ContextScope scope(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.DisplaySize = ImVec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  return context_;
}

UISystem::~UISystem() {
  const bool windowAlive = hookedWindow_ && Window::Current() == hookedWindow_;
  UnhookWindow();
  if (context_) {
    ContextScope scope(context_);
    if (overlay_ && !windowAlive) overlay_->Abandon();
    overlay_.reset();
    ImGui::DestroyContext(context_);
  }
  if (gCurrent == this) gCurrent = previous_;
}

UISystem* UISystem::Current() { return gCurrent; }

void LayoutDemand::Settle() {
  if (gCurrent) gCurrent->SettleLayout();
}

void LayoutDemand::SettleTints() {
  if (gCurrent) gCurrent->SettleTints();
}

void UISystem::SettleTints() {
  if (!tintsStale_) return;
  SettleLayout();
  ApplyStateTints();
}

bool UISystem::IsPointerOverUI() { return gCurrent && gCurrent->pointerOverUI_; }

void UISystem::OnSceneUnloading() {
  ClearPointerState();
  focusedInput_ = nullptr;
  openDropdown_ = nullptr;
  focus_.Clear();
  focus_.arrowKeys = true;
  navigationHeld_ = false;
  entries_.clear();
  canvases_.clear();
  // The old scene's widgets are going: nothing lays them out while they are
  // torn down and the next scene is built.
  layoutStale_ = false;
  tintsStale_ = false;
}

void UISystem::OnSceneLoaded() { layoutStale_ = true; }

// What ran after the drawing (end-of-frame routines, destruction, a scene
// change) may have moved or removed widgets.
void UISystem::OnFrameEnd() { layoutStale_ = true; }

void UISystem::ClearPointerState() {
  hovered_.clear();
  pressTarget_ = nullptr;
  dragTarget_ = nullptr;
  dropdownPressedOption_ = -1;
  swallowRelease_ = false;
  eligibleForClick_ = false;
  dragging_ = false;
}

InputField* UISystem::focusedInput() const { return focusedInput_.get(); }
Dropdown* UISystem::openDropdown() const { return openDropdown_.get(); }

void UISystem::SetFocusedInput(InputField* field) {
  InputField* old = focusedInput_.get();
  focusedInput_ = field;
  if (old && old != field && old->isFocused()) old->DeactivateInputField();
  // Where typing needs an on-screen keyboard (phones), it shows while a field
  // is being typed into. Desktops keep their text input on throughout.
  if (Window::Current() && SDL_HasScreenKeyboardSupport()) {
    if (focusedInput_.get()) SDL_StartTextInput();
    else SDL_StopTextInput();
  }
}

void UISystem::SetOpenDropdown(Dropdown* dropdown) {
  Dropdown* old = openDropdown_.get();
  openDropdown_ = dropdown;
  dropdownPressedOption_ = -1;
  if (old && old != dropdown && old->isExpanded()) old->Hide();
}

// --- layout -----------------------------------------------------------------

struct UISystem::WalkState {
  UIRect localRect;      // the parent's rectangle before scale
  Vector2 mapScale{1, 1};  // canvas = local * mapScale + mapOffset
  Vector2 mapOffset{0, 0};
  UIRect clip;
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  Canvas* canvas = nullptr;
  float scale = 1;
};

void UISystem::Layout() {
  layoutStale_ = false;
  entries_.clear();
  canvases_.clear();
  if (!World::HasCurrent()) return;
  // Creation order among equal sorting orders, as the world would list them.
  std::vector<Canvas*> enabled = Canvas::Enabled();
  std::sort(enabled.begin(), enabled.end(),
            [](const Canvas* a, const Canvas* b) { return a->GetInstanceID() < b->GetInstanceID(); });
  for (Canvas* canvas : enabled) {
    if (!canvas->isActiveAndEnabled()) continue;
    bool nested = false;
    for (Transform* t = canvas->transform()->parent(); t && !nested; t = t->parent())
      if (Canvas* outer = t->gameObject()->GetComponent<Canvas>(); outer && outer->isActiveAndEnabled()) nested = true;
    if (!nested) canvases_.push_back(canvas);
  }
  std::stable_sort(canvases_.begin(), canvases_.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  const int w = Screen::width(), h = Screen::height();
  for (Canvas* canvas : canvases_) {
    const size_t first = entries_.size();
    const float base = canvas->ScaleFor(w, h);
    const float wanted = base * Canvas::userScale();
    Canvas::Fit& fit = canvas->fit_;
    const bool sameFit =
        fit.width == w && fit.height == h && fit.base == base && fit.userScale == Canvas::userScale();
    LayOutCanvas(canvas, sameFit ? fit.scale : wanted);
    const int widgets = static_cast<int>(entries_.size() - first);
    if (sameFit && fit.widgets == widgets) continue;
    fit = {w, h, widgets, base, Canvas::userScale(), wanted};
    if (wanted <= base) continue;
    // Grow as far as nothing runs off the screen further than it does at the
    // design's own scale, and no two widgets that stand apart there touch
    // (corner and centre pieces growing into each other). Bisection over the
    // scale: a handful of layouts when the screen, the scale or the widgets
    // change.
    entries_.resize(first);
    LayOutCanvas(canvas, base);
    const float allowed = OverflowPixels(first, *canvas) + 1.0f;
    const std::vector<UIRect> apart = ShownRects(first, *canvas);
    auto fits = [&](float scale) {
      entries_.resize(first);
      LayOutCanvas(canvas, scale);
      return OverflowPixels(first, *canvas) <= allowed && !NewOverlaps(apart, ShownRects(first, *canvas));
    };
    float lo = base, hi = wanted;
    if (!fits(hi)) {
      for (int i = 0; i < 7; ++i) {
        const float mid = (lo + hi) * 0.5f;
        (fits(mid) ? lo : hi) = mid;
      }
      hi = lo;
    }
    fit.scale = hi;
    entries_.resize(first);
    LayOutCanvas(canvas, hi);
  }
}

void UISystem::LayOutCanvas(Canvas* canvas, float scale) {
  const int w = Screen::width(), h = Screen::height();
  canvas->scale_ = scale;
  canvas->rect_ = {0, 0, static_cast<float>(w) / scale, static_cast<float>(h) / scale};
  WalkState root;
  root.localRect = canvas->rect_;
  root.clip = canvas->rect_;
  root.canvas = canvas;
  root.scale = scale;
  Walk(canvas->transform(), root);
}

// The screen rectangles of the widgets laid out from `first` on, in layout
// order; empty for one that is hidden, wholly off the screen or masked away.
std::vector<UIRect> UISystem::ShownRects(size_t first, const Canvas& canvas) const {
  const UIRect& all = canvas.canvasRect();
  std::vector<UIRect> rects;
  rects.reserve(entries_.size() - first);
  for (size_t i = first; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    UIRect r = UIRect::Intersect(e.widget->rect(), e.clip);
    if (e.widget->groupAlpha() <= 0 || UIRect::Intersect(r, all).width <= 0 || UIRect::Intersect(r, all).height <= 0)
      r = {};
    rects.push_back({r.x * e.scale, r.y * e.scale, r.width * e.scale, r.height * e.scale});
  }
  return rects;
}

// Whether two widgets apart in `before` (by more than a pixel) overlap in
// `after`; a widget inside or over another stays free to.
bool UISystem::NewOverlaps(const std::vector<UIRect>& before, const std::vector<UIRect>& after) {
  auto overlap = [](const UIRect& a, const UIRect& b, float margin) {
    return a.width > 0 && b.width > 0 && a.x < b.xMax() - margin && b.x < a.xMax() - margin &&
           a.y < b.yMax() - margin && b.y < a.yMax() - margin;
  };
  const size_t n = std::min(before.size(), after.size());
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if (overlap(after[i], after[j], 1.0f) && !overlap(before[i], before[j], -1.0f)) return true;
  return false;
}

// How far, in screen pixels, the shown widgets laid out from `first` on
// reach past the screen's edges, summed. Widgets wholly off the screen
// (pages parked beside it) and the parts a mask hides do not count.
float UISystem::OverflowPixels(size_t first, const Canvas& canvas) const {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  const UIRect& all = canvas.canvasRect();
  float total = 0;
  for (size_t i = first; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (e.widget->groupAlpha() <= 0) continue;
    const bool masked = e.clip.x > all.x || e.clip.y > all.y || e.clip.width < all.width || e.clip.height < all.height;
    const UIRect r = masked ? UIRect::Intersect(e.widget->rect(), e.clip) : e.widget->rect();
    if (r.width <= 0 || r.height <= 0) continue;
    if (UIRect::Intersect(r, all).width <= 0 || UIRect::Intersect(r, all).height <= 0) continue;
    const float x0 = r.x * e.scale, y0 = r.y * e.scale;
    const float x1 = (r.x + r.width) * e.scale, y1 = (r.y + r.height) * e.scale;
    total += std::max(0.0f, -x0) + std::max(0.0f, -y0) + std::max(0.0f, x1 - w) + std::max(0.0f, y1 - h);
  }
  return total;
}

void UISystem::Walk(Transform* node, const WalkState& parent) {
  GameObject* go = node->gameObject();
  if (!go->activeInHierarchy()) return;
  // One pass over the components sorts out what this object is to the UI
  // (a frame that is drawn or pointed at lays out twice, so it stays cheap).
  RectTransform* rt = nullptr;
  LayoutGroup* layoutGroup = nullptr;
  bool masks = false;
  WalkState state = parent;
  size_t firstWidget = widgetScratch_.size();
  for (const auto& c : go->components()) {
    Component* comp = c.get();
    const void* type = comp->componentClass();
    if (type == Transform::Class()) continue;
    if (type == RectTransform::Class()) {
      rt = static_cast<RectTransform*>(comp);
    } else if (type == CanvasGroup::Class()) {
      auto* group = static_cast<CanvasGroup*>(comp);
      if (!group->isActiveAndEnabled()) continue;
      state.alpha *= Mathf::Clamp01(group->alpha);
      state.interactable = state.interactable && group->interactable;
      state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
    } else if (type == RectMask::Class()) {
      masks = masks || static_cast<RectMask*>(comp)->isActiveAndEnabled();
    } else if (type == LayoutGroup::Class()) {
      if (static_cast<LayoutGroup*>(comp)->isActiveAndEnabled()) layoutGroup = static_cast<LayoutGroup*>(comp);
    } else if (type != Canvas::Class()) {
      if (comp->isWidget())
        if (auto* widget = static_cast<UIBehaviour*>(comp); widget->isActiveAndEnabled()) widgetScratch_.push_back(widget);
    }
  }
  const bool isRoot = parent.canvas && node == parent.canvas->transform();
  if (layoutGroup && !isRoot) layoutGroup->FitContent();
  if (rt && !isRoot) state.localRect = rt->RectIn(parent.localRect);
  // Scale about the pivot maps this subtree.
  const Vector3 s = node->localScale();
  if (!isRoot && (s.x != 1 || s.y != 1)) {
    const Vector2 pivot = rt ? rt->pivot : Vector2{0.5f, 0.5f};
    const Vector2 p{state.localRect.x + state.localRect.width * pivot.x,
                    state.localRect.y + state.localRect.height * pivot.y};
    state.mapOffset = {state.mapOffset.x + p.x * (1 - s.x) * state.mapScale.x,
                       state.mapOffset.y + p.y * (1 - s.y) * state.mapScale.y};
    state.mapScale = {state.mapScale.x * s.x, state.mapScale.y * s.y};
  }
  UIRect mapped{state.localRect.x * state.mapScale.x + state.mapOffset.x,
                state.localRect.y * state.mapScale.y + state.mapOffset.y,
                state.localRect.width * state.mapScale.x, state.localRect.height * state.mapScale.y};
  if (mapped.width < 0) mapped = {mapped.x + mapped.width, mapped.y, -mapped.width, mapped.height};
  if (mapped.height < 0) mapped = {mapped.x, mapped.y + mapped.height, mapped.width, -mapped.height};
  if (rt) rt->laidOut_ = mapped;

  for (size_t i = firstWidget; i < widgetScratch_.size(); ++i) {
    UIBehaviour* widget = widgetScratch_[i];
    widget->rect_ = mapped;
    widget->groupAlpha_ = state.alpha;
    widget->groupInteractable_ = state.interactable;
    widget->canvas_ = state.canvas;
    entries_.push_back({widget, state.clip, state.blocksRaycasts, state.scale});
  }
  widgetScratch_.resize(firstWidget);
  if (masks) state.clip = UIRect::Intersect(state.clip, mapped);
  if (layoutGroup) layoutGroup->Arrange();
  for (Transform* child : node->children()) Walk(child, state);
}

const Canvas* UISystem::FirstCanvas() const {
  SettleLayout();
  return canvases_.empty() ? nullptr : canvases_.front();
}

Vector2 UISystem::PixelsToCanvas(Vector2 pixels, const Canvas* canvas) const {
  if (!canvas) canvas = FirstCanvas();
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  return {pixels.x / scale, pixels.y / scale};
}

GameObject* UISystem::Raycast(Vector2 pixels) const {
  SettleLayout();
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    UIBehaviour* w = it->widget;
    if (!it->blocksRaycasts || !w->IsRaycastTarget()) continue;
    const Vector2 p{pixels.x / it->scale, pixels.y / it->scale};
    if (w->rect().Contains(p) && it->clip.Contains(p)) return w->gameObject();
  }
  return nullptr;
}

UIRect UISystem::ScreenRectOf(const GameObject* object) const {
  SettleLayout();
  for (const Entry& e : entries_)
    if (e.widget->gameObject() == object) {
      const UIRect& r = e.widget->rect();
      return {r.x * e.scale, r.y * e.scale, r.width * e.scale, r.height * e.scale};
    }
  if (const RectTransform* rt = object ? object->GetComponent<RectTransform>() : nullptr;
      rt && object->activeInHierarchy()) {
    const Canvas* canvas = nullptr;
    for (Transform* t = object->transform(); t && !canvas; t = t->parent())
      canvas = t->gameObject()->GetComponent<Canvas>();
    const float s = canvas ? canvas->scaleFactor() : 1.0f;
    const UIRect& r = rt->laidOutRect();
    return {r.x * s, r.y * s, r.width * s, r.height * s};
  }
  return {};
}

Selectable* UISystem::focusedControl() const { return focus_.focused(); }
void UISystem::SetFocus(Selectable* control) { focus_.SetFocus(control); }

std::vector<FocusNavigator::Candidate> UISystem::NavigationCandidates() const {
  std::vector<FocusNavigator::Candidate> list;
  SettleLayout();
  for (const Entry& e : entries_) {
    auto* control = dynamic_cast<Selectable*>(e.widget);
    if (!control || !control->navigable || !control->IsInteractable() || e.widget->groupAlpha() <= 0) continue;
    const UIRect& r = control->rect();
    if (r.width <= 0 || r.height <= 0 || !e.clip.Contains(r.center())) continue;
    const UIRect pixels{r.x * e.scale, r.y * e.scale, r.width * e.scale, r.height * e.scale};
    // A control under a panel or another screen's widgets is out of reach.
    GameObject* hit = Raycast(pixels.center());
    bool reachable = false;
    for (Transform* t = hit ? hit->transform() : nullptr; t && !reachable; t = t->parent())
      reachable = t->gameObject() == control->gameObject();
    if (reachable) list.push_back({control, pixels});
  }
  return list;
}

// --- pointer events ---------------------------------------------------------

void UISystem::OnFrameStart() {
  if (Input::GetKeyDown(Key::F3)) statsOverlay_ = !statsOverlay_;
  layoutStale_ = true;
  ProcessPointer();
  if (!focusedInput_.get()) focusedInput_ = nullptr;
  // Typing into a field or picking from an open list keeps the keys to itself.
  if (!focusedInput_.get() && !openDropdown_.get() && !navigationHeld_ &&
      (focus_.focused() || focus_.InputWantsFocus()))
    focus_.Update(NavigationCandidates());
  if (InputField* field = focusedInput_.get()) {
    if (field->isActiveAndEnabled()) field->ProcessKeyboard();
    else field->DeactivateInputField();
  }
}

void UISystem::UpdateHover(GameObject* hit, const PointerEventData& data) {
  if (!hit && hovered_.empty()) return;  // nothing was or is under the pointer
  std::vector<Ref<GameObject>> chain;
  for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent()) chain.emplace_back(t->gameObject());
  auto contains = [](const std::vector<Ref<GameObject>>& list, GameObject* go) {
    return std::any_of(list.begin(), list.end(), [go](const Ref<GameObject>& r) { return r.get() == go; });
  };
  const std::vector<Ref<GameObject>> old = hovered_;
  hovered_ = chain;
  for (const Ref<GameObject>& r : old)
    if (GameObject* go = r.get(); go && !contains(chain, go))
      SendTo<IPointerExitHandler>(go, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (GameObject* go = it->get(); go && !contains(old, go))
      SendTo<IPointerEnterHandler>(go, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

void UISystem::ProcessPointer() {
  // Before any pointer input there is no pointer: nothing is under it, it
  // sends nothing, and no layout is needed to find that out.
  if (!Input::mousePositionKnown() && Input::touchCount() == 0 && !openDropdown_.get()) {
    pointerOverUI_ = false;
    return;
  }
  const Vector2 pos = Input::mousePosition();
  const bool down = Input::GetMouseButtonDown(0);
  const bool up = Input::GetMouseButtonUp(0);
  const bool held = Input::GetMouseButton(0);
  const Vector2 scroll = Input::mouseScrollDelta();
  bool fingerLifted = false;
  for (int i = 0; i < Input::touchCount(); ++i) {
    const TouchPhase phase = Input::GetTouch(i).phase;
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) fingerLifted = true;
  }

  PointerEventData data;
  data.position = pos;
  data.delta = pos - lastPointer_;
  data.pressPosition = pressPosition_;
  data.scrollDelta = scroll;
  if (Input::touchCount() > 0) data.pointerId = Input::GetTouch(0).fingerId;
  lastPointer_ = pos;

  // An open drop-down list sits over everything and takes every press.
  if (Dropdown* dd = openDropdown_.get(); dd && (!dd->isExpanded() || !dd->isActiveAndEnabled())) {
    openDropdown_ = nullptr;
  }
  if (Dropdown* dd = openDropdown_.get()) {
    pointerOverUI_ = true;
    const Vector2 p = PixelsToCanvas(pos, dd->canvas());
    if (scroll.y != 0 && dd->ListRect().Contains(p)) dd->ScrollList(scroll.y);
    if (down) {
      dropdownPressedOption_ = dd->OptionAt(p);
      if (dropdownPressedOption_ < 0) {
        dd->Hide();
        swallowRelease_ = true;
      }
    }
    if (up && openDropdown_.get() == dd) {
      const int option = dd->OptionAt(p);
      if (option >= 0 && option == dropdownPressedOption_) {
        dd->Hide();
        dd->SetValue(option);
      }
      dropdownPressedOption_ = -1;
    }
    if (up) swallowRelease_ = false;
    return;
  }

  // After a finger lifts, nothing is under the pointer until it comes back.
  if (pointerGone_ && (down || data.delta != Vector2{0, 0})) pointerGone_ = false;
  GameObject* hit = pointerGone_ ? nullptr : Raycast(pos);
  pointerOverUI_ = hit != nullptr;
  data.pointerEnter = hit;
  UpdateHover(hit, data);

  if (down) {
    swallowRelease_ = false;
    pressPosition_ = pos;
    data.pressPosition = pos;
    // A press anywhere but on the focused field ends its edit.
    if (InputField* field = focusedInput_.get()) {
      bool onField = false;
      for (Transform* t = hit ? hit->transform() : nullptr; t && !onField; t = t->parent())
        onField = t->gameObject() == field->gameObject();
      if (!onField) field->DeactivateInputField();
    }
    GameObject* downTarget = FindHandler<IPointerDownHandler>(hit);
    data.pointerPress = downTarget;
    if (downTarget) SendTo<IPointerDownHandler>(downTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    pressTarget_ = downTarget ? downTarget : FindHandler<IPointerClickHandler>(hit);
    dragTarget_ = FindHandler<IDragHandler>(hit);
    eligibleForClick_ = pressTarget_.get() != nullptr;
    dragging_ = false;
  }

  data.pointerPress = pressTarget_.get();
  if ((held || up) && !down && data.delta != Vector2{0, 0}) {
    if (GameObject* drag = dragTarget_.get()) {
      if (drag == pressTarget_.get()) {
        dragging_ = true;
      } else if (!dragging_ && Vector2::Distance(pos, pressPosition_) >= kDragThreshold) {
        // The drag belongs to a container: the press is over and will not click.
        dragging_ = true;
        if (GameObject* press = pressTarget_.get())
          SendTo<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        pressTarget_ = nullptr;
        eligibleForClick_ = false;
        data.pointerPress = nullptr;
      }
      if (dragging_) SendTo<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
    }
  }

  if (up) {
    if (GameObject* press = pressTarget_.get()) {
      SendTo<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
      if (eligibleForClick_ && FindHandler<IPointerClickHandler>(hit) == press)
        SendTo<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    pressTarget_ = nullptr;
    dragTarget_ = nullptr;
    eligibleForClick_ = false;
    dragging_ = false;
    swallowRelease_ = false;
    // A lifted finger is no longer over anything.
    if (fingerLifted) {
      UpdateHover(nullptr, data);
      pointerOverUI_ = false;
      pointerGone_ = true;
    }
  }

  if (scroll != Vector2{0, 0})
    if (GameObject* target = FindHandler<IScrollHandler>(hit))
      SendTo<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(data); });
}

// --- drawing ----------------------------------------------------------------

void UISystem::OnRender(float) {
  HookWindow();
  // The window's overlay pass may have built this frame already (when the
  // render system runs before this one). Without a window nothing shows the
  // draw lists: they are built when asked for (drawData), and the layout
  // and the widgets' state tints are made when something reads them.
  if (builtFrame_ == Time::frameCount()) return;
  if (hookedWindow_) {
    BuildDrawData();
  } else {
    layoutStale_ = true;
    tintsStale_ = true;
  }
}

void UISystem::ApplyStateTints() {
  tintsStale_ = false;
  for (const Entry& e : entries_)
    if (e.widget->tintsWithState_) static_cast<Selectable*>(e.widget)->ApplyTint();
}

void UISystem::BuildDrawData() {
  builtFrame_ = Time::frameCount();
  Layout();
  ContextScope scope(Context());
  ImGuiIO& io = ImGui::GetIO();
  const float screenW = static_cast<float>(std::max(1, Screen::width()));
  const float screenH = static_cast<float>(std::max(1, Screen::height()));
  io.DisplaySize = ImVec2(screenW, screenH);
  io.DeltaTime = std::max(1e-4f, Time::unscaledDeltaTime());
  const Vector2 mouse = Input::mousePosition();
  io.MousePos = ImVec2(mouse.x, screenH - mouse.y);
  io.MouseDown[0] = Input::GetMouseButton(0);
  ImGui::NewFrame();
  frameTextures_.clear();
  ImDrawList* list = ImGui::GetBackgroundDrawList();
  ApplyStateTints();
  for (const Entry& e : entries_) {
    // Widgets far outside their clip (pages slid off screen) cost nothing;
    // the margin keeps labels that spill a little past their box.
    const UIRect& r = e.widget->rect();
    const UIRect grown{r.x - r.width * 0.5f, r.y - r.height * 0.5f, r.width * 2, r.height * 2};
    const UIRect visible = UIRect::Intersect(grown, e.clip);
    if (visible.width <= 0 || visible.height <= 0 || e.widget->groupAlpha() <= 0) continue;
    UIDrawContext context{list, e.scale, screenH, e.widget->groupAlpha(), &frameTextures_};
    context.PushClip(e.clip);
    e.widget->Draw(context);
    context.PopClip();
  }
  if (Dropdown* dd = openDropdown_.get(); dd && dd->isExpanded()) {
    const float scale = dd->canvas() ? dd->canvas()->scaleFactor() : 1.0f;
    UIDrawContext context{list, scale, screenH, dd->groupAlpha(), &frameTextures_};
    dd->DrawList(context, PixelsToCanvas(mouse, dd->canvas()));
  }
  DrawFocusMarker(list, screenH);
  if (statsOverlay_) DrawStatsOverlay(screenH);
  ImGui::EndFrame();
  ImGui::Render();
}

// A thick bright ring just outside the focused control, with a dark edge so
// it reads on light and dark faces alike.
void UISystem::DrawFocusMarker(ImDrawList* list, float screenHeight) {
  const Selectable* control = focus_.focused();
  if (!control) return;
  for (const Entry& e : entries_) {
    if (e.widget != control) continue;
    const UIRect& r = control->rect();
    const float pad = 10.0f;
    const UIRect ring{r.x - pad, r.y - pad, r.width + 2 * pad, r.height + 2 * pad};
    UIDrawContext context{list, e.scale, screenHeight, 1.0f, &frameTextures_};
    context.StrokeRect(ring, Color{0.05f, 0.05f, 0.08f, 0.9f}, 12.0f, 30.0f);
    context.StrokeRect(ring, Color{1.0f, 0.85f, 0.15f, 1.0f}, 7.0f, 30.0f);
    return;
  }
}

void UISystem::DrawStatsOverlay(float screenHeight) {
  // The last two seconds of frames, over everything else in the top-left corner.
  const std::string text = FrameStats::Format(FrameStats::Get().Summarise(120));
  const float px = std::max(14.0f, std::round(screenHeight / 48.0f));
  UIDrawContext context{ImGui::GetForegroundDrawList(), 1.0f, screenHeight, 1.0f, &frameTextures_};
  const float width = context.TextWidth("simulation 100%  render 100%  GPU 100%  ", px, false) + px;
  const UIRect box{px * 0.5f, screenHeight - px * 0.5f - px * 4.4f, width, px * 4.4f};
  context.FillRect(box, Color{0, 0, 0, 0.7f}, px * 0.3f);
  context.DrawText(UIRect{box.x + px * 0.5f, box.y, box.width - px, box.height}, text, px, Color{1, 1, 0.6f, 1},
                   TextAnchor::MiddleLeft, false, false, 1.2f);
}

ImDrawData* UISystem::drawData() {
  if (builtFrame_ != Time::frameCount()) BuildDrawData();
  ContextScope scope(context_);
  return ImGui::GetDrawData();
}

void UISystem::HookWindow() {
  Window* window = Window::Current();
  if (window == hookedWindow_) return;
  UnhookWindow();
  // GL objects of an earlier window died with its context.
  if (overlay_) {
    ContextScope scope(context_);
    overlay_->Abandon();
    overlay_.reset();
  }
  overlayFailed_ = false;
  if (!window) return;
  hookedWindow_ = window;
  overlayHookId_ = window->AddOverlayPass([this] { RenderOverlay(); });
}

void UISystem::UnhookWindow() {
  // The window may already be gone at shut-down; only a live one is told.
  if (hookedWindow_ && Window::Current() == hookedWindow_) hookedWindow_->RemoveOverlayPass(overlayHookId_);
  hookedWindow_ = nullptr;
  overlayHookId_ = 0;
}

void UISystem::DetachWindow() {
  UnhookWindow();
  ContextScope scope(context_);
  overlay_.reset();
  overlayFailed_ = false;
}

void UISystem::RenderOverlay() {
  if (builtFrame_ != Time::frameCount()) BuildDrawData();
  ContextScope scope(context_);
  if (!overlay_) {
    if (overlayFailed_) return;
    overlay_ = UIOverlayRenderer::Create(hookedWindow_ && hookedWindow_->isGles());
    if (!overlay_) {
      overlayFailed_ = true;
      return;
    }
  }
  overlay_->SetFrameTextures(&frameTextures_);
  overlay_->Render(ImGui::GetDrawData());
}

}  // namespace bp
