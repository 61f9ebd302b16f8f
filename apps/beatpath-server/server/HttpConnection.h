#pragma once
// One client connection of the level server: reads requests one after
// another (keep-alive and pipelining), checks each head strictly, checks the
// token before any body is read, reads bodies within the limit whatever the
// framing and no slower than the minimum rate, hands database work to the
// database threads and writes the answers in order.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/buffer_body.hpp>
#include <boost/beast/http/parser.hpp>

#include "apps/beatpath-server/server/AccessLog.h"
#include "apps/beatpath-server/server/ConnectionLimits.h"
#include "apps/beatpath-server/server/HttpFrontend.h"
#include "apps/beatpath-server/server/LevelService.h"
#include "apps/beatpath-server/server/ServerMetrics.h"

namespace beatpath::server {

class HttpConnection;

// The open connections, so a stop can reach each of them.
class ConnectionSet {
 public:
  void Add(const std::shared_ptr<HttpConnection>& connection);
  void Remove(HttpConnection* connection);
  // Calls `action` on every open connection.
  void ForEach(const std::function<void(HttpConnection&)>& action);
  // Called (on the removing thread) whenever the set becomes empty.
  void OnEmpty(std::function<void()> callback);

 private:
  std::mutex mutex_;
  std::unordered_map<HttpConnection*, std::weak_ptr<HttpConnection>> open_;
  std::function<void()> onEmpty_;
};

// What every connection of one front end shares.
struct ConnectionContext {
  LevelService& service;
  AccessLog& log;
  const FrontendOptions& options;
  boost::asio::io_context& io;
  boost::asio::thread_pool& databaseThreads;
  ConnectionLimits& limits;
  ConnectionSet& connections;
  ServerMetrics& metrics;
};

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
 public:
  using Strand = boost::asio::strand<boost::asio::io_context::executor_type>;
  using Socket = boost::asio::ip::tcp::socket::rebind_executor<Strand>::other;
  using Clock = std::chrono::steady_clock;

  // `peerAddress` has already been admitted by context.limits.
  HttpConnection(Socket socket, std::string peerAddress, ConnectionContext& context);
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  void Start();
  // From any thread: a connection waiting for a request closes now; one in
  // the middle of a request closes after answering it.
  void BeginStop();
  // From any thread: closes the socket whatever is going on.
  void ForceClose();
  // From any thread: closes the connection when its deadline has passed.
  // One sweep over all connections replaces a timer per socket operation.
  void CloseIfLate(Clock::time_point now);

 private:
  using Parser = boost::beast::http::request_parser<boost::beast::http::buffer_body>;
  enum class Phase { AwaitingHead, ReadingBody, Working, Writing, Closing };
  using Route = Endpoint;

  void ReadHead();
  void OnHead(boost::beast::error_code ec);
  void Dispatch();
  // Reads the body: kept (up to `limit` bytes) when `keep`, else dropped
  // and `answer` sent once it has been read.
  void ReadBody(bool keep, std::size_t limit, std::optional<ServiceResponse> answer);
  void ReadBodyPart();
  void OnBodyPart(boost::beast::error_code ec);
  void OnBodyComplete();
  void Answer();
  void AnswerOnDatabaseThread(std::function<ServiceResponse()> work);
  void Send(ServiceResponse response, bool close);
  void OnSent(boost::beast::error_code ec, std::size_t bytes);
  void SendRefusal(int status, const std::string& message);
  void SendBodyTooLarge();
  // After an answer that closes the connection: stops sending, drops what
  // the client still sends for a moment (so it reads the answer instead of
  // a reset), then closes.
  void Linger();
  void Close();

  ServiceRequest MakeServiceRequest() const;
  Clock::time_point TransferDeadline(Clock::time_point start, std::size_t bytes) const;
  void SetDeadline(Clock::time_point deadline);

  Socket socket_;
  std::atomic<Clock::rep> deadline_{Clock::time_point::max().time_since_epoch().count()};
  std::string peerAddress_;
  ConnectionContext& context_;
  boost::beast::flat_buffer buffer_;
  std::optional<Parser> parser_;
  Phase phase_ = Phase::AwaitingHead;
  bool stopping_ = false;

  // The request being handled.
  Route route_ = Route::Other;
  std::string path_;
  Clock::time_point requestStart_;
  bool keepBody_ = false;
  std::size_t bodyLimit_ = 0;
  std::size_t bodyReceived_ = 0;
  Clock::time_point bodyStart_;
  std::unique_ptr<char[]> scratch_;
  std::string body_;
  std::optional<ServiceResponse> pendingAnswer_;

  // The answer being written.
  std::string outgoingHead_;
  ServiceResponse outgoing_;
  bool closeAfterSend_ = false;
};

}  // namespace beatpath::server
