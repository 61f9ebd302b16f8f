// Both object catalogues: the fixed indices, the speeds of the speed portals,
// tags and layers, and that every template carries an ItemScript.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "game/common/GameWords.h"
#include "game/content/Catalogue.h"
#include "game/content/ContentLayers.h"
#include "game/player/TriggerScripts.h"
#include "game/runtime/AmbientScripts.h"
#include "game/runtime/ColorChanger.h"
#include "game/runtime/ItemScript.h"

using namespace beatpath;

namespace {
// at() throws on an index past the end, and a negative index becomes a huge size_t and throws too.
// A template without a PortalScript gives null, so callers that can't be sure of the entry must
// check the result before reading through it.
PortalScript* Portal(const TemplateList& list, int index) {
  return list.at(static_cast<size_t>(index))->GetComponent<PortalScript>();
}
}  // namespace

TEST(ContentCatalogue, FixedIndicesOfTheBuiltInCatalogue) {
  bp::Engine engine;
  const TemplateList& list = BuiltinCatalogue();
  // Guards the unchecked [] reads below, the highest of which is 31. If the list were shorter they
  // would run past its end, so this has to be an ASSERT that leaves the test.
  ASSERT_GE(list.size(), 33u);
  ASSERT_NE(list[10]->GetComponent<PadScript>(), nullptr);
  EXPECT_FALSE(list[10]->GetComponent<PadScript>()->gravityChange);
  // Pairs with the portals by position: index 25 must carry kSpeedSlow, 26 kSpeedNormal and 27
  // kSpeedFast.
  const float speeds[] = {kSpeedSlow, kSpeedNormal, kSpeedFast};
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(Portal(list, 25 + i), nullptr) << 25 + i;
    EXPECT_EQ(Portal(list, 25 + i)->portalFunction, PortalFunction::Speed);
    EXPECT_EQ(Portal(list, 25 + i)->speed, speeds[i]);
  }
  EXPECT_TRUE(list[30]->CompareTag("Finish"));
  EXPECT_NE(list[30]->GetComponent<FinishScript>(), nullptr);
  EXPECT_NE(list[31]->GetComponent<ColorChanger>(), nullptr);
}

TEST(ContentCatalogue, FixedIndicesOfTheEditorCatalogue) {
  bp::Engine engine;
  const TemplateList& list = EditorCatalogue();
  const std::vector<std::string> names = EditorItemNames();
  // Names and templates are parallel lists, so one index must be valid in both.
  ASSERT_EQ(names.size(), list.size());
  ASSERT_NE(list[11]->GetComponent<PadScript>(), nullptr);
  EXPECT_FALSE(list[11]->GetComponent<PadScript>()->gravityChange);
  // These indices differ from the built-in catalogue's: the pad moves from 10 to 11 and the first
  // speed portal from 25 to 27. The speeds are compared exactly, so the f suffix matters: 10.4 as
  // a double is not equal to 10.4f.
  EXPECT_EQ(Portal(list, 27)->speed, 10.4f);
  EXPECT_EQ(Portal(list, 28)->speed, 12.9f);
  EXPECT_EQ(Portal(list, 29)->speed, 15.6f);
  for (int i = 27; i <= 29; ++i) EXPECT_EQ(Portal(list, i)->portalFunction, PortalFunction::Speed);
  EXPECT_NE(list[31]->GetComponent<ColorChangerEditor>(), nullptr);
  EXPECT_EQ(names[11], "Jump Pad");
  EXPECT_EQ(names[31], "Color Changer");
}

