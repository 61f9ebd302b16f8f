/*
 * Table-driven checks of three functions called without an engine: the percentage of a level
 * covered, a time as text, and a fade's opacity at a given age.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/menus/FadeIn.h"
#include "game/menus/LevelProgressHud.h"

namespace beatpath {
namespace {

TEST(LevelProgressHud, PercentOfTheWayToTheFinish) {
  struct Case {
    float distance, length, percent;
  };
  // A zero or negative length gives 0 percent, not a division by it.
  const Case cases[] = {
      {0, 90, 0},     {45, 90, 50},  {89.9f, 90, 99.888f}, {90, 90, 100}, {200, 90, 100},
      {-3, 90, 0},    {10, 0, 0},    {10, -5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.distance << " of " << c.length);
    EXPECT_NEAR(LevelProgressHud::PercentAt(c.distance, c.length), c.percent, 1e-3f);
  }
}

TEST(LevelProgressHud, TimeReadsInMinutesSecondsAndTenths) {
  struct Case {
    float seconds;
    const char* text;
  };
  // Rounding comes before the split into minutes: 59.96 becomes 60.0 and carries to "1:00.0",
  // never "0:60.0".
  const Case cases[] = {{0, "0:00.0"},    {8.66f, "0:08.7"}, {59.96f, "1:00.0"},
                        {65.3f, "1:05.3"}, {600, "10:00.0"},  {-2, "0:00.0"}};
  for (const Case& c : cases) EXPECT_EQ(LevelProgressHud::FormatTime(c.seconds), c.text) << c.seconds;
}

TEST(FadeIn, ClearsFromBlackOverItsTime) {
  struct Case {
    float age, seconds, alpha;
  };
  // A fade of zero seconds is already clear.
  const Case cases[] = {{0, 0.6f, 1}, {0.3f, 0.6f, 0.5f}, {0.6f, 0.6f, 0}, {2, 0.6f, 0}, {-1, 0.6f, 1}, {0.1f, 0, 0}};
  for (const Case& c : cases) EXPECT_NEAR(FadeIn::AlphaAt(c.age, c.seconds), c.alpha, 1e-5f) << c.age << "/" << c.seconds;
}

}  // namespace
}  // namespace beatpath
