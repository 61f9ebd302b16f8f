#pragma once
// Stored levels never change, so downloads are served from memory: a
// least-recently-used cache of level JSON bounded by total bytes. Thread-safe.
// Each level carries its strong ETag, made once from its bytes.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace beatpath::server {

struct CachedLevel {
  std::string json;
  std::string etag;  // quoted, as the ETag header carries it
};

// The level with its ETag: a hash of its bytes, so that the same ID on
// another server (or after a database is replaced) never matches by mistake.
std::shared_ptr<const CachedLevel> MakeCachedLevel(std::string json);

class LevelCache {
 public:
  explicit LevelCache(std::size_t capacityBytes);

  std::shared_ptr<const CachedLevel> Get(int64_t id);
  void Put(int64_t id, std::shared_ptr<const CachedLevel> level);

 private:
  struct Entry {
    int64_t id;
    std::shared_ptr<const CachedLevel> level;
  };
  std::size_t capacity_;
  std::size_t used_ = 0;
  std::mutex mutex_;
  std::list<Entry> order_;  // most recently used first
  std::unordered_map<int64_t, std::list<Entry>::iterator> index_;
};

}  // namespace beatpath::server
