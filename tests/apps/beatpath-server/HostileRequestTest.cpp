// Requests no well-behaved client sends, over raw sockets to an in-process
// server: loose framing, pipelining, bodies that never end or trickle,
// clients that hold connections open, bodies sent without a token.

#include <thread>

#include <gtest/gtest.h>

#include "GameClient.h"
#include "RawConnection.h"
#include "ServerTestSupport.h"

using namespace beatpath::server;
using namespace beatpath::server::testing;
using namespace std::chrono_literals;

namespace {

// GoogleTest builds a new fixture for each test, so each one starts with its own database and its
// own server, and assertions on level ids such as 1 and 2 depend on that. The odd requests go out
// as raw bytes through Exchange or a RawConnection. Token and Recent use a GameClient for the
// steps that are meant to be ordinary.
class HostileRequests : public ::testing::Test {
 protected:
  // The new server is constructed before the assignment destroys the old one, so a test that wants
  // other limits must reset server_ first, or two servers would briefly share one database.
  void Start(FrontendOptions front) { server_ = std::make_unique<RunningServer>(database_.Location(), RunningServer::DefaultOptions(), front); }
  void SetUp() override { Start(Front()); }
  // Limits small enough to be reached within a test: bodies of 65,536 bytes and waits of 600 ms. A
  // test that needs others changes a copy and calls Start again.
  static FrontendOptions Front() {
    FrontendOptions front;
    front.maxBodyBytes = 64 * 1024;
    front.headerTimeout = 600ms;
    front.transferGrace = 600ms;
    front.minBytesPerSecond = 2000;
    return front;
  }
  // If the login is refused, GameClient keeps its placeholder "x", so the failure shows up later
  // as a 401 in the test that uses the token.
  std::string Token() {
    GameClient c("127.0.0.1", server_->Port(), kTestCredential);
    c.Login();
    return c.token;
  }
  // The client still holds the placeholder token, so its first request is refused, then it logs in
  // and repeats. Callers need no token of their own.
  std::string Recent() {
    GameClient c("127.0.0.1", server_->Port(), kTestCredential);
    return c.Recent().body;
  }
  // Sends `bytes` on a new connection and returns what came back before the
  // server closed (or fell quiet), and whether it closed.
  std::pair<std::vector<RawAnswer>, bool> Exchange(const std::string& bytes) {
    RawConnection c(server_->Port());
    // A fatal ASSERT cannot be used here, because it returns nothing and this function returns a
    // value.
    EXPECT_TRUE(c.Ok());
    c.Send(bytes);
    bool closed = false;
    // Shorter than the idle time-out, so a kept connection reads as open.
    std::string got = c.Read(300ms, &closed);
    return {SplitAnswers(got), closed};
  }
  // Writes the length in hexadecimal, so 50 bytes begin with "32\r\n". The caller adds the closing
  // "0\r\n\r\n" itself; empty data would produce exactly that and end the body early.
  static std::string Chunk(const std::string& data) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", data.size());
    return size + data + "\r\n";
  }

  // Members are destroyed in reverse order, so the server goes before the database it uses. Keep
  // database_ declared first.
  TestDatabase database_;
  std::unique_ptr<RunningServer> server_;
};

}  // namespace

