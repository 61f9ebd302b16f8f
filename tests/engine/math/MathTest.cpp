/*
 * Pins down the conventions of the maths library by worked values: rounding, angle wrapping,
 * rotation order and direction, matrices, colour conversion and blending. Most checks apply an
 * operation to a simple axis or point and compare with a result that can be found by hand.
 * Rotations are compared by the angle between them, other values within a small tolerance or as
 * floats. Other code can rely on these signs and orders, so a failure here may mean a changed
 * convention and not just lost precision.
 */
#include <gtest/gtest.h>

#include "engine/math/Math.h"

using namespace bp;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// The limit is in degrees. Comparing components would reject q against -q, though both stand for
// the same rotation.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
  EXPECT_LT(Quaternion::Angle(a, b), 0.05f) << ToString(a) << " vs " << ToString(b);
}

}  // namespace

TEST(MathRounding, HalvesGoToTheEvenNeighbour) {
  struct Case { float in; int out; };
  // 2.5 goes down to 2 and 3.5 up to 4, as both land on the even side; the same holds below zero.
  // Values just off a half, such as 2.4999 and 2.5001, go to the nearest integer as usual.
  const Case cases[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {-3.5f, -4}, {0.5f, 0}, {1.5f, 2},
                        {2.4999f, 2}, {2.5001f, 3}, {-0.5f, 0}, {-1.2f, -1}, {-1.7f, -2}, {12345.5f, 12346}};
  for (const Case& c : cases) EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
}

TEST(MathAngles, WrapDeltaAndRepeat) {
  EXPECT_FLOAT_EQ(Mathf::WrapAngle360(-90.0f), 270.0f);
  EXPECT_FLOAT_EQ(Mathf::WrapAngle360(720.0f), 0.0f);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
  // The plain difference is 340, and the shorter way round is 20 degrees backwards, hence the
  // sign.
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
  EXPECT_FLOAT_EQ(Mathf::Repeat(-1.0f, 5.0f), 4.0f);
  // The value climbs to 5 and then comes back by the remaining 2, giving 3.
  EXPECT_FLOAT_EQ(Mathf::PingPong(7.0f, 5.0f), 3.0f);
  // The floating remainder keeps the dividend's sign.
  EXPECT_FLOAT_EQ(Mathf::Mod(-7.0f, 5.0f), -2.0f);
}

TEST(MathRotation, PositiveZTurnsXTowardsY) {
  ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
  // A positive turn about y takes forward (+z) to +x; about x takes up to forward.
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
  ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::up(), Vector3::forward());
}

TEST(MathRotation, EulerAppliesZThenXThenY) {
  Quaternion q = Quaternion::Euler(30, 40, 50);
  // A product acts from right to left on a vector, so the z turn stands last to be applied first.
  Quaternion expected = Quaternion::AngleAxis(40, Vector3::up()) * Quaternion::AngleAxis(30, Vector3::right()) *
                        Quaternion::AngleAxis(50, Vector3::forward());
  ExpectSameRotation(q, expected);
}

TEST(MathRotation, EulerAnglesReadBackInZeroTo360) {
  struct Case { Vector3 set; Vector3 read; };
  // Each pair is the angles set and the angles read. Negative angles gain 360, as -45 reads 315,
  // and whole turns drop out, as 450 reads 90.
  const Case cases[] = {
      {{0, 0, -90}, {0, 0, 270}},  {{0, -45, 0}, {0, 315, 0}}, {{10, 20, 30}, {10, 20, 30}},
      {{-10, 200, 30}, {350, 200, 30}}, {{0, 0, 450}, {0, 0, 90}},
  };
  for (const Case& c : cases) {
    Vector3 e = Quaternion::Euler(c.set).eulerAngles();
    ExpectNear(e, c.read, 2e-3f);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      // The upper bound is strict, and rounding can break it: a tiny negative angle plus 360
      // rounds to exactly 360 in a float.
      EXPECT_LT(e[i], 360.0f);
    }
  }
  // Any triple read back gives the same rotation again, gimbal lock included.
  for (Vector3 set : {Vector3{90, 30, 20}, Vector3{-90, 10, 70}, Vector3{120, 45, 300}}) {
    Quaternion q = Quaternion::Euler(set);
    // The rotations are compared, not the triples. At x = 90 or -90 the y and z turns share an
    // axis, so many triples give the same rotation, and x = 120 can also be written with other
    // angles.
    ExpectSameRotation(Quaternion::Euler(q.eulerAngles()), q);
  }
}

TEST(MathRotation, LookRotationRightIsUpCrossForward) {
  Quaternion q = Quaternion::LookRotation(Vector3::right(), Vector3::up());
  ExpectNear(q * Vector3::forward(), Vector3::right());
  ExpectNear(q * Vector3::up(), Vector3::up());
  // Right axis of forward +x, up +y is -z.
  ExpectNear(q * Vector3::right(), Vector3::back());
  // A zero forward gives no direction to look along, so the result is the identity.
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
  // Forward parallel to up still looks along forward.
  ExpectNear(Quaternion::LookRotation(Vector3::up(), Vector3::up()) * Vector3::forward(), Vector3::up());
}

