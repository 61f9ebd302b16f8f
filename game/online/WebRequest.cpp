/*
 * Builds requests to the level server, runs them as routines that poll a transfer until it is
 * done, and renews the access token when the server rejects it. The static token is shared by all
 * requests: Attempt copies it into a header, and AuthenticationRoutine replaces it after a usable
 * login.
 */
#include "game/online/WebRequest.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace beatpath {

namespace {

std::string Setting(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  // A variable that is set but empty counts as unset and gives the fallback.
  return value && *value ? value : fallback;
}

// Waits for a transfer on the game thread; the transfer is abandoned if the
// routine holding it ends first.
struct PendingAnswer {
  std::unique_ptr<HttpTransfer> transfer;
  bool ready() const { return transfer->done(); }
};

}  // namespace

std::string WebRequest::BaseAddress() {
  std::string base = Setting("BEATPATH_SERVER", kDefaultServer);
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

std::string WebRequest::Credential() { return Setting("BEATPATH_CREDENTIAL", kDefaultCredential); }

HttpRequest WebRequest::Post(const std::string& uri, const std::string& data) {
  HttpRequest request;
  request.method = "POST";
  request.url = uri;
  request.body = data;
  return request;
}

HttpRequest WebRequest::Get(const std::string& uri) {
  HttpRequest request;
  request.url = uri;
  return request;
}

void WebRequest::Authenticate(HttpRequest& request) { request.SetHeader("Authorization", token); }

void WebRequest::ApplyVersion(HttpRequest& request) { request.SetHeader("Version", VERSION); }

// Escapes byte by byte: "a b&" becomes "a+b%26". The unsigned char matters, since a negative value
// from a byte above 0x7F would index outside kHex.
std::string WebRequest::FormEscape(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '*') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

bool WebRequest::IsUsableToken(std::string_view body) {
  // It goes back out as a header value: no line breaks or other control
  // characters, and no more than a server would take in a header.
  if (body.size() > 4096) return false;
  for (unsigned char c : body)
    if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
  return true;
}

bp::Routine WebRequest::AuthenticationRoutine() {
  HttpRequest login = Post(AUTH_URL(), FormEscape(Credential()));
  login.contentType = "application/x-www-form-urlencoded";
  ApplyVersion(login);
  PendingAnswer pending{HttpTransfer::Start(std::move(login))};
  co_await bp::WaitUntil{[&pending] { return pending.ready(); }};
  const HttpAnswer answer = pending.transfer->Take();
  if (answer.outcome == HttpOutcome::Succeeded && IsUsableToken(answer.body)) token = answer.body;
}

bp::Routine WebRequest::Attempt(HttpRequest request, bool shouldRetry, Report report) {
  Authenticate(request);
  ApplyVersion(request);
  if (request.method == "POST") request.contentType = "application/json";
  HttpAnswer answer;
  {
    // The request is copied into the transfer, not moved, because the repeat below still needs it.
    PendingAnswer pending{HttpTransfer::Start(request)};
    co_await bp::WaitUntil{[&pending] { return pending.ready(); }};
    answer = pending.transfer->Take();
  }  // this attempt's request is released here
  if (answer.outcome == HttpOutcome::ProtocolError && shouldRetry && answer.body == kInvalidTokenAnswer) {
    co_await AuthenticationRoutine();
    // The repeat calls Authenticate again and so picks up the token as it is after the login.
    // Passing false stops a second rejection from starting another login; that answer is reported
    // instead.
    co_await Attempt(std::move(request), false, std::move(report));
    co_return;
  }
  if (report) report(answer);
}

void RunToCompletion(bp::Routine routine) {
  // Blocks the calling thread, sleeping two milliseconds between steps, until Step returns false.
  routine.Begin();
  while (routine.Step()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

}  // namespace beatpath
