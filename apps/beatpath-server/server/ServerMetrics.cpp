/*
 * Counts answered requests in relaxed atomics and prints them as Prometheus text. Record adds to
 * one endpoint's slot; Render later reads the same slots without a lock, so a scrape taken during
 * traffic may mix counts from slightly different moments. The arrays are indexed by enum value and
 * by position in kStatuses and kBucketSeconds, so those orders tie both methods together.
 */
#include "apps/beatpath-server/server/ServerMetrics.h"

#include <cstdio>

namespace beatpath::server {

// The strings become label values. Other, and a value outside the enum, end up at the last return.
const char* ServerMetrics::Name(Endpoint endpoint) {
  switch (endpoint) {
    case Endpoint::Login: return "login";
    case Endpoint::Upload: return "upload";
    case Endpoint::Download: return "download";
    case Endpoint::Recent: return "recent";
    case Endpoint::Health: return "healthz";
    case Endpoint::Metrics: return "metrics";
    case Endpoint::Other: break;
  }
  return "other";
}

void ServerMetrics::Record(Endpoint endpoint, int status, double seconds) {
  PerEndpoint& e = endpoints_[static_cast<std::size_t>(endpoint)];
  // The search stops at the last slot without comparing it, so an unlisted status such as 418
  // lands there, at index 16.
  std::size_t s = 0;
  while (s + 1 < kStatuses.size() && kStatuses[s] != status) ++s;
  e.byStatus[s].fetch_add(1, std::memory_order_relaxed);
  // Only the first bound that holds the time is raised: 0.003 s counts under 0.005. A time above
  // 2.5 s raises no bucket and shows up only in count and the sum.
  for (std::size_t b = 0; b < kBucketSeconds.size(); ++b) {
    if (seconds <= kBucketSeconds[b]) {
      e.buckets[b].fetch_add(1, std::memory_order_relaxed);
      break;
    }
  }
  // Kept as whole microseconds so that an integer add suffices; adding 0.5 rounds to the nearest,
  // so 0.0000127 s becomes 13.
  e.microseconds.fetch_add(static_cast<uint64_t>(seconds * 1e6 + 0.5), std::memory_order_relaxed);
  e.count.fetch_add(1, std::memory_order_relaxed);
}

std::string ServerMetrics::Render(uint64_t uploads, uint64_t databaseErrors, std::size_t openConnections) const {
  std::string out;
  char line[1024];
  out += "# HELP beatpath_requests_total Requests answered, by endpoint and status.\n"
         "# TYPE beatpath_requests_total counter\n";
  for (std::size_t i = 0; i < kEndpoints; ++i) {
    const char* name = Name(static_cast<Endpoint>(i));
    for (std::size_t s = 0; s < kStatuses.size(); ++s) {
      uint64_t n = endpoints_[i].byStatus[s].load(std::memory_order_relaxed);
      if (n == 0) continue;
      std::string status = kStatuses[s] ? std::to_string(kStatuses[s]) : "other";
      std::snprintf(line, sizeof line, "beatpath_requests_total{endpoint=\"%s\",status=\"%s\"} %llu\n", name,
                    status.c_str(), static_cast<unsigned long long>(n));
      out += line;
    }
  }
  out += "# HELP beatpath_request_duration_seconds Time from a request's complete head to its answer.\n"
         "# TYPE beatpath_request_duration_seconds histogram\n";
  for (std::size_t i = 0; i < kEndpoints; ++i) {
    const PerEndpoint& e = endpoints_[i];
    uint64_t count = e.count.load(std::memory_order_relaxed);
    if (count == 0) continue;
    const char* name = Name(static_cast<Endpoint>(i));
    // Prometheus expects each bucket to include the faster ones, so the running sum is built here:
    // stored counts of 2, 3, 0 print as 2, 5, 5.
    uint64_t cumulative = 0;
    for (std::size_t b = 0; b < kBucketSeconds.size(); ++b) {
      cumulative += e.buckets[b].load(std::memory_order_relaxed);
      std::snprintf(line, sizeof line, "beatpath_request_duration_seconds_bucket{endpoint=\"%s\",le=\"%g\"} %llu\n",
                    name, kBucketSeconds[b], static_cast<unsigned long long>(cumulative));
      out += line;
    }
    // The +Inf bucket takes count itself, which also covers the times above the largest bound.
    std::snprintf(line, sizeof line,
                  "beatpath_request_duration_seconds_bucket{endpoint=\"%s\",le=\"+Inf\"} %llu\n"
                  "beatpath_request_duration_seconds_sum{endpoint=\"%s\"} %.6f\n"
                  "beatpath_request_duration_seconds_count{endpoint=\"%s\"} %llu\n",
                  name, static_cast<unsigned long long>(count), name,
                  static_cast<double>(e.microseconds.load(std::memory_order_relaxed)) / 1e6, name,
                  static_cast<unsigned long long>(count));
    out += line;
  }
  std::snprintf(line, sizeof line,
                "# HELP beatpath_uploads_total Levels stored.\n"
                "# TYPE beatpath_uploads_total counter\n"
                "beatpath_uploads_total %llu\n"
                "# HELP beatpath_database_errors_total Database operations that failed.\n"
                "# TYPE beatpath_database_errors_total counter\n"
                "beatpath_database_errors_total %llu\n"
                "# HELP beatpath_open_connections Client connections open now.\n"
                "# TYPE beatpath_open_connections gauge\n"
                "beatpath_open_connections %zu\n",
                static_cast<unsigned long long>(uploads), static_cast<unsigned long long>(databaseErrors),
                openConnections);
  out += line;
  return out;
}

}  // namespace beatpath::server
