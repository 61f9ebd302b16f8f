#include "engine/core/Hash.h"

#include <cstring>

namespace bp {

namespace {
constexpr uint64_t kPrime = 0x100000001b3ull;

uint64_t Mix(uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ull;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}
}  // namespace

uint64_t Hash64(std::span<const std::byte> bytes, uint64_t seed) {
  Hash64Stream stream(seed);
  stream.Add(bytes);
  return stream.Finish();
}

Hash64Stream::Hash64Stream(uint64_t seed)
    : lane_{0xcbf29ce484222325ull ^ seed, 0x84222325cbf29ce4ull ^ seed, 0x9e3779b97f4a7c15ull ^ seed,
            0x6a09e667f3bcc909ull ^ seed} {}

bool Hash64Stream::Add(std::span<const std::byte> piece) {
  if (ended_) return false;
  // Four lanes of words side by side keep the multiplier busy on long inputs;
  // xor then an odd multiply is a bijection, so one changed word changes its lane.
  const std::byte* p = piece.data();
  size_t n = piece.size();
  size_ += n;
  while (n >= 32) {
    for (uint64_t& h : lane_) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      h = (h ^ w) * kPrime;
      p += 8;
    }
    n -= 32;
  }
  ended_ = n > 0;
  for (size_t i = 0; i < n; ++i) tail_ = (tail_ ^ static_cast<uint64_t>(p[i])) * kPrime;
  return true;
}

uint64_t Hash64Stream::Finish() const {
  uint64_t h = Mix(lane_[0]) ^ Mix(lane_[1] + 1) * 3 ^ Mix(lane_[2] + 2) * 5 ^ Mix(lane_[3] + 3) * 7;
  return Mix(h ^ Mix(tail_ + size_));
}

}  // namespace bp
