/*
 * Accepts connections on one strand, gives each admitted one a strand of its own, and sends
 * database work to a separate pool. Bind must succeed before Run, which posts the first accept,
 * refresh and sweep and then lends its thread to the io_context. That pending work is what keeps
 * Run from returning. Stop posts to the same strand, where closing the acceptor and cancelling
 * timers lets the io_context run dry. The stopping flag needs no lock because it is touched only
 * on that strand.
 */
#include "apps/beatpath-server/server/HttpFrontend.h"

#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>

#include "apps/beatpath-server/server/ConnectionLimits.h"
#include "apps/beatpath-server/server/HttpConnection.h"

namespace beatpath::server {
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

constexpr int kListenBacklog = 4096;
// After accept fails for want of file descriptors, wait before trying again
// instead of spinning.
constexpr std::chrono::milliseconds kAcceptRetry{50};
// A late connection can outlive its deadline by about this long.
constexpr std::chrono::milliseconds kSweepInterval{100};

}  // namespace

class HttpFrontend::Engine {
 public:
  Engine(LevelService& service, AccessLog& log, FrontendOptions options)
      : options_(std::move(options)),
        service_(service),
        log_(log),
        limits_(options_.maxConnections, options_.maxConnectionsPerAddress),
        io_(static_cast<int>(std::max<std::size_t>(options_.ioThreads, 1))),
        databaseThreads_(std::max<std::size_t>(options_.threads, 1)),
        strand_(net::make_strand(io_)),
        acceptor_(strand_),
        acceptRetry_(strand_),
        refreshTimer_(strand_),
        graceTimer_(strand_),
        sweepTimer_(strand_),
        context_{service_, log_, options_, io_, databaseThreads_, limits_, connections_, metrics_} {
    // Runs on whichever thread removed the last connection, so it posts to strand_ before touching
    // the flag or the timers. Outside a stop, an empty set changes nothing.
    connections_.OnEmpty([this] {
      net::post(strand_, [this] {
        if (!stopping_) return;
        graceTimer_.cancel();
        sweepTimer_.cancel();
      });
    });
  }

  // The callback posts through members about to be destroyed, so it is dropped first; the join
  // then waits for database work that still uses this object.
  ~Engine() {
    connections_.OnEmpty(nullptr);
    databaseThreads_.join();
  }

  // Only the first address found is tried. boundPort is written on success alone, and read back
  // from the socket because port 0 lets the system choose.
  bool Bind(const std::string& address, int port, int& boundPort, std::string& error) {
    boost::system::error_code ec;
    tcp::resolver resolver(io_);
    auto found = resolver.resolve(address, std::to_string(port), tcp::resolver::passive, ec);
    if (ec || found.empty()) {
      error = "cannot listen on " + address + " (not an address of this machine)";
      return false;
    }
    tcp::endpoint endpoint = found.begin()->endpoint();
    acceptor_.open(endpoint.protocol(), ec);
    if (!ec) acceptor_.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(kListenBacklog, ec);
    if (ec) {
      error = "cannot listen on " + address + ":" + std::to_string(port) + " (" + ec.message() + ")";
      return false;
    }
    boundPort = acceptor_.local_endpoint().port();
    return true;
  }

  // A Stop that came earlier makes this return at once. One that lands after the check is still
  // caught, because the posted start tests stopping_ on the strand.
  bool Run() {
    if (stopRequested_) return true;
    net::post(strand_, [this] {
      if (stopping_) return;
      Accept();
      ScheduleRefresh();
      ScheduleSweep();
    });
    net::post(databaseThreads_, [this] { RefreshRecentList(); });
    std::vector<std::thread> extra;
    // The calling thread serves too, so ioThreads = 2 starts one extra thread, and 0 or 1 starts
    // none.
    for (std::size_t i = 1; i < options_.ioThreads; ++i) extra.emplace_back([this] { io_.run(); });
    io_.run();
    for (auto& thread : extra) thread.join();
    databaseThreads_.join();
    return true;
  }

  void Stop() {
    stopRequested_ = true;
    net::post(strand_, [this] { BeginStop(); });
  }

 private:
  void Accept() {
    // The new socket gets its own strand while this handler runs on strand_, so connections don't
    // serialise each other.
    acceptor_.async_accept(net::make_strand(io_), [this](boost::system::error_code ec, HttpConnection::Socket socket) {
      if (stopping_ || ec == net::error::operation_aborted) return;
      if (ec) {
        acceptRetry_.expires_after(kAcceptRetry);
        acceptRetry_.async_wait([this](boost::system::error_code waitError) {
          if (!waitError && !stopping_) Accept();
        });
        return;
      }
      Admit(std::move(socket));
      Accept();
    });
  }