// After a framing error the server cannot tell where the next request would begin, so each case
// expects one answer and then a closed connection.
TEST_F(HostileRequests, LooseFramingIsRefusedAndTheConnectionClosed) {
  const std::string login = "POST /Kestrun/login HTTP/1.1\r\nHost: x\r\n";
  const std::string credential = kTestCredential;  // 4 bytes
  // The length is passed explicitly where this is used, since a string built from the bare pointer
  // would stop at the embedded NUL. The "- 1" drops the literal's own terminator.
  static const char kNulField[] = "X-Note: a\0b\r\nContent-Length: 4\r\n\r\n";
  // Two framings in one request can disagree about where it ends. With a length of 4 beside
  // chunked, the length takes "4\r\nq" as the body and leaves "wer" to begin the next request,
  // while chunked takes "qwer". Two cases expect something other than 400: 501 for a transfer
  // coding that is not supported and 417 for an expectation that cannot be met.
  const struct {
    const char* what;
    std::string request;
    int status;
  } cases[] = {
      {"a list of lengths", login + "Content-Length: 4, 40\r\n\r\n" + credential, 400},
      {"the same length twice in a list", login + "Content-Length: 4, 4\r\n\r\n" + credential, 400},
      {"a length with a sign", login + "Content-Length: +4\r\n\r\n" + credential, 400},
      {"a length with letters after it", login + "Content-Length: 4abc\r\n\r\n" + credential, 400},
      {"two length fields", login + "Content-Length: 4\r\nContent-Length: 4\r\n\r\n" + credential, 400},
      {"chunked beside a length", login + "Content-Length: 4\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nqwer\r\n0\r\n\r\n",
       400},
      {"a length beside chunked", login + "Transfer-Encoding: chunked\r\nContent-Length: 4\r\n\r\n4\r\nqwer\r\n0\r\n\r\n",
       400},
      {"a space before the colon", login + "Transfer-Encoding : chunked\r\n\r\n4\r\nqwer\r\n0\r\n\r\n", 400},
      {"a coding other than chunked", login + "Transfer-Encoding: gzip, chunked\r\n\r\n4\r\nqwer\r\n0\r\n\r\n", 501},
      {"chunked twice", login + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nqwer\r\n0\r\n\r\n",
       400},
      {"chunked in HTTP/1.0",
       "POST /Kestrun/login HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nqwer\r\n0\r\n\r\n", 400},
      {"a NUL in a value", login + std::string(kNulField, sizeof kNulField - 1) + credential, 400},
      {"a bare carriage return in a value", login + "X-Note: a\rb\r\nContent-Length: 4\r\n\r\n" + credential, 400},
      {"two hosts", login + "Host: y\r\nContent-Length: 4\r\n\r\n" + credential, 400},
      {"an absolute target", "POST http://x/Kestrun/login HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\n\r\n" + credential,
       400},
      {"HTTP/2 over plain text", "POST /Kestrun/login HTTP/2.0\r\nHost: x\r\nContent-Length: 4\r\n\r\n" + credential,
       400},
      {"a broken chunk size", login + "Transfer-Encoding: chunked\r\n\r\nzz\r\nqwer\r\n0\r\n\r\n", 400},
      {"an unknown expectation", login + "Expect: 200-ok\r\nContent-Length: 4\r\n\r\n" + credential, 417},
  };
  for (const auto& c : cases) {
    auto [answers, closed] = Exchange(c.request);
    // Besides guarding the index below, a count of one shows that leftover body bytes were not
    // answered as a second request.
    ASSERT_EQ(answers.size(), 1u) << c.what;
    EXPECT_EQ(answers[0].status, c.status) << c.what << ": " << answers[0].body;
    EXPECT_TRUE(closed) << c.what;
  }
  // The same login, framed properly, works: the refusals were about framing.
  auto [answers, closed] = Exchange(login + "Content-Length: 4\r\n\r\n" + credential);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].status, 200);
  EXPECT_FALSE(closed);
}

TEST_F(HostileRequests, PipelinedRequestsAreAllAnsweredInOrder) {
  std::string token = Token();
  std::string auth = "Authorization: " + token + "\r\n";
  std::string level = kExampleLevel;
  // All five requests leave in one write. The second upload is cut at byte 50, so the level is
  // only valid if the server joins the chunks before parsing it.
  std::string pipeline = "GET /Kestrun/recent HTTP/1.1\r\nHost: x\r\n" + auth + "\r\n" +
                         "POST /Kestrun/upload HTTP/1.1\r\nHost: x\r\n" + auth +
                         "Content-Length: " + std::to_string(level.size()) + "\r\n\r\n" + level +
                         "GET /Kestrun/download/1 HTTP/1.1\r\nHost: x\r\n" + auth + "\r\n" +
                         "POST /Kestrun/upload HTTP/1.1\r\nHost: x\r\n" + auth +
                         "Transfer-Encoding: chunked\r\n\r\n" + Chunk(level.substr(0, 50)) + Chunk(level.substr(50)) +
                         "0\r\n\r\n" + "GET /Kestrun/recent HTTP/1.1\r\nHost: x\r\n" + auth + "\r\n";
  RawConnection c(server_->Port());
  ASSERT_TRUE(c.Send(pipeline));
  auto answers = SplitAnswers(c.Read(1500ms));
  ASSERT_EQ(answers.size(), 5u);
  // The list is empty because it was asked for before the first upload. An answer out of turn
  // would change at least one of the bodies that follow.
  EXPECT_EQ(answers[0].body, "");
  EXPECT_EQ(answers[1].body, "1");
  EXPECT_EQ(answers[2].body, level);
  EXPECT_EQ(answers[3].body, "2");
  // Newest level first, four lines each (id, name, author, difficulty), with no line feed at the
  // end.
  EXPECT_EQ(answers[4].body, "2\nTest\nMe\n1\n1\nTest\nMe\n1");
  for (const auto& a : answers) EXPECT_EQ(a.status, 200) << a.body;
}

