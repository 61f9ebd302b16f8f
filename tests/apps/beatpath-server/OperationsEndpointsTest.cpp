// What load balancers and monitoring see: /healthz, /metrics, and the ETag
// that lets a cache answer a download again without the body.

#include <map>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "GameClient.h"
#include "ServerTestSupport.h"

using namespace beatpath::server;
using namespace beatpath::server::testing;

namespace {

// Each test has its own database and its own server on it. server_ is declared after database_, so
// it is destroyed first and the server is gone before the database it uses.
class ServerOperations : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }
  // The new server is built before the assignment drops the old one. A test that restarts must
  // therefore reset server_ first, or two servers would briefly share the database.
  void Start() { server_ = std::make_unique<RunningServer>(database_.Location()); }
  // Logs in through a client of its own. That login reaches the server and is counted, so the
  // metrics test has to expect it.
  std::string Token() {
    GameClient c("127.0.0.1", server_->Port(), kTestCredential);
    c.Login();
    return c.token;
  }
  // The metric lines of a scrape, by name with labels.
  std::map<std::string, std::string> Scrape() {
    auto http = server_->Client();
    auto r = http.Get("/metrics");
    EXPECT_TRUE(r);
    std::map<std::string, std::string> values;
    // EXPECT_TRUE does not end the function, so a failed request has to leave here before r is
    // dereferenced.
    if (!r) return values;
    EXPECT_EQ(r->status, 200);
    EXPECT_NE(r->get_header_value("Content-Type").find("text/plain; version=0.0.4"), std::string::npos);
    std::istringstream lines(r->body);
    std::string line;
    while (std::getline(lines, line)) {
      // Lines starting with # are comments in the metrics text format and carry no value.
      if (line.empty() || line[0] == '#') continue;
      // The value follows the last space, so labels stay part of the key: "beatpath_uploads_total
      // 2" gives the key beatpath_uploads_total and the value "2".
      auto space = line.rfind(' ');
      values[line.substr(0, space)] = line.substr(space + 1);
    }
    return values;
  }

  TestDatabase database_;
  std::unique_ptr<RunningServer> server_;
};

}  // namespace

TEST_F(ServerOperations, DownloadsCarryAStrongEtagAndAMatchGets304WithoutTheBody) {
  GameClient client("127.0.0.1", server_->Port(), kTestCredential);
  // The client starts with a placeholder token and logs in during this upload, so client.token is
  // usable when auth copies it below.
  ASSERT_EQ(client.Upload(kExampleLevel).body, "1");
  ASSERT_EQ(client.Upload(LevelJson("Other")).body, "2");
  auto http = server_->Client();
  httplib::Headers auth = {{"Authorization", client.token}};
  auto first = http.Get("/Kestrun/download/1", auth);
  ASSERT_TRUE(first);
  std::string etag = first->get_header_value("ETag");
  // The whole header has to match: a quote, 32 hex digits, a quote. A weak tag, with W/ in front,
  // would fail.
  EXPECT_TRUE(std::regex_match(etag, std::regex("\"[0-9a-f]{32}\""))) << etag;
  auto other = http.Get("/Kestrun/download/2", auth);
  EXPECT_NE(other->get_header_value("ETag"), etag);

  // The same tag from a server that has to read the level from the database.
  server_.reset();
  // database_ outlives the restart, so level 1 is still there. The token issued before it must
  // still be accepted too, or the cases below would all get 401.
  Start();
  auto fresh = server_->Client();
  // If-None-Match compares weakly, so W/ makes no difference. One matching tag in a list is
  // enough, and * matches whatever exists. The last case cuts the first and last character,
  // leaving 32 digits without quotes.
  const struct {
    std::string ifNoneMatch;
    int status;
  } cases[] = {
      {etag, 304},
      {"W/" + etag, 304},
      {"\"0000\", " + etag, 304},
      {"*", 304},
      {"\"0000\"", 200},
      {etag.substr(1, etag.size() - 2), 200},  // unquoted: not the same tag
  };
  for (const auto& c : cases) {
    httplib::Headers headers = {{"Authorization", client.token}, {"If-None-Match", c.ifNoneMatch}};
    auto r = fresh.Get("/Kestrun/download/1", headers);
    ASSERT_TRUE(r) << c.ifNoneMatch;
    EXPECT_EQ(r->status, c.status) << c.ifNoneMatch;
    // The tag is expected on the 304 as well as on the 200, and it must equal the one computed
    // before the restart.
    EXPECT_EQ(r->get_header_value("ETag"), etag) << c.ifNoneMatch;
    EXPECT_EQ(r->body, c.status == 200 ? kExampleLevel : "") << c.ifNoneMatch;
  }
  // A tag never turns a refused token into a 304.
  httplib::Headers forged = {{"Authorization", "x"}, {"If-None-Match", "*"}};
  // On its own, * would match the stored level, so a 401 shows that the token decides first.
  EXPECT_EQ(fresh.Get("/Kestrun/download/1", forged)->status, 401);
}

