/*
 * Keeps the total and the per-address counts in step under one mutex, dropping an address's entry
 * when its count returns to zero.
 */
#include "apps/beatpath-server/server/ConnectionLimits.h"

namespace beatpath::server {

bool ConnectionLimits::Admit(const std::string& address) {
  std::lock_guard lock(mutex_);
  if (open_ >= total_) return false;
  std::size_t& mine = byAddress_[address];
  if (mine >= perAddress_) {
    // With a cap of zero, the lookup above has just inserted an empty entry.
    if (mine == 0) byAddress_.erase(address);
    return false;
  }
  ++mine;
  ++open_;
  return true;
}

void ConnectionLimits::Release(const std::string& address) {
  std::lock_guard lock(mutex_);
  auto it = byAddress_.find(address);
  if (it == byAddress_.end()) return;
  --open_;
  if (--it->second == 0) byAddress_.erase(it);
}

std::size_t ConnectionLimits::Open() const {
  std::lock_guard lock(mutex_);
  return open_;
}

}  // namespace beatpath::server
