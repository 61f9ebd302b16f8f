/*
 * Limits actions per address with token buckets that refill lazily: Allow works out the tokens
 * gained since the last visit, so no timer runs.
 */
#include "apps/beatpath-server/server/RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace beatpath::server {
namespace {
// Past this many remembered addresses, full buckets are dropped so that a
// flood of addresses cannot grow the table without bound.
constexpr std::size_t kForgetThreshold = 4096;
}  // namespace

double RateLimiter::SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

RateLimiter::RateLimiter(double perMinute, double burst, Clock clock)
    : perSecond_(perMinute / 60.0), burst_(std::max(1.0, burst)), clock_(std::move(clock)) {}

bool RateLimiter::Allow(const std::string& address, int* retryAfterSeconds) {
  double now = clock_();
  std::lock_guard lock(mutex_);
  if (buckets_.size() > kForgetThreshold) ForgetIdleBuckets(now);
  auto [it, inserted] = buckets_.try_emplace(address, Bucket{burst_, now});
  Bucket& bucket = it->second;
  if (!inserted) {
    // At 30 a minute perSecond_ is 0.5, so 0.25 tokens left 1 second ago become 0.75; burst_ caps
    // the sum.
    bucket.tokens = std::min(burst_, bucket.tokens + (now - bucket.updated) * perSecond_);
    bucket.updated = now;
  }
  if (bucket.tokens >= 1.0) {
    bucket.tokens -= 1.0;
    return true;
  }
  if (retryAfterSeconds) {
    // With 0.75 tokens at 0.5 per second the wait is 0.5 s, rounded up to 1. A zero rate never
    // refills and reports an hour.
    double wait = perSecond_ > 0 ? (1.0 - bucket.tokens) / perSecond_ : 3600.0;
    *retryAfterSeconds = static_cast<int>(std::ceil(std::min(wait, 3600.0)));
  }
  return false;
}

// Called with mutex_ held. A full bucket equals a new one, so erasing it changes no decision.
void RateLimiter::ForgetIdleBuckets(double now) {
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    double tokens = it->second.tokens + (now - it->second.updated) * perSecond_;
    if (tokens >= burst_)
      it = buckets_.erase(it);
    else
      ++it;
  }
}

}  // namespace beatpath::server
