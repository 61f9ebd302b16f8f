/*
 * Turns plain request structs into responses for the level server's endpoints. An upload passes
 * the token check, the rate limit, the validator, the store and the cache, and ends by rebuilding
 * the recent list. Downloads and the recent list are tried from memory first and go to the store
 * when that gives nothing. Store exceptions can escape these handlers and Guarded turns them into
 * a 500, while Health catches its own.
 */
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
  // Ten digits at most keep value below 10^10, so the sum cannot overflow an int64; 2147483648 has
  // ten digits and is refused by the limit test instead.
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
      // An escape needs two more characters: in "%4" i is 0 and the size 2, so 2 >= 2 refuses it.
      // "%41" goes on to 4 * 16 + 1 = 65, the letter A.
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
    // The break goes before each level but the first, so two levels give eight lines with no
    // trailing break.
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

// options_ is declared first and so filled first; the validator, cache and limiters read their
// settings from it. The store and the signer are held by reference and must outlive the service.
LevelService::LevelService(LevelServiceOptions options, LevelStore& store, const TokenSigner& tokens, Log log)
    : options_(std::move(options)),
      store_(store),
      tokens_(tokens),
      log_(std::move(log)),
      validator_(options_.limits),
      cache_(options_.cacheBytes),
      loginLimiter_(options_.loginsPerMinute, options_.loginBurst),
      uploadLimiter_(options_.uploadsPerMinute, options_.uploadBurst) {}

bool LevelService::TokenValid(const std::string& authorization) const { return tokens_.Verify(authorization); }

// StoreError is a std::runtime_error, so its handler has to stand before the one for
// std::exception, or database faults would go uncounted. The fault text goes to the log; the
// client gets a fixed message.
ServiceResponse LevelService::Guarded(const char* what, const std::function<ServiceResponse()>& handler) {
  try {
    return handler();
  } catch (const StoreError& e) {
    databaseErrors_.fetch_add(1);
    if (log_) log_(std::string("fault in ") + what + ": " + e.what());
  } catch (const std::exception& e) {
    if (log_) log_(std::string("fault in ") + what + ": " + e.what());
  } catch (...) {
    if (log_) log_(std::string("fault in ") + what);
  }
  return Answer(500, "Server error: the level server could not do this. Please try again later.");
}

ServiceResponse LevelService::Login(const ServiceRequest& request) {
  int retryAfter = 0;
  // The limiter is asked before the credential is looked at, so wrong guesses are held to the rate
  // as well.
  if (!loginLimiter_.Allow(request.clientAddress, &retryAfter))
    return TooMany("Too many logins from your address. Please wait a minute.", retryAfter);
  std::string credential;
  if (!DecodeFormValue(request.body, credential) || !SameSecret(credential, options_.credential))
    return Answer(403, "Error: wrong client credential");
  return Answer(200, tokens_.Issue());
}

ServiceResponse LevelService::Upload(const ServiceRequest& request) {
  if (auto refused = AdmitUpload(request)) return std::move(*refused);
  return StoreUpload(request.body);
}

std::optional<ServiceResponse> LevelService::AdmitUpload(const ServiceRequest& request) {
  if (!TokenValid(request.authorization)) return InvalidToken();
  int retryAfter = 0;
  if (!uploadLimiter_.Allow(request.clientAddress, &retryAfter))
    return TooMany("Too many uploads from your address. Please wait a few minutes.", retryAfter);
  return std::nullopt;
}

ServiceResponse LevelService::StoreUpload(const std::string& body) {
  ValidatedLevel level;
  std::string problem = validator_.Validate(body, level);
  if (!problem.empty()) return Answer(400, problem);
  NewLevel row{level.name, level.author, level.difficulty, std::move(level.canonicalJson)};
  int64_t id = store_.Insert(row);
  uploadsStored_.fetch_add(1);
  cache_.Put(id, MakeCachedLevel(std::move(row.json)));
  try {
    RefreshRecentList();
  } catch (const std::exception& e) {
    databaseErrors_.fetch_add(1);
    // The level is stored; the list is rebuilt from the database when next asked.
    if (log_) log_(std::string("fault in rebuilding the recent list: ") + e.what());
  }
  return Answer(200, std::to_string(id));
}

namespace {

ServiceResponse LevelAnswer(const std::shared_ptr<const CachedLevel>& level, const ServiceRequest& request) {
  ServiceResponse response;
  response.etag = level->etag;
  if (!request.ifNoneMatch.empty() && IfNoneMatchHits(request.ifNoneMatch, level->etag)) {
    response.status = 304;
    return response;
  }
  response.contentType = "application/json; charset=utf-8";
  // This pointer shares ownership of the whole CachedLevel while pointing at its json member, so
  // the text outlives an eviction from the cache without being copied.
  response.sharedBody = std::shared_ptr<const std::string>(level, &level->json);
  return response;
}

}  // namespace