TEST_F(HostileRequests, ChunkedBodiesAreHeldToTheLimitAndNeedAToken) {
  std::string token = Token();
  std::string head = "POST /Kestrun/upload HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n";
  // One of these chunks is already 16 times the 64 KiB limit.
  std::string megabyte = Chunk(std::string(1024 * 1024, ' '));
  {
    // Over the limit with a token: cut off and refused, nothing stored.
    RawConnection c(server_->Port());
    c.Send(head + "Authorization: " + token + "\r\n\r\n");
    // Offers up to 64 MiB but stops at the first failed send, which is expected once the server
    // closes. No final chunk is sent, so the refusal cannot depend on reaching the end of the
    // body.
    for (int i = 0; i < 64 && c.Send(megabyte); ++i) {
    }
    bool closed = false;
    auto answers = SplitAnswers(c.Read(1500ms, &closed));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, 400);
    EXPECT_NE(answers[0].body.find("too large to upload (at most 64 KiB)"), std::string::npos) << answers[0].body;
    EXPECT_TRUE(closed);
  }
  {
    // Without a token: refused with the token answer, the body dropped unread.
    RawConnection c(server_->Port());
    c.Send(head + "Authorization: x\r\n\r\n");
    for (int i = 0; i < 64 && c.Send(megabyte); ++i) {
    }
    bool closed = false;
    auto answers = SplitAnswers(c.Read(1500ms, &closed));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, 401);
    // The wording matters: GameClient compares the whole body with this text to decide whether to
    // log in and try again.
    EXPECT_EQ(answers[0].body, "Error: invalid token");
    EXPECT_TRUE(closed);
  }
  {
    // A client that waits for "100 Continue" hears the refusal before sending anything.
    RawConnection c(server_->Port());
    c.Send(head + "Expect: 100-continue\r\n\r\n");
    auto answers = SplitAnswers(c.Read(500ms));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, 401);
  }
  {
    // A declared length over the limit is refused before a byte of it is sent.
    RawConnection c(server_->Port());
    c.Send("POST /Kestrun/upload HTTP/1.1\r\nHost: x\r\nAuthorization: " + token +
           "\r\nContent-Length: 100000000000\r\n\r\n");
    auto answers = SplitAnswers(c.Read(500ms));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, 400);
  }
  {
    // Within the limit, chunked uploads work like any other, "100 Continue" included.
    RawConnection c(server_->Port());
    c.Send(head + "Authorization: " + token + "\r\nExpect: 100-continue\r\n\r\n");
    // Only the interim answer may arrive at this point, because the server is still waiting for
    // the body.
    EXPECT_EQ(c.Read(500ms), "HTTP/1.1 100 Continue\r\n\r\n");
    c.Send(Chunk(kExampleLevel.substr(0, 10)) + Chunk(kExampleLevel.substr(10)) + "0\r\n\r\n");
    auto answers = SplitAnswers(c.Read(500ms));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, 200);
    EXPECT_EQ(answers[0].body, "1");
  }
  // One entry, with id 1, shows that none of the refused uploads above left a row behind.
  EXPECT_EQ(Recent(), "1\nTest\nMe\n1");
}

TEST_F(HostileRequests, SlowAndSilentClientsAreCutOffWhileOthersAreServed) {
  std::string token = Token();
  RawConnection silent(server_->Port());
  RawConnection slowHead(server_->Port());
  RawConnection slowBody(server_->Port());
  // 60,000 bytes is under the size limit, so only the slow pace can end this upload. At 400 bytes
  // a second it would take 150 seconds.
  slowBody.Send("POST /Kestrun/upload HTTP/1.1\r\nHost: x\r\nAuthorization: " + token +
                "\r\nContent-Length: 60000\r\n\r\n");
  // The head has no closing blank line, and at one byte per 50 ms the 4 second bound is reached
  // after about 80 bytes, so it never becomes a complete request.
  std::string head = "GET /Kestrun/recent HTTP/1.1\r\nHost: x\r\nX-Slow: " + std::string(200, 'a');
  auto start = std::chrono::steady_clock::now();
  bool headCut = false, bodyCut = false;
  // One byte of head every 50 ms and 20 bytes of body every 50 ms (400 B/s,
  // under the minimum of 2,000): both keep sending, neither keeps its place.
  for (std::size_t i = 0; i < head.size() && std::chrono::steady_clock::now() - start < 4s; ++i) {
    // Both checks are needed: a send can still succeed after the peer has closed, because the
    // bytes only go into the local buffer.
    if (!headCut) headCut = !slowHead.Send(head.substr(i, 1)) || slowHead.ClosedWithin(1ms);
    if (!bodyCut) bodyCut = !slowBody.Send(std::string(20, 'b')) || slowBody.ClosedWithin(1ms);
    if (headCut && bodyCut) break;
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_TRUE(headCut);
  EXPECT_TRUE(bodyCut);
  EXPECT_TRUE(silent.ClosedWithin(1s));
  EXPECT_EQ(Recent(), "");
}

TEST_F(HostileRequests, ConnectionsAreCappedPerAddressAndInAll) {
  FrontendOptions front = Front();
  // The held connections stay silent while the 500 ms reads below go by. With the fixture's 600 ms
  // they would be dropped and free the places this test counts on.
  front.headerTimeout = 10s;
  front.maxConnectionsPerAddress = 3;
  front.maxConnections = 5;
  server_.reset();
  Start(front);
  // Nothing is sent before reading, so the 503 has to come as soon as the connection is made.
  auto busy = [&](RawConnection& c) {
    auto answers = SplitAnswers(c.Read(500ms));
    return answers.size() == 1 && answers[0].status == 503;
  };
  std::vector<RawConnection> held;
  for (int i = 0; i < 3; ++i) held.emplace_back(server_->Port(), "127.0.0.2");
  RawConnection fourthFromOne(server_->Port(), "127.0.0.2");
  EXPECT_TRUE(busy(fourthFromOne));
  // These two bring the total to 3 + 2 = 5 while their address stays under its own cap of 3. The
  // next address has no connections yet, so only the overall cap can refuse it.
  held.emplace_back(server_->Port(), "127.0.0.3");
  held.emplace_back(server_->Port(), "127.0.0.3");
  RawConnection sixthInAll(server_->Port(), "127.0.0.4");
  EXPECT_TRUE(busy(sixthInAll));
  // The held connections are served; a place that frees up can be taken.
  held[0].Send("POST /Kestrun/login HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\n\r\n" + std::string(kTestCredential));
  auto answers = SplitAnswers(held[0].Read(500ms));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].status, 200);
  held.erase(held.begin());
  // Gives the server time to notice the closed connection before the next one asks for its place.
  std::this_thread::sleep_for(100ms);
  RawConnection later(server_->Port(), "127.0.0.4");
  later.Send("GET /Kestrun/recent HTTP/1.1\r\nHost: x\r\nAuthorization: x\r\n\r\n");
  answers = SplitAnswers(later.Read(500ms));
  ASSERT_EQ(answers.size(), 1u);
  // A 401 instead of a 503 shows that the connection was admitted and its request reached the
  // token check.
  EXPECT_EQ(answers[0].status, 401);
}