TEST_F(ServerOperations, HealthzAnswersWhileTheDatabaseDoes) {
  auto http = server_->Client();
  auto r = http.Get("/healthz");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body, "ok");
  EXPECT_EQ(http.Post("/healthz", "", "text/plain")->status, 405);
}

// Every request below is mirrored in the expected table, including the login inside Token().
// Adding or dropping one means changing its status count, and for uploads and downloads the
// duration count too.
TEST_F(ServerOperations, MetricsCountAKnownSequenceOfRequestsExactly) {
  auto http = server_->Client();
  std::string token = Token();  // login 200
  httplib::Headers auth = {{"Authorization", token}};
  httplib::Headers bad = {{"Authorization", "x"}};
  // A refused upload still counts as a request and in the duration histogram, but not in
  // beatpath_uploads_total. The four uploads here (401, 200, 200, 400) give a duration count of 4
  // and an uploads total of 2.
  EXPECT_EQ(http.Post("/Kestrun/upload", bad, kExampleLevel, "application/json")->status, 401);
  EXPECT_EQ(http.Post("/Kestrun/upload", auth, kExampleLevel, "application/json")->status, 200);
  EXPECT_EQ(http.Post("/Kestrun/upload", auth, LevelJson("Two"), "application/json")->status, 200);
  EXPECT_EQ(http.Post("/Kestrun/upload", auth, "not json", "application/json")->status, 400);
  auto one = http.Get("/Kestrun/download/1", auth);
  EXPECT_EQ(one->status, 200);
  httplib::Headers cached = {{"Authorization", token}, {"If-None-Match", one->get_header_value("ETag")}};
  EXPECT_EQ(http.Get("/Kestrun/download/1", cached)->status, 304);
  EXPECT_EQ(http.Get("/Kestrun/download/9", auth)->status, 400);
  EXPECT_EQ(http.Get("/Kestrun/recent", auth)->status, 200);
  EXPECT_EQ(http.Get("/Kestrun/recent", auth)->status, 200);
  // An unknown path is counted under the endpoint "other", not under its own name.
  EXPECT_EQ(http.Get("/nothing")->status, 404);
  EXPECT_EQ(http.Get("/healthz")->status, 200);

  const std::map<std::string, std::string> expected = {
      {R"(beatpath_requests_total{endpoint="login",status="200"})", "1"},
      {R"(beatpath_requests_total{endpoint="upload",status="200"})", "2"},
      {R"(beatpath_requests_total{endpoint="upload",status="400"})", "1"},
      {R"(beatpath_requests_total{endpoint="upload",status="401"})", "1"},
      {R"(beatpath_requests_total{endpoint="download",status="200"})", "1"},
      {R"(beatpath_requests_total{endpoint="download",status="304"})", "1"},
      {R"(beatpath_requests_total{endpoint="download",status="400"})", "1"},
      {R"(beatpath_requests_total{endpoint="recent",status="200"})", "2"},
      {R"(beatpath_requests_total{endpoint="other",status="404"})", "1"},
      {R"(beatpath_requests_total{endpoint="healthz",status="200"})", "1"},
      {R"(beatpath_request_duration_seconds_count{endpoint="upload"})", "4"},
      {R"(beatpath_request_duration_seconds_bucket{endpoint="upload",le="+Inf"})", "4"},
      {R"(beatpath_request_duration_seconds_count{endpoint="download"})", "3"},
      {"beatpath_uploads_total", "2"},
      {"beatpath_database_errors_total", "0"},
  };
  // The expected table has no "metrics" entry, because a scrape does not yet count itself.
  std::map<std::string, std::string> first = Scrape();
  std::map<std::string, std::string> requests;
  // Collects all request counters, so that those left over after the expected ones are erased show
  // up as an error.
  for (const auto& [name, value] : first)
    if (name.rfind("beatpath_requests_total", 0) == 0) requests[name] = value;
  for (const auto& [name, value] : expected) {
    EXPECT_EQ(first[name], value) << name;
    requests.erase(name);
  }
  // The message is evaluated only when the check fails. The map then has an entry, so begin() can
  // be dereferenced.
  EXPECT_TRUE(requests.empty()) << requests.size() << " request counts nobody made, first " << requests.begin()->first;
  // Buckets are cumulative and end at the count.
  long previous = 0;
  for (const char* le : {"0.0005", "0.001", "0.0025", "0.005", "0.01", "0.025", "0.05", "0.1", "0.5", "2.5", "+Inf"}) {
    // A missing bucket would yield an empty string, on which stol throws, so the test fails if a
    // bound is renamed or dropped.
    long n = std::stol(first[std::string(R"(beatpath_request_duration_seconds_bucket{endpoint="recent",le=")") + le + "\"}"]);
    EXPECT_GE(n, previous) << le;
    previous = n;
  }
  // previous now holds the +Inf bucket, which contains both requests to recent.
  EXPECT_EQ(previous, 2);
  EXPECT_GE(std::stol(first["beatpath_open_connections"]), 1);  // this scrape's, at least
  // The next scrape counts the first.
  EXPECT_EQ(Scrape()[R"(beatpath_requests_total{endpoint="metrics",status="200"})"], "1");
}
