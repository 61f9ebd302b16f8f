/*
 * Builds levels with their ETags and keeps them in a list ordered by use, with a map from ID to
 * list node. One mutex guards list, map and byte count, which must change together.
 */
#include "apps/beatpath-server/server/LevelCache.h"

#include <openssl/evp.h>

namespace beatpath::server {

std::shared_ptr<const CachedLevel> MakeCachedLevel(std::string json) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(json.data(), json.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string etag = "\"";
  // 16 digest bytes give 32 hex digits, 34 characters with the quotes.
  for (unsigned int i = 0; i < 16 && i < length; ++i) {
    etag += kHex[digest[i] >> 4];
    etag += kHex[digest[i] & 15];
  }
  etag += '"';
  return std::make_shared<const CachedLevel>(CachedLevel{std::move(json), std::move(etag)});
}

LevelCache::LevelCache(std::size_t capacityBytes) : capacity_(capacityBytes) {}

std::shared_ptr<const CachedLevel> LevelCache::Get(int64_t id) {
  std::lock_guard lock(mutex_);
  auto it = index_.find(id);
  if (it == index_.end()) return nullptr;
  // Relinks the node without copying it, so the iterator held in index_ stays valid.
  order_.splice(order_.begin(), order_, it->second);
  return it->second->level;
}

void LevelCache::Put(int64_t id, std::shared_ptr<const CachedLevel> level) {
  // A level larger than the whole cache would push out everything, itself included.
  if (!level || level->json.size() > capacity_) return;
  std::lock_guard lock(mutex_);
  // A known ID keeps its entry, so its bytes are counted once.
  if (index_.count(id)) return;
  used_ += level->json.size();
  order_.push_front(Entry{id, std::move(level)});
  index_[id] = order_.begin();
  while (used_ > capacity_ && !order_.empty()) {
    used_ -= order_.back().level->json.size();
    index_.erase(order_.back().id);
    order_.pop_back();
  }
}

}  // namespace beatpath::server
