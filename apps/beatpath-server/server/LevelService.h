#pragma once
// The four endpoints of the level server, free of any HTTP library so tests
// can call them in-process: login (credential -> token), upload (level JSON
// -> new ID), download by ID, and the recent list (four lines per level:
// ID, name, author, difficulty; newest first).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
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
  std::string ifNoneMatch;    // the "If-None-Match" header of a download
};

struct ServiceResponse {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
  std::shared_ptr<const std::string> sharedBody;  // used instead of `body` when set (cached levels)
  int retryAfterSeconds = 0;
  std::string etag;  // a download's strong ETag, quoted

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
  LevelLimits limits;
};

class LevelService {
 public:
  // `log` receives operator diagnostics (faults); never tokens or credentials.
  using Log = std::function<void(const std::string&)>;

  LevelService(LevelServiceOptions options, LevelStore& store, const TokenSigner& tokens, Log log = {});

  ServiceResponse Login(const ServiceRequest& request);
  ServiceResponse Upload(const ServiceRequest& request);
  // Upload in two steps, so the token and the rate are checked before a
  // body is read: AdmitUpload answers when the upload is refused (and
  // counts it against the address's rate otherwise); StoreUpload takes the
  // body of an admitted upload.
  std::optional<ServiceResponse> AdmitUpload(const ServiceRequest& request);
  ServiceResponse StoreUpload(const std::string& body);
  ServiceResponse Download(const ServiceRequest& request, std::string_view idText);
  ServiceResponse Recent(const ServiceRequest& request);

  // The answers that need no database: a refused token, a malformed ID, a
  // cached level, the recent list once built. Nothing when the database
  // must be asked (then call Download or Recent on a database thread).
  std::optional<ServiceResponse> DownloadFromMemory(const ServiceRequest& request, std::string_view idText);
  std::optional<ServiceResponse> RecentFromMemory(const ServiceRequest& request);

  // Rebuilds the recent list from the database (each upload here does it
  // too), so that uploads through other instances show up. Throws StoreError.
  void RefreshRecentList();

  // Whether `authorization` is a valid token; checked before a body is read.
  bool TokenValid(const std::string& authorization) const;

  // 200 when the database answers, 503 when it does not (for load balancers).
  ServiceResponse Health();

  uint64_t UploadsStored() const { return uploadsStored_.load(); }
  uint64_t DatabaseErrors() const { return databaseErrors_.load(); }

  // Runs `handler` and turns any escaping exception into status 500.
  ServiceResponse Guarded(const char* what, const std::function<ServiceResponse()>& handler);

 private:
  std::shared_ptr<const std::string> RecentText() const;

  LevelServiceOptions options_;
  LevelStore& store_;
  const TokenSigner& tokens_;
  Log log_;
  LevelValidator validator_;
  LevelCache cache_;
  RateLimiter loginLimiter_;
  RateLimiter uploadLimiter_;

  mutable std::mutex recentMutex_;
  std::shared_ptr<const std::string> recentText_;  // null until built, or after a failed rebuild
  std::mutex rebuildMutex_;                        // one rebuild at a time, newest result wins
  std::atomic<uint64_t> uploadsStored_{0};
  std::atomic<uint64_t> databaseErrors_{0};
  std::atomic<bool> healthFailing_{false};
};

// Whether an If-None-Match value (a list of ETags, or "*") names `etag`,
// by the weak comparison that header uses.
bool IfNoneMatchHits(std::string_view header, std::string_view etag);

// Decodes a form-urlencoded value ("+" is a space, "%XX" a byte).
// Returns false on a broken escape.
bool DecodeFormValue(std::string_view text, std::string& out);

// Formats levels as the recent-list text.
std::string FormatRecentList(const std::vector<RecentLevel>& levels);

}  // namespace beatpath::server
