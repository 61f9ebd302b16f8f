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
  // Four lanes of words side by side keep the multiplier busy on long inputs;
  // xor then an odd multiply is a bijection, so one changed word changes its lane.
  uint64_t lane[4] = {0xcbf29ce484222325ull ^ seed, 0x84222325cbf29ce4ull ^ seed, 0x9e3779b97f4a7c15ull ^ seed,
                      0x6a09e667f3bcc909ull ^ seed};
  const std::byte* p = bytes.data();
  size_t n = bytes.size();
  while (n >= 32) {
    for (uint64_t& h : lane) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      h = (h ^ w) * kPrime;
      p += 8;
    }
    n -= 32;
  }
  uint64_t tail = 0;
  for (size_t i = 0; i < n; ++i) tail = (tail ^ static_cast<uint64_t>(p[i])) * kPrime;
  uint64_t h = Mix(lane[0]) ^ Mix(lane[1] + 1) * 3 ^ Mix(lane[2] + 2) * 5 ^ Mix(lane[3] + 3) * 7;
  return Mix(h ^ Mix(tail + bytes.size()));
}

}  // namespace bp