TEST(MathRotation, SlerpInverseAndFromTo) {
  Quaternion a = Quaternion::Euler(0, 0, 0), b = Quaternion::Euler(0, 90, 0);
  ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0));
  ExpectNear((Quaternion::Inverse(b) * b) * Vector3::forward(), Vector3::forward());
  ExpectNear(Quaternion::FromToRotation(Vector3::up(), Vector3::right()) * Vector3::up(), Vector3::right());
  // Opposite vectors have a zero cross product and so no unique turning axis; only where up ends
  // is checked.
  ExpectNear(Quaternion::FromToRotation(Vector3::up(), Vector3::down()) * Vector3::up(), Vector3::down());
  EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
}

TEST(MathMatrix, TrsAndInverse) {
  Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
  // Scale comes first, then rotation, then translation: (0,0,1) becomes (0,0,2), then (2,0,0),
  // then (3,2,3).
  ExpectNear(m.MultiplyPoint3x4({0, 0, 1}), {3, 2, 3});
  ExpectNear(m.inverse().MultiplyPoint3x4({3, 2, 3}), {0, 0, 1});
  // A vector takes the scale and rotation but not the translation.
  ExpectNear(m.MultiplyVector({0, 0, 1}), {2, 0, 0});
}

TEST(MathMatrix, PerspectiveLooksAlongPlusZ) {
  Matrix4x4 p = Matrix4x4::Perspective(60, 1.0f, 0.3f, 100.0f);
  // MultiplyPoint includes the divide by w that a perspective matrix needs. Depth then runs from
  // -1 at the near plane to 1 at the far plane.
  Vector3 nearCentre = p.MultiplyPoint({0, 0, 0.3f});
  Vector3 farCentre = p.MultiplyPoint({0, 0, 100.0f});
  EXPECT_NEAR(nearCentre.z, -1.0f, 1e-4f);
  EXPECT_NEAR(farCentre.z, 1.0f, 1e-4f);
  // Right stays right and up stays up on screen.
  EXPECT_GT(p.MultiplyPoint({1, 0, 5}).x, 0.0f);
  EXPECT_GT(p.MultiplyPoint({0, 1, 5}).y, 0.0f);
}

TEST(MathColor, HsvRoundTripsAndDoesNotClampValue) {
  struct Case { Color rgb; HSV hsv; };
  // Hue is a fraction of a full turn, and greys, which have none, read 0. For (0.2, 0.4, 0.8) the
  // spread is 0.6, so saturation is 0.6 / 0.8 = 0.75 and hue is (4 - 0.2 / 0.6) / 6 = 0.6111.
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 1}},      {{0, 1, 0}, {1.0f / 3, 1, 1}}, {{0, 0, 1}, {2.0f / 3, 1, 1}},
      {{1, 1, 0}, {1.0f / 6, 1, 1}}, {{0.5f, 0.5f, 0.5f}, {0, 0, 0.5f}}, {{0, 0, 0}, {0, 0, 0}},
      {{1, 0, 1}, {5.0f / 6, 1, 1}}, {{0.2f, 0.4f, 0.8f}, {0.6111111f, 0.75f, 0.8f}},
  };
  for (const Case& c : cases) {
    HSV hsv = RGBToHSV(c.rgb);
    EXPECT_NEAR(hsv.h, c.hsv.h, 1e-5f);
    EXPECT_NEAR(hsv.s, c.hsv.s, 1e-5f);
    EXPECT_NEAR(hsv.v, c.hsv.v, 1e-5f);
    Color back = HSVToRGB(hsv.h, hsv.s, hsv.v);
    EXPECT_NEAR(back.r, c.rgb.r, 1e-5f);
    EXPECT_NEAR(back.g, c.rgb.g, 1e-5f);
    EXPECT_NEAR(back.b, c.rgb.b, 1e-5f);
    EXPECT_EQ(back.a, 1.0f);
  }
  // Value may pass 1 for bright colours: red stays at 1.6 and green is 1.6 * (1 - 0.5) = 0.8.
  Color bright = HSVToRGB(0.0f, 0.5f, 1.6f);
  EXPECT_FLOAT_EQ(bright.r, 1.6f);
  EXPECT_FLOAT_EQ(bright.g, 0.8f);
  // A hue of exactly 1 wraps to red.
  EXPECT_FLOAT_EQ(HSVToRGB(1.0f, 1.0f, 1.0f).r, 1.0f);
}

TEST(MathBlend, LerpClampsUnclampedDoesNot) {
  EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10.0f);
  EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15.0f);
  Color c = Color::LerpUnclamped({0, 0, 0, 0}, {1, 1, 1, 1}, 0.25f);
  EXPECT_FLOAT_EQ(c.g, 0.25f);
  ExpectNear(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 0.5f), {1, 2, 3});
  // The last argument is a distance, not a fraction: 3 units of the 10.
  ExpectNear(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
}
