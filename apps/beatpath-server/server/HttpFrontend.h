#pragma once
// The HTTP face of the level server: event-driven connections on a few
// threads (any number of open connections costs memory, not threads), a
// strict HTTP/1.1 parser, time-outs and a minimum transfer rate, caps on
// connections in total and per address, and a graceful stop that ends
// within a few seconds whatever the clients do. Database work runs on a
// separate pool so a slow disk never stalls reading or writing sockets.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "apps/beatpath-server/server/AccessLog.h"
#include "apps/beatpath-server/server/LevelService.h"

namespace beatpath::server {

struct FrontendOptions {
  std::size_t threads = 16;    // threads doing database work
  std::size_t ioThreads = 2;   // threads reading and writing sockets
  std::size_t maxBodyBytes = 2 * 1024 * 1024;
  std::size_t maxLoginBodyBytes = 8 * 1024;
  std::size_t maxHeaderCount = 64;
  std::size_t maxHeaderBytes = 16 * 1024;
  std::size_t maxConnections = 10000;
  std::size_t maxConnectionsPerAddress = 64;
  // A request's headers must arrive whole within this time, counted from
  // when the connection opened or the previous answer was sent; it is also
  // how long an idle keep-alive connection stays open.
  std::chrono::milliseconds headerTimeout{10000};
  // A body (and an answer being sent) may fall behind `minBytesPerSecond`
  // by at most this much time.
  std::chrono::milliseconds transferGrace{10000};
  std::size_t minBytesPerSecond = 4096;
  // How long Stop() lets requests already accepted finish.
  std::chrono::milliseconds stopGrace{3000};
  // How often the recent list is rebuilt from the database, for uploads made
  // through other instances sharing it (this instance's own show at once).
  std::chrono::milliseconds recentRefresh{1000};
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

  // Serves until Stop(); returns once every accepted request has been
  // answered or the stop grace has run out.
  bool Run();

  // Safe from any thread (but not from a signal handler: use a signal thread).
  void Stop();

 private:
  class Engine;
  std::unique_ptr<Engine> engine_;
  int port_ = 0;
};

}  // namespace beatpath::server
