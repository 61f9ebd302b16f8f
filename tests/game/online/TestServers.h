#pragma once
// Level servers for the client's tests, on loopback ports: one that answers
// from a script and records every request as it arrived, one that sends
// fixed bytes (or nothing at all), and a port where nobody listens.

#include <netinet/in.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <regex>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "game/online/WebRequest.h"

namespace beatpath::testing {

struct SeenRequest {
  std::string method, path, body;
  httplib::Headers headers;
  bool Has(const std::string& name) const { return headers.count(name) > 0; }
  std::string Header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? "" : it->second;
  }
};

struct ScriptedAnswer {
  int status = 200;
  std::string body;
};

// Answers each request with the next answer scripted for its path, else the
// next of the shared script, else `fallback`.
class ScriptedServer {
 public:
  ScriptedServer() {
    const auto handle = [this](const httplib::Request& req, httplib::Response& res) {
      ScriptedAnswer answer;
      {
        std::lock_guard lock(mutex_);
        seen_.push_back({req.method, req.path, req.body, req.headers});
        auto byPath = scriptByPath_.find(req.path);
        if (byPath != scriptByPath_.end() && !byPath->second.empty()) {
          answer = byPath->second.front();
          byPath->second.pop_front();
        } else if (!script_.empty()) {
          answer = script_.front();
          script_.pop_front();
        } else {
          answer = fallback;
        }
      }
      res.status = answer.status;
      res.set_content(answer.body, "text/plain");
    };
    server_.Get(".*", handle);
    server_.Post(".*", handle);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ScriptedServer() {
    server_.stop();
    thread_.join();
  }
  void Answer(int status, std::string body) {
    std::lock_guard lock(mutex_);
    script_.push_back({status, std::move(body)});
  }
  // The next answer to a request for `path` (before the shared script).
  void AnswerOn(const std::string& path, int status, std::string body) {
    std::lock_guard lock(mutex_);
    scriptByPath_[path].push_back({status, std::move(body)});
  }
  std::vector<SeenRequest> Seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  std::vector<std::string> Paths() const {
    std::vector<std::string> out;
    for (const SeenRequest& r : Seen()) out.push_back(r.method + " " + r.path);
    return out;
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int Port() const { return port_; }

  ScriptedAnswer fallback{404, "no such path"};

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<SeenRequest> seen_;
  std::deque<ScriptedAnswer> script_;
  std::map<std::string, std::deque<ScriptedAnswer>> scriptByPath_;
};

// Accepts connections and writes `reply` to each (nothing at all when it is
// empty: a server that never answers), then ends its side of the connection
// (or, without endAfterReply, falls silent and keeps it open).
class RawServer {
 public:
  explicit RawServer(std::string reply, bool endAfterReply = true)
      : reply_(std::move(reply)), endAfterReply_(endAfterReply) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 64);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~RawServer() {
    stop_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    thread_.join();
    for (int c : connections_) ::close(c);
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int Accepted() const { return accepted_; }

 private:
  void Serve() {
    while (!stop_) {
      const int connection = ::accept(listener_, nullptr, nullptr);
      if (connection < 0) return;
      ++accepted_;
      connections_.push_back(connection);
      if (!reply_.empty()) {
        // Read the request first so the client is waiting for the answer.
        char buffer[4096];
        timeval wait{0, 200000};
        ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        (void)::recv(connection, buffer, sizeof buffer, 0);
        size_t sent = 0;
        while (sent < reply_.size()) {
          const ssize_t n = ::send(connection, reply_.data() + sent, reply_.size() - sent, MSG_NOSIGNAL);
          if (n <= 0) break;
          sent += static_cast<size_t>(n);
        }
        if (endAfterReply_) ::shutdown(connection, SHUT_WR);
      }
    }
  }
  std::string reply_;
  bool endAfterReply_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::vector<int> connections_;
};

// A loopback port with nobody listening.
inline std::string ClosedPortBase() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(s);
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

// Sets BEATPATH_SERVER and BEATPATH_CREDENTIAL, the starting token and short
// time-outs for one test, and puts everything back afterwards.
class ClientSettings {
 public:
  ClientSettings(const std::string& base, const std::string& credential = "qwer") : saved_(HttpLimitsCopy()) {
    ::setenv("BEATPATH_SERVER", base.c_str(), 1);
    ::setenv("BEATPATH_CREDENTIAL", credential.c_str(), 1);
    WebRequest::token = WebRequest::kPlaceholderToken;
    HttpLimits& limits = HttpLimits::Current();
    limits.connectTimeout = std::chrono::milliseconds(2000);
    limits.readTimeout = std::chrono::milliseconds(1500);
    limits.totalTimeout = std::chrono::milliseconds(8000);
  }
  ~ClientSettings() {
    ::unsetenv("BEATPATH_SERVER");
    ::unsetenv("BEATPATH_CREDENTIAL");
    WebRequest::token = WebRequest::kPlaceholderToken;
    HttpLimits::Current() = saved_;
  }

 private:
  static HttpLimits HttpLimitsCopy() { return HttpLimits::Current(); }
  HttpLimits saved_;
};

// The real beatpath-server on a free loopback port, with its data in a
// temporary folder; stopped (SIGTERM) on request or when it goes out of scope.
class LevelServerProcess {
 public:
  LevelServerProcess(const std::string& binary, const std::string& credential) {
    folder_ = std::filesystem::temp_directory_path() / ("bp-online-e2e-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    const std::string log = (folder_ / "access.log").string();
    const std::string data = folder_.string();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setenv("BEATPATH_CREDENTIAL", credential.c_str(), 1);
      ::unsetenv("BEATPATH_SERVER_SECRET");
      ::execl(binary.c_str(), binary.c_str(), "--port", "0", "--data-dir", data.c_str(), "--access-log", log.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // The server writes its port into the log once it listens.
    const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
    for (int i = 0; i < 400 && port_ == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      std::ifstream in(log);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::smatch m;
      if (std::regex_search(text, m, listening)) port_ = std::stoi(m[1]);
    }
  }
  ~LevelServerProcess() {
    Stop();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  int Port() const { return port_; }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  std::filesystem::path folder_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// Waits (at most a few seconds) until no exchange is under way.
inline bool WaitForTransfersToEnd() {
  for (int i = 0; i < 500 && HttpTransfer::UnderWay() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return HttpTransfer::UnderWay() == 0;
}

}  // namespace beatpath::testing
