// A fast 64-bit hash of bytes for cache keys and checksums (not for
// security). Any change to a single 8-byte word always changes the result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace bp {

uint64_t Hash64(std::span<const std::byte> bytes, uint64_t seed = 0);

// The same hash over bytes given in pieces, so a long file can be checked a
// stretch at a time: every piece but the last a whole number of 32 bytes.
class Hash64Stream {
 public:
  static constexpr size_t kPieceMultiple = 32;
  explicit Hash64Stream(uint64_t seed = 0);
  // False (and nothing taken) for a piece after one that was not a whole
  // number of 32 bytes.
  bool Add(std::span<const std::byte> piece);
  uint64_t Finish() const;

 private:
  uint64_t lane_[4];
  uint64_t tail_ = 0;
  size_t size_ = 0;
  bool ended_ = false;  // a piece with a tail was given
};

}  // namespace bp
