#pragma once
// A small pool of database connections shared by the request threads: a
// thread borrows one for a statement and gives it back; at most `capacity`
// exist, and a thread waits when all are lent out.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace beatpath::server {

template <class Connection>
class ConnectionPool {
 public:
  using Factory = std::function<std::unique_ptr<Connection>()>;

  ConnectionPool(std::size_t capacity, Factory factory)
      : capacity_(capacity ? capacity : 1), factory_(std::move(factory)) {}

  class Lease {
   public:
    Lease(ConnectionPool& pool, std::unique_ptr<Connection> connection)
        : pool_(pool), connection_(std::move(connection)) {}
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease() { pool_.Return(std::move(connection_), broken_); }
    Connection& operator*() { return *connection_; }
    Connection* operator->() { return connection_.get(); }
    // A connection that failed is closed instead of being reused.
    void MarkBroken() { broken_ = true; }

   private:
    ConnectionPool& pool_;
    std::unique_ptr<Connection> connection_;
    bool broken_ = false;
  };

  Lease Borrow() {
    std::unique_lock lock(mutex_);
    available_.wait(lock, [&] { return !idle_.empty() || open_ < capacity_; });
    if (!idle_.empty()) {
      auto connection = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(connection));
    }
    ++open_;
    lock.unlock();
    try {
      return Lease(*this, factory_());
    } catch (...) {
      std::lock_guard relock(mutex_);
      --open_;
      available_.notify_one();
      throw;
    }
  }

 private:
  void Return(std::unique_ptr<Connection> connection, bool broken) {
    std::lock_guard lock(mutex_);
    if (broken || !connection)
      --open_;
    else
      idle_.push_back(std::move(connection));
    available_.notify_one();
  }

  std::size_t capacity_;
  Factory factory_;
  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<std::unique_ptr<Connection>> idle_;
  std::size_t open_ = 0;
};

}  // namespace beatpath::server
