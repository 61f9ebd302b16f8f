#pragma once
// Counters of the level server in the Prometheus text format: requests by
// endpoint and status, a latency histogram by endpoint, uploads stored,
// database errors and open connections. Recording is lock-free, so counting
// costs the busy paths nothing measurable.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace beatpath::server {

enum class Endpoint { Login, Upload, Download, Recent, Health, Metrics, Other };

class ServerMetrics {
 public:
  static constexpr std::size_t kEndpoints = 7;
  static constexpr std::array<double, 10> kBucketSeconds = {0.0005, 0.001, 0.0025, 0.005, 0.01,
                                                            0.025,  0.05,  0.1,    0.5,   2.5};
  // The statuses the server answers; any other is counted as the last.
  static constexpr std::array<int, 17> kStatuses = {200, 304, 400, 401, 403, 404, 405, 408, 413,
                                                    417, 429, 431, 500, 501, 503, 505, 0};

  void Record(Endpoint endpoint, int status, double seconds);

  // The text a scrape gets. The figures outside this class are passed in.
  std::string Render(uint64_t uploads, uint64_t databaseErrors, std::size_t openConnections) const;

  static const char* Name(Endpoint endpoint);

 private:
  struct PerEndpoint {
    std::array<std::atomic<uint64_t>, kStatuses.size()> byStatus{};
    std::array<std::atomic<uint64_t>, kBucketSeconds.size()> buckets{};  // not cumulative
    std::atomic<uint64_t> count{0};
    std::atomic<uint64_t> microseconds{0};
  };
  std::array<PerEndpoint, kEndpoints> endpoints_{};
};

}  // namespace beatpath::server
