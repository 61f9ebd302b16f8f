#include "game/player/CheckpointScript.h"

#include "engine/core/World.h"

namespace beatpath {

void CheckpointScript::Awake() {
  if (gameObject()->transform()->parent() == nullptr) bp::DontDestroyOnLoad(gameObject());
}

std::vector<bp::GameObject*> CheckpointScript::All() {
  if (!bp::World::HasCurrent()) return {};
  std::vector<bp::GameObject*> live;
  // A checkpoint destroyed this frame is still found until the frame ends;
  // it is no longer a resume point.
  for (bp::GameObject* go : bp::World::Current().FindGameObjectsWithTag(kTag))
    if (!go->IsDestroyRequested()) live.push_back(go);
  return live;
}

CheckpointScript* CheckpointScript::Recent() {
  const std::vector<bp::GameObject*> live = All();
  return live.empty() ? nullptr : live.back()->GetComponent<CheckpointScript>();
}

void CheckpointScript::DestroyAll() {
  for (bp::GameObject* go : All()) bp::Destroy(go);
}

}  // namespace beatpath
