// The level server over real HTTP on a loopback port, in-process. Runs
// against SQLite, and again against PostgreSQL from run_with_postgres.sh.

#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "GameClient.h"
#include "ServerTestSupport.h"

using namespace beatpath::server;
using namespace beatpath::server::testing;

namespace {

// SetUp starts a server with default options for each test. Tests that need other options reset
// server_ and call Start again on the same database.
class ServerHttp : public ::testing::Test {
 protected:
  void Start(LevelServiceOptions options = RunningServer::DefaultOptions(), FrontendOptions front = {}) {
    server_ = std::make_unique<RunningServer>(database_.Location(), options, front);
  }
  void SetUp() override { Start(); }
  // The log can only be removed once the server has closed it, so the server goes first. The
  // error_code overload keeps a missing file from throwing.
  void TearDown() override {
    server_.reset();
    std::error_code ec;
    std::filesystem::remove(RunningServer::LogPath(), ec);
  }
  GameClient NewClient() { return GameClient("127.0.0.1", server_->Port(), kTestCredential); }

  // Uses up one login per call and returns the token alone, for tests that build their own
  // requests instead of using GameClient.
  std::string LoggedInToken() {
    GameClient c = NewClient();
    c.Login();
    return c.token;
  }

  TestDatabase database_;
  std::unique_ptr<RunningServer> server_;
};

}  // namespace

// Follows the client's way to a token: the placeholder is refused, the client logs in by itself
// and repeats the upload. The player sees only the final 200.
TEST_F(ServerHttp, FirstUploadRenewsThePlaceholderTokenAndIsStored) {
  GameClient client = NewClient();
  ClientAnswer upload = client.Upload(kExampleLevel);
  EXPECT_EQ(upload.status, 200);
  EXPECT_EQ(upload.body, "1");
  EXPECT_EQ(client.logins, 1);
  // The refused first attempt must not have stored anything: the repeated upload gets ID 1 and the
  // next one ID 2.
  EXPECT_EQ(client.sent, (std::vector<std::string>{"POST /Kestrun/upload", "POST /Kestrun/login",
                                                    "POST /Kestrun/upload"}));
  EXPECT_NE(client.token, "x");

  // The renewed token carries the next requests; no further login.
  ClientAnswer second = client.Upload(LevelJson("Second", "Me", 2));
  EXPECT_EQ(second.status, 200);
  EXPECT_EQ(second.body, "2");
  ClientAnswer download = client.Download("1");
  EXPECT_EQ(download.status, 200);
  // The download has to return the uploaded JSON byte for byte, not a rewritten form of it.
  EXPECT_EQ(download.body, kExampleLevel);
  EXPECT_EQ(client.logins, 1);
}

TEST_F(ServerHttp, ExpiredTokenIsRenewedByTheClient) {
  GameClient client = NewClient();
  ASSERT_EQ(client.Upload(kExampleLevel).status, 200);
  // Moves the server's clock instead of waiting. The token from the first upload has then expired,
  // so Recent is refused once, the client logs in again and repeats the request, which makes two
  // logins.
  server_->AdvanceClock(3601);
  ClientAnswer list = client.Recent();
  EXPECT_EQ(list.status, 200);
  EXPECT_EQ(list.body, "1\nTest\nMe\n1");
  EXPECT_EQ(client.logins, 2);
}

TEST_F(ServerHttp, AuthenticatedEndpointsRefuseMissingOrBadTokensWithTheExactBody) {
  auto http = server_->Client();
  std::string forged = LoggedInToken();
  // Changes just the last character and makes sure it really differs: a 0 becomes 1, anything else
  // becomes 0.
  forged.back() = forged.back() == '0' ? '1' : '0';
  // The last set carries a valid token behind "Bearer ". It is refused too, because the header
  // must hold the bare token.
  const std::vector<httplib::Headers> headerSets = {
      {}, {{"Authorization", "x"}}, {{"Authorization", forged}}, {{"Authorization", "Bearer " + LoggedInToken()}}};
  // Nothing has been uploaded, so a token that got through would make the download answer 400 for
  // an unknown level. The 401 shows that the token is checked before the ID.
  for (const auto& headers : headerSets) {
    auto upload = http.Post("/Kestrun/upload", headers, kExampleLevel, "application/json");
    auto download = http.Get("/Kestrun/download/1", headers);
    auto recent = http.Get("/Kestrun/recent", headers);
    for (const httplib::Result* r : {&upload, &download, &recent}) {
      ASSERT_TRUE(*r);
      EXPECT_EQ((*r)->status, 401);
      EXPECT_EQ((*r)->body, "Error: invalid token");
    }
  }
}

TEST_F(ServerHttp, LoginNeedsTheCredential) {
  auto http = server_->Client();
  auto wrong = http.Post("/Kestrun/login", "abcd", "application/x-www-form-urlencoded");
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->status, 403);
  auto empty = http.Post("/Kestrun/login", "", "application/x-www-form-urlencoded");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->status, 403);
  auto right = http.Post("/Kestrun/login", kTestCredential, "application/x-www-form-urlencoded");
  ASSERT_TRUE(right);
  EXPECT_EQ(right->status, 200);
  // The login's whole body is the token, with nothing around it, so it can be verified as it
  // stands.
  EXPECT_TRUE(server_->Tokens().Verify(right->body));
}

