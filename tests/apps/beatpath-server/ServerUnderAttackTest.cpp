// The real beatpath-server executable facing clients that try to take it
// down: thousands of idle and slow connections, gigabyte uploads without a
// token, and a SIGTERM while such clients hang on.

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "GameClient.h"
#include "RawConnection.h"
#include "ServerProcess.h"
#include "ServerTestSupport.h"

using namespace beatpath::server;
using namespace beatpath::server::testing;
using namespace std::chrono_literals;

namespace {

// How long a normal client's request may take while the server holds the
// attackers. Sanitizer builds run the server's own work a few times slower
// (and its disk writes beside a whole sanitized suite), so they get more.
#if defined(__SANITIZE_ADDRESS__)
constexpr auto kAnswerBudget = 3s;
#else
constexpr auto kAnswerBudget = 1s;
#endif

// `count` connections spread over loopback addresses 127.0.<block>.1, .2, ...,
// `perAddress` from each (within the server's per-address cap).
std::vector<RawConnection> OpenMany(int port, int count, int block, int perAddress) {
  std::vector<RawConnection> connections;
  connections.reserve(count);
  for (int i = 0; i < count; ++i) {
    connections.emplace_back(port, "127.0." + std::to_string(block) + "." + std::to_string(1 + i / perAddress));
    if (!connections.back().Ok()) break;
  }
  return connections;
}

// Whether the server still holds `c` open (has neither closed nor answered it).
bool StillOpen(RawConnection& c) { return !c.ClosedWithin(0ms); }

// Trickles a request head into each connection, one byte at a time, until stopped.
class Trickler {
 public:
  Trickler(std::vector<RawConnection>& connections, std::string text, std::chrono::milliseconds every)
      : thread_([&connections, text = std::move(text), every, this] {
          for (std::size_t i = 0; !stop_; i = (i + 1) % text.size()) {
            for (auto& c : connections) c.Send(text.substr(i, 1));
            std::this_thread::sleep_for(every);
          }
        }) {}
  ~Trickler() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class ServerUnderAttack : public ::testing::Test {
 protected:
  void SetUp() override { RaiseOpenFileLimit(12000); }
  std::string DataDir() const { return (database_.Directory() / "data").string(); }
  TestDatabase database_;
};

}  // namespace

TEST_F(ServerUnderAttack, TwoHundredSlowAndTwoThousandIdleConnectionsLeaveNormalClientsAnswered) {
  // A long header time-out, so that nothing is cut during the test: the
  // server must serve others while holding every one of them.
  ServerProcess server(database_, DataDir(), {"--header-timeout", "120"});
  ASSERT_NE(server.Port(), 0) << server.Log();
  std::vector<RawConnection> idle = OpenMany(server.Port(), 2000, 1, 50);
  std::vector<RawConnection> slow = OpenMany(server.Port(), 200, 2, 50);
  ASSERT_EQ(idle.size(), 2000u);
  ASSERT_EQ(slow.size(), 200u);
  Trickler trickle(slow, "GET /Kestrun/recent HTTP/1.1\r\nHost: x\r\nX-Slow: " + std::string(4000, 's'), 200ms);

  GameClient client("127.0.0.1", server.Port(), kTestCredential);
  auto timed = [](const char* what, auto&& request) {
    auto start = std::chrono::steady_clock::now();
    ClientAnswer answer = request();
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, kAnswerBudget) << what;
    return answer;
  };
  auto deadline = std::chrono::steady_clock::now() + 4s;
  int round = 0;
  while (std::chrono::steady_clock::now() < deadline || round < 3) {
    std::string json = LevelJson("Round " + std::to_string(round), "Steady", 1, 100);
    ClientAnswer upload = timed("upload", [&] { return client.Upload(json); });
    ASSERT_EQ(upload.status, 200) << upload.body;
    ClientAnswer download = timed("download", [&] { return client.Download(upload.body); });
    EXPECT_EQ(download.body, json);
    ClientAnswer recent = timed("recent list", [&] { return client.Recent(); });
    EXPECT_EQ(recent.body.substr(0, upload.body.size() + 1), upload.body + "\n");
    ++round;
    std::this_thread::sleep_for(200ms);
  }
  std::size_t idleHeld = 0, slowHeld = 0;
  for (auto& c : idle) idleHeld += StillOpen(c);
  for (auto& c : slow) slowHeld += StillOpen(c);
  EXPECT_EQ(idleHeld, idle.size());
  EXPECT_EQ(slowHeld, slow.size());
}

