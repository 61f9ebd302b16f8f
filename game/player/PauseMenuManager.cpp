/*
 * Ties the pause menu, practice mode and the way out of a level together through static flags that
 * outlive a scene load. Update polls the pause key and the widgets, while the menu's buttons call
 * the public methods directly. Pausing stops scaled time and the playing audio; resuming restores
 * time and, if asked, the audio. Leaving with a fade has two stages: the black square is
 * activated, then RunFade darkens it frame by frame and loads the target scene. That target
 * depends on the practice flag, so the flag is cleared only after the target is read.
 */
#include "game/player/PauseMenuManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/common/AdvertisingService.h"
#include "game/common/SceneTable.h"
#include "game/player/AttemptCycle.h"
#include "game/player/CheckpointScript.h"
#include "game/runtime/AmbientScripts.h"
#include "game/runtime/PathFollower.h"
#include "game/settings/ControlBindings.h"
#include "game/settings/Settings.h"

namespace beatpath {

namespace {

// Looks at direct children only and returns the first match, or null when the parent is unset or
// no child has the name.
bp::GameObject* ChildNamed(const bp::Ref<bp::GameObject>& parent, const std::string& name) {
  if (!parent) return nullptr;
  for (bp::Transform* child : parent->transform()->children())
    if (child->gameObject()->name == name) return child->gameObject();
  return nullptr;
}

// Black with `alpha` on the square's image; returns the new alpha.
float AddBlackoutAlpha(bp::GameObject* square, float seconds) {
  // Alpha grows by the elapsed seconds, so a square that starts at alpha 0 is opaque after one
  // second.
  if (auto* image = square->GetComponent<bp::Image>()) {
    image->color = bp::Color{0, 0, 0, image->color.a + seconds};
    return image->color.a;
  }
  if (auto* sprite = square->GetComponent<bp::SpriteRenderer>()) {
    sprite->color = bp::Color{0, 0, 0, sprite->color.a + seconds};
    return sprite->color.a;
  }
  bp::Log::Write("PauseMenuManager: the black-out square has no image; leaving at once");
  // Full alpha makes RunFade leave in this same frame instead of waiting for a fade that cannot
  // progress.
  return 1.0f;
}

}  // namespace

std::string PauseMenuManager::NextSceneAfter(std::string_view activeScene, bool practice) {
  return SceneTable::AfterLevelFade(activeScene, practice);
}

std::string PauseMenuManager::FadeTarget() const {
  const std::string& chosen = inPracticeMode ? practiceFadeTarget : fadeTarget;
  // A target set in the scene data wins. The result follows inPracticeMode at the moment of the
  // call, so callers must ask before they clear that flag.
  return chosen.empty() ? NextSceneAfter(bp::SceneManager::activeSceneName(), inPracticeMode) : chosen;
}

void PauseMenuManager::RemapReferences(const bp::RefRemapper& map) {
  map(practiceButtonText);
  map(pathToggle);
  map(volumeSlider);
  map(pathViewer);
  map(uiObject);
  map(blackoutSquare);
  map(eternalMusicObject);
  map(androidOnly);
  map(pathFollower);
  map(settingsView);
}

// ------------------------------------------------------------ scene start, frame

void PauseMenuManager::Start() {
  bp::World& world = bp::World::Current();
  if (!pathFollower) pathFollower = world.FindObjectOfType<PathFollower>();
  // The flag is static, so a level left while paused would otherwise start the next scene paused.
  paused = false;
  if (bp::GameObject* viewer = world.FindWithTag("PathViewer")) pathViewer = viewer;
  if (pathViewer) pathViewer->SetActive(false);
  if (volumeSlider) volumeSlider->SetValueWithoutNotify(Settings::Current().musicVolume);
  if (volumeSlider) shownVolume_ = volumeSlider->value();
  // pathOn is static too, so the player's choice carries over from the previous scene to the new
  // toggle.
  if (pathToggle) pathToggle->SetIsOnWithoutNotify(pathOn);
  if (androidOnly) androidOnly->SetActive(true);
}

void PauseMenuManager::Update() {
  // The pause key, the X key and the widgets are skipped here, but a fade already under way still
  // has to finish.
  if (settingsView) {
    RunFade();
    return;
  }
  if (ControlBindings::PausePressed()) PauseButton();
  if (inPracticeMode && bp::Input::GetKeyDown(bp::Key::X) && pathFollower && pathFollower->ready)
    DeleteCheckpoint();
  if (paused && practiceButtonText) {
    const std::string& label = inPracticeMode ? kEndPracticeLabel.str() : kPracticeLabel.str();
    if (practiceButtonText->text != label) practiceButtonText->text = label;
  }
  if (pathToggle) {
    pathOn = pathToggle->isOn();
    if (pathViewer) pathViewer->SetActive(pathOn);
  }
  // The slider is the settings' music volume.
  if (volumeSlider) FollowVolumeSlider();
  RunFade();
}

// A move of the slider sets the music volume; a change made elsewhere (the
// settings over the pause menu) moves the slider.
void PauseMenuManager::FollowVolumeSlider() {
  Settings& settings = Settings::Current();
  // shownVolume_ is the value both sides last agreed on, which tells who moved. With 0.5 shown, a
  // slider at 0.8 sets the music volume to 0.8; if the settings later say 0.3, the slider still
  // matches 0.8 and is moved to 0.3. If both changed in one frame, the slider wins.
  if (volumeSlider->value() != shownVolume_) {
    settings.musicVolume = volumeSlider->value();
    settings.ApplyVolumes();
  } else if (settings.musicVolume != shownVolume_) {
    volumeSlider->SetValueWithoutNotify(settings.musicVolume);
  }
  shownVolume_ = volumeSlider->value();
}

void PauseMenuManager::RunFade() {
  // Activating the square is what starts the fade; there is no separate flag for it.
  if (!blackoutSquare || !blackoutSquare->activeInHierarchy()) return;
  // Real time, so the fade also runs while paused.
  if (AddBlackoutAlpha(blackoutSquare.get(), bp::Time::unscaledDeltaTime()) < 1.0f) return;

  // A quit from the pause menu arrives here with the time scale still 0, and the next scene would
  // stand still without this.
  bp::Time::SetTimeScale(1.0f);
  DestroyAllCheckpoints();
  AttemptCycle::LeaveTo(FadeTarget());
  inPracticeMode = false;
}

// ------------------------------------------------------------ pause and resume

void PauseMenuManager::Pause() {
  paused = true;
  bp::Time::SetTimeScale(0.0f);
  if (uiObject) uiObject->SetActive(true);
  // Done on every opening, because the practice label changes with the mode and is compared as
  // text.
  if (publisherRestrictions) HidePublisherRestrictedControls();
  PauseAllMusic();
}

void PauseMenuManager::HidePublisherRestrictedControls() {
  if (!uiObject) return;
  bp::GameObject* button = ChildNamed(uiObject, "Button (1)");
  const bp::Text* first = button ? button->GetComponentInChildren<bp::Text>(true) : nullptr;
  if (button && first && first->text == kPracticeLabel.str()) {
    button->SetActive(false);
  } else {
    for (bp::Text* label : uiObject->GetComponentsInChildren<bp::Text>(false))
      if (label->text == kPracticeLabel.str())
        if (bp::Transform* parent = label->transform()->parent()) parent->gameObject()->SetActive(false);
  }
  if (bp::GameObject* slider = ChildNamed(uiObject, "Slider")) slider->SetActive(false);
  if (bp::GameObject* symbol = ChildNamed(uiObject, "Sound Symbol")) symbol->SetActive(false);
}

// Starting and stopping practice pass false: the one stops the old music next, the other reloads
// the scene.
void PauseMenuManager::Resume(bool resumeMusic) {
  paused = false;
  bp::Time::SetTimeScale(1.0f);
  if (uiObject) uiObject->SetActive(false);
  if (resumeMusic) ResumeAllMusic();
}

void PauseMenuManager::PauseAllMusic() {
  for (bp::AudioSource* source : bp::World::Current().FindObjectsOfType<bp::AudioSource>())
    if (source->isPlaying()) source->Pause();
}

void PauseMenuManager::ResumeAllMusic() {
  // Wakes every paused source, whoever paused it, and leaves stopped ones silent.
  for (bp::AudioSource* source : bp::World::Current().FindObjectsOfType<bp::AudioSource>())
    if (source->isPaused()) source->UnPause();
}

void PauseMenuManager::StopAllMusic() {
  for (bp::AudioSource* source : bp::World::Current().FindObjectsOfType<bp::AudioSource>()) source->Stop();
}

// ------------------------------------------------------------ leaving

void PauseMenuManager::QuitToMenu() {
  Advertising().ShowInterstitial(InterstitialKind::Two, {});
  DestroyAllCheckpoints();
  if (uiObject) uiObject->SetActive(true);
  PauseAllMusic();
  if (blackoutSquare) {
    // The time scale stays as it is: RunFade counts real time and restores the scale when the
    // square is opaque.
    blackoutSquare->SetActive(true);
  } else {
    bp::Log::Write("PauseMenuManager: no black-out square; leaving at once");
    bp::Time::SetTimeScale(1.0f);
    bp::SceneManager::LoadScene(FadeTarget());
    inPracticeMode = false;
  }
}

// Leaves at once, without a fade. The practice flag can be cleared first here, since the hub scene
// does not depend on it.
void PauseMenuManager::QuitToHub() {
  DestroyAllCheckpoints();
  inPracticeMode = false;
  bp::Time::SetTimeScale(1.0f);
  bp::SceneManager::LoadScene(hubScene.empty() ? std::string(scene::kHub) : hubScene);
}

// ------------------------------------------------------------ practice mode

void PauseMenuManager::PracticeButton() { inPracticeMode ? StopPractice() : StartPractice(); }

void PauseMenuManager::StartPractice() {
  inPracticeMode = true;
  DestroyAllCheckpoints();
  Resume(false);
  // Must come before the practice music is created, or it would silence that as well.
  StopAllMusic();
  bp::World& world = bp::World::Current();
  if (world.FindWithTag("EternalMusic")) return;
  if (!eternalMusicObject) {
    bp::Log::Write("PauseMenuManager: no practice music template");
    return;
  }
  bp::GameObject* music = bp::Instantiate(eternalMusicObject.get());
  if (auto* eternal = music->GetComponent<EternalMusic>()) eternal->PlayMusic();
}

void PauseMenuManager::StopPractice() {
  // Cleared before the reload, so that PlayerScript::Start in the fresh scene removes the practice
  // music and begins at distance 0.
  inPracticeMode = false;
  DestroyAllCheckpoints();
  Resume(false);
  if (uiObject) uiObject->SetActive(true);
  bp::SceneManager::LoadScene(bp::SceneManager::activeSceneName());
}

void PauseMenuManager::DeleteCheckpoint() {
  // Steps back one resume point. Checkpoints already marked for destruction are left out of the
  // list, so a second call in the same frame takes the next older one.
  if (bp::GameObject* recent = GetRecentCheckpoint()) bp::Destroy(recent);
}

bp::GameObject* PauseMenuManager::GetRecentCheckpoint() {
  const std::vector<bp::GameObject*> live = CheckpointScript::All();
  return live.empty() ? nullptr : live.back();
}

void PauseMenuManager::DestroyAllCheckpoints() { CheckpointScript::DestroyAll(); }

}  // namespace beatpath
