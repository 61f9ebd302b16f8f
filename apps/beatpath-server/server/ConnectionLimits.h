#pragma once
// Counts open connections in total and per client address, so that one
// address (or everyone together) cannot hold more than its share of the
// server's sockets. Thread-safe.

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace beatpath::server {

class ConnectionLimits {
 public:
  ConnectionLimits(std::size_t total, std::size_t perAddress) : total_(total), perAddress_(perAddress) {}

  // Takes a place for a connection from `address`; false when either cap is reached.
  bool Admit(const std::string& address);
  // Gives back a place taken by Admit.
  void Release(const std::string& address);
  std::size_t Open() const;

 private:
  std::size_t total_;
  std::size_t perAddress_;
  mutable std::mutex mutex_;
  std::size_t open_ = 0;
  std::unordered_map<std::string, std::size_t> byAddress_;
};

}  // namespace beatpath::server
