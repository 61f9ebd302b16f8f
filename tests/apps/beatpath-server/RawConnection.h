#pragma once
// A client that speaks bytes, not HTTP: for requests no HTTP library would
// send (malformed, pipelined, trickled, never finished). It can connect
// from any loopback address (127.0.0.2, 127.0.0.3, ...), so one test can be
// many client addresses.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace beatpath::server::testing {

class RawConnection {
 public:
  RawConnection(int port, const std::string& fromAddress = "127.0.0.1") {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, fromAddress.c_str(), &local.sin_addr);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
      Fail();
      return;
    }
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
      Fail();
      return;
    }
    int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  ~RawConnection() {
    if (fd_ >= 0) ::close(fd_);
  }
  RawConnection(RawConnection&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  RawConnection& operator=(RawConnection&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool Ok() const { return fd_ >= 0; }

  // Sends everything; false once the server has closed or reset.
  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  // Sends what the socket takes at once; returns how much.
  std::size_t SendWithoutWaiting(std::string_view bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    return sent;
  }

  // Reads what arrives until the server closes or `quiet` passes without a
  // byte; `closed` tells which.
  std::string Read(std::chrono::milliseconds quiet, bool* closed = nullptr) {
    std::string got;
    if (closed) *closed = false;
    char buffer[16384];
    while (true) {
      pollfd p{fd_, POLLIN, 0};
      int ready = ::poll(&p, 1, static_cast<int>(quiet.count()));
      if (ready <= 0) return got;
      ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        if (closed) *closed = true;
        return got;
      }
      got.append(buffer, static_cast<std::size_t>(n));
    }
  }

  // Whether the server closes the connection within `within`.
  bool ClosedWithin(std::chrono::milliseconds within) {
    auto end = std::chrono::steady_clock::now() + within;
    char buffer[4096];
    while (std::chrono::steady_clock::now() < end) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(std::max<long>(left.count(), 1))) <= 0) continue;
      if (::recv(fd_, buffer, sizeof buffer, 0) <= 0) return true;
    }
    return false;
  }

 private:
  void Fail() {
    ::close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;
};

// One answer cut out of the bytes a server sent.
struct RawAnswer {
  int status = 0;
  std::string head;
  std::string body;
};

// Splits `bytes` into the answers it holds (framed by Content-Length).
inline std::vector<RawAnswer> SplitAnswers(std::string_view bytes) {
  std::vector<RawAnswer> answers;
  while (bytes.rfind("HTTP/1.1 ", 0) == 0) {
    auto headEnd = bytes.find("\r\n\r\n");
    if (headEnd == std::string_view::npos) break;
    RawAnswer a;
    a.head = std::string(bytes.substr(0, headEnd));
    a.status = std::atoi(std::string(bytes.substr(9, 3)).c_str());
    std::size_t length = 0;
    auto at = a.head.find("Content-Length: ");
    if (at != std::string::npos) length = std::stoul(a.head.substr(at + 16));
    if (headEnd + 4 + length > bytes.size()) break;
    a.body = std::string(bytes.substr(headEnd + 4, length));
    bytes.remove_prefix(headEnd + 4 + length);
    answers.push_back(std::move(a));
  }
  return answers;
}

// Lets this process hold `wanted` open files (the hard limit permitting).
inline void RaiseOpenFileLimit(rlim_t wanted) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= wanted) return;
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(limit.rlim_max, wanted);
  setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace beatpath::server::testing
