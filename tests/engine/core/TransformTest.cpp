#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"

using namespace bp;

namespace {
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(CoreTransform, ChildFollowsRotatedScaledParent) {
  Engine engine;
  World& world = engine.world();
  Transform* parent = world.CreateGameObject("p")->transform();
  Transform* child = world.CreateGameObject("c", parent)->transform();
  parent->SetLocalPosition({10, 0, 0});
  parent->SetLocalRotation(Quaternion::Euler(0, 0, 90));
  parent->SetLocalScale({2, 2, 2});
  child->SetLocalPosition({1, 0, 0});
  ExpectNear(child->position(), {10, 2, 0});
  ExpectNear(child->lossyScale(), {2, 2, 2});
  ExpectNear(child->up(), {-1, 0, 0});
  // Directions ignore scale; vectors include it.
  ExpectNear(child->TransformDirection({1, 0, 0}), {0, 1, 0});
  ExpectNear(child->TransformVector({1, 0, 0}), {0, 2, 0});
  ExpectNear(child->InverseTransformPoint({10, 2, 0}), {0, 0, 0});
  // Moving the parent moves the child's cached world pose.
  uint64_t before = child->version();
  parent->SetLocalPosition({0, 0, 0});
  EXPECT_NE(child->version(), before);
  ExpectNear(child->position(), {0, 2, 0});
}

TEST(CoreTransform, SetParentKeepsWorldPoseOrLocalPose) {
  Engine engine;
  World& world = engine.world();
  Transform* parent = world.CreateGameObject("p")->transform();
  parent->SetPosition({5, 0, 0});
  parent->SetRotation(Quaternion::Euler(0, 90, 0));
  Transform* a = world.CreateGameObject("a")->transform();
  a->SetPosition({1, 1, 1});
  a->SetParent(parent, true);
  ExpectNear(a->position(), {1, 1, 1});
  Transform* b = world.CreateGameObject("b")->transform();
  b->SetLocalPosition({0, 0, 1});
  b->SetParent(parent, false);
  ExpectNear(b->position(), {6, 0, 0});
}

TEST(CoreTransform, LocalEulerZAndRotateAboutOwnAxes) {
  Engine engine;
  Transform* t = engine.world().CreateGameObject("t")->transform();
  t->SetLocalEulerAngles({0, 0, -90});
  EXPECT_NEAR(t->localEulerAngles().z, 270.0f, 1e-3f);
  // Adding 90 to the z angle turns about the object's own forward axis.
  t->SetLocalRotation(Quaternion::Euler(0, 90, 0));
  Vector3 e = t->localEulerAngles();
  e.z += 90;
  t->SetLocalEulerAngles(e);
  // The old up becomes the right axis; the up axis now points where right did not.
  ExpectNear(t->forward(), {1, 0, 0});
  ExpectNear(t->right(), {0, 1, 0});
  ExpectNear(t->up(), {0, 0, 1});
  // Rotate in Space::Self multiplies on the right.
  Transform* r = engine.world().CreateGameObject("r")->transform();
  r->SetLocalRotation(Quaternion::Euler(0, 90, 0));
  r->Rotate({0, 0, 90});
  ExpectNear(r->up(), {0, 0, 1});
}

TEST(CoreTransform, SetParentRefusesLoops) {
  Engine engine;
  Transform* a = engine.world().CreateGameObject("a")->transform();
  Transform* b = engine.world().CreateGameObject("b", a)->transform();
  a->SetParent(b);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(b->parent(), a);
}

// Where a point of the transform's own space lies in the world, worked out
// from the local poses alone (looking at no cached state).
Vector3 WorldPointFromLocals(const Transform* t, Vector3 p) {
  for (; t; t = t->parent()) p = t->localRotation() * Vector3::Scale(p, t->localScale()) + t->localPosition();
  return p;
}

TEST(CoreTransform, VersionsAndTheChangedListKeepUpWithEveryChangeWhateverIsLookedAt) {
  // A reader keyed on the version (as colliders keep their shapes) and a
  // reader of the changed list must never miss a move, however changes and
  // looks interleave: a long random mix of both on a small tree.
  Engine engine;
  World& world = engine.world();
  std::vector<Transform*> nodes;
  for (int i = 0; i < 8; ++i)
    nodes.push_back(world.CreateGameObject("n", i ? nodes[static_cast<size_t>((i - 1) / 2)] : nullptr)->transform());
  for (size_t i = 0; i < nodes.size(); i += 2) nodes[i]->SetWatched(true);
  auto pose = [](const Transform* t) { return WorldPointFromLocals(t, {1, 2, 3}); };
  struct Noted {
    uint64_t version;
    Vector3 pose;
  };
  std::vector<Noted> noted;
  for (Transform* t : nodes) noted.push_back({t->version(), pose(t)});
  std::vector<Vector3> atLastTake;
  for (Transform* t : nodes) atLastTake.push_back(pose(t));
  std::vector<bool> watchedSinceTake;
  for (Transform* t : nodes) watchedSinceTake.push_back(t->watched());
  Transform::TakeChangedWatched();
  uint32_t seed = 12345;
  auto next = [&](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  for (int step = 0; step < 5000; ++step) {
    const size_t i = next(static_cast<uint32_t>(nodes.size()));
    Transform* t = nodes[i];
    const float v = static_cast<float>(next(7)) - 3.0f;
    switch (next(9)) {
      case 0: t->SetLocalPosition({v, v * 0.5f, 1}); break;
      case 1: t->SetLocalScale({1, v == 0 ? 1.0f : v, 1}); break;
      case 2: t->SetLocalRotation(Quaternion::Euler(0, 0, v * 30)); break;
      case 3: {
        const size_t other = next(static_cast<uint32_t>(nodes.size() + 1));
        t->SetParent(other < nodes.size() ? nodes[other] : nullptr, next(2) == 0);
        break;
      }
      case 4: {
        const Vector3 expected = pose(t);
        ExpectNear(t->TransformPoint({1, 2, 3}), expected, 1e-4f * (1.0f + expected.magnitude()));
        break;
      }
      case 5: {
        const std::vector<Transform*> changed = Transform::TakeChangedWatched();
        for (size_t k = 0; k < nodes.size(); ++k) {
          const Vector3 now = pose(nodes[k]);
          if (watchedSinceTake[k] && now != atLastTake[k]) {
            EXPECT_NE(std::find(changed.begin(), changed.end(), nodes[k]), changed.end())
                << "node " << k << " moved unlisted by step " << step;
          }
          atLastTake[k] = now;
          watchedSinceTake[k] = nodes[k]->watched();
        }
        break;
      }
      case 6:
        t->SetWatched(!t->watched());
        watchedSinceTake[i] = false;
        break;
      default: {
        // The same version means the same pose.
        const uint64_t version = t->version();
        if (version == noted[i].version) {
          ASSERT_EQ(pose(t), noted[i].pose) << "node " << i << " moved unseen by step " << step;
        }
        noted[i] = {version, pose(t)};
      }
    }
  }
}
