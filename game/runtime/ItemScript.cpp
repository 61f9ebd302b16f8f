#include "game/runtime/ItemScript.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/common/GameWords.h"
#include "game/runtime/ItemCuller.h"
#include "game/runtime/PathFollower.h"

namespace beatpath {

using bp::Vector3;

float ItemScript::DeletionDistanceFor(const std::string& sceneName) {
  // Every placed object asks as it starts, nearly always for the same scene.
  static std::string lastScene;
  static float lastDistance = -1.0f;
  if (lastDistance >= 0.0f && sceneName == lastScene) return lastDistance;
  const BuiltinLevelInfo* level = FindBuiltinLevel(sceneName);
  lastScene = sceneName;
  lastDistance = level ? level->deletionDistance : kDefaultDeletionDistance;
  return lastDistance;
}

namespace {
// The fraction of the gap closed in a frame of dt seconds, worked out once
// per frame length: every growing or shrinking object asks with the same dt.
template <int kKeptPercent>
float GapClosedIn(float dt) {
  static float lastDt = -1.0f;
  static float fraction = 0.0f;
  if (!(dt == lastDt)) {
    lastDt = dt;
    fraction = bp::Mathf::Clamp01(1.0f - std::pow(kKeptPercent / 100.0f, 240.0f * dt));
  }
  return fraction;
}
}  // namespace

float ItemScript::GrowFraction(float dt) { return GapClosedIn<80>(dt); }

float ItemScript::ShrinkFraction(float dt) { return GapClosedIn<95>(dt); }

void ItemScript::Start() {
  if (startSmall) transform()->SetLocalScale(Vector3::zero());
  grown_ = false;
  deletionDistance = DeletionDistanceFor(bp::SceneManager::activeSceneName());
}

void ItemScript::Update() {
  if (!dead) {
    if (xPos > PathFollower::distanceTravelled - deletionDistance) {
      // Nothing else scales a placed object: once grown it is left alone,
      // asleep until it is due for culling (the finish never is).
      if (!grown_) Grow(bp::Time::deltaTime());
      if (grown_ && !CompareTag("Finish")) ItemCuller::Hold(*this);
      return;
    }
    if (CompareTag("Finish")) return;
    dead = true;
  }
  bp::Transform* t = transform();
  Vector3 s = t->localScale();
  s = s - s * ShrinkFraction(bp::Time::deltaTime());
  t->SetLocalScale(s);
  if (s.x < 0.01f) bp::Destroy(gameObject());
}

void ItemScript::Cull() {
  dead = true;
  ItemCuller::Release(*this);
}

void ItemScript::Grow(float dt) {
  bp::Transform* t = transform();
  Vector3 s = t->localScale();
  if (s.x < 0.995f) {
    s = s + (Vector3::one() - s) * GrowFraction(dt);
    if (s.x >= 0.995f) s = Vector3::one();
    t->SetLocalScale(s);
  }
  grown_ = s.x >= 0.995f;
}

}  // namespace beatpath
