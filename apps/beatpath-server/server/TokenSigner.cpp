/*
 * Issues and checks signed tokens without storing any of them. Issue joins version, expiry and
 * nonce into a payload and appends its Mac; Verify cuts the token at the last dot, recomputes the
 * Mac over what stands before it, and reads the expiry only once the two agree. Issuer and checker
 * therefore need the same secret and roughly the same time.
 */
#include "apps/beatpath-server/server/TokenSigner.h"

#include <chrono>
#include <stdexcept>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace beatpath::server {
namespace {

constexpr std::string_view kVersion = "1.";
constexpr std::size_t kNonceBytes = 12;
// Instances behind one load balancer may disagree a little about the time.
constexpr int64_t kClockSkewSeconds = 300;

// Two lowercase digits a byte, high half first: 0x3f becomes "3f". Verify compares this text, so a
// MAC in capitals does not match.
std::string Hex(const unsigned char* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(size * 2, '0');
  for (std::size_t i = 0; i < size; ++i) {
    out[2 * i] = kDigits[data[i] >> 4];
    out[2 * i + 1] = kDigits[data[i] & 15];
  }
  return out;
}

bool ParseDecimal(std::string_view text, int64_t& out) {
  // Eighteen digits at most stay below 10^18, which fits int64_t, so the loop cannot overflow.
  // Signs and spaces are refused too.
  if (text.empty() || text.size() > 18) return false;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  out = value;
  return true;
}

}  // namespace

int64_t TokenSigner::SystemSeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

TokenSigner::TokenSigner(std::string secret, int64_t lifetimeSeconds, Clock clock)
    : secret_(std::move(secret)), lifetimeSeconds_(lifetimeSeconds), clock_(std::move(clock)) {
  if (secret_.empty()) throw std::invalid_argument("token secret is empty");
}

std::string TokenSigner::Mac(std::string_view payload) const {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), secret_.data(), static_cast<int>(secret_.size()),
       reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), digest, &length);
  return Hex(digest, length);
}

std::string TokenSigner::Issue() const {
  unsigned char nonce[kNonceBytes];
  // Without random bytes no token is issued at all, rather than one with an unset nonce.
  if (RAND_bytes(nonce, sizeof nonce) != 1) throw std::runtime_error("no random bytes for a token");
  std::string payload(kVersion);
  payload += std::to_string(clock_() + lifetimeSeconds_);
  payload += '.';
  payload += Hex(nonce, sizeof nonce);
  std::string token = payload;
  token += '.';
  token += Mac(payload);
  return token;
}

bool TokenSigner::Verify(std::string_view token) const {
  if (token.size() > 256 || token.substr(0, kVersion.size()) != kVersion) return false;
  std::size_t macDot = token.rfind('.');
  // "1.abc" has its last dot at index 1, inside the version prefix, so it is refused here.
  if (macDot == std::string_view::npos || macDot < kVersion.size()) return false;
  std::string_view payload = token.substr(0, macDot);
  std::string_view mac = token.substr(macDot + 1);
  std::string expected = Mac(payload);
  // The sizes must match first, because CRYPTO_memcmp reads expected.size() bytes from both sides.
  // Its running time does not tell where the first difference lies.
  if (mac.size() != expected.size() || CRYPTO_memcmp(mac.data(), expected.data(), expected.size()) != 0)
    return false;
  std::string_view rest = payload.substr(kVersion.size());
  std::size_t dot = rest.find('.');
  if (dot == std::string_view::npos) return false;
  int64_t expiry = 0;
  if (!ParseDecimal(rest.substr(0, dot), expiry)) return false;
  // Read once so both bounds use the same moment. With a lifetime of 3600, an expiry from now + 1
  // to now + 3900 passes.
  int64_t now = clock_();
  // A token from the future beyond its lifetime was not issued by a sane clock.
  return expiry > now && expiry - now <= lifetimeSeconds_ + kClockSkewSeconds;
}

}  // namespace beatpath::server
