// The main menu's controller: a strip of pages that glides sideways (main
// page at x 0, play page at -movementDistance, about page at
// +movementDistance), buttons that leave through a fade to black, quitting,
// and locks over menu entries that a rewarded advert removes for the life of
// the menu.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace bp {
class AudioClip;
class RectTransform;
}  // namespace bp

namespace beatpath {

class MenuButtonScript : public bp::Behaviour {
  BP_COMPONENT(MenuButtonScript)

 public:
  bp::Ref<bp::RectTransform> panner;      // the strip holding the pages side by side
  bp::Vector3 pannerTransformGoal{0, 0, 0};
  float movementDistance = 3000.0f;
  bp::Ref<bp::GameObject> blackoutSquare;  // full-screen image; shown to start a fade
  std::string target = "Default";          // loaded once the fade is complete
  std::shared_ptr<bp::AudioClip> menuButtonSfx;
  std::shared_ptr<bp::AudioClip> levelSelectSfx;
  std::vector<bp::Ref<bp::GameObject>> LockedObj;  // the locks, by lock number
  static inline int _id = 0;                        // the lock whose advert is showing

  // ---- bound to the menu's buttons ----------------------------------------------
  void Play();
  void About();
  void GoBack();
  void GoLeft();
  void GoRight();
  void Quit();
  void GoToScene(const std::string& sceneName);
  void GoToSceneDirect(const std::string& sceneName);
  void SoundButton();
  void SoundLevelEntry();
  void OpenLocked(int id);
  void DisableLockedObj();
  // The reward channel's handler: "1002" removes the lock being shown.
  void OnReward(const std::string& text);

  // Time scale 1, the glide starts where the strip is, the reward handler joins.
  void Start() override;
  // Clears what a level left alive and runs the fade.
  void Update() override;
  // A tenth of the remaining distance to the goal per fixed step.
  void FixedUpdate() override;
  void OnDestroy() override;
  void RemapReferences(const bp::RefRemapper& map) override;

 private:
  void PlayOnce(const std::shared_ptr<bp::AudioClip>& clip);
  bool subscribed_ = false;
};

}  // namespace beatpath
