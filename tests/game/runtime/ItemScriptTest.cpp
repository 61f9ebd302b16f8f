// Placed objects grow in, cull themselves behind the avatar and shrink away,
// at the same pace whatever the frame rate; the finish is never culled.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/runtime/ItemScript.h"
#include "game/runtime/PathFollower.h"

using namespace beatpath;

namespace {

// Both statics are set again before each test because they outlive the engine. The numbers below
// rely on a culling distance of 50, and the last test leaves other values behind.
class RuntimeItem : public ::testing::Test {
 protected:
  void SetUp() override {
    PathFollower::distanceTravelled = 0.0f;
    ItemScript::deletionDistance = 50.0f;
  }
  ItemScript* MakeItem(float xPos, const char* tag = nullptr) {
    bp::GameObject* go = engine.world().CreateGameObject("Item");
    // The tag is set before the component is added, and xPos before a frame runs, so the item has
    // both when it is first updated.
    if (tag) go->SetTag(tag);
    auto* item = go->AddComponent<ItemScript>();
    item->xPos = xPos;
    return item;
  }
  void Frame(float dt = 1.0f / 60.0f) { engine.RunFrame(dt); }
  bp::Engine engine;
};

}  // namespace

TEST_F(RuntimeItem, GrowsToFullScaleInItsSixthFrameAt60Fps) {
  ItemScript* item = MakeItem(10.0f);
  for (int frame = 1; frame <= 5; ++frame) {
    Frame();
    EXPECT_LT(item->transform()->localScale().x, 1.0f) << "frame " << frame;
  }
  Frame();
  // The comparison is exact, so growth has to end on a scale of one and not overshoot it.
  EXPECT_EQ(item->transform()->localScale(), bp::Vector3::one());
}

// Two steps of 1/60 s cover the same time as one of 1/30 s, so both items must reach the same
// scale.
TEST_F(RuntimeItem, GrowthDoesNotDependOnTheFrameRate) {
  ItemScript* slow = MakeItem(10.0f);
  Frame(1.0f / 30.0f);  // one frame of 1/30 s
  const float at30 = slow->transform()->localScale().x;
  bp::DestroyImmediate(slow->gameObject());
  ItemScript* fast = MakeItem(10.0f);
  Frame(1.0f / 60.0f);
  Frame(1.0f / 60.0f);
  EXPECT_NEAR(fast->transform()->localScale().x, at30, 1e-5);
}

TEST_F(RuntimeItem, IsDestroyedInTheTwentyThirdFrameAfterCulling) {
  ItemScript* item = MakeItem(10.0f);
  // Full size takes six frames, so ten make sure the item is fully grown and the 23 frames counted
  // below are those of the shrinking alone.
  for (int i = 0; i < 10; ++i) Frame();
  bp::Ref<bp::GameObject> ref = item->gameObject();
  PathFollower::distanceTravelled = 60.01f;  // 10 > 60.01 - 50 no longer holds
  for (int frame = 1; frame <= 22; ++frame) {
    Frame();
    ASSERT_TRUE(ref) << "gone too early, frame " << frame;
    // The item pointer may be read here because the assertion above has just confirmed that its
    // object still exists.
    EXPECT_TRUE(item->dead);
  }
  Frame();
  EXPECT_FALSE(ref);
}

TEST_F(RuntimeItem, GrownItemsWaitAndShrinkInTheFrameTheAvatarIsFarEnoughPast) {
  ItemScript* near = MakeItem(10.0f);
  ItemScript* middle = MakeItem(20.0f);
  ItemScript* far = MakeItem(30.0f);
  for (int i = 0; i < 10; ++i) Frame();
  // The limit is 70 - 50 = 20. Item 10 is behind it and item 20 is exactly on it, which already
  // counts as due; item 30 follows when the distance reaches 80.
  PathFollower::distanceTravelled = 70.0f;  // 10 and 20 are due, 30 is not
  Frame();
  EXPECT_TRUE(near->dead);
  EXPECT_TRUE(middle->dead);
  EXPECT_FALSE(far->dead);
  EXPECT_LT(near->transform()->localScale().x, 1.0f) << "shrinks in that same frame";
  EXPECT_LT(middle->transform()->localScale().x, 1.0f);
  EXPECT_EQ(far->transform()->localScale(), bp::Vector3::one());
  PathFollower::distanceTravelled = 80.0f;
  Frame();
  EXPECT_TRUE(far->dead);
}

TEST_F(RuntimeItem, ACulledItemShrinksAwayFromTheNextFrameWhereverTheAvatarIs) {
  // The editor erases a shown object this way.
  ItemScript* item = MakeItem(10.0f);
  for (int i = 0; i < 10; ++i) Frame();
  // The avatar is still at distance 0, where 10 > -50 would keep the item, so the shrinking can
  // come only from this call.
  item->Cull();
  Frame();
  EXPECT_LT(item->transform()->localScale().x, 1.0f);
  bp::Ref<bp::GameObject> ref = item->gameObject();
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_FALSE(ref);
}

TEST_F(RuntimeItem, StaysWhileExactlyAtTheCullingDistanceAhead) {
  ItemScript* item = MakeItem(10.0f);
  // The limit is 59.99 - 50 = 9.99, and 10 is still greater, so the item stays; 0.01 further on
  // the two are equal and it goes.
  PathFollower::distanceTravelled = 59.99f;
  Frame();
  EXPECT_FALSE(item->dead);
  PathFollower::distanceTravelled = 60.0f;  // xPos > dist - 50 fails at equality
  Frame();
  EXPECT_TRUE(item->dead);
}

TEST_F(RuntimeItem, TheFinishIsNeverCulled) {
  ItemScript* finish = MakeItem(10.0f, "Finish");
  PathFollower::distanceTravelled = 5000.0f;
  // Sixty frames are well over the 23 that an ordinary item needs to disappear, so a finish that
  // was merely slow to go would be noticed.
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_FALSE(finish->dead);
  EXPECT_FALSE(finish->IsDestroyRequested());
}

TEST_F(RuntimeItem, StartSmallOffKeepsTheScale) {
  ItemScript* item = MakeItem(10.0f);
  // The flag is cleared and the scale set before the first frame. A result above 0.5 shows that
  // growth still runs with startSmall off.
  item->startSmall = false;
  item->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
  Frame();
  EXPECT_GT(item->transform()->localScale().x, 0.5f);  // grows on from where it was
}

TEST_F(RuntimeItem, CullingDistanceIsASettingOfTheScene) {
  struct Case {
    const char* scene;
    float distance;
  };
  // The lower-case name gets 50 and not the 70 of "Cosmic Growl", so scene names are matched with
  // regard to case.
  const Case cases[] = {{"Cosmic Growl", 70.0f}, {"Shadow Siege", 75.0f}, {"Delightful Dance", 50.0f},
                        {"cosmic growl", 50.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    bp::SceneManager::Register(c.scene, [] {
      bp::World::Current().CreateGameObject("Item")->AddComponent<ItemScript>();
    });
    ASSERT_TRUE(engine.LoadSceneNow(c.scene));
    // The setting is spoilt after loading, so the expected value must be written during the next
    // frame and cannot be left over from an earlier case or from the fixture's 50.
    ItemScript::deletionDistance = 1.0f;
    Frame();
    EXPECT_EQ(ItemScript::deletionDistance, c.distance);
  }
}
