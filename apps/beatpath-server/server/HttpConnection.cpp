/*
 * Serves HTTP/1.1 on a socket as a chain of asynchronous steps: a head is read and routed, its
 * body is kept or discarded, the service produces an answer, and the answer is written before the
 * next head is read or the connection ends. An answer known early waits in `pendingAnswer_` while
 * the body is dealt with. Handlers hold a shared pointer to the connection, which therefore lives
 * until the last of them is gone. Database work runs on other threads and posts its result back to
 * the socket's executor. Each waiting step sets a deadline that CloseIfLate enforces.
 */
#include "apps/beatpath-server/server/HttpConnection.h"

#include <limits>
#include <vector>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/status.hpp>

#include "apps/beatpath-server/server/HttpRequestRules.h"

namespace beatpath::server {
namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;

namespace {

// Small, since every connection reading a body holds one.
constexpr std::size_t kScratchBytes = 4 * 1024;
// What a closing connection still reads and drops so that the client sees
// the answer rather than a reset.
constexpr std::size_t kLingerBytes = 1024 * 1024;
// Set once when the drain begins and not extended by arriving data, so a client that keeps sending
// cannot prolong it.
constexpr std::chrono::milliseconds kLingerTime{2000};
constexpr const char* kDownloadPrefix = "/Kestrun/download/";

ServiceResponse TextAnswer(int status, std::string text) {
  ServiceResponse r;
  r.status = status;
  r.body = std::move(text);
  return r;
}

// The first address a trusted proxy saw, taken from the end of its list.
std::string LastForwardedAddress(beast::string_view chain) {
  // From "a, b, c " this takes "c"; without a comma the whole text is used. Text of nothing but
  // spaces gives an empty result, and the caller then keeps the peer address.
  auto comma = chain.rfind(',');
  beast::string_view last = comma == beast::string_view::npos ? chain : chain.substr(comma + 1);
  auto begin = last.find_first_not_of(' ');
  auto end = last.find_last_not_of(' ');
  if (begin == beast::string_view::npos) return {};
  return std::string(last.substr(begin, end - begin + 1));
}

// A malformed request (answered 400), as opposed to a client that went
// away or fell silent (just closed).
bool IsMalformed(beast::error_code ec) {
  // Socket errors such as a reset belong to another category and fail the first test. The two
  // excluded codes are in the HTTP category but mean that the client closed the connection.
  return ec.category() == http::make_error_code(http::error::end_of_stream).category() &&
         ec != http::error::end_of_stream && ec != http::error::partial_message;
}

}  // namespace

// Only a weak pointer is stored, so membership does not keep a connection alive.
void ConnectionSet::Add(const std::shared_ptr<HttpConnection>& connection) {
  std::lock_guard lock(mutex_);
  open_[connection.get()] = connection;
}

// Called from the connection's destructor, when its weak pointer has already expired, which is why
// the raw pointer is the key. The callback is copied under the lock but run after it, so it may
// use this set without deadlock. It runs only when this very removal emptied the set.
void ConnectionSet::Remove(HttpConnection* connection) {
  std::function<void()> callback;
  {
    std::lock_guard lock(mutex_);
    if (open_.erase(connection) && open_.empty()) callback = onEmpty_;
  }
  if (callback) callback();
}

// Works on a snapshot: a connection already being destroyed can no longer be locked and is
// skipped, and one added after the copy is not visited.
void ConnectionSet::ForEach(const std::function<void(HttpConnection&)>& action) {
  std::vector<std::shared_ptr<HttpConnection>> alive;
  {
    std::lock_guard lock(mutex_);
    alive.reserve(open_.size());
    for (auto& [raw, weak] : open_)
      if (auto strong = weak.lock()) alive.push_back(std::move(strong));
  }
  // Outside the lock: dropping the last reference removes the connection.
  for (auto& connection : alive) action(*connection);
}

void ConnectionSet::OnEmpty(std::function<void()> callback) {
  std::lock_guard lock(mutex_);
  onEmpty_ = std::move(callback);
}

HttpConnection::HttpConnection(Socket socket, std::string peerAddress, ConnectionContext& context)
    : socket_(std::move(socket)),
      peerAddress_(std::move(peerAddress)),
      context_(context),
      buffer_(context.options.maxHeaderBytes + kScratchBytes) {}

// Gives back the place counted for this address, so Admit must have succeeded for the same address
// beforehand. The context is held by reference and must outlive the connection.
HttpConnection::~HttpConnection() {
  context_.limits.Release(peerAddress_);
  context_.connections.Remove(this);
}

// The connection must already be owned by a shared pointer, since shared_from_this fails
// otherwise; the constructor could not do this work. Turning on no_delay lets small answers leave
// without waiting for more data.
void HttpConnection::Start() {
  beast::error_code ignored;
  socket_.set_option(net::ip::tcp::no_delay(true), ignored);
  net::dispatch(socket_.get_executor(), [self = shared_from_this()] { self->ReadHead(); });
}

// Only a connection still waiting for a head is closed at once. In the other phases the request
// goes on, and Send then sees `stopping_` and closes after the answer.
void HttpConnection::BeginStop() {
  net::dispatch(socket_.get_executor(), [self = shared_from_this()] {
    self->stopping_ = true;
    if (self->phase_ == Phase::AwaitingHead) self->Close();
  });
}

void HttpConnection::ForceClose() {
  net::dispatch(socket_.get_executor(), [self = shared_from_this()] { self->Close(); });
}

void HttpConnection::ReadHead() {
  // Catches a stop that arrived while the previous answer was being written, after Send had
  // already decided to keep the connection.
  if (stopping_) return Close();
  phase_ = Phase::AwaitingHead;
  route_ = Route::Other;
  path_ = "-";
  // Each request gets a fresh parser, but `buffer_` is kept, since it may already hold the start
  // of the next request.
  parser_.emplace();
  parser_->header_limit(static_cast<std::uint32_t>(context_.options.maxHeaderBytes));
  // Each route sets its own limit once the head is read.
  parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
  // One deadline covers the idle wait and the whole head, so sending it a byte at a time gains no
  // extra time.
  SetDeadline(Clock::now() + context_.options.headerTimeout);
  http::async_read_header(socket_, buffer_, *parser_,
                          [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnHead(ec); });
}

void HttpConnection::OnHead(beast::error_code ec) {
  if (ec) {
    // Must come before the malformed test, which would also match this code and answer 400 instead
    // of 431.
    if (ec == http::error::header_limit) return SendRefusal(431, "Error: request headers too large");
    if (IsMalformed(ec)) return SendRefusal(400, "Error: bad request");
    return Close();
  }
  // A head that arrived whole is answered even while stopping (then closed).
  requestStart_ = Clock::now();
  const auto& head = parser_->get();
  RequestRefusal refusal = CheckRequestHead(head.base(), context_.options.maxHeaderCount);
  if (refusal.status) return SendRefusal(refusal.status, refusal.message);
  beast::string_view target = head.target();
  // The query is cut off, so "/Kestrun/recent?x=1" routes and is logged as "/Kestrun/recent".
  path_ = std::string(target.substr(0, target.find('?')));
  beast::string_view expect = head[http::field::expect];
  if (!expect.empty() && !beast::iequals(expect, "100-continue"))
    return SendRefusal(417, "Error: only \"Expect: 100-continue\" is understood");
  Dispatch();
}

// Tells ReadBody whether to keep the body, how large it may be and which answer is already
// decided. Even a wrong method goes through ReadBody, because consuming a small body lets the
// connection be reused. The route is set before the method is checked, so a 405 is counted under
// its own route.
void HttpConnection::Dispatch() {
  const auto& head = parser_->get();
  const bool post = head.method() == http::verb::post;
  const bool get = head.method() == http::verb::get;
  const std::size_t maxBody = context_.options.maxBodyBytes;
  auto wrongMethod = [&](const char* allowed) {
    ServiceResponse r = TextAnswer(405, std::string("Error: this endpoint takes ") + allowed);
    ReadBody(false, maxBody, std::move(r));
  };
  if (path_ == "/Kestrun/login") {
    route_ = Route::Login;
    if (!post) return wrongMethod("POST");
    return ReadBody(true, context_.options.maxLoginBodyBytes, std::nullopt);
  }
  if (path_ == "/Kestrun/upload") {
    route_ = Route::Upload;
    if (!post) return wrongMethod("POST");
    // Admission is decided before the body is read, so a refused upload is never collected in
    // memory.
    std::optional<ServiceResponse> refused = context_.service.AdmitUpload(MakeServiceRequest());
    bool admitted = !refused;
    return ReadBody(admitted, maxBody, std::move(refused));
  }
  // A download path may have just one segment after the prefix: "/Kestrun/download/7" matches,
  // while "/Kestrun/download/7/x" falls through to the 404.
  if (path_ == "/Kestrun/recent" ||
      (path_.rfind(kDownloadPrefix, 0) == 0 && path_.find('/', std::string_view(kDownloadPrefix).size()) ==
                                                   std::string::npos)) {
    route_ = path_ == "/Kestrun/recent" ? Route::Recent : Route::Download;
    if (!get) return wrongMethod("GET");
    return ReadBody(false, maxBody, std::nullopt);
  }
  if (path_ == "/healthz" || path_ == "/metrics") {
    route_ = path_ == "/healthz" ? Route::Health : Route::Metrics;
    if (!get) return wrongMethod("GET");
    return ReadBody(false, maxBody, std::nullopt);
  }
  route_ = Route::Other;
  ReadBody(false, maxBody, TextAnswer(404, "Error: no such endpoint"));
}

void HttpConnection::ReadBody(bool keep, std::size_t limit, std::optional<ServiceResponse> answer) {
  phase_ = Phase::ReadingBody;
  keepBody_ = keep;
  bodyLimit_ = limit;
  bodyReceived_ = 0;
  body_.clear();
  pendingAnswer_ = std::move(answer);
  // A request without a body is complete as soon as its head is.
  if (parser_->is_done()) return OnBodyComplete();

  auto declared = parser_->content_length();
  // A declared length over the limit is refused before any reading. An answer already decided
  // takes precedence over the size message. Either way the connection closes, as the unread body
  // would otherwise be taken for the next request.
  if (declared && *declared > limit) {
    if (pendingAnswer_) return Send(std::move(*pendingAnswer_), true);
    return SendBodyTooLarge();
  }
  bool expectsContinue = !parser_->get()[http::field::expect].empty();
  if (expectsContinue && pendingAnswer_) {
    // The client waits before sending the body; the answer is known already.
    return Send(std::move(*pendingAnswer_), true);
  }
  // A chunked body declares no length, so it is measured against this limit as it arrives.
  parser_->body_limit(limit);
  scratch_ = std::make_unique<char[]>(kScratchBytes);
  bodyStart_ = Clock::now();
  if (!expectsContinue) return ReadBodyPart();
  // Static because the asynchronous write only refers to these bytes and outlasts this call.
  static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
  SetDeadline(TransferDeadline(bodyStart_, kContinue.size()));
  net::async_write(socket_, net::buffer(kContinue), [self = shared_from_this()](beast::error_code ec, std::size_t) {
    if (ec) return self->Close();
    self->ReadBodyPart();
  });
}

void HttpConnection::ReadBodyPart() {
  // The parser writes into this space and lowers `size` by what it used, so both fields must be
  // set again before each read.
  auto& body = parser_->get().body();
  body.data = scratch_.get();
  body.size = kScratchBytes;
  // Counted from the start of the body, so the client must hold the minimum rate on average; a
  // single late byte does not restart the clock.
  SetDeadline(TransferDeadline(bodyStart_, bodyReceived_));
  http::async_read_some(socket_, buffer_, *parser_,
                        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnBodyPart(ec); });
}

