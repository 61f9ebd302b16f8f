#pragma once
// A level-server client that behaves like the game's: it starts with a
// one-letter placeholder token, sends "Authorization" and "Version" on every
// request, and on "Error: invalid token" logs in once and repeats once.

#include <string>
#include <vector>

#include <httplib.h>

namespace beatpath::server::testing {

struct ClientAnswer {
  int status = 0;  // 0 = connection error
  std::string body;
};

class GameClient {
 public:
  GameClient(std::string host, int port, std::string credential)
      : http_(host, port), credential_(std::move(credential)) {
    http_.set_connection_timeout(5);
    http_.set_read_timeout(30);
  }

  std::string token = "x";
  int logins = 0;
  std::vector<std::string> sent;  // "POST /Kestrun/upload" etc., in order

  ClientAnswer Upload(const std::string& json) { return Attempt("POST", "/Kestrun/upload", json, true); }
  ClientAnswer Download(const std::string& id) { return Attempt("GET", "/Kestrun/download/" + id, "", true); }
  ClientAnswer Recent() { return Attempt("GET", "/Kestrun/recent", "", true); }

  void Login() {
    ++logins;
    sent.push_back("POST /Kestrun/login");
    httplib::Headers headers = {{"Version", "1.2.1"}};
    auto r = http_.Post("/Kestrun/login", headers, credential_, "application/x-www-form-urlencoded");
    if (r && r->status < 400) token = r->body;
  }

 private:
  ClientAnswer Attempt(const char* method, const std::string& path, const std::string& body, bool shouldRetry) {
    sent.push_back(std::string(method) + " " + path);
    httplib::Headers headers = {{"Authorization", token}, {"Version", "1.2.1"}};
    httplib::Result r = std::string(method) == "POST" ? http_.Post(path.c_str(), headers, body, "application/json")
                                                      : http_.Get(path.c_str(), headers);
    if (!r) return {};
    if (r->status >= 400 && shouldRetry && r->body == "Error: invalid token") {
      Login();
      return Attempt(method, path, body, false);
    }
    return {r->status, r->body};
  }

  httplib::Client http_;
  std::string credential_;
};

}  // namespace beatpath::server::testing
