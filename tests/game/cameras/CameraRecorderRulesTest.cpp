// The camera recorder's rules on their own: turning keyframes into the
// camera grid, the keyframe clock, the snapping of the two options and
// their labels, and the roll and height rates.

#include <gtest/gtest.h>

#include <vector>

#include "game/cameras/BoomArm.h"
#include "game/cameras/CameraAnimator.h"
#include "game/cameras/CameraAnimatorHub.h"
#include "game/levels/LevelEditor.h"

using namespace beatpath;

// Calls the recorder's static functions directly with tables of inputs, so no engine or scene is
// needed. Recorded keyframes go through the conversion to integer grid cells, and slider positions
// go through snapping to an option and then to its label. The clock is the one part with state:
// its time and due values are carried from frame to frame by the caller. Cases sit mostly on ties
// and limits, where a small change in arithmetic would show.
TEST(CameraDataToEditorData, TenthsRoundedHalfToEvenInSinglePrecision) {
  struct Case {
    float value;
    int32_t cell;
  };
  // The product with ten must be rounded to a float before the tie is judged. 0.35f lies just
  // under 0.35, yet times ten it becomes exactly 3.5 in single precision and goes to 4; in double
  // precision it would stay below the half and give 3. Likewise 0.05f gives exactly 0.5 and goes
  // to 0. The upper limit, 2147483520, is the largest float below 2^31.
  const Case cases[] = {
      {-1.26f, -13}, {0.05f, 0}, {0.15f, 2}, {0.25f, 2}, {0.35f, 4},  // halves go to the even tenth
      {0.0f, 0},     {12.34f, 123}, {-0.04f, 0}, {-0.25f, -2},
      {370.0f, 3700},     // a turn beyond 360 degrees is kept
      {-725.35f, -7254},  // and below -360
      {1e12f, 2147483520}, {-1e12f, -2147483647 - 1},  // held at the grid's integers
  };
  for (const Case& c : cases) {
    // The same value fills all four fields, so the three angles and the time are held to one
    // rounding rule.
    const Grid grid = LevelEditor::CameraDataToEditorData({{c.value, c.value, c.value, c.value}});
    ASSERT_EQ(grid.rows, 1);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(grid.at(0, k), c.cell) << c.value << " column " << k;
  }
}

TEST(CameraDataToEditorData, OneRowPerKeyframeInOrder) {
  const Grid grid = LevelEditor::CameraDataToEditorData(
      {{10.0f, 20.0f, 30.0f, 0.0166f}, {-5.5f, 400.25f, 0.0f, 0.5f}, {1.0f, 2.0f, 3.0f, 1.0f}});
  ASSERT_EQ(grid.rows, 3);
  ASSERT_EQ(grid.columns, 4);
  // The time 0.0166 is 0.166 tenths and becomes 0, while 400.25 gives 4002.5 and goes to the even
  // 4002.
  const std::vector<int32_t> expected = {100, 200, 300, 0, -55, 4002, 0, 5, 10, 20, 30, 10};
  EXPECT_EQ(grid.cells, expected);

  // A recording without keyframes still gives a grid four columns wide, just with no rows.
  const Grid empty = LevelEditor::CameraDataToEditorData({});
  EXPECT_EQ(empty.rows, 0);
  EXPECT_EQ(empty.columns, 4);
}

// Frames of the keyframe clock: (frame time) -> whether a keyframe is taken,
// and the due time afterwards.
TEST(CameraAnimatorClock, KeyframesOnFramesAndCatchingUpAfterALongFrame) {
  struct Frame {
    float frameTime;
    bool keyframe;
    float dueAfter;
  };
  struct Case {
    const char* name;
    float step;
    std::vector<Frame> frames;
  };
  // A keyframe needs time strictly greater than due, and due then moves on by one step, not to the
  // current time. In the long-frame case time reaches 1.62 with 0.5 due, so due becomes 1.0, then
  // 1.5 and 2.0 on the next two frames; at 1.68 nothing is taken, and at 2.08 due becomes 2.5.
  const Case cases[] = {
      {"the first frame of the ride takes one", 0.5f, {{0.1f, true, 0.5f}, {0.1f, false, 0.5f}}},
      {"a frame landing exactly on the due time waits for the next",
       0.5f,
       {{0.25f, true, 0.5f}, {0.25f, false, 0.5f}, {0.25f, true, 1.0f}}},
      {"a long frame takes one, then each frame one more until caught up",
       0.5f,
       {{0.02f, true, 0.5f},
        {1.6f, true, 1.0f},
        {0.02f, true, 1.5f},
        {0.02f, true, 2.0f},
        {0.02f, false, 2.0f},
        {0.4f, true, 2.5f}}},
      {"the spacing of 2 s", 2.0f, {{0.5f, true, 2.0f}, {1.0f, false, 2.0f}, {1.0f, true, 4.0f}}},
      {"a frame of no time (paused) takes nothing after the first", 0.2f, {{0.0f, false, 0.0f}, {0.01f, true, 0.2f}}},
  };
  for (const Case& c : cases) {
    // Both start at zero, so the first frame with any length passes the due time and takes a
    // keyframe.
    float time = 0.0f, due = 0.0f;
    float expectedTime = 0.0f;
    for (size_t i = 0; i < c.frames.size(); ++i) {
      const Frame& f = c.frames[i];
      expectedTime += f.frameTime;
      // The call changes time and due in place, so it runs once per frame and before the two
      // checks below.
      EXPECT_EQ(CameraAnimator::AdvanceClock(time, due, f.frameTime, c.step), f.keyframe) << c.name << ", frame " << i;
      EXPECT_FLOAT_EQ(due, f.dueAfter) << c.name << ", frame " << i;
      EXPECT_FLOAT_EQ(time, expectedTime) << c.name << ", frame " << i;
    }
  }
}