TEST(ContentCatalogue, EveryTemplateIsAPlaceableObjectThatReadsAtAGlance) {
  bp::Engine engine;
  // Pointers let one loop walk both catalogues without copying either list.
  for (const TemplateList* list : {&BuiltinCatalogue(), &EditorCatalogue()}) {
    for (size_t i = 0; i < list->size(); ++i) {
      SCOPED_TRACE(i);
      bp::GameObject* t = (*list)[i].get();
      ASSERT_NE(t, nullptr);
      EXPECT_TRUE(t->isTemplate());
      EXPECT_NE(t->GetComponent<ItemScript>(), nullptr);
      auto* box = t->GetComponent<bp::BoxCollider>();
      // Speed portals are left out on purpose: they fall to the last branch, which wants no
      // collider. The PortalScript is looked up before its portalFunction is read, so a template
      // without one stops at the && and no null is followed.
      const bool trigger = t->GetComponent<PadScript>() || t->GetComponent<OrbScript>() ||
                           t->GetComponent<FinishScript>() ||
                           (t->GetComponent<PortalScript>() &&
                            t->GetComponent<PortalScript>()->portalFunction != PortalFunction::Speed);
      // The tags are tested before the scripts, so a template tagged Wall or Hazard must be solid
      // whatever scripts it carries. Each branch asserts the box first because the next check
      // reads through it.
      if (t->CompareTag("Wall")) {
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isTrigger);
        EXPECT_EQ(t->layer, kGroundLayer) << "the avatar stands on blocks";
      } else if (t->CompareTag("Hazard")) {
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isTrigger);
        EXPECT_NE(t->layer, kGroundLayer) << "the probes never stand on hazards";
      } else if (trigger) {
        // The finish lands here as well, since its tag is neither Wall nor Hazard.
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger);
        EXPECT_EQ(t->layer, kTriggerLayer);
      } else {
        EXPECT_EQ(box, nullptr) << "decorations, colour changers and speed portals have no collider";
      }
    }
  }
}

TEST(ContentCatalogue, TemplatesAreKeptAcrossCallsAndRebuiltForANewWorld) {
  bp::GameObject* first = nullptr;
  {
    bp::Engine engine;
    // The pointer is compared only while this engine lives. The later world's template is not
    // compared with it, because a new object may reuse the old address and the outcome would prove
    // nothing.
    first = BuiltinCatalogue()[0].get();
    EXPECT_EQ(BuiltinCatalogue()[0].get(), first);
  }
  bp::Engine engine;
  // Reading the template under a second engine checks that the list doesn't still hold objects
  // from the world that has just gone.
  ASSERT_TRUE(BuiltinCatalogue()[0]);
  EXPECT_TRUE(BuiltinCatalogue()[0]->isTemplate());
}

TEST(ContentCatalogue, TheIndexNamesMatchTheCataloguesOrder) {
  struct Case {
    int index;
    ItemKind kind;
  };
  const Case builtin[] = {{kBlock, ItemKind::Block},       {kPad, ItemKind::Pad},
                          {kSpeed1, ItemKind::SpeedSlow},  {kSpeed3, ItemKind::SpeedFast},
                          {kFinish, ItemKind::Finish},     {kColorChanger, ItemKind::ColorChanger},
                          {kTallWall, ItemKind::TallWall}, {kUfoPortal, ItemKind::UfoPortal}};
  // Reads the entry tables rather than built templates, which is why this test creates no engine.
  // An index outside the table throws instead of reading a stray entry.
  auto kindAt = [](const std::vector<CatalogueEntry>& entries, int index) {
    return entries.at(static_cast<size_t>(index)).kind;
  };
  for (const Case& c : builtin) EXPECT_EQ(kindAt(BuiltinCatalogueEntries(), c.index), c.kind) << c.index;
  // Unary plus turns an EditorItem into the int that Case::index holds. The colour changer's kind
  // differs from the built-in one, just as its script does.
  const Case editor[] = {{+EditorItem::Block, ItemKind::Block},
                         {+EditorItem::JumpPad, ItemKind::Pad},
                         {+EditorItem::SpeedSlow, ItemKind::SpeedSlow},
                         {+EditorItem::SpeedFast, ItemKind::SpeedFast},
                         {+EditorItem::Finish, ItemKind::Finish},
                         {+EditorItem::ColorChanger, ItemKind::ColorChangerEditor},
                         {+EditorItem::TallWall, ItemKind::TallWall},
                         {+EditorItem::LongBlock, ItemKind::LongBlock}};
  for (const Case& c : editor) EXPECT_EQ(kindAt(EditorCatalogueEntries(), c.index), c.kind) << c.index;
  // The editor's names stand beside its indices, one each.
  ASSERT_EQ(EditorCatalogueEntries().size(), static_cast<size_t>(kEditorItemCount));
  const std::vector<std::string> names = EditorItemNames();
  // Compared entry by entry, so two swapped names fail even though the counts agree.
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], kEditorItemNames.at(i)) << i;
  EXPECT_STREQ(EditorItemName(EditorItem::JumpPad), "Jump Pad");
  EXPECT_STREQ(EditorItemName(EditorItem::SpeedFast), "Speed 15.6");
}
