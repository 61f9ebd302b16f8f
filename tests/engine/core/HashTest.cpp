// The hash of bytes given in pieces is the hash of them given at once.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/core/Hash.h"

namespace {

TEST(Hash64Stream, PiecesOfWholeWordsGiveTheSameHashAsOneRead) {
  std::mt19937 random(5);
  struct Case {
    size_t size, piece;
  };
  // Each piece is a multiple of 32 bytes, so only the last one may have a tail: 4099 bytes in
  // pieces of 1024 end with 3 bytes. Size 31 is nothing but a tail, and for size 0 the loop never
  // calls Add.
  const Case cases[] = {{0, 32}, {31, 32}, {32, 32}, {1000, 32}, {1000, 64}, {4099, 1024}, {65536, 4096}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.size << " bytes in pieces of " << c.piece);
    std::vector<std::byte> bytes(c.size);
    for (std::byte& b : bytes) b = static_cast<std::byte>(random());
    const std::span<const std::byte> all(bytes);
    for (uint64_t seed : {uint64_t{0}, uint64_t{0x50fa}}) {
      bp::Hash64Stream stream(seed);
      for (size_t at = 0; at < all.size(); at += c.piece)
        ASSERT_TRUE(stream.Add(all.subspan(at, std::min(c.piece, all.size() - at))));
      EXPECT_EQ(stream.Finish(), bp::Hash64(all, seed));
    }
  }
}

TEST(Hash64Stream, NothingIsTakenAfterAPieceWithATail) {
  const std::vector<std::byte> bytes(40, std::byte{7});
  bp::Hash64Stream stream;
  // 33 bytes leave one over after 32, so this piece is taken but closes the stream. The refused 7
  // bytes must not change the hash, which still covers the first 33.
  ASSERT_TRUE(stream.Add(std::span<const std::byte>(bytes).first(33)));
  EXPECT_FALSE(stream.Add(std::span<const std::byte>(bytes).subspan(33)));
  EXPECT_EQ(stream.Finish(), bp::Hash64(std::span<const std::byte>(bytes).first(33)));
}

}  // namespace