void HttpConnection::OnBodyPart(beast::error_code ec) {
  // This code only says that the scratch space is full, which is normal for a body larger than one
  // part.
  if (ec == http::error::need_buffer) ec = {};
  // `size` is now the space left over: with 1096 of the 4096 bytes unused, 3000 arrived.
  std::size_t got = kScratchBytes - parser_->get().body().size;
  bodyReceived_ += got;
  // Checked before the append, so a kept body never grows past its limit.
  if (ec == http::error::body_limit || bodyReceived_ > bodyLimit_) {
    if (pendingAnswer_) return Send(std::move(*pendingAnswer_), true);
    return SendBodyTooLarge();
  }
  if (keepBody_) body_.append(scratch_.get(), got);
  if (ec) {
    if (IsMalformed(ec)) return SendRefusal(400, "Error: bad request");
    return Close();
  }
  if (!parser_->is_done()) return ReadBodyPart();
  // Freed early so that a request waiting for the database does not hold the space.
  scratch_.reset();
  OnBodyComplete();
}

// The body has been consumed in full, so even a refusal sent from here can leave the connection
// open.
void HttpConnection::OnBodyComplete() {
  if (pendingAnswer_) {
    ServiceResponse answer = std::move(*pendingAnswer_);
    pendingAnswer_.reset();
    return Send(std::move(answer), false);
  }
  Answer();
}

