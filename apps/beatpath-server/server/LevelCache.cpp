#include "apps/beatpath-server/server/LevelCache.h"

namespace beatpath::server {

LevelCache::LevelCache(std::size_t capacityBytes) : capacity_(capacityBytes) {}

std::shared_ptr<const std::string> LevelCache::Get(int64_t id) {
  std::lock_guard lock(mutex_);
  auto it = index_.find(id);
  if (it == index_.end()) return nullptr;
  order_.splice(order_.begin(), order_, it->second);
  return it->second->json;
}

void LevelCache::Put(int64_t id, std::shared_ptr<const std::string> json) {
  if (!json || json->size() > capacity_) return;
  std::lock_guard lock(mutex_);
  if (index_.count(id)) return;
  used_ += json->size();
  order_.push_front(Entry{id, std::move(json)});
  index_[id] = order_.begin();
  while (used_ > capacity_ && !order_.empty()) {
    used_ -= order_.back().json->size();
    index_.erase(order_.back().id);
    order_.pop_back();
  }
}

}  // namespace beatpath::server