TEST_F(ServerHttp, BadUploadsGetStatus400AndAPlayerMessageAndStoreNothing) {
  GameClient client = NewClient();
  // Each body is paired with a part of the message the player should see, so the wording around it
  // can change without breaking the test.
  const std::pair<std::string, std::string> cases[] = {
      {"not json at all", "not valid level JSON"},
      {LevelJson("Line\nbreak"), "cannot be shown"},
      {LevelJsonWithData("{\"songId\":0}"), "no song start time"},
  };
  for (const auto& [body, message] : cases) {
    ClientAnswer a = client.Upload(body);
    EXPECT_EQ(a.status, 400);
    EXPECT_NE(a.body.find(message), std::string::npos) << a.body;
  }
  // An empty list is a 200 with an empty body, which also proves that none of the refused uploads
  // left a level behind.
  ClientAnswer list = client.Recent();
  EXPECT_EQ(list.status, 200);
  EXPECT_EQ(list.body, "");
}

TEST_F(ServerHttp, OversizedBodiesAreRefusedBeforeTheyAreRead) {
  FrontendOptions front;
  front.maxBodyBytes = 4096;
  server_.reset();
  Start(RunningServer::DefaultOptions(), front);
  GameClient client = NewClient();
  // The last argument makes the level larger than the 4096 bytes allowed, while kExampleLevel
  // below fits. The same client must be able to go on after the refusal.
  ClientAnswer a = client.Upload(LevelJson("Big", "Me", 1, 500));
  EXPECT_EQ(a.status, 400);
  EXPECT_NE(a.body.find("too large"), std::string::npos) << a.body;
  EXPECT_EQ(client.Upload(kExampleLevel).status, 200);
}

TEST_F(ServerHttp, TooManyHeadersAreRefused) {
  auto http = server_->Client();
  httplib::Headers headers = {{"Authorization", LoggedInToken()}};
  // With the Authorization header this makes at least 101 headers. The token is valid, so only
  // their number can cause the 431.
  for (int i = 0; i < 100; ++i) headers.emplace("X-Filler-" + std::to_string(i), "1");
  auto r = http.Get("/Kestrun/recent", headers);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 431);
}

TEST_F(ServerHttp, DownloadOfBadOrUnknownIdsGetsAPlayerMessage) {
  GameClient client = NewClient();
  ASSERT_EQ(client.Upload(kExampleLevel).status, 200);
  // 57 is well formed but not stored, so it gets a different message from the others. 99999999999
  // does not fit in 32 bits and is refused as an ID instead of being looked up.
  const std::pair<std::string, std::string> cases[] = {
      {"abc", "not a level ID"},  {"-1", "not a level ID"},        {"1.5", "not a level ID"},
      {"99999999999", "not a level ID"}, {"57", "no level with ID 57"}, {"", "not a level ID"},
  };
  for (const auto& [id, message] : cases) {
    ClientAnswer a = client.Download(id);
    EXPECT_EQ(a.status, 400) << id;
    EXPECT_NE(a.body.find(message), std::string::npos) << id << ": " << a.body;
  }
  EXPECT_EQ(client.Download("1").body, kExampleLevel);
}

TEST_F(ServerHttp, RecentListIsNewestFirstAndBounded) {
  LevelServiceOptions options = RunningServer::DefaultOptions();
  options.recentCount = 3;
  server_.reset();
  Start(options);
  GameClient client = NewClient();
  // The fourth line of each list entry is i % 4. Of five uploads the list keeps 5, 4 and 3, whose
  // numbers are 1, 0 and 3.
  for (int i = 1; i <= 5; ++i)
    ASSERT_EQ(client.Upload(LevelJson("Level " + std::to_string(i), "Author" + std::to_string(i), i % 4)).body,
              std::to_string(i));
  ClientAnswer list = client.Recent();
  EXPECT_EQ(list.status, 200);
  EXPECT_EQ(list.body, "5\nLevel 5\nAuthor5\n1\n4\nLevel 4\nAuthor4\n0\n3\nLevel 3\nAuthor3\n3");
}