// Login and metrics are answered right here, upload and health go to a database thread, and
// download and recent go there only when the memory lookup has no answer.
void HttpConnection::Answer() {
  LevelService& service = context_.service;
  switch (route_) {
    case Route::Login: {
      ServiceRequest request = MakeServiceRequest();
      return Send(service.Guarded("login", [&] { return service.Login(request); }), false);
    }
    case Route::Upload: {
      // The body is moved into shared ownership because std::function needs a copyable callable;
      // copying that callable then copies a pointer, not the whole level.
      auto body = std::make_shared<std::string>(std::move(body_));
      return AnswerOnDatabaseThread([&service, body] {
        return service.Guarded("upload", [&] { return service.StoreUpload(*body); });
      });
    }
    case Route::Download: {
      // The worker gets its own copy of the request data and does not read the connection's
      // members.
      auto request = std::make_shared<ServiceRequest>(MakeServiceRequest());
      std::string id = path_.substr(std::string_view(kDownloadPrefix).size());
      if (auto answer = service.DownloadFromMemory(*request, id)) return Send(std::move(*answer), false);
      return AnswerOnDatabaseThread([&service, request, id] {
        return service.Guarded("download", [&] { return service.Download(*request, id); });
      });
    }
    case Route::Recent: {
      auto request = std::make_shared<ServiceRequest>(MakeServiceRequest());
      if (auto answer = service.RecentFromMemory(*request)) return Send(std::move(*answer), false);
      return AnswerOnDatabaseThread([&service, request] {
        return service.Guarded("recent list", [&] { return service.Recent(*request); });
      });
    }
    case Route::Health:
      return AnswerOnDatabaseThread([&service] { return service.Health(); });
    case Route::Metrics: {
      ServiceResponse metrics;
      metrics.contentType = "text/plain; version=0.0.4; charset=utf-8";
      metrics.body = context_.metrics.Render(service.UploadsStored(), service.DatabaseErrors(), context_.limits.Open());
      return Send(std::move(metrics), false);
    }
    case Route::Other:
      break;
  }
  Send(TextAnswer(404, "Error: no such endpoint"), false);
}

