#include <gtest/gtest.h>

#include "engine/animation/AnimationCurve.h"

using namespace bp;

TEST(AnimationCurve, WithoutKeysYieldsZero) {
  AnimationCurve curve;
  EXPECT_EQ(curve.Evaluate(-3.0f), 0.0f);
  EXPECT_EQ(curve.Evaluate(0.0f), 0.0f);
  EXPECT_EQ(curve.Evaluate(12.0f), 0.0f);
}

TEST(AnimationCurve, ClampsOutsideItsKeysAndPassesThroughEveryKey) {
  AnimationCurve curve;
  curve.AddKey(10.0f, 5.0f);
  EXPECT_EQ(curve.Evaluate(0.0f), 5.0f);  // a single key holds everywhere
  EXPECT_EQ(curve.Evaluate(99.0f), 5.0f);
  // Added out of order: kept sorted by time.
  curve.AddKey(30.0f, -2.0f);
  curve.AddKey(0.0f, 1.0f);
  curve.AddKey(20.0f, 8.0f);
  ASSERT_EQ(curve.length(), 4);
  EXPECT_EQ(curve.keys()[0].time, 0.0f);
  EXPECT_EQ(curve.keys()[3].time, 30.0f);
  EXPECT_EQ(curve.Evaluate(-1.0f), 1.0f);
  EXPECT_EQ(curve.Evaluate(31.0f), -2.0f);
  const float times[] = {0, 10, 20, 30};
  const float values[] = {1, 5, 8, -2};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(curve.Evaluate(times[i]), values[i]) << times[i];
}

TEST(AnimationCurve, AKeyAtAnExistingTimeIsIgnored) {
  AnimationCurve curve;
  EXPECT_EQ(curve.AddKey(1.0f, 2.0f), 0);
  EXPECT_EQ(curve.AddKey(1.0f, 7.0f), -1);
  EXPECT_EQ(curve.length(), 1);
  EXPECT_EQ(curve.Evaluate(1.0f), 2.0f);
}

TEST(AnimationCurve, SegmentsJoinSmoothlyAtInnerKeys) {
  AnimationCurve curve;
  curve.AddKey(0.0f, 0.0f);
  curve.AddKey(1.0f, 10.0f);
  curve.AddKey(3.0f, 4.0f);
  curve.AddKey(4.0f, 9.0f);
  const float h = 1e-3f;
  for (float t : {1.0f, 3.0f}) {
    const float left = (curve.Evaluate(t) - curve.Evaluate(t - h)) / h;
    const float right = (curve.Evaluate(t + h) - curve.Evaluate(t)) / h;
    EXPECT_NEAR(left, right, 0.05f) << t;
  }
  // The tangent at an inner key is the slope between its neighbours.
  EXPECT_FLOAT_EQ(curve.keys()[1].outTangent, (4.0f - 0.0f) / 3.0f);
  // Between two equal keys the curve stays put.
  AnimationCurve flat;
  flat.AddKey(0.0f, 3.0f);
  flat.AddKey(2.0f, 3.0f);
  EXPECT_FLOAT_EQ(flat.Evaluate(0.7f), 3.0f);
  // Between two keys alone it eases from one to the other, through the middle.
  AnimationCurve ramp;
  ramp.AddKey(0.0f, 0.0f);
  ramp.AddKey(2.0f, 10.0f);
  EXPECT_FLOAT_EQ(ramp.Evaluate(1.0f), 5.0f);
  EXPECT_LT(ramp.Evaluate(0.5f), 2.5f);
}
