#pragma once
// What the server accepts in a request's head beyond what the parser itself
// refuses. The rules close the gaps through which a proxy in front and this
// server could frame the same bytes differently (request smuggling): one
// Content-Length of plain digits, Transfer-Encoding only as "chunked" and
// never beside a Content-Length, no control characters in values.

#include <string>

#include <boost/beast/http/message.hpp>

namespace beatpath::server {

struct RequestRefusal {
  int status = 0;  // 0: the request is acceptable
  std::string message;
};

RequestRefusal CheckRequestHead(const boost::beast::http::request_header<>& head, std::size_t maxHeaderCount);

}  // namespace beatpath::server