TEST_F(ServerUnderAttack, EightGigabyteChunkedUploadsWithoutATokenKeepMemoryLow) {
  ServerProcess server(database_, DataDir());
  ASSERT_NE(server.Port(), 0) << server.Log();
  std::string chunk = std::string("100000\r\n") + std::string(0x100000, 'z') + "\r\n";  // 1 MiB
  std::atomic<int> refused{0};
  std::atomic<long> sentMiB{0};
  std::vector<std::thread> uploads;
  for (int i = 0; i < 8; ++i) {
    uploads.emplace_back([&, i] {
      RawConnection c(server.Port(), "127.0.3." + std::to_string(i + 1));
      c.Send("POST /Kestrun/upload HTTP/1.1\r\nHost: x\r\nAuthorization: x\r\nTransfer-Encoding: chunked\r\n\r\n");
      int sent = 0;
      while (sent < 1024 && c.Send(chunk)) ++sent;  // a gibibyte, unless the server stops it
      sentMiB += sent;
      auto answers = SplitAnswers(c.Read(2s));
      if (answers.size() == 1 && answers[0].status == 401) ++refused;
    });
  }
  for (auto& t : uploads) t.join();
  long peakKiB = server.PeakResidentKiB();
  EXPECT_GT(peakKiB, 0);
  EXPECT_LT(peakKiB, 100 * 1024) << "the server held " << peakKiB / 1024 << " MiB";
  // Each was stopped near the body limit, far short of a gibibyte.
  EXPECT_LT(sentMiB.load(), 8 * 64) << sentMiB << " MiB went out before the server stopped them";
  EXPECT_EQ(refused.load(), 8);
  GameClient client("127.0.0.1", server.Port(), kTestCredential);
  EXPECT_EQ(client.Upload(kExampleLevel).status, 200);
  EXPECT_EQ(client.Recent().body, "1\nTest\nMe\n1");
}

TEST_F(ServerUnderAttack, SigtermEndsWithinSecondsWhateverTheClientsDo) {
  ServerProcess server(database_, DataDir(), {"--header-timeout", "120"});
  ASSERT_NE(server.Port(), 0) << server.Log();
  GameClient client("127.0.0.1", server.Port(), kTestCredential);
  ASSERT_EQ(client.Upload(kExampleLevel).status, 200);
  std::vector<RawConnection> idle = OpenMany(server.Port(), 300, 4, 50);
  std::vector<RawConnection> slowHeads = OpenMany(server.Port(), 100, 5, 50);
  std::vector<RawConnection> slowBodies = OpenMany(server.Port(), 20, 6, 50);
  for (auto& c : slowBodies)
    c.Send("POST /Kestrun/upload HTTP/1.1\r\nHost: x\r\nAuthorization: " + client.token +
           "\r\nContent-Length: 2000000\r\n\r\n");
  // Slow readers: many requests for the list, answers never read.
  std::vector<RawConnection> deafReaders = OpenMany(server.Port(), 20, 7, 50);
  std::string request = "GET /Kestrun/download/1 HTTP/1.1\r\nHost: x\r\nAuthorization: " + client.token + "\r\n\r\n";
  std::string many;
  for (int i = 0; i < 2000; ++i) many += request;
  for (auto& c : deafReaders) c.SendWithoutWaiting(many);
  Trickler heads(slowHeads, "GET /Kestrun/recent HTTP/1.1\r\nHost: x\r\nX-Slow: " + std::string(4000, 's'), 100ms);
  Trickler bodies(slowBodies, std::string(4000, 'b'), 100ms);
  std::this_thread::sleep_for(500ms);

  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(server.Signal(SIGTERM), 0);
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, 5s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
  std::string log = server.Log();
  EXPECT_NE(log.find("SIGTERM"), std::string::npos);
  EXPECT_NE(log.find("stopped"), std::string::npos);
}
