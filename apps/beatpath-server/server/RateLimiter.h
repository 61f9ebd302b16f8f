#pragma once
// Per-client-address token buckets: each address may do `burst` actions at
// once and regains `perMinute` actions a minute. Thread-safe.

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace beatpath::server {

class RateLimiter {
 public:
  using Clock = std::function<double()>;  // seconds, monotonic

  static double SteadySeconds();

  RateLimiter(double perMinute, double burst, Clock clock = &RateLimiter::SteadySeconds);

  // Takes one action from the address's bucket; false when it is empty.
  // `retryAfterSeconds` then tells when the next action is allowed.
  bool Allow(const std::string& address, int* retryAfterSeconds = nullptr);

 private:
  struct Bucket {
    double tokens;
    double updated;
  };
  void ForgetIdleBuckets(double now);

  double perSecond_;
  double burst_;
  Clock clock_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace beatpath::server
