#include "game/player/PauseMenuManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"

namespace beatpath {

std::string PauseMenuManager::NextSceneAfter(std::string_view activeScene, bool practice) {
  if (activeScene == "Playtester") return practice ? "HUB" : "Submission";
  if (activeScene == "Online Levels Player") return "Online Levels Hub";
  return "Menu";
}

void PauseMenuManager::Start() { paused = false; }

void PauseMenuManager::Pause() {
  paused = true;
  bp::Time::SetTimeScale(0.0f);
  for (bp::AudioSource* source : bp::World::Current().FindObjectsOfType<bp::AudioSource>())
    if (source->isPlaying()) source->Pause();
}

void PauseMenuManager::Resume(bool resumeMusic) {
  paused = false;
  bp::Time::SetTimeScale(1.0f);
  if (!resumeMusic) return;
  for (bp::AudioSource* source : bp::World::Current().FindObjectsOfType<bp::AudioSource>())
    if (source->isPaused()) source->UnPause();
}

void PauseMenuManager::Update() {
  if (bp::Input::GetKeyDown(bp::Key::Escape)) PauseButton();

  if (!blackoutSquare || !blackoutSquare->activeInHierarchy()) return;
  auto* image = blackoutSquare->GetComponent<bp::SpriteRenderer>();
  if (!image) return;
  // Real time, so the fade also runs while paused.
  const float alpha = image->color.a + bp::Time::unscaledDeltaTime();
  image->color = bp::Color{0, 0, 0, alpha};
  if (alpha < 1.0f) return;

  bp::Time::SetTimeScale(1.0f);
  for (bp::GameObject* checkpoint : bp::World::Current().FindGameObjectsWithTag("Checkpoint"))
    bp::Destroy(checkpoint);
  bp::SceneManager::LoadScene(NextSceneAfter(bp::SceneManager::activeSceneName(), inPracticeMode));
  inPracticeMode = false;
}

}  // namespace beatpath
