#include "apps/beatpath-server/server/LevelService.h"

#include <openssl/crypto.h>

namespace beatpath::server {
namespace {

ServiceResponse Answer(int status, std::string body) {
  ServiceResponse r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

ServiceResponse InvalidToken() { return Answer(401, kInvalidTokenBody); }

ServiceResponse TooMany(const char* message, int retryAfter) {
  ServiceResponse r = Answer(429, message);
  r.retryAfterSeconds = retryAfter;
  return r;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Equal-time comparison so the credential cannot be guessed byte by byte.
bool SameSecret(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Level IDs are decimal digits only (no sign, no spaces) and fit an int32.
bool ParseLevelId(std::string_view text, int64_t& id) {
  if (text.empty() || text.size() > 10) return false;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > kMaxLevelId) return false;
  id = value;
  return true;
}

}  // namespace

bool DecodeFormValue(std::string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      if (i + 2 >= text.size()) return false;
      int hi = HexValue(text[i + 1]);
      int lo = HexValue(text[i + 2]);
      if (hi < 0 || lo < 0) return false;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += c;
    }
  }
  return true;
}

std::string FormatRecentList(const std::vector<RecentLevel>& levels) {
  std::string text;
  for (const RecentLevel& level : levels) {
    if (!text.empty()) text += '\n';
    text += std::to_string(level.id);
    text += '\n';
    text += level.name;
    text += '\n';
    text += level.author;
    text += '\n';
    text += std::to_string(level.difficulty);
  }
  return text;
}

LevelService::LevelService(LevelServiceOptions options, LevelStore& store, const TokenSigner& tokens, Log log)
    : options_(std::move(options)),
      store_(store),
      tokens_(tokens),
      log_(std::move(log)),
      validator_(options_.limits),
      cache_(options_.cacheBytes),
      loginLimiter_(options_.loginsPerMinute, options_.loginBurst),
      uploadLimiter_(options_.uploadsPerMinute, options_.uploadBurst) {}

bool LevelService::Authorized(const ServiceRequest& request) const {
  return tokens_.Verify(request.authorization);
}

ServiceResponse LevelService::Guarded(const char* what, const std::function<ServiceResponse()>& handler) {
  try {
    return handler();
  } catch (const std::exception& e) {
    if (log_) log_(std::string("fault in ") + what + ": " + e.what());
  } catch (...) {
    if (log_) log_(std::string("fault in ") + what);
  }
  return Answer(500, "Server error: the level server could not do this. Please try again later.");
}

ServiceResponse LevelService::Login(const ServiceRequest& request) {
  int retryAfter = 0;
  if (!loginLimiter_.Allow(request.clientAddress, &retryAfter))
    return TooMany("Too many logins from your address. Please wait a minute.", retryAfter);
  std::string credential;
  if (!DecodeFormValue(request.body, credential) || !SameSecret(credential, options_.credential))
    return Answer(403, "Error: wrong client credential");
  return Answer(200, tokens_.Issue());
}

ServiceResponse LevelService::Upload(const ServiceRequest& request) {
  if (!Authorized(request)) return InvalidToken();
  int retryAfter = 0;
  if (!uploadLimiter_.Allow(request.clientAddress, &retryAfter))
    return TooMany("Too many uploads from your address. Please wait a few minutes.", retryAfter);
  ValidatedLevel level;
  std::string problem = validator_.Validate(request.body, level);
  if (!problem.empty()) return Answer(400, problem);
  NewLevel row{level.name, level.author, level.difficulty, std::move(level.canonicalJson)};
  int64_t id = store_.Insert(row);
  uploadsSeen_.fetch_add(1);
  cache_.Put(id, std::make_shared<const std::string>(std::move(row.json)));
  return Answer(200, std::to_string(id));
}

ServiceResponse LevelService::Download(const ServiceRequest& request, std::string_view idText) {
  if (!Authorized(request)) return InvalidToken();
  int64_t id = 0;
  if (!ParseLevelId(idText, id)) return Answer(400, "That is not a level ID. Level IDs are numbers.");
  ServiceResponse response;
  response.contentType = "application/json; charset=utf-8";
  if (auto cached = cache_.Get(id)) {
    response.sharedBody = std::move(cached);
    return response;
  }
  std::optional<std::string> json = store_.Find(id);
  if (!json) return Answer(400, "There is no level with ID " + std::to_string(id) + ".");
  auto shared = std::make_shared<const std::string>(std::move(*json));
  cache_.Put(id, shared);
  response.sharedBody = std::move(shared);
  return response;
}

std::shared_ptr<const std::string> LevelService::RecentText() {
  std::lock_guard lock(recentMutex_);
  auto now = std::chrono::steady_clock::now();
  uint64_t seen = uploadsSeen_.load();
  if (!recentText_ || seen != recentUploadsSeen_ || now - recentBuilt_ >= options_.recentListLifetime) {
    recentText_ = std::make_shared<const std::string>(FormatRecentList(store_.Recent(options_.recentCount)));
    recentBuilt_ = now;
    recentUploadsSeen_ = seen;
  }
  return recentText_;
}

ServiceResponse LevelService::Recent(const ServiceRequest& request) {
  if (!Authorized(request)) return InvalidToken();
  ServiceResponse response;
  response.sharedBody = RecentText();
  return response;
}

}  // namespace beatpath::server
