#include "game/scenes/TrackFloor.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/content/ContentLayers.h"
#include "game/runtime/PathQueries.h"

namespace beatpath {

void BuildTrackFloor(const PathFollower* follower, std::shared_ptr<bp::Material> material, const TrackFloor& spec) {
  bp::World& world = bp::World::Current();
  bp::GameObject* floor = world.CreateGameObject("Floor");
  const bp::Vector3 size{spec.width, 0.5f, spec.tile + spec.overlap};
  for (float d = -12.0f; d < spec.length; d += spec.tile) {
    const PathPose pose = PathPoseAt(follower, d + spec.tile * 0.5f);
    bp::GameObject* go = world.CreateGameObject("Ground", floor->transform());
    go->SetTag("Ground");
    go->layer = kGroundLayer;
    bp::Transform* t = go->transform();
    t->SetPositionAndRotation(pose.point, pose.rotation);
    t->Rotate(bp::Vector3{0, 0, 90}, bp::Space::Self);
    // The top face lies half a unit below the path, where the avatar's feet are.
    t->SetPosition(t->position() - t->up() * 0.75f);
    go->AddComponent<bp::BoxCollider>()->size = size;
    bp::GameObject* look = world.CreateGameObject("Tile", t);
    look->transform()->SetLocalScale(size);
    look->AddComponent<bp::MeshRenderer>(bp::Mesh::Cube(), material);
  }
}

}  // namespace beatpath
