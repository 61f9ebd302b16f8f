#pragma once
// The four endpoints of the level server, free of any HTTP library so tests
// can call them in-process: login (credential -> token), upload (level JSON
// -> new ID), download by ID, and the recent list (four lines per level:
// ID, name, author, difficulty; newest first).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "apps/beatpath-server/server/LevelCache.h"
#include "apps/beatpath-server/server/LevelStore.h"
#include "apps/beatpath-server/server/LevelValidator.h"
#include "apps/beatpath-server/server/RateLimiter.h"
#include "apps/beatpath-server/server/TokenSigner.h"

namespace beatpath::server {

// The exact body the client recognises to renew its token.
inline constexpr const char* kInvalidTokenBody = "Error: invalid token";

struct ServiceRequest {
  std::string clientAddress;
  std::string authorization;  // the "Authorization" header, verbatim
  std::string body;
};

struct ServiceResponse {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
  std::shared_ptr<const std::string> sharedBody;  // used instead of `body` when set (cached levels)
  int retryAfterSeconds = 0;

  const std::string& Text() const { return sharedBody ? *sharedBody : body; }
};

struct LevelServiceOptions {
  std::string credential;
  int recentCount = 50;
  std::size_t cacheBytes = 64 * 1024 * 1024;
  double loginsPerMinute = 30;
  double loginBurst = 10;
  double uploadsPerMinute = 10;
  double uploadBurst = 5;
  // How long a recent list may be served from memory. Other instances'
  // uploads show up after at most this long; this instance's at once.
  std::chrono::milliseconds recentListLifetime{1000};
  LevelLimits limits;
};

class LevelService {
 public:
  // `log` receives operator diagnostics (faults); never tokens or credentials.
  using Log = std::function<void(const std::string&)>;

  LevelService(LevelServiceOptions options, LevelStore& store, const TokenSigner& tokens, Log log = {});

  ServiceResponse Login(const ServiceRequest& request);
  ServiceResponse Upload(const ServiceRequest& request);
  ServiceResponse Download(const ServiceRequest& request, std::string_view idText);
  ServiceResponse Recent(const ServiceRequest& request);

  // Runs `handler` and turns any escaping exception into status 500.
  ServiceResponse Guarded(const char* what, const std::function<ServiceResponse()>& handler);

 private:
  bool Authorized(const ServiceRequest& request) const;
  std::shared_ptr<const std::string> RecentText();

  LevelServiceOptions options_;
  LevelStore& store_;
  const TokenSigner& tokens_;
  Log log_;
  LevelValidator validator_;
  LevelCache cache_;
  RateLimiter loginLimiter_;
  RateLimiter uploadLimiter_;

  std::mutex recentMutex_;
  std::shared_ptr<const std::string> recentText_;
  std::chrono::steady_clock::time_point recentBuilt_;
  std::atomic<uint64_t> uploadsSeen_{0};
  uint64_t recentUploadsSeen_ = ~uint64_t{0};
};

// Decodes a form-urlencoded value ("+" is a space, "%XX" a byte).
// Returns false on a broken escape.
bool DecodeFormValue(std::string_view text, std::string& out);

// Formats levels as the recent-list text.
std::string FormatRecentList(const std::vector<RecentLevel>& levels);

}  // namespace beatpath::server