TEST(CameraAnimatorHub, SlidersSnapToTenthsWithLabels) {
  struct Case {
    float slider;
    float speed;
    const char* speedLabel;
    float spacing;
    const char* spacingLabel;
  };
  // Speed is 0.1 + 0.9 * slider and spacing 0.2 + 1.8 * slider, each then rounded to a tenth. At
  // 0.75 that is 0.775, giving 0.8, and 1.55, giving 1.6. Whole numbers lose their decimal in the
  // label, as in "x1" and "2s".
  const Case cases[] = {
      {0.0f, 0.1f, "x0.1", 0.2f, "0.2s"},
      {1.0f, 1.0f, "x1", 2.0f, "2s"},
      {0.5f, 0.6f, "x0.6", 1.1f, "1.1s"},    // 0.55 goes up to the even 0.6
      {0.25f, 0.3f, "x0.3", 0.6f, "0.6s"},   // 0.325 -> 0.3; 0.65 goes down to the even 0.6
      {0.75f, 0.8f, "x0.8", 1.6f, "1.6s"},   // 1.55 goes up to the even 1.6
      {1.0f / 9.0f * 4.0f, 0.5f, "x0.5", 1.0f, "1s"},
  };
  for (const Case& c : cases) {
    const float speed = CameraAnimatorHub::SpeedFromSlider(c.slider);
    const float spacing = CameraAnimatorHub::SpacingFromSlider(c.slider);
    EXPECT_FLOAT_EQ(speed, c.speed) << c.slider;
    EXPECT_FLOAT_EQ(spacing, c.spacing) << c.slider;
    EXPECT_EQ(CameraAnimatorHub::SpeedLabel(speed), c.speedLabel) << c.slider;
    EXPECT_EQ(CameraAnimatorHub::SpacingLabel(spacing), c.spacingLabel) << c.slider;
  }
}

TEST(CameraAnimatorHub, EveryTenthSurvivesTheWayToTheSliderAndBack) {
  // The hub puts the sliders where the options stand and reads them back each frame.
  for (int tenths = 1; tenths <= 10; ++tenths) {
    const float speed = static_cast<float>(tenths) / 10.0f;
    // This inverts the slider's mapping: speed 0.7 stands at 0.6 / 0.9 = 0.667 and must read back
    // as 0.7. If a tenth came back as its neighbour, the option would change without the slider
    // being touched.
    EXPECT_FLOAT_EQ(CameraAnimatorHub::SpeedFromSlider((speed - 0.1f) / 0.9f), speed);
  }
  // Spacing starts at two tenths because 0.2 s is the slider's lowest position.
  for (int tenths = 2; tenths <= 20; ++tenths) {
    const float spacing = static_cast<float>(tenths) / 10.0f;
    EXPECT_FLOAT_EQ(CameraAnimatorHub::SpacingFromSlider((spacing - 0.2f) / 1.8f), spacing);
  }
}

TEST(CameraRecorderRates, RollAndHeight) {
  struct Roll {
    bool z, c, fast;
    float rate;
  };
  // Z and C cancel when held together, with or without the fast key, which triples the rate from
  // 60 to 180.
  const Roll rolls[] = {{false, false, false, 0},  {true, false, false, -60}, {false, true, false, 60},
                        {true, true, false, 0},    {true, false, true, -180}, {false, true, true, 180},
                        {true, true, true, 0}};
  for (const Roll& r : rolls) EXPECT_EQ(BoomArm::RollRate(r.z, r.c, r.fast), r.rate) << r.z << r.c << r.fast;

  struct Height {
    bool up, down, fast, riding;
    float rate;
  };
  // The fast key raises the height rate from 3 to 10, not threefold as for rolling. The last two
  // rows show that the keys have no effect outside the ride.
  const Height heights[] = {{true, false, false, true, 3},   {false, true, false, true, -3},
                            {true, false, true, true, 10},   {false, true, true, true, -10},
                            {true, true, true, true, 0},     {true, false, true, false, 0},
                            {false, true, false, false, 0}};
  for (const Height& h : heights)
    EXPECT_EQ(CameraAnimator::HeightRate(h.up, h.down, h.fast, h.riding), h.rate)
        << h.up << h.down << h.fast << h.riding;
}
