#pragma once
// Helpers shared by the level server's tests: a throwaway database (a temp
// SQLite file, or a fresh PostgreSQL database when the test script provides
// a cluster), level JSON builders, and an in-process server on a loopback
// port driven through a real HTTP client.

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include <httplib.h>
#include <libpq-fe.h>

#include "apps/beatpath-server/server/AccessLog.h"
#include "apps/beatpath-server/server/HttpFrontend.h"
#include "apps/beatpath-server/server/LevelService.h"
#include "apps/beatpath-server/server/LevelStore.h"
#include "apps/beatpath-server/server/LevelValidator.h"
#include "apps/beatpath-server/server/TokenSigner.h"

namespace beatpath::server::testing {

// Quotes text as a JSON string byte for byte, without repairing broken UTF-8,
// so that tests can send the server exactly the bytes a hostile client would.
inline void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

// A fresh, empty place for levels. With BEATPATH_TEST_POSTGRES_BASE set
// (e.g. "postgresql://postgres@127.0.0.1:5433/") each one is a new database
// on that cluster; otherwise an SQLite file in a new temp directory.
class TestDatabase {
 public:
  TestDatabase() {
    static std::atomic<int> counter{0};
    int n = counter.fetch_add(1);
    directory_ = std::filesystem::temp_directory_path() /
                 ("bp-server-test-" + std::to_string(::getpid()) + "-" + std::to_string(n));
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    if (const char* base = std::getenv("BEATPATH_TEST_POSTGRES_BASE"); base && *base) {
      std::string name = "bp_test_" + std::to_string(::getpid()) + "_" + std::to_string(n);
      Admin(std::string(base) + "postgres", "CREATE DATABASE " + name);
      base_ = base;
      postgresName_ = name;
      location_ = std::string(base) + name;
    } else {
      location_ = (directory_ / "levels.sqlite").string();
    }
  }
  ~TestDatabase() {
    if (!postgresName_.empty()) Admin(base_ + "postgres", "DROP DATABASE IF EXISTS " + postgresName_ + " WITH (FORCE)");
    std::error_code ec;
    std::filesystem::remove_all(directory_, ec);
  }
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  const std::string& Location() const { return location_; }
  const std::filesystem::path& Directory() const { return directory_; }
  bool IsPostgres() const { return !postgresName_.empty(); }

 private:
  static void Admin(const std::string& url, const std::string& sql) {
    PGconn* c = PQconnectdb(url.c_str());
    if (PQstatus(c) == CONNECTION_OK) PQclear(PQexec(c, sql.c_str()));
    PQfinish(c);
  }
  std::filesystem::path directory_;
  std::string location_;
  std::string base_;
  std::string postgresName_;
};

// Level JSON as the game writes it, with `objects` object rows.
inline std::string LevelJson(const std::string& name = "Test", const std::string& author = "Me",
                             int difficulty = 1, int objects = 1) {
  std::string rows;
  for (int i = 0; i < objects; ++i) {
    if (i) rows += ',';
    rows += std::to_string(i % 32) + "," + std::to_string(10 + (i * 7) % 1980) + "," + std::to_string(i % 30) +
            "," + std::to_string(i % 9 - 4) + "," + std::to_string((i * 5) % 360);
  }
  std::string inner = "{\"songId\":2,\"songStartTime\":1500,\"floorId\":0,\"backgroundId\":1,"
                      "\"startingColor\":[27,52,90],\"levelData\":[" +
                      rows + "],\"pathData\":[0,0,0,0,0,0,2000,0],\"cameraData\":[]}";
  std::string text = "{\"name\":";
  AppendJsonString(text, name);
  text += ",\"author\":";
  AppendJsonString(text, author);
  text += ",\"difficulty\":" + std::to_string(difficulty) + ",\"data\":";
  AppendJsonString(text, inner);
  text += '}';
  return text;
}

// Level JSON with its inner data replaced by `inner` (for malformed cases).
inline std::string LevelJsonWithData(const std::string& inner, const std::string& name = "Test") {
  std::string text = "{\"name\":";
  AppendJsonString(text, name);
  text += ",\"author\":\"Me\",\"difficulty\":1,\"data\":";
  AppendJsonString(text, inner);
  text += '}';
  return text;
}

// The example text of the level format: a level named Test by Me.
inline const std::string kExampleLevel =
    R"({"name":"Test","author":"Me","difficulty":1,"data":"{\"songId\":2,\"songStartTime\":1500,\"floorId\":0,\"backgroundId\":1,\"startingColor\":[27,52,90],\"levelData\":[1,10,0,0,0],\"pathData\":[0,0,0,0,0,0,2000,0],\"cameraData\":[]}"})";

inline constexpr const char* kTestCredential = "qwer";
inline constexpr const char* kTestSecret = "a test secret of more than sixteen bytes";

// A whole server (store, service, HTTP front end) on a free loopback port,
// served by a background thread. The token clock can be moved forward.
class RunningServer {
 public:
  explicit RunningServer(const std::string& database, LevelServiceOptions options = DefaultOptions(),
                         FrontendOptions front = {}, long tokenLifetime = 3600)
      : store_(OpenLevelStore(database, 16)),
        tokens_(kTestSecret, tokenLifetime, [this] { return TokenSigner::SystemSeconds() + clockOffset_.load(); }),
        log_(LogPath()),
        service_(options, *store_, tokens_),
        front_(service_, log_, front) {
    std::string error;
    if (!front_.Bind("127.0.0.1", 0, error)) throw std::runtime_error(error);
    thread_ = std::thread([this] { front_.Run(); });
  }
  ~RunningServer() {
    front_.Stop();
    thread_.join();
  }

  static LevelServiceOptions DefaultOptions() {
    LevelServiceOptions o;
    o.credential = kTestCredential;
    o.loginsPerMinute = 6000;
    o.loginBurst = 1000;
    o.uploadsPerMinute = 60000;
    o.uploadBurst = 10000;
    return o;
  }

  int Port() const { return front_.Port(); }
  httplib::Client Client() const {
    httplib::Client c("127.0.0.1", Port());
    c.set_connection_timeout(5);
    c.set_read_timeout(20);
    return c;
  }
  void AdvanceClock(long seconds) { clockOffset_ += seconds; }
  const TokenSigner& Tokens() const { return tokens_; }
  static std::string LogPath() {
    return (std::filesystem::temp_directory_path() / ("bp-server-test-access-" + std::to_string(::getpid()) + ".log"))
        .string();
  }

 private:
  std::atomic<long> clockOffset_{0};
  std::unique_ptr<LevelStore> store_;
  TokenSigner tokens_;
  AccessLog log_;
  LevelService service_;
  HttpFrontend front_;
  std::thread thread_;
};

}  // namespace beatpath::server::testing
