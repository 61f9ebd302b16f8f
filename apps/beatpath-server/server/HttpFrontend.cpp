#include "apps/beatpath-server/server/HttpFrontend.h"

#include <sys/socket.h>

#include <chrono>
#include <thread>

#include <httplib.h>

namespace beatpath::server {
namespace {

constexpr int kListenBacklog = 1024;
constexpr std::size_t kKeepAliveRequests = 1000;
constexpr std::size_t kSendChunk = 64 * 1024;

thread_local std::chrono::steady_clock::time_point requestStart;

std::string ClientAddress(const httplib::Request& req, bool trustForwardedFor) {
  if (trustForwardedFor && req.has_header("X-Forwarded-For")) {
    // The proxy in front of us appends the address it saw last.
    std::string chain = req.get_header_value("X-Forwarded-For");
    auto comma = chain.rfind(',');
    std::string last = comma == std::string::npos ? chain : chain.substr(comma + 1);
    auto begin = last.find_first_not_of(' ');
    auto end = last.find_last_not_of(' ');
    if (begin != std::string::npos) return last.substr(begin, end - begin + 1);
  }
  return req.remote_addr;
}

void Send(const ServiceResponse& answer, httplib::Response& res) {
  res.status = answer.status;
  if (answer.retryAfterSeconds > 0) res.set_header("Retry-After", std::to_string(answer.retryAfterSeconds));
  // An empty provider would go out without a Content-Length, so empty
  // answers are plain content.
  if (answer.sharedBody && !answer.sharedBody->empty()) {
    // Cached levels are sent straight from the shared copy, without copying.
    auto body = answer.sharedBody;
    res.set_content_provider(body->size(), answer.contentType,
                             [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                               std::size_t n = std::min(length, kSendChunk);
                               return sink.write(body->data() + offset, n);
                             });
  } else {
    res.set_content(answer.Text(), answer.contentType);
  }
}

}  // namespace

class HttpFrontend::Server : public httplib::Server {
 public:
  // The library listens with a tiny backlog; widen it so bursts of new
  // connections are queued instead of refused.
  void WidenBacklog() {
    socket_t fd = svr_sock_;
    if (fd != INVALID_SOCKET) ::listen(fd, kListenBacklog);
  }
};

HttpFrontend::HttpFrontend(LevelService& service, AccessLog& log, FrontendOptions options)
    : server_(std::make_unique<Server>()) {
  Server& svr = *server_;
  std::size_t threads = options.threads;
  svr.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  svr.set_payload_max_length(options.maxBodyBytes);
  svr.set_keep_alive_max_count(kKeepAliveRequests);
  svr.set_keep_alive_timeout(5);
  svr.set_read_timeout(10);
  svr.set_write_timeout(10);
  svr.set_tcp_nodelay(true);

  svr.set_pre_routing_handler([options](const httplib::Request& req, httplib::Response& res) {
    requestStart = std::chrono::steady_clock::now();
    std::size_t bytes = 0;
    for (const auto& [name, value] : req.headers) bytes += name.size() + value.size() + 4;
    if (req.headers.size() > options.maxHeaderCount || bytes > options.maxHeaderBytes) {
      res.status = 431;
      res.set_content("Error: request headers too large", "text/plain; charset=utf-8");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  bool trust = options.trustForwardedFor;
  auto request = [trust](const httplib::Request& req) {
    ServiceRequest r;
    r.clientAddress = ClientAddress(req, trust);
    r.authorization = req.get_header_value("Authorization");
    r.body = req.body;
    return r;
  };
  LevelService* s = &service;
  svr.Post("/Kestrun/login", [s, request](const httplib::Request& req, httplib::Response& res) {
    Send(s->Guarded("login", [&] { return s->Login(request(req)); }), res);
  });
  svr.Post("/Kestrun/upload", [s, request](const httplib::Request& req, httplib::Response& res) {
    Send(s->Guarded("upload", [&] { return s->Upload(request(req)); }), res);
  });
  svr.Get(R"(/Kestrun/download/([^/]*))", [s, request](const httplib::Request& req, httplib::Response& res) {
    std::string id = req.matches.size() > 1 ? std::string(req.matches[1]) : std::string();
    Send(s->Guarded("download", [&] { return s->Download(request(req), id); }), res);
  });
  svr.Get("/Kestrun/recent", [s, request](const httplib::Request& req, httplib::Response& res) {
    Send(s->Guarded("recent list", [&] { return s->Recent(request(req)); }), res);
  });

  std::size_t maxBody = options.maxBodyBytes;
  svr.set_error_handler(httplib::Server::HandlerWithResponse([maxBody](const httplib::Request&,
                                                                         httplib::Response& res) {
    // Answers of our own handlers already carry their message.
    if (!res.body.empty() || res.content_length_ > 0) return httplib::Server::HandlerResponse::Unhandled;
    if (res.status == 413) {
      // The client shows the body of a 400 to the player; a 413 it would not.
      res.status = 400;
      res.set_content("This level is too large to upload (at most " + std::to_string(maxBody / 1024) +
                          " KiB).",
                      "text/plain; charset=utf-8");
    } else if (res.status == 404) {
      res.set_content("Error: no such endpoint", "text/plain; charset=utf-8");
    } else {
      res.set_content("Error: bad request", "text/plain; charset=utf-8");
    }
    return httplib::Server::HandlerResponse::Handled;
  }));
  svr.set_exception_handler([&log](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
    std::string what = "unknown";
    try {
      if (ep) std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    log.Note("fault while answering a request: " + what);
    res.status = 500;
    res.set_content("Server error: the level server could not do this. Please try again later.",
                    "text/plain; charset=utf-8");
  });
  svr.set_logger([&log, trust](const httplib::Request& req, const httplib::Response& res) {
    double ms = 0;
    if (requestStart.time_since_epoch().count() != 0) {
      ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - requestStart).count();
      requestStart = {};
    }
    std::size_t bytes = res.content_length_ ? res.content_length_ : res.body.size();
    log.Request(ClientAddress(req, trust), req.method, req.path, res.status, bytes, ms);
  });
}

HttpFrontend::~HttpFrontend() = default;

bool HttpFrontend::Bind(const std::string& address, int port, std::string& error) {
  if (port == 0) {
    port_ = server_->bind_to_any_port(address);
    if (port_ < 0) {
      error = "cannot listen on " + address;
      return false;
    }
  } else if (server_->bind_to_port(address, port)) {
    port_ = port;
  } else {
    error = "cannot listen on " + address + ":" + std::to_string(port) + " (in use, or not an address of this machine)";
    return false;
  }
  server_->WidenBacklog();
  return true;
}

bool HttpFrontend::Run() {
  running_ = true;
  if (stopRequested_) {
    running_ = false;
    return true;
  }
  bool ok = server_->listen_after_bind();
  running_ = false;
  return ok;
}

void HttpFrontend::Stop() {
  stopRequested_ = true;
  // The library ignores a stop that comes before its accept loop runs, so
  // wait for the loop when Run has begun.
  while (running_ && !server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  server_->stop();
}

}  // namespace beatpath::server
