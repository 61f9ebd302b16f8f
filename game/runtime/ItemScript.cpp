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
  deletionDistance = DeletionDistanceFor(bp::SceneManager::activeSceneName());
}

void ItemScript::Update() {
  const float dt = bp::Time::deltaTime();
  bp::Transform* t = transform();
  if (!dead) {
    if (xPos > PathFollower::distanceTravelled - deletionDistance) {
      Vector3 s = t->localScale();
      if (s.x < 0.995f) {
        s = s + (Vector3::one() - s) * GrowFraction(dt);
        if (s.x >= 0.995f) s = Vector3::one();
        t->SetLocalScale(s);
      }
      return;
    }
    if (CompareTag("Finish")) return;
    dead = true;
  }
  Vector3 s = t->localScale();
  s = s - s * ShrinkFraction(dt);
  t->SetLocalScale(s);
  if (s.x < 0.01f) bp::Destroy(gameObject());
}

}  // namespace beatpath
