/*
 * Writes timestamped lines to standard output or to a file. Request and Note build the whole line
 * first, then write and flush it under the mutex, so lines from different threads do not mix.
 */
#include "apps/beatpath-server/server/AccessLog.h"

#include <ctime>

namespace beatpath::server {
namespace {

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return buffer;
}

}  // namespace

AccessLog::AccessLog(const std::string& path) {
  if (path == "-") {
    file_ = stdout;
  } else {
    // A failed open leaves `file_` null, which Ok reports and which the writers and the destructor
    // test for.
    file_ = std::fopen(path.c_str(), "a");
    owned_ = true;
  }
}

AccessLog::~AccessLog() {
  if (owned_ && file_) std::fclose(file_);
}

std::string AccessLog::Printable(std::string_view text, std::size_t limit) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text.substr(0, limit)) {
    // The percent sign is escaped too, so escapes stay unambiguous: a space gives %20, while a
    // literal %20 gives %2520.
    if (c <= 0x20 || c >= 0x7F || c == '%') {
      out += '%';
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  // The limit counts input bytes; escaping can make the result three times as long.
  if (text.size() > limit) out += "...";
  return out;
}

void AccessLog::Request(std::string_view address, std::string_view method, std::string_view path, int status,
                        std::size_t bytes, double milliseconds) {
  if (!file_) return;
  std::string line = Timestamp();
  line += ' ';
  line += Printable(address, 64);
  line += ' ';
  line += Printable(method, 16);
  line += ' ';
  line += Printable(path);
  char tail[64];
  std::snprintf(tail, sizeof tail, " %d %zu %.2fms\n", status, bytes, milliseconds);
  line += tail;
  std::lock_guard lock(mutex_);
  std::fputs(line.c_str(), file_);
  std::fflush(file_);
}

void AccessLog::Note(std::string_view text) {
  if (!file_) return;
  std::string line = Timestamp() + " beatpath-server: " + std::string(text) + "\n";
  std::lock_guard lock(mutex_);
  std::fputs(line.c_str(), file_);
  std::fflush(file_);
}

}  // namespace beatpath::server
