/*
 * Runs the main menu by setting goals that later frames carry out. The page buttons change
 * pannerTransformGoal and FixedUpdate glides the strip towards it. GoToScene stores the target and
 * shows the black-out square, which Update darkens until it is opaque and the scene can load.
 * Opening a lock also takes two steps: OpenLocked notes the number and asks for an advert, and the
 * reward text that comes back through OnReward hides that lock. The reward handler joins in Start
 * and leaves in OnDestroy.
 */
#include "game/menus/MenuButtonScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/common/AdvertisingService.h"

namespace beatpath {

namespace {
constexpr float kGlide = 0.1f;      // per fixed step, not scaled by its length
constexpr float kPageStep = 3000;   // GoLeft and GoRight always step this far
}  // namespace

void MenuButtonScript::RemapReferences(const bp::RefRemapper& map) {
  map(panner);
  map(blackoutSquare);
  for (auto& lock : LockedObj) map(lock);
}

// ------------------------------------------------------------ pages

void MenuButtonScript::Play() {
  // An absolute goal, so pressing the button twice moves the strip no further.
  pannerTransformGoal.x = -movementDistance;
  SoundButton();
}

void MenuButtonScript::About() {
  pannerTransformGoal.x = movementDistance;
  SoundButton();
}

void MenuButtonScript::GoBack() {
  pannerTransformGoal = {0, 0, 0};
  SoundButton();
}

void MenuButtonScript::GoLeft() {
  // Steps from the goal, not from where the strip is now: two quick presses add up to 6000 even if
  // the first glide is still under way.
  pannerTransformGoal.x += kPageStep;
  SoundButton();
}

void MenuButtonScript::GoRight() {
  pannerTransformGoal.x -= kPageStep;
  SoundButton();
}

void MenuButtonScript::Quit() {
  SoundButton();
  bp::App::Quit();
}

// ------------------------------------------------------------ leaving

void MenuButtonScript::GoToScene(const std::string& sceneName) {
  SoundLevelEntry();
  if (blackoutSquare) blackoutSquare->SetActive(true);
  else bp::Log::Write("Menu: no black-out square; loading '" + sceneName + "' at once");
  target = sceneName;
  // Without the square Update returns before its fade code, so the scene has to be loaded from
  // here.
  if (!blackoutSquare) bp::SceneManager::LoadScene(target);
}

void MenuButtonScript::GoToSceneDirect(const std::string& sceneName) { bp::SceneManager::LoadScene(sceneName); }

// ------------------------------------------------------------ sounds

void MenuButtonScript::PlayOnce(const std::shared_ptr<bp::AudioClip>& clip) {
  if (!clip) return;
  if (auto* source = GetComponent<bp::AudioSource>()) source->PlayOneShot(clip);
}

void MenuButtonScript::SoundButton() { PlayOnce(menuButtonSfx); }

void MenuButtonScript::SoundLevelEntry() { PlayOnce(levelSelectSfx); }

// ------------------------------------------------------------ locks

void MenuButtonScript::OpenLocked(int id) {
  // Noted before the advert is requested, because the reward brings back only a text and no lock
  // number.
  _id = id;
  Advertising().ShowRewardedVideo({kRewardKey});
}

void MenuButtonScript::DisableLockedObj() {
  // The id comes from a button's binding and may not match the list. A lock is hidden but stays in
  // LockedObj, so the other numbers keep their meaning.
  if (_id < 0 || _id >= static_cast<int>(LockedObj.size())) {
    bp::Log::Write("Menu: there is no lock " + std::to_string(_id));
    return;
  }
  if (LockedObj[static_cast<size_t>(_id)]) LockedObj[static_cast<size_t>(_id)]->SetActive(false);
}

void MenuButtonScript::OnReward(const std::string& text) {
  if (text == kRewardKey) DisableLockedObj();
}

// ------------------------------------------------------------ lifecycle

void MenuButtonScript::Start() {
  bp::Time::SetTimeScale(1.0f);
  // Without this the goal would stay at its default of 0 and the first fixed steps would pull a
  // strip placed elsewhere back to the main page.
  if (panner) pannerTransformGoal = {panner->anchoredPosition.x, panner->anchoredPosition.y, 0.0f};
  // Fog stays on: this build runs on desktops, where it costs nothing.
  bp::Ref<MenuButtonScript> self = this;
  // The handler holds a Ref and tests it, so a reward that arrives after the menu is gone does
  // nothing.
  Advertising().AddRewardHandler(kRewardKey, [self](const std::string& text) {
    if (self) self->OnReward(text);
  });
  subscribed_ = true;
}

void MenuButtonScript::Update() {
  bp::World& world = bp::World::Current();
  // What a level kept alive across the load goes, one of each a frame.
  for (const char* tag : {"EternalMusic", "Checkpoint"}) {
    for (bp::GameObject* go : world.FindGameObjectsWithTag(tag)) {
      // An object whose destruction is already requested can still be found by its tag; skipping
      // it lets the next one have its turn.
      if (go->IsDestroyRequested()) continue;
      bp::Destroy(go);
      break;
    }
  }

  if (!blackoutSquare || !blackoutSquare->activeInHierarchy()) return;
  auto* image = blackoutSquare->GetComponent<bp::Image>();
  // Unscaled time makes the fade last about one second whatever the time scale. A square without
  // an image counts as fully black and loads at once.
  const float alpha = image ? image->color.a + bp::Time::unscaledDeltaTime() : 1.0f;
  if (image) image->color = bp::Color{0, 0, 0, alpha};
  if (alpha < 1.0f) return;
  if (bp::SceneManager::Exists(target)) {
    bp::SceneManager::LoadScene(target);
    return;
  }
  // A button naming a scene this build lacks: say so and give the menu back.
  bp::Log::Write("Menu: scene '" + target + "' does not exist");
  // Cleared as well as hidden, so that the next fade starts from transparent instead of loading at
  // once.
  if (image) image->color = bp::Color{0, 0, 0, 0};
  blackoutSquare->SetActive(false);
}

void MenuButtonScript::FixedUpdate() {
  if (!panner) return;
  bp::Vector2 p = panner->anchoredPosition;
  // From 0 towards -3000 the first step moves 300 and the next 270, to -570. The strip slows as it
  // nears the goal, and a goal changed on the way simply redirects it.
  p.x += (pannerTransformGoal.x - p.x) * kGlide;
  p.y += (pannerTransformGoal.y - p.y) * kGlide;
  panner->anchoredPosition = p;
}

void MenuButtonScript::OnDestroy() {
  // Removal goes by key, so a component that never reached Start, and added nothing, must not call
  // it.
  if (subscribed_) Advertising().RemoveRewardHandler(kRewardKey);
  subscribed_ = false;
}

}  // namespace beatpath
