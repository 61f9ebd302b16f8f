#pragma once
// Access tokens that any server instance can check without a shared session
// store: each token carries its expiry time and a random nonce, signed with
// HMAC-SHA256 under the server's secret. Text form (what the client sends back
// verbatim in "Authorization"): "1.<expiry unix seconds>.<nonce hex>.<mac hex>".

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace beatpath::server {

class TokenSigner {
 public:
  using Clock = std::function<int64_t()>;  // unix seconds

  static int64_t SystemSeconds();

  TokenSigner(std::string secret, int64_t lifetimeSeconds, Clock clock = &TokenSigner::SystemSeconds);

  // A new token valid for the lifetime from now.
  std::string Issue() const;

  // True when `token` was signed with this secret and has not expired.
  bool Verify(std::string_view token) const;

 private:
  std::string Mac(std::string_view payload) const;

  std::string secret_;
  int64_t lifetimeSeconds_;
  Clock clock_;
};

}  // namespace beatpath::server
