/*
 * Runs each HTTP exchange on a detached thread whose state lives in a Shared, held by both the
 * worker and the game thread's handle, so either side may go first. Start checks the address,
 * claims a place in the count of running exchanges and launches the worker. The worker stores its
 * answer under the mutex and only then raises `finished`, which done() polls and Take relies on.
 * Giving up goes through Abandon, which sets a flag and stops the client if one is in use.
 */
#include "game/online/HttpTransfer.h"

#include <atomic>
#include <mutex>
#include <thread>

#include <httplib.h>

#include "engine/core/App.h"

namespace beatpath {

using Clock = std::chrono::steady_clock;

// Names are compared byte for byte, so a header must be spelled the same way each time to be
// replaced and not added again.
void HttpRequest::SetHeader(const std::string& name, const std::string& value) {
  for (auto& [key, existing] : headers)
    if (key == name) {
      existing = value;
      return;
    }
  headers.emplace_back(name, value);
}

// The pointer leads into `headers`: it is null when the name is absent and may dangle once another
// header is added.
const std::string* HttpRequest::Header(const std::string& name) const {
  for (const auto& [key, value] : headers)
    if (key == name) return &value;
  return nullptr;
}

// Start copies these limits into each transfer, so a change affects later transfers and leaves
// running ones alone.
HttpLimits& HttpLimits::Current() {
  static HttpLimits limits;
  return limits;
}

namespace {

// Raised in Start before the thread exists and lowered once for each raise: by the worker when it
// ends, or by Start when no worker runs.
std::atomic<int> underWay{0};

// "http://host:port/path?q" -> {"http://host:port", "/path?q"}; false when
// the address is not http(s) or has no host.
bool SplitUrl(const std::string& url, std::string& origin, std::string& path) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) return false;
  if (url.compare(0, scheme, "http") != 0 && url.compare(0, scheme, "https") != 0) return false;
  const size_t slash = url.find('/', scheme + 3);
  origin = url.substr(0, slash);
  path = slash == std::string::npos ? "/" : url.substr(slash);
  return origin.size() > scheme + 3;
}

HttpOutcome OutcomeOfError(httplib::Error error) {
  switch (error) {
    case httplib::Error::Compression:
    case httplib::Error::UnsupportedMultipartBoundaryChars:
    case httplib::Error::ExceedRedirectCount:
    case httplib::Error::Unknown:
      return HttpOutcome::DataProcessingError;
    default:
      return HttpOutcome::ConnectionError;  // unreachable, broken, timed out
  }
}

}  // namespace

// `request`, `limits` and `deadline` are set before the worker starts and not changed afterwards,
// so they are read without the lock.
struct HttpTransfer::Shared {
  HttpRequest request;
  HttpLimits limits;
  Clock::time_point deadline;

  std::mutex mutex;                    // guards client and answer
  httplib::Client* client = nullptr;   // while the worker's exchange runs
  HttpAnswer answer;
  std::atomic<bool> finished{false};
  std::atomic<bool> abandoned{false};

  // The flag is raised before the lock is taken. A worker that has not published its client yet
  // sees the flag and never sends; one that has is stopped through the pointer.
  void Abandon() {
    abandoned = true;
    std::lock_guard lock(mutex);
    if (client) client->stop();  // shuts the socket so a blocking read returns
  }

  // On the worker thread.
  void Run() {
    // Runs outside the lock, since it can block for long and takes the same non-recursive mutex
    // itself.
    HttpAnswer result = Exchange();
    {
      std::lock_guard lock(mutex);
      answer = std::move(result);
    }
    // Must come last: once this is true, Take moves the answer out.
    finished = true;
  }

