// A label allowed to shrink keeps its size while its text fits and shrinks,
// never below its floor, until no word is wider than its rectangle.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UITestRig.h"

namespace bp {
namespace {

TEST(TextFitTest, ShrinksOnlyAsFarAsTheTextNeeds) {
  struct Case {
    std::string text;
    float width, height, minFontSize;
    bool shrinks, fits;
  };
  const std::vector<Case> cases = {
      {"Play", 400, 80, 20, false, true},                     // room to spare
      {"Einstellungen", 120, 80, 10, true, true},             // a long word shrinks to fit
      {"Sehr lange Worte umbrechen", 260, 120, 20, false, true},  // words wrap before anything shrinks
      {"Einstellungen", 120, 80, 0, false, false},            // no floor: drawn as set, too wide
      {"Einstellungen", 40, 80, 30, true, false},             // the floor stops it
      {"", 10, 10, 5, false, true},
  };
  for (const Case& c : cases) {
    testing::UITestRig rig;
    auto* label = rig.Add("Label", testing::UITestRig::Box(0, 0, c.width, c.height))->AddComponent<Text>();
    label->text = c.text;
    label->fontSize = 40;
    label->minFontSize = c.minFontSize;
    rig.ui->Layout();
    const float size = label->FittedFontSize();
    EXPECT_EQ(size < 40, c.shrinks) << c.text << " in " << c.width << ": " << size;
    EXPECT_GE(size, std::min(40.0f, c.minFontSize)) << c.text;
    EXPECT_EQ(label->FitsItsRect(), c.fits) << c.text << " in " << c.width;
  }
}

}  // namespace
}  // namespace bp
