// The level server's protocol client: the access token, the protocol
// version, the headers every request carries, the login, and one attempt of
// an authenticated request with its token renewal and single repeat.
//
// The server's base address and the client credential are settings:
// BEATPATH_SERVER (default http://127.0.0.1:30924) and BEATPATH_CREDENTIAL
// (default "beat", the server's own default). The token lives only in memory.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Routine.h"
#include "game/online/HttpTransfer.h"

namespace beatpath {

class WebRequest {
 public:
  static constexpr const char* VERSION = "1.2.1";
  static constexpr const char* kPlaceholderToken = "x";  // the server never accepts it
  static constexpr const char* kInvalidTokenAnswer = "Error: invalid token";
  static constexpr const char* kDefaultServer = "http://127.0.0.1:30924";
  static constexpr const char* kDefaultCredential = "beat";

  static inline std::string token = kPlaceholderToken;

  // The settings, read from the environment on each call.
  static std::string BaseAddress();  // without a trailing '/'
  static std::string Credential();
  static std::string AUTH_URL() { return BaseAddress() + "/Kestrun/login"; }

  // A POST of `data` as its body; the caller sets the content type.
  static HttpRequest Post(const std::string& uri, const std::string& data);
  static HttpRequest Get(const std::string& uri);
  static void Authenticate(HttpRequest& request);  // "Authorization" = token, verbatim
  static void ApplyVersion(HttpRequest& request);  // "Version" = VERSION

  // The login: a form POST of the credential; its body becomes the token.
  // A failure of any kind leaves the token as it was.
  static bp::Routine AuthenticationRoutine();

  using Report = std::function<void(const HttpAnswer&)>;
  // One attempt of an authenticated request (upload, download, recent list).
  // An error status with exactly "Error: invalid token" on a first attempt
  // logs in once and repeats once (the repeat reports instead of this one);
  // otherwise `report` gets the answer. The exchange is abandoned if the
  // routine is.
  static bp::Routine Attempt(HttpRequest request, bool shouldRetry, Report report);

  // Form-data escaping of a value (a word of letters passes unchanged).
  static std::string FormEscape(std::string_view value);
  // A login answer that can be sent back as a header value.
  static bool IsUsableToken(std::string_view body);
};

// Runs a routine to its end outside the game loop (the command-line client),
// polling its waits.
void RunToCompletion(bp::Routine routine);

}  // namespace beatpath