  // A peer already gone has no remote address, and its socket is dropped before being counted. An
  // admitted connection joins the set before Start, so a stop can reach it from its first read.
  void Admit(HttpConnection::Socket socket) {
    boost::system::error_code ec;
    auto peer = socket.remote_endpoint(ec);
    if (ec) return;
    std::string address = peer.address().to_string();
    if (!limits_.Admit(address)) return RefuseBusy(socket);
    auto connection = std::make_shared<HttpConnection>(std::move(socket), address, context_);
    connections_.Add(connection);
    connection->Start();
  }

  // Over a cap: say so in one short write that never waits, and close.
  static void RefuseBusy(HttpConnection::Socket& socket) {
    static const std::string kBusy = [] {
      std::string message = "Error: the level server has too many connections. Please try again in a moment.";
      return "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
             std::to_string(message.size()) + "\r\nRetry-After: 5\r\nConnection: close\r\n\r\n" + message;
    }();
    boost::system::error_code ignored;
    // Without this a full send buffer would block strand_ and hold up further accepts.
    socket.non_blocking(true, ignored);
    socket.write_some(net::buffer(kBusy), ignored);
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
  }

  // Closes connections whose deadline has passed, a few times a second.
  void ScheduleSweep() {
    sweepTimer_.expires_after(kSweepInterval);
    sweepTimer_.async_wait([this](boost::system::error_code ec) {
      // Sweeping goes on during a stop while connections remain, so their deadlines still hold.
      if (ec || (stopping_ && limits_.Open() == 0)) return;
      auto now = HttpConnection::Clock::now();
      connections_.ForEach([now](HttpConnection& c) { c.CloseIfLate(now); });
      ScheduleSweep();
    });
  }

  // A zero or negative recentRefresh turns the periodic rebuild off; the single one posted by Run
  // still happens.
  void ScheduleRefresh() {
    if (options_.recentRefresh.count() <= 0 || stopping_) return;
    refreshTimer_.expires_after(options_.recentRefresh);
    refreshTimer_.async_wait([this](boost::system::error_code ec) {
      if (ec || stopping_) return;
      // Skips this tick while the last timed rebuild is still queued or running, so a slow
      // database doesn't pile up jobs.
      if (!refreshRunning_.exchange(true)) {
        net::post(databaseThreads_, [this] {
          RefreshRecentList();
          refreshRunning_ = false;
        });
      }
      ScheduleRefresh();
    });
  }

  void RefreshRecentList() {
    try {
      service_.RefreshRecentList();
      if (refreshFailing_.exchange(false)) log_.Note("the database answers again");
    } catch (const std::exception& e) {
      // Said once per outage, not once a second.
      if (!refreshFailing_.exchange(true)) log_.Note(std::string("cannot read the recent list: ") + e.what());
    }
  }

  void BeginStop() {
    if (stopping_) return;
    stopping_ = true;
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    acceptRetry_.cancel();
    refreshTimer_.cancel();
    connections_.ForEach([](HttpConnection& c) { c.BeginStop(); });
    graceTimer_.expires_after(options_.stopGrace);
    // A cancelled wait means the connections finished in time, so none is forced.
    graceTimer_.async_wait([this](boost::system::error_code ec) {
      if (!ec) connections_.ForEach([](HttpConnection& c) { c.ForceClose(); });
      sweepTimer_.cancel();
    });
    // With no connection open, no removal will come to trigger the empty-set callback; left
    // pending, these timers would hold Run until the grace ran out.
    if (limits_.Open() == 0) {
      graceTimer_.cancel();
      sweepTimer_.cancel();
    }
  }

  // Declared first because limits_, io_ and databaseThreads_ are built from it.
  FrontendOptions options_;
  LevelService& service_;
  AccessLog& log_;
  ConnectionLimits limits_;
  ConnectionSet connections_;
  ServerMetrics metrics_;
  // Declared after the connection bookkeeping, so they go first.
  net::io_context io_;
  net::thread_pool databaseThreads_;
  net::strand<net::io_context::executor_type> strand_;
  tcp::acceptor acceptor_;
  net::steady_timer acceptRetry_;
  net::steady_timer refreshTimer_;
  net::steady_timer graceTimer_;
  net::steady_timer sweepTimer_;
  ConnectionContext context_;
  std::atomic<bool> stopRequested_{false};
  bool stopping_ = false;  // on strand_
  std::atomic<bool> refreshRunning_{false};
  std::atomic<bool> refreshFailing_{false};
};

HttpFrontend::HttpFrontend(LevelService& service, AccessLog& log, FrontendOptions options)
    : engine_(std::make_unique<Engine>(service, log, std::move(options))) {}

HttpFrontend::~HttpFrontend() = default;

bool HttpFrontend::Bind(const std::string& address, int port, std::string& error) {
  return engine_->Bind(address, port, port_, error);
}

bool HttpFrontend::Run() { return engine_->Run(); }

void HttpFrontend::Stop() { engine_->Stop(); }

}  // namespace beatpath::server
