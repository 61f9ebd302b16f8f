// A fast 64-bit hash of bytes for cache keys and checksums (not for
// security). Any change to a single 8-byte word always changes the result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace bp {

uint64_t Hash64(std::span<const std::byte> bytes, uint64_t seed = 0);

}  // namespace bp
