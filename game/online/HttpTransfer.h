// One HTTP exchange run off the game thread. The blocking call runs on a
// worker thread; the game thread only polls done() (a routine waits on it)
// and takes the answer. Dropping the transfer before it is done abandons it:
// the socket is shut, the answer is thrown away, and the worker releases what
// is left on its own.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace beatpath {

// How an exchange ended, as the callers read it.
enum class HttpOutcome {
  Succeeded,            // a response with status below 400
  ConnectionError,      // no response: unreachable, connection broken, timed out
  ProtocolError,        // a response with status 400 or above
  DataProcessingError,  // a response arrived but could not be read
  Oversized,            // the answer was longer than the limit and was refused
};

struct HttpRequest {
  std::string method = "GET";  // "GET" or "POST"
  std::string url;             // scheme://host[:port]/path
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string contentType;  // sent with a POST body

  // Sets (or replaces) a header.
  void SetHeader(const std::string& name, const std::string& value);
  const std::string* Header(const std::string& name) const;
};

struct HttpAnswer {
  HttpOutcome outcome = HttpOutcome::ConnectionError;
  int status = 0;    // 0 when no response was read
  std::string body;  // the whole body as received (empty without a response)
};

// Limits of every exchange; the defaults are what the game uses.
struct HttpLimits {
  std::chrono::milliseconds connectTimeout{10000};
  std::chrono::milliseconds readTimeout{30000};  // per read and per write
  std::chrono::milliseconds totalTimeout{60000};  // the whole exchange, a trickling server included
  size_t maxAnswerBytes = 4u << 20;  // twice what the server takes in an upload
  int maxConcurrent = 32;  // exchanges under way at once; more fail as connection errors

  static HttpLimits& Current();  // what new transfers use
};

class HttpTransfer {
 public:
  // Starts the exchange at once on a worker thread.
  static std::unique_ptr<HttpTransfer> Start(HttpRequest request);
  ~HttpTransfer();  // abandons the exchange when it is still under way
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  // True once the answer is there (or the total time-out has passed).
  bool done() const;
  // The answer; valid once done().
  HttpAnswer Take();

  // Exchanges whose worker has not finished yet (abandoned ones included).
  static int UnderWay();

  struct Shared;

 private:
  explicit HttpTransfer(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  std::shared_ptr<Shared> shared_;
};

}  // namespace beatpath
