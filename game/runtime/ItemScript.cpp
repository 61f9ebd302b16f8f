#include "game/runtime/ItemScript.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/common/GameWords.h"
#include "game/runtime/PathFollower.h"

namespace beatpath {

using bp::Vector3;

float ItemScript::DeletionDistanceFor(const std::string& sceneName) {
  const BuiltinLevelInfo* level = FindBuiltinLevel(sceneName);
  return level ? level->deletionDistance : kDefaultDeletionDistance;
}

float ItemScript::GrowFraction(float dt) {
  return bp::Mathf::Clamp01(1.0f - std::pow(0.8f, 240.0f * dt));
}

float ItemScript::ShrinkFraction(float dt) {
  return bp::Mathf::Clamp01(1.0f - std::pow(0.95f, 240.0f * dt));
}

void ItemScript::Start() {
  if (startSmall) transform()->SetLocalScale(Vector3::zero());
  grown_ = false;
  deletionDistance = DeletionDistanceFor(bp::SceneManager::activeSceneName());
}

void ItemScript::Update() {
  if (!dead) {
    if (xPos > PathFollower::distanceTravelled - deletionDistance) {
      // Nothing else scales a placed object: once grown it is left alone.
      if (!grown_) Grow(bp::Time::deltaTime());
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
