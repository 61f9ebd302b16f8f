#pragma once
// Stored levels never change, so downloads are served from memory: a
// least-recently-used cache of level JSON bounded by total bytes. Thread-safe.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace beatpath::server {

class LevelCache {
 public:
  explicit LevelCache(std::size_t capacityBytes);

  std::shared_ptr<const std::string> Get(int64_t id);
  void Put(int64_t id, std::shared_ptr<const std::string> json);

 private:
  struct Entry {
    int64_t id;
    std::shared_ptr<const std::string> json;
  };
  std::size_t capacity_;
  std::size_t used_ = 0;
  std::mutex mutex_;
  std::list<Entry> order_;  // most recently used first
  std::unordered_map<int64_t, std::list<Entry>::iterator> index_;
};

}  // namespace beatpath::server
