/*
 * Exercises the life of objects in a World: copying hierarchies, finding by tag and type, changing
 * scenes and destroying. Small components defined here hold references, count wakes, or copy and
 * destroy other objects from inside their own callbacks, so the world is changed while it is still
 * at work. Each test builds its own Engine and steps frames by hand, because Destroy and LoadScene
 * are checked after a frame has run, while Instantiate and DestroyImmediate are checked straight
 * away.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

using namespace bp;

namespace {

// Carries the three kinds of link a copy has to redirect: a Ref to an object, a raw pointer to a
// transform and a Ref to another component.
struct Holder : Behaviour {
  BP_COMPONENT(Holder)
 public:
  Ref<GameObject> target;
  Transform* pointer = nullptr;
  Ref<Holder> peer;
  int awakeCount = 0;
  void Awake() override { ++awakeCount; }
  // Each reference field has to be passed to the map here. One left out would still point into the
  // source hierarchy after a copy, as the map is what swaps in the copied counterpart. Targets
  // outside the hierarchy come back unchanged.
  void RemapReferences(const RefRemapper& map) override {
    map(target);
    map(pointer);
    map(peer);
  }
};

struct Marker : Behaviour {
  BP_COMPONENT(Marker)
};

}  // namespace

TEST(CoreWorld, InstantiatePointsReferencesIntoTheCopy) {
  Engine engine;
  World& world = engine.world();
  GameObject* outside = world.CreateGameObject("outside");
  GameObject* tmpl = world.CreateTemplate("enemy");
  // Parenting the eye under the template's transform makes it part of what Instantiate copies.
  GameObject* eye = world.CreateGameObject("eye", tmpl->transform());
  auto* h = tmpl->AddComponent<Holder>();
  auto* eyeHolder = eye->AddComponent<Holder>();
  h->target = eye;
  h->pointer = eye->transform();
  h->peer = eyeHolder;
  eyeHolder->target = outside;  // outside the copied hierarchy: stays
  EXPECT_EQ(h->awakeCount, 0) << "a template never wakes";

  GameObject* copy = world.Instantiate(tmpl, Vector3{1, 2, 3}, Quaternion::identity());
  ASSERT_NE(copy, nullptr);
  auto* ch = copy->GetComponent<Holder>();
  // The copied eye is looked up by name under the copy, so the expected values do not rest on the
  // references being tested.
  GameObject* copiedEye = copy->transform()->Find("eye")->gameObject();
  EXPECT_EQ(ch->target.get(), copiedEye);
  EXPECT_EQ(ch->pointer, copiedEye->transform());
  EXPECT_EQ(ch->peer.get(), copiedEye->GetComponent<Holder>());
  EXPECT_EQ(copiedEye->GetComponent<Holder>()->target.get(), outside);
  EXPECT_EQ(ch->awakeCount, 1) << "Awake runs inside Instantiate";
  EXPECT_EQ(copy->transform()->position(), (Vector3{1, 2, 3}));
  EXPECT_TRUE(copy->activeInHierarchy());
  EXPECT_FALSE(copy->isTemplate());

  // A live object copies too, with "(Clone)" after its name.
  GameObject* second = world.Instantiate(copy);
  EXPECT_EQ(second->name, copy->name + "(Clone)");
  // The source here is itself a copy, so the target must move from the first copy's eye to the
  // second's; its parent tells the two apart.
  EXPECT_EQ(second->GetComponent<Holder>()->target.get()->transform()->parent(), second->transform());
}

TEST(CoreWorld, FindByTagInCreationOrderAndActiveOnly) {
  Engine engine;
  World& world = engine.world();
  std::vector<GameObject*> made;
  for (int i = 0; i < 5; ++i) {
    GameObject* go = world.CreateGameObject("cp" + std::to_string(i));
    go->SetTag("Checkpoint");
    made.push_back(go);
  }
  // Switching off the middle one leaves cp0, cp1, cp3 and cp4, so the first and last found are
  // still made[0] and made[4].
  made[2]->SetActive(false);
  auto found = world.FindGameObjectsWithTag("Checkpoint");
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found.front(), made[0]);
  EXPECT_EQ(found.back(), made[4]);
  EXPECT_EQ(world.FindWithTag("Checkpoint"), made[0]);
  EXPECT_EQ(world.FindWithTag("Nothing"), nullptr);
}

TEST(CoreWorld, FindByTypeCanIncludeInactive) {
  Engine engine;
  World& world = engine.world();
  GameObject* a = world.CreateGameObject("a");
  a->AddComponent<Marker>();
  GameObject* b = world.CreateGameObject("b");
  b->AddComponent<Marker>();
  b->SetActive(false);
  // Three Markers now exist: one active, one inactive and one on a template. The plain search
  // finds 1 and the wide one finds 2.
  world.CreateTemplate("t")->AddComponent<Marker>();
  EXPECT_EQ(world.FindObjectsOfType<Marker>().size(), 1u);
  EXPECT_EQ(world.FindObjectsOfType<Marker>(true).size(), 2u) << "templates are never found";
}

TEST(CoreWorld, SceneLoadKeepsMarkedObjectsAndReloadsByName) {
  Engine engine;
  int builds = 0;
  SceneManager::Register("WorldTestA", [&] {
    ++builds;
    World::Current().CreateGameObject("fromA");
  });
  SceneManager::Register("WorldTestB", [] { World::Current().CreateGameObject("fromB"); });
  ASSERT_TRUE(engine.LoadSceneNow("WorldTestA"));
  GameObject* music = engine.world().CreateGameObject("music");
  music->SetTag("EternalMusic");
  DontDestroyOnLoad(music);
  // A Ref turns false once its object is destroyed, so it can be tested after the load, where a
  // raw pointer could not tell.
  Ref<GameObject> musicRef(music);

  SceneManager::LoadScene("WorldTestB");
  EXPECT_NE(engine.world().Find("fromA"), nullptr) << "the load waits for the end of the frame";
  engine.RunFrame(0.02f);
  EXPECT_EQ(engine.world().Find("fromA"), nullptr);
  EXPECT_NE(engine.world().Find("fromB"), nullptr);
  EXPECT_TRUE(musicRef);
  EXPECT_EQ(SceneManager::activeSceneName(), "WorldTestB");

  // Loading by build index has to reach the same scene as loading by name, and it waits for the
  // frame's end in the same way.
  SceneManager::LoadScene(SceneManager::BuildIndexOf("WorldTestA"));
  engine.RunFrame(0.02f);
  SceneManager::ReloadActiveScene();
  engine.RunFrame(0.02f);
  // The builder ran for LoadSceneNow, for the load by index and for the reload: three times.
  // Loading WorldTestB in between does not count.
  EXPECT_EQ(builds, 3);
  EXPECT_EQ(engine.world().FindGameObjectsWithTag("EternalMusic").size(), 1u);
  // An unknown scene is ignored.
  SceneManager::LoadScene("No Such Scene");
  engine.RunFrame(0.02f);
  EXPECT_EQ(SceneManager::activeSceneName(), "WorldTestA");
}

TEST(CoreWorld, ManyDestroysInOneFrameLeaveTheRestIntact) {
  Engine engine;
  World& world = engine.world();
  std::vector<Ref<GameObject>> refs;
  for (int i = 0; i < 100; ++i) {
    GameObject* go = world.CreateGameObject("o");
    go->AddComponent<Marker>();
    refs.emplace_back(go);
  }
  // Even indices go and odd ones stay, so removals are spread through the world's storage rather
  // than taken from one end. That leaves 50 objects with one Marker each.
  for (int i = 0; i < 100; i += 2) world.Destroy(refs[i].get());
  engine.RunFrame(0.02f);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(static_cast<bool>(refs[i]), i % 2 == 1);
  EXPECT_EQ(world.liveObjectCount(), 50u);
  EXPECT_EQ(world.behaviourCount(), 50u);
}

namespace {

// Copies another template while it wakes, so a copy is made while the one
// that made it is still settling in.
struct Spawner : Behaviour {
  BP_COMPONENT(Spawner)
 public:
  // There is no RemapReferences here, so a copied Spawner still points at the same template as its
  // source.
  const GameObject* other = nullptr;
  GameObject* made = nullptr;
  void Awake() override {
    if (other) made = World::Current().Instantiate(other);
  }
};

// Destroys a sibling at once when it is switched off.
struct SiblingKiller : Behaviour {
  BP_COMPONENT(SiblingKiller)
 public:
  Ref<GameObject> sibling;
  void OnDisable() override {
    // The check ends the chain when two of these point at each other: once one object is gone, the
    // other's Ref reads false and nothing is destroyed twice.
    if (sibling) World::Current().DestroyImmediate(sibling.get());
  }
};

}  // namespace

TEST(CoreWorld, CopiesMadeWhileACopyWakesPointIntoThemselves) {
  Engine engine;
  World& world = engine.world();
  GameObject* inner = world.CreateTemplate("inner");
  GameObject* innerChild = world.CreateGameObject("innerChild", inner->transform());
  auto* innerHolder = inner->AddComponent<Holder>();
  innerHolder->target = innerChild;
  GameObject* outer = world.CreateTemplate("outer");
  GameObject* outerChild = world.CreateGameObject("outerChild", outer->transform());
  auto* outerHolder = outer->AddComponent<Holder>();
  outerHolder->target = outerChild;
  // Setting the field after AddComponent is in time, since a template does not wake; Awake first
  // runs in the copies, which already carry the value.
  outer->AddComponent<Spawner>()->other = inner;

  // Each round nests one Instantiate inside another. If the inner copy disturbed the outer one's
  // table of old and new objects, a target would land in the wrong hierarchy, and repeating shows
  // up anything left over from the round before.
  for (int round = 0; round < 3; ++round) {
    GameObject* copy = world.Instantiate(outer);
    auto* spawner = copy->GetComponent<Spawner>();
    ASSERT_NE(spawner->made, nullptr);
    EXPECT_EQ(copy->GetComponent<Holder>()->target.get(), copy->transform()->Find("outerChild")->gameObject());
    EXPECT_EQ(spawner->made->GetComponent<Holder>()->target.get(),
              spawner->made->transform()->Find("innerChild")->gameObject());
  }
}

TEST(CoreWorld, ADestroyWhoseCallbackDestroysPartOfItsSubtreeLeavesNothingBehind) {
  Engine engine;
  World& world = engine.world();
  GameObject* root = world.CreateGameObject("root");
  GameObject* first = world.CreateGameObject("first", root->transform());
  GameObject* second = world.CreateGameObject("second", root->transform());
  second->AddComponent<Marker>();
  // The first child's OnDisable takes the second child with it at once.
  first->AddComponent<SiblingKiller>()->sibling = second;
  // The link runs both ways, so whichever child is switched off first takes the other with it,
  // whatever order the children are visited in.
  second->AddComponent<SiblingKiller>()->sibling = first;
  const size_t before = world.liveObjectCount();
  const size_t behavioursBefore = world.behaviourCount();
  world.DestroyImmediate(root);
  // Root, first and second make three objects; the Marker and two SiblingKillers make three
  // behaviours. A lower count would mean something was removed twice.
  EXPECT_EQ(world.liveObjectCount(), before - 3);
  EXPECT_EQ(world.behaviourCount(), behavioursBefore - 3);
  // A further frame makes the world walk its lists again after the nested destruction.
  engine.RunFrame(0.02f);
}