// Takes one comma-separated item per round and drops a W/ prefix on both sides before comparing.
// With header W/"a", "b" and etag "b", the first item fails and the second, trimmed of its space,
// matches.
bool IfNoneMatchHits(std::string_view header, std::string_view etag) {
  auto bare = [](std::string_view tag) {
    if (tag.rfind("W/", 0) == 0) tag.remove_prefix(2);
    return tag;
  };
  while (!header.empty()) {
    auto comma = header.find(',');
    std::string_view item = header.substr(0, comma);
    header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
    auto begin = item.find_first_not_of(" \t");
    if (begin == std::string_view::npos) continue;
    item = item.substr(begin, item.find_last_not_of(" \t") - begin + 1);
    if (item == "*" || bare(item) == bare(etag)) return true;
  }
  return false;
}

// Nothing is returned only when the token and the ID are good and the cache missed, and Download
// relies on that.
std::optional<ServiceResponse> LevelService::DownloadFromMemory(const ServiceRequest& request,
                                                               std::string_view idText) {
  if (!TokenValid(request.authorization)) return InvalidToken();
  int64_t id = 0;
  if (!ParseLevelId(idText, id)) return Answer(400, "That is not a level ID. Level IDs are numbers.");
  auto cached = cache_.Get(id);
  if (!cached) return std::nullopt;
  return LevelAnswer(cached, request);
}

ServiceResponse LevelService::Download(const ServiceRequest& request, std::string_view idText) {
  if (auto answer = DownloadFromMemory(request, idText)) return std::move(*answer);
  int64_t id = 0;
  // The result needs no check: DownloadFromMemory has just parsed the same text and answers a
  // malformed ID itself.
  ParseLevelId(idText, id);
  std::optional<std::string> json = store_.Find(id);
  if (!json) return Answer(400, "There is no level with ID " + std::to_string(id) + ".");
  auto level = MakeCachedLevel(std::move(*json));
  cache_.Put(id, level);
  return LevelAnswer(level, request);
}

ServiceResponse LevelService::Health() {
  try {
    store_.Ping();
    // exchange returns the earlier state in one step, so of several probes at once a single one
    // logs the change. It stands before the log_ test so the flag is updated even without a
    // logger.
    if (healthFailing_.exchange(false) && log_) log_("health check: the database answers again");
    return Answer(200, "ok");
  } catch (const std::exception& e) {
    databaseErrors_.fetch_add(1);
    // Said once per outage, not at every probe.
    if (!healthFailing_.exchange(true) && log_) log_(std::string("health check: ") + e.what());
    return Answer(503, "Error: the database does not answer");
  }
}

std::shared_ptr<const std::string> LevelService::RecentText() const {
  std::lock_guard lock(recentMutex_);
  return recentText_;
}

// rebuildMutex_ is held across the query and the swap, so a slower, older query cannot overwrite a
// newer list. recentMutex_ is taken only for the swap, so readers do not wait for the database.
void LevelService::RefreshRecentList() {
  std::lock_guard rebuild(rebuildMutex_);
  std::shared_ptr<const std::string> text;
  try {
    text = std::make_shared<const std::string>(FormatRecentList(store_.Recent(options_.recentCount)));
  } catch (...) {
    std::lock_guard lock(recentMutex_);
    // Dropping the old text makes the next Recent call query the store, where a kept list could
    // lack a level just uploaded.
    recentText_.reset();
    throw;
  }
  std::lock_guard lock(recentMutex_);
  recentText_ = std::move(text);
}

std::optional<ServiceResponse> LevelService::RecentFromMemory(const ServiceRequest& request) {
  if (!TokenValid(request.authorization)) return InvalidToken();
  auto text = RecentText();
  if (!text) return std::nullopt;
  ServiceResponse response;
  response.sharedBody = std::move(text);
  return response;
}

ServiceResponse LevelService::Recent(const ServiceRequest& request) {
  if (auto answer = RecentFromMemory(request)) return std::move(*answer);
  RefreshRecentList();
  ServiceResponse response;
  response.sharedBody = RecentText();
  // Another thread's failed rebuild can clear the text between the refresh and this read; an empty
  // body is sent then.
  if (!response.sharedBody) response.sharedBody = std::make_shared<const std::string>();
  return response;
}

}  // namespace beatpath::server
