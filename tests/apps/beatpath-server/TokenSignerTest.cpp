/*
 * Checks the life of a login token: issued, accepted until its lifetime runs out, and refused when
 * altered, signed with another secret or dated too far ahead. Tests that depend on time give the
 * signer a lambda reading a `FakeClock`, so changing `now` moves the signer's time without
 * waiting.
 */
#include <gtest/gtest.h>

#include "apps/beatpath-server/server/TokenSigner.h"

using beatpath::server::TokenSigner;

namespace {

struct FakeClock {
  int64_t now = 1'800'000'000;
};

}  // namespace

TEST(ServerTokens, IssuedTokenVerifiesUntilItExpires) {
  FakeClock clock;
  TokenSigner signer("secret-of-sufficient-length", 600, [&] { return clock.now; });
  std::string token = signer.Issue();
  EXPECT_TRUE(signer.Verify(token));
  // Pins the exact limit: with a lifetime of 600 s the token still passes after 599 s and fails at
  // 600 s.
  clock.now += 599;
  EXPECT_TRUE(signer.Verify(token));
  clock.now += 1;
  EXPECT_FALSE(signer.Verify(token));
}

TEST(ServerTokens, TokensAreUniqueAndSafeAsAHeader) {
  TokenSigner signer("secret-of-sufficient-length", 600);
  std::string a = signer.Issue();
  std::string b = signer.Issue();
  EXPECT_NE(a, b);
  for (char c : a) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '.') << a;
}

TEST(ServerTokens, AnotherInstanceWithTheSameSecretAcceptsTheToken) {
  TokenSigner first("shared-secret-0123456789", 600);
  TokenSigner second("shared-secret-0123456789", 600);
  TokenSigner stranger("another-secret-987654321", 600);
  std::string token = first.Issue();
  EXPECT_TRUE(second.Verify(token));
  EXPECT_FALSE(stranger.Verify(token));
}

TEST(ServerTokens, ForgedOrMangledTokensAreRefused) {
  FakeClock clock;
  TokenSigner signer("secret-of-sufficient-length", 600, [&] { return clock.now; });
  std::string token = signer.Issue();
  auto firstDot = token.find('.');
  auto secondDot = token.find('.', firstDot + 1);
  std::string laterExpiry = token;
  // Changes the last character before the second dot. Choosing '8' when it is already '9'
  // guarantees a real change; writing a fixed character could leave the token as it was, and
  // valid.
  laterExpiry[secondDot - 1] = laterExpiry[secondDot - 1] == '9' ? '8' : '9';
  std::string flippedMac = token;
  flippedMac.back() = flippedMac.back() == 'a' ? 'b' : 'a';
  const std::string cases[] = {
      "",                          // no token at all
      "x",                         // the client's placeholder
      token + "\n",                // trailing line feed
      " " + token,                 // leading space
      token.substr(0, token.size() - 1),
      flippedMac,
      laterExpiry,                 // expiry changed without re-signing
      "2" + token.substr(1),       // unknown version
      token.substr(0, token.rfind('.')),
      std::string(300, 'a'),
  };
  for (const std::string& bad : cases) EXPECT_FALSE(signer.Verify(bad)) << bad;
  // The untouched token must still pass at the same clock time, so the refusals above come from
  // the changes and not from expiry.
  EXPECT_TRUE(signer.Verify(token));
}

TEST(ServerTokens, TokenFromAFarFutureClockIsRefused) {
  FakeClock clock;
  TokenSigner signer("secret-of-sufficient-length", 600, [&] { return clock.now; });
  // Issued a day ahead, the token is correctly signed and, once the clock is set back, has 86400 +
  // 600 = 87000 s left. A check for expiry alone would accept it, so the signer must also limit
  // how far ahead a token may reach.
  clock.now += 24 * 3600;
  std::string fromTheFuture = signer.Issue();
  clock.now -= 24 * 3600;
  EXPECT_FALSE(signer.Verify(fromTheFuture));
}
