/*
 * Decides whether a parsed request head may be acted on, returning a status and message to refuse
 * it or status 0 to go on. A bad field value ends the check at once; the counts are judged after
 * the loop.
 */
#include "apps/beatpath-server/server/HttpRequestRules.h"

#include <boost/beast/core/string.hpp>

namespace beatpath::server {
namespace http = boost::beast::http;

namespace {

bool AllDigits(boost::beast::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The cast matters where char is signed: bytes from 0x80 up would be negative and count as control
// characters. Tab is let through.
bool HasControlCharacter(boost::beast::string_view text) {
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if ((c < 0x20 && c != '\t') || c == 0x7F) return true;
  }
  return false;
}

}  // namespace

RequestRefusal CheckRequestHead(const http::request_header<>& head, std::size_t maxHeaderCount) {
  const RequestRefusal bad{400, "Error: bad request"};
  if (head.version() != 11 && head.version() != 10) return {505, "Error: only HTTP/1.1 is spoken here"};
  boost::beast::string_view target = head.target();
  if (target.empty() || target[0] != '/' || HasControlCharacter(target)) return bad;

  std::size_t fields = 0, contentLengths = 0, transferEncodings = 0, hosts = 0;
  for (const auto& field : head) {
    ++fields;
    if (HasControlCharacter(field.value())) return bad;
    switch (field.name()) {
      case http::field::content_length:
        ++contentLengths;
        if (!AllDigits(field.value())) return bad;
        break;
      case http::field::transfer_encoding:
        ++transferEncodings;
        if (!boost::beast::iequals(field.value(), "chunked")) return {501, "Error: only chunked transfer coding is understood"};
        break;
      case http::field::host:
        ++hosts;
        break;
      default:
        break;
    }
  }
  if (fields > maxHeaderCount) return {431, "Error: request headers too large"};
  // Repeats are refused even when their values agree, such as two Content-Length fields of 5.
  if (contentLengths > 1 || transferEncodings > 1 || hosts > 1) return bad;
  // HTTP/1.0 has no chunked coding, so either pairing leaves the body's length in doubt.
  if (transferEncodings && (contentLengths || head.version() == 10)) return bad;
  return {};
}

}  // namespace beatpath::server