// `work` runs off the socket's executor, so it may use only what it captured. Its answer is posted
// back because Send changes connection state. If the connection was closed meanwhile, the write
// fails and OnSent just closes again.
void HttpConnection::AnswerOnDatabaseThread(std::function<ServiceResponse()> work) {
  phase_ = Phase::Working;
  SetDeadline(Clock::time_point::max());  // the client waits on us, not we on it
  // The guard keeps the socket threads running until the answer is written,
  // even while the server is stopping.
  net::post(context_.databaseThreads,
            [self = shared_from_this(), work = std::move(work), guard = net::make_work_guard(context_.io)]() mutable {
              ServiceResponse answer = work();
              net::post(self->socket_.get_executor(), [self, answer = std::move(answer)]() mutable {
                self->Send(std::move(answer), false);
              });
            });
}

// Closes after the answer, because after a broken or partly read request the start of the next one
// is unknown.
void HttpConnection::SendRefusal(int status, const std::string& message) {
  Send(TextAnswer(status, message), true);
}

void HttpConnection::SendBodyTooLarge() {
  // Whole KiB, rounded down: a limit of 65536 bytes is shown as 64.
  std::size_t kib = bodyLimit_ / 1024;
  if (route_ == Route::Login)
    return SendRefusal(400, "Error: a login request holds only the credential (at most " + std::to_string(kib) +
                                " KiB).");
  SendRefusal(400, "This level is too large to upload (at most " + std::to_string(kib) + " KiB).");
}