TEST_F(ServerHttp, ConcurrentUploadsGetDistinctIdsAndAllSurvive) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 15;
  // Sized before the threads start, so each thread writes only to its own element and no lock is
  // needed.
  std::vector<std::vector<std::pair<std::string, std::string>>> results(kThreads);  // id, name
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      GameClient client = NewClient();
      for (int i = 0; i < kPerThread; ++i) {
        std::string name = "T" + std::to_string(t) + " L" + std::to_string(i);
        ClientAnswer a = client.Upload(LevelJson(name, "Racer", 1, 20));
        // A failed upload is just left out here. The size check after the join reports it.
        if (a.status == 200) results[t].emplace_back(a.body, name);
      }
    });
  }
  for (auto& th : threads) th.join();
  std::set<std::string> ids;
  GameClient reader = NewClient();
  for (const auto& perThread : results) {
    EXPECT_EQ(perThread.size(), static_cast<std::size_t>(kPerThread));
    for (const auto& [id, name] : perThread) {
      // insert returns false in second when the ID is already there, which means two uploads got
      // the same one.
      EXPECT_TRUE(ids.insert(id).second) << "duplicate ID " << id;
      ClientAnswer d = reader.Download(id);
      EXPECT_EQ(d.status, 200);
      // Rebuilds the JSON from the name to show that no thread's level ended up under another's
      // ID.
      EXPECT_EQ(d.body, LevelJson(name, "Racer", 1, 20));
    }
  }
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(kThreads * kPerThread));
  // 8 threads with 15 uploads each must fill 1 to 120 without a gap.
  for (int expected = 1; expected <= kThreads * kPerThread; ++expected)
    EXPECT_TRUE(ids.count(std::to_string(expected))) << "missing ID " << expected;
}

// Both limits allow a burst of two and then one action per minute, so the third in a row is
// refused as long as the test runs well within a minute. Plain HTTP is used because GameClient
// logs in by itself and would blur the count.
TEST_F(ServerHttp, LoginsAndUploadsAreLimitedPerAddress) {
  LevelServiceOptions options = RunningServer::DefaultOptions();
  options.loginsPerMinute = 1;
  options.loginBurst = 2;
  options.uploadsPerMinute = 1;
  options.uploadBurst = 2;
  server_.reset();
  Start(options);
  auto http = server_->Client();
  std::string token;
  for (int i = 0; i < 2; ++i) {
    auto r = http.Post("/Kestrun/login", kTestCredential, "application/x-www-form-urlencoded");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    // Both logins succeed, and the token of the second is used for the uploads. The refused third
    // login does not make it invalid.
    token = r->body;
  }
  auto refused = http.Post("/Kestrun/login", kTestCredential, "application/x-www-form-urlencoded");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 429);
  EXPECT_TRUE(refused->has_header("Retry-After"));

  httplib::Headers auth = {{"Authorization", token}};
  for (int i = 0; i < 2; ++i) EXPECT_EQ(http.Post("/Kestrun/upload", auth, kExampleLevel, "application/json")->status, 200);
  auto tooMany = http.Post("/Kestrun/upload", auth, kExampleLevel, "application/json");
  ASSERT_TRUE(tooMany);
  EXPECT_EQ(tooMany->status, 429);
  // Reading is not limited.
  EXPECT_EQ(http.Get("/Kestrun/recent", auth)->status, 200);
}

TEST_F(ServerHttp, AccessLogHasOneLinePerRequestAndNoSecrets) {
  GameClient client = NewClient();
  ASSERT_EQ(client.Upload(kExampleLevel).status, 200);
  ASSERT_EQ(client.Download("1").status, 200);
  // Copied because the log is searched for it after the server is gone.
  std::string token = client.token;
  server_.reset();  // flushes and closes the log
  std::ifstream in(RunningServer::LogPath());
  std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(log.find(token), std::string::npos);
  EXPECT_EQ(log.find(kTestCredential), std::string::npos);
  // The client's placeholder token is "x". It would show up like this if the log put the token
  // before the status.
  EXPECT_EQ(log.find("x 401"), std::string::npos);
  EXPECT_NE(log.find("POST /Kestrun/upload 401"), std::string::npos);
  EXPECT_NE(log.find("POST /Kestrun/login 200"), std::string::npos);
  EXPECT_NE(log.find("GET /Kestrun/download/1 200"), std::string::npos);
}

TEST_F(ServerHttp, ForwardedAddressesCountOnlyWhenTheProxyIsTrusted) {
  LevelServiceOptions options = RunningServer::DefaultOptions();
  options.loginsPerMinute = 1;
  options.loginBurst = 1;
  // Each round starts a new server, so the buckets are full again and the first login passes in
  // both.
  for (bool trusted : {false, true}) {
    FrontendOptions front;
    front.trustForwardedFor = trusted;
    server_.reset();
    Start(options, front);
    auto http = server_->Client();
    auto login = [&](const std::string& forwardedFor) {
      httplib::Headers headers = {{"X-Forwarded-For", forwardedFor}};
      return http.Post("/Kestrun/login", headers, kTestCredential, "application/x-www-form-urlencoded")->status;
    };
    EXPECT_EQ(login("203.0.113.5"), 200);
    // A player cannot dodge the limit by making up an address unless a
    // trusted proxy put it there; behind one, players have their own limits.
    EXPECT_EQ(login("198.51.100.7, 203.0.113.6"), trusted ? 200 : 429) << trusted;
    // With a trusted proxy the last entry of the list counts, so the call before used up this
    // address's only login. Without one, all three logins come from the same loopback client and
    // only the first passes.
    EXPECT_EQ(login("203.0.113.6"), 429) << trusted;
  }
}
