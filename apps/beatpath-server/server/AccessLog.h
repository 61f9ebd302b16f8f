#pragma once
// One line per request: time, client address, method, path, status, body
// bytes and milliseconds. Headers are never written, so no token or
// credential can reach the log. Thread-safe.

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace beatpath::server {

class AccessLog {
 public:
  // "-" writes to standard output; anything else is a file opened for appending.
  explicit AccessLog(const std::string& path);
  ~AccessLog();
  AccessLog(const AccessLog&) = delete;
  AccessLog& operator=(const AccessLog&) = delete;

  bool Ok() const { return file_ != nullptr; }

  void Request(std::string_view address, std::string_view method, std::string_view path, int status,
               std::size_t bytes, double milliseconds);

  // Operator diagnostics (start, stop, faults), marked so they stand out.
  void Note(std::string_view text);

  // Makes `text` safe for one log line: control characters, spaces and
  // non-ASCII bytes become %XX, and long text is cut.
  static std::string Printable(std::string_view text, std::size_t limit = 200);

 private:
  std::FILE* file_ = nullptr;
  bool owned_ = false;
  std::mutex mutex_;
};

}  // namespace beatpath::server
