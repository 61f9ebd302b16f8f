// A number unique to each mesh or texture for the whole run. A copy gets a
// new one, so the GPU copies the renderer keeps by id never mix two objects
// that happened to live at the same address.
#pragma once

#include <atomic>
#include <cstdint>

namespace bp {

class RenderId {
 public:
  RenderId() : value_(Next()) {}
  RenderId(const RenderId&) : value_(Next()) {}
  RenderId& operator=(const RenderId&) { return *this; }
  uint64_t value() const { return value_; }

 private:
  static uint64_t Next() {
    static std::atomic<uint64_t> next{1};
    return next++;
  }
  uint64_t value_;
};

}  // namespace bp