  HttpAnswer Exchange() {
    HttpAnswer result;
    std::string origin, path;
    // An untouched result already means a connection error with status 0.
    if (!SplitUrl(request.url, origin, path)) return result;
    httplib::Client http(origin);
    if (!http.is_valid()) return result;
    // Splits into whole seconds and microseconds: 1500 ms becomes 1 and 500000.
    const auto seconds = [](std::chrono::milliseconds ms) {
      return std::pair<time_t, time_t>(static_cast<time_t>(ms.count() / 1000),
                                       static_cast<time_t>(ms.count() % 1000 * 1000));
    };
    auto [cs, cu] = seconds(limits.connectTimeout);
    auto [rs, ru] = seconds(limits.readTimeout);
    http.set_connection_timeout(cs, cu);
    http.set_read_timeout(rs, ru);
    http.set_write_timeout(rs, ru);
    http.set_keep_alive(false);

    httplib::Request req;
    req.method = request.method;
    req.path = path;
    for (const auto& [name, value] : request.headers) req.headers.emplace(name, value);
    if (request.method == "POST") {
      req.headers.emplace("Content-Type", request.contentType);
      req.body = request.body;
    }
    bool oversized = false;
    std::string body;
    // Refreshed only by body data; after a failure it tells a damaged answer from a server that
    // fell silent.
    Clock::time_point lastHeard = Clock::now();
    // Collects the body here so its size can be checked before each append; returning false ends
    // the exchange. A body of exactly maxAnswerBytes still passes.
    req.content_receiver = [&](const char* data, size_t length, uint64_t, uint64_t) {
      lastHeard = Clock::now();
      if (abandoned) return false;
      if (body.size() + length > limits.maxAnswerBytes) {
        oversized = true;
        return false;
      }
      body.append(data, length);
      return true;
    };
    {
      // Checking the flag and publishing the client under one lock leaves no gap in which Abandon
      // could miss both.
      std::lock_guard lock(mutex);
      if (abandoned) return result;
      client = &http;
    }
    httplib::Response res;
    httplib::Error error = httplib::Error::Success;
    const bool ok = http.send(req, res, error);
    {
      // `http` is a local, so the pointer must be cleared before it is destroyed; the lock also
      // waits for a stop() in progress.
      std::lock_guard lock(mutex);
      client = nullptr;
    }
    if (ok && error == httplib::Error::Success) {
      result.status = res.status;
      result.body = std::move(body);
      result.outcome = res.status < 400 ? HttpOutcome::Succeeded : HttpOutcome::ProtocolError;
    } else if (oversized) {
      // Tested before the status, because refusing the body fails the send although a status may
      // have arrived. The status stays 0.
      result.outcome = HttpOutcome::Oversized;
    } else if (res.status > 0 && Clock::now() - lastHeard < limits.readTimeout) {
      // The status line and headers came, the rest could not be read (cut
      // short, broken framing, an encoding this client cannot decode).
      result.outcome = HttpOutcome::DataProcessingError;
      result.status = res.status;
    } else {
      result.outcome = OutcomeOfError(error);  // no answer, or the server fell silent
    }
    return result;
  }
};

// Always returns a transfer, even when nothing could be sent; it is then finished already and
// holds the default connection error.
std::unique_ptr<HttpTransfer> HttpTransfer::Start(HttpRequest request) {
  auto shared = std::make_shared<Shared>();
  shared->request = std::move(request);
  shared->limits = HttpLimits::Current();
  shared->deadline = Clock::now() + shared->limits.totalTimeout;
  std::string origin, path;
  if (!SplitUrl(shared->request.url, origin, path) || !httplib::Client(origin).is_valid()) {
    bp::Log::Write("Not a server address: '" + shared->request.url + "' (BEATPATH_SERVER wants http://host:port)");
    shared->finished = true;  // a connection error, at once
    return std::unique_ptr<HttpTransfer>(new HttpTransfer(shared));
  }
  // fetch_add returns the count before this request: with a limit of 32, a result of 31 is let
  // through as the 32nd and 32 is refused, giving its place back.
  if (underWay.fetch_add(1) >= shared->limits.maxConcurrent) {
    underWay.fetch_sub(1);
    bp::Log::Write("Too many requests under way; " + shared->request.url + " was not sent");
    shared->finished = true;  // a connection error, at once
    return std::unique_ptr<HttpTransfer>(new HttpTransfer(shared));
  }
  try {
    // The captured shared_ptr keeps the state alive for the worker after the handle is gone.
    std::thread([shared] {
      shared->Run();
      underWay.fetch_sub(1);
    }).detach();
  } catch (const std::system_error& e) {
    underWay.fetch_sub(1);
    bp::Log::Write(std::string("No thread for a request: ") + e.what());
    shared->finished = true;
  }
  return std::unique_ptr<HttpTransfer>(new HttpTransfer(shared));
}

// Does not wait for the worker, so dropping a transfer does not hold the game thread until the
// exchange ends.
HttpTransfer::~HttpTransfer() {
  if (!shared_->finished) shared_->Abandon();
}

bool HttpTransfer::done() const { return shared_->finished || Clock::now() >= shared_->deadline; }

HttpAnswer HttpTransfer::Take() {
  // Reached when the deadline made done() true before the worker finished; any answer arriving
  // later is ignored.
  if (!shared_->finished) {
    // The whole exchange took too long: give up on it as on a lost connection.
    shared_->Abandon();
    return HttpAnswer{};
  }
  std::lock_guard lock(shared_->mutex);
  // Moves the answer out, so Take is meant to be called once.
  return std::move(shared_->answer);
}

int HttpTransfer::UnderWay() { return underWay.load(); }

}  // namespace beatpath
