/*
 * Drives RateLimiter with a clock kept in a local variable, so refills are exact and no test has
 * to sleep.
 */
#include <gtest/gtest.h>

#include "apps/beatpath-server/server/RateLimiter.h"

using beatpath::server::RateLimiter;

TEST(ServerRateLimits, BurstThenRefusedUntilTheBucketRefills) {
  double now = 100.0;
  RateLimiter limiter(6, 3, [&] { return now; });  // one action per 10 s, burst 3
  EXPECT_TRUE(limiter.Allow("10.0.0.1"));
  EXPECT_TRUE(limiter.Allow("10.0.0.1"));
  EXPECT_TRUE(limiter.Allow("10.0.0.1"));
  int retryAfter = 0;
  EXPECT_FALSE(limiter.Allow("10.0.0.1", &retryAfter));
  EXPECT_EQ(retryAfter, 10);
  now += 9.0;
  EXPECT_FALSE(limiter.Allow("10.0.0.1"));
  // 10.5 s after the burst, at one action per 10 s, about 1.05 actions are back: enough for one
  // call, not for two.
  now += 1.5;
  EXPECT_TRUE(limiter.Allow("10.0.0.1"));
  EXPECT_FALSE(limiter.Allow("10.0.0.1"));
}

TEST(ServerRateLimits, AddressesHaveTheirOwnBuckets) {
  double now = 0.0;
  RateLimiter limiter(1, 1, [&] { return now; });
  EXPECT_TRUE(limiter.Allow("a"));
  EXPECT_FALSE(limiter.Allow("a"));
  EXPECT_TRUE(limiter.Allow("b"));
}

TEST(ServerRateLimits, ManyAddressesDoNotForgetABusyOne) {
  double now = 0.0;
  RateLimiter limiter(1, 2, [&] { return now; });
  EXPECT_TRUE(limiter.Allow("busy"));
  EXPECT_TRUE(limiter.Allow("busy"));
  // The clock stands still, so busy could only be allowed again if these 10000 addresses had
  // pushed out its emptied bucket.
  for (int i = 0; i < 10000; ++i) limiter.Allow("addr" + std::to_string(i));
  EXPECT_FALSE(limiter.Allow("busy"));
}
