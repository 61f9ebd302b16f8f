#pragma once
// The HTTP face of the level server: routes the four endpoints to a
// LevelService, enforces body and header limits, writes the access log and
// stops gracefully (no new connections; requests already accepted finish).

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "apps/beatpath-server/server/AccessLog.h"
#include "apps/beatpath-server/server/LevelService.h"

namespace beatpath::server {

struct FrontendOptions {
  std::size_t threads = 64;
  std::size_t maxBodyBytes = 2 * 1024 * 1024;
  std::size_t maxHeaderCount = 64;
  std::size_t maxHeaderBytes = 16 * 1024;
  bool trustForwardedFor = false;
};

class HttpFrontend {
 public:
  HttpFrontend(LevelService& service, AccessLog& log, FrontendOptions options);
  ~HttpFrontend();
  HttpFrontend(const HttpFrontend&) = delete;
  HttpFrontend& operator=(const HttpFrontend&) = delete;

  // Binds the listening socket; port 0 picks a free port. False on failure.
  bool Bind(const std::string& address, int port, std::string& error);
  int Port() const { return port_; }

  // Serves until Stop(); returns once every accepted request has been answered.
  bool Run();

  // Safe from any thread (but not from a signal handler: use a signal thread).
  void Stop();

 private:
  class Server;
  std::unique_ptr<Server> server_;
  int port_ = 0;
  std::atomic<bool> running_{false};
  std::atomic<bool> stopRequested_{false};
};

}  // namespace beatpath::server
