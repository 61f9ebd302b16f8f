// Vector comparisons for the path tests.
#pragma once

#include <gtest/gtest.h>

#include "engine/math/Math.h"

// Accepts two vectors whose straight-line distance is at most the tolerance, so equal vectors pass
// even at 0. A NaN distance counts as a failure.
inline ::testing::AssertionResult VecNear(bp::Vector3 actual, bp::Vector3 expected, float tolerance) {
  const float d = (actual - expected).magnitude();
  if (d <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is " << d
                                       << " from (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}