void HttpConnection::Send(ServiceResponse response, bool close) {
  phase_ = Phase::Writing;
  scratch_.reset();
  // Reuse needs a head parsed in full, a client whose version and Connection header allow it, and
  // a server that is not stopping.
  bool keepAlive = !close && !stopping_ && parser_ && parser_->is_header_done() && parser_->keep_alive();
  closeAfterSend_ = !keepAlive;
  // Kept in members, as is the head text, because the asynchronous write refers to their bytes
  // until OnSent runs.
  outgoing_ = std::move(response);
  const std::string& text = outgoing_.Text();

  outgoingHead_.clear();
  outgoingHead_ += "HTTP/1.1 ";
  outgoingHead_ += std::to_string(outgoing_.status);
  outgoingHead_ += ' ';
  beast::string_view reason = http::obsolete_reason(http::int_to_status(static_cast<unsigned>(outgoing_.status)));
  outgoingHead_.append(reason.data(), reason.size());
  // A 304 has neither a body nor the length of one.
  const bool bodyless = outgoing_.status == 304;
  if (!bodyless) {
    outgoingHead_ += "\r\nContent-Type: ";
    outgoingHead_ += outgoing_.contentType;
    outgoingHead_ += "\r\nContent-Length: ";
    outgoingHead_ += std::to_string(text.size());
  }
  if (!outgoing_.etag.empty()) outgoingHead_ += "\r\nETag: " + outgoing_.etag;
  if (outgoing_.retryAfterSeconds > 0) outgoingHead_ += "\r\nRetry-After: " + std::to_string(outgoing_.retryAfterSeconds);
  if (closeAfterSend_) outgoingHead_ += "\r\nConnection: close";
  outgoingHead_ += "\r\n\r\n";

  std::string method = parser_ && parser_->is_header_done() ? std::string(parser_->get().method_string()) : "-";
  // A refusal sent before the head was complete has no start time and is logged as 0 ms. The reset
  // below keeps a later refusal on the same connection from using an old start.
  double ms = requestStart_.time_since_epoch().count() == 0
                  ? 0.0
                  : std::chrono::duration<double, std::milli>(Clock::now() - requestStart_).count();
  // Logged before the write, so the line tells what was answered, not what reached the client.
  context_.log.Request(peerAddress_, method, path_, outgoing_.status, text.size(), ms);
  context_.metrics.Record(route_, outgoing_.status, ms / 1000.0);
  requestStart_ = {};

  std::array<net::const_buffer, 2> buffers{net::buffer(outgoingHead_),
                                           bodyless ? net::const_buffer() : net::buffer(text)};
  SetDeadline(TransferDeadline(Clock::now(), outgoingHead_.size() + text.size()));
  net::async_write(socket_, buffers,
                   [self = shared_from_this()](beast::error_code ec, std::size_t bytes) { self->OnSent(ec, bytes); });
}

