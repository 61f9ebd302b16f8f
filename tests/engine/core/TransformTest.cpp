#include <gtest/gtest.h>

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