TEST_F(HostileRequests, LimitMessagesNameTheLimitThatWasHit) {
  auto http = server_->Client();
  // 9,000 bytes is over 8 KiB (8,192) but far below the 64 KiB body limit, so the login's own
  // limit has to be the one named.
  auto login = http.Post("/Kestrun/login", std::string(9000, 'q'), "application/x-www-form-urlencoded");
  ASSERT_TRUE(login);
  EXPECT_EQ(login->status, 400);
  EXPECT_NE(login->body.find("login request"), std::string::npos) << login->body;
  EXPECT_NE(login->body.find("at most 8 KiB"), std::string::npos) << login->body;
  GameClient client("127.0.0.1", server_->Port(), kTestCredential);
  // 8,000 rows of five numbers take at least 10 bytes each with their commas, so over 80,000 bytes
  // against a limit of 65,536.
  ClientAnswer upload = client.Upload(LevelJson("Big", "Me", 1, 8000));
  EXPECT_EQ(upload.status, 400);
  EXPECT_NE(upload.body.find("too large to upload (at most 64 KiB)"), std::string::npos) << upload.body;
  ClientAnswer invisible = client.Upload(LevelJson("\u200B\u3000"));
  EXPECT_EQ(invisible.status, 400);
  EXPECT_NE(invisible.body.find("name is empty"), std::string::npos) << invisible.body;
  EXPECT_EQ(client.Recent().body, "");
}

TEST_F(HostileRequests, UnknownEndpointsAndMethodsAreRefusedAndTheConnectionKept) {
  std::string token = Token();
  RawConnection c(server_->Port());
  // An unknown path gives 404, a known path with the wrong method 405. The DELETE body must be
  // read even though the request is refused, or "abc" would run into the next request line and
  // spoil the two answers after it.
  c.Send("GET /Kestrun/nothing HTTP/1.1\r\nHost: x\r\n\r\n"
         "GET /Kestrun/upload HTTP/1.1\r\nHost: x\r\n\r\n"
         "DELETE /Kestrun/download/1 HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc"
         "GET /Kestrun/download/1/2 HTTP/1.1\r\nHost: x\r\n\r\n"
         "GET /Kestrun/recent?x=1 HTTP/1.1\r\nHost: x\r\nAuthorization: " +
         token + "\r\n\r\n");
  bool closed = false;
  auto answers = SplitAnswers(c.Read(300ms, &closed));
  ASSERT_EQ(answers.size(), 5u);
  EXPECT_EQ(answers[0].status, 404);
  EXPECT_EQ(answers[1].status, 405);
  EXPECT_EQ(answers[2].status, 405);
  EXPECT_EQ(answers[3].status, 404);
  EXPECT_EQ(answers[4].status, 200);
  EXPECT_FALSE(closed);
}