void HttpConnection::OnSent(beast::error_code ec, std::size_t) {
  outgoing_ = {};
  if (ec) return Close();
  if (closeAfterSend_) return Linger();
  // Shrinking returns the memory too, so an idle connection does not hold on to the space of a
  // large body.
  body_.clear();
  body_.shrink_to_fit();
  ReadHead();
}

void HttpConnection::Linger() {
  phase_ = Phase::Closing;
  beast::error_code ignored;
  // Closing only the sending side marks the end of the answer for the client while its remaining
  // bytes can still be read.
  socket_.shutdown(net::ip::tcp::socket::shutdown_send, ignored);
  if (!scratch_) scratch_ = std::make_unique<char[]>(kScratchBytes);
  bodyReceived_ = 0;
  SetDeadline(Clock::now() + kLingerTime);
  // Passes itself on as the handler of each further read, keeping the connection alive. It ends
  // when the client closes, when the byte limit is passed, or when the deadline closes the socket
  // and the read fails.
  struct Drain {
    std::shared_ptr<HttpConnection> self;
    void operator()(beast::error_code ec, std::size_t bytes) {
      self->bodyReceived_ += bytes;
      if (ec || self->bodyReceived_ > kLingerBytes) return self->Close();
      self->socket_.async_read_some(net::buffer(self->scratch_.get(), kScratchBytes), std::move(*this));
    }
  };
  socket_.async_read_some(net::buffer(scratch_.get(), kScratchBytes), Drain{shared_from_this()});
}

// May run more than once: closing makes pending operations fail, and their handlers can call it
// again, so errors are ignored. The object itself goes when the last handler releases it.
void HttpConnection::Close() {
  phase_ = Phase::Closing;
  beast::error_code ignored;
  socket_.shutdown(net::ip::tcp::socket::shutdown_both, ignored);
  socket_.close(ignored);
  SetDeadline(Clock::time_point::max());
}

// Relaxed order is enough because the number stands alone and publishes no other data.
void HttpConnection::SetDeadline(Clock::time_point deadline) {
  deadline_.store(deadline.time_since_epoch().count(), std::memory_order_relaxed);
}

// The first comparison is cheap and can be made from any thread. If `now` is 105 and the deadline
// 100, the check is repeated on the executor; a deadline moved to 130 by then leaves the
// connection open.
void HttpConnection::CloseIfLate(Clock::time_point now) {
  if (now.time_since_epoch().count() <= deadline_.load(std::memory_order_relaxed)) return;
  net::dispatch(socket_.get_executor(), [self = shared_from_this(), now] {
    // The deadline may have moved on since the sweep looked at it.
    if (now.time_since_epoch().count() > self->deadline_.load(std::memory_order_relaxed)) self->Close();
  });
}

ServiceRequest HttpConnection::MakeServiceRequest() const {
  const auto& head = parser_->get();
  ServiceRequest request;
  request.clientAddress = peerAddress_;
  // The header counts only when the option is on, since a client can write anything into it. The
  // access log and the connection limits use the peer address either way.
  if (context_.options.trustForwardedFor) {
    std::string forwarded = LastForwardedAddress(head["X-Forwarded-For"]);
    if (!forwarded.empty()) request.clientAddress = std::move(forwarded);
  }
  request.authorization = std::string(head[http::field::authorization]);
  request.ifNoneMatch = std::string(head[http::field::if_none_match]);
  request.body = body_;
  return request;
}

HttpConnection::Clock::time_point HttpConnection::TransferDeadline(Clock::time_point start, std::size_t bytes) const {
  // At the minimum rate, `bytes` take this long; the grace covers a slow start.
  auto allowance = std::chrono::milliseconds(bytes * 1000 / std::max<std::size_t>(context_.options.minBytesPerSecond, 1));
  return start + context_.options.transferGrace + allowance;
}

}  // namespace beatpath::server
