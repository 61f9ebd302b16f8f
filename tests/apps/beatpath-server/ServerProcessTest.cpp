// The real beatpath-server executable: killed and restarted, stopped with
// SIGTERM under load, and restarted with its kept secret.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <regex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "GameClient.h"
#include "ServerProcess.h"
#include "ServerTestSupport.h"

using namespace beatpath::server;
using namespace beatpath::server::testing;

namespace {

// Shared between the uploader threads and the test body. The mutex guards `uploads` while the
// threads run; the tests read it without the lock only after `load.join()`, when nothing can
// append any more.
struct Acknowledged {
  std::mutex mutex;
  std::vector<std::pair<std::string, std::string>> uploads;  // id, level JSON

  // Waits until `count` uploads are acknowledged (or 20 s pass), so the
  // server is stopped in the middle of real traffic even on a slow machine.
  void WaitFor(std::size_t count) {
    // 2000 rounds of 10 ms make the 20 s limit. Running out of time is not reported here, so the
    // tests check the number of uploads themselves after the server has ended.
    for (int i = 0; i < 2000; ++i) {
      {
        // The inner scope releases the lock before the sleep; holding it through the sleep would
        // stall the uploaders this loop is waiting for.
        std::lock_guard lock(mutex);
        if (uploads.size() >= count) return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
};

// Uploads from several threads until `stop`, recording each acknowledged ID.
void UploadUntil(int port, std::atomic<bool>& stop, Acknowledged& acked, int threadCount) {
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t) {
    // `t` is captured by value because the loop goes on changing it; the other captures are
    // references, which stay valid because the threads are joined before this function returns.
    threads.emplace_back([&, t] {
      GameClient client("127.0.0.1", port, kTestCredential);
      for (int i = 0; !stop && i < 100000; ++i) {
        // Thread number and counter make each level's text different, so a body stored under the
        // wrong ID shows up as a mismatch in `ExpectAllStored`.
        std::string json = LevelJson("P" + std::to_string(t) + " N" + std::to_string(i), "Crash", 1, 50);
        ClientAnswer a = client.Upload(json);
        // Only a 200 counts as acknowledged. Other HTTP statuses are skipped and the loop carries
        // on, while status 0 ends this thread even if `stop` is still false.
        if (a.status == 200) {
          std::lock_guard lock(acked.mutex);
          acked.uploads.emplace_back(a.body, json);
        } else if (a.status == 0) {
          break;  // the server is gone
        }
      }
    });
  }
  for (auto& th : threads) th.join();
}

void ExpectAllStored(int port, const Acknowledged& acked) {
  GameClient reader("127.0.0.1", port, kTestCredential);
  std::set<std::string> ids;
  for (const auto& [id, json] : acked.uploads) {
    // `insert(id).second` is false when the ID is already in the set, which catches two uploads
    // having been given the same ID.
    EXPECT_TRUE(ids.insert(id).second) << "ID handed out twice: " << id;
    ClientAnswer d = reader.Download(id);
    EXPECT_EQ(d.status, 200) << "acknowledged level " << id << " is lost";
    EXPECT_EQ(d.body, json);
  }
}

}  // namespace

TEST(ServerProcessLifecycle, KilledServerKeepsEveryAcknowledgedUpload) {
  TestDatabase db;
  std::string dataDir = (db.Directory() / "data").string();
  Acknowledged acked;
  {
    ServerProcess server(db, dataDir);
    ASSERT_NE(server.Port(), 0) << server.Log();
    std::atomic<bool> stop{false};
    std::thread load([&] { UploadUntil(server.Port(), stop, acked, 6); });
    acked.WaitFor(30);
    // SIGKILL cannot be caught, so no shutdown code runs and only what was stored by the time of
    // the kill can survive. `stop` is set afterwards so that the uploaders are still sending when
    // it lands.
    server.Signal(SIGKILL);
    stop = true;
    load.join();
  }
  // Without enough recorded uploads, the loop in `ExpectAllStored` would pass while checking next
  // to nothing.
  ASSERT_GT(acked.uploads.size(), 5u);
  ServerProcess restarted(db, dataDir);
  ASSERT_NE(restarted.Port(), 0) << restarted.Log();
  ExpectAllStored(restarted.Port(), acked);
}

TEST(ServerProcessLifecycle, SigtermFinishesAcceptedRequestsAndExitsCleanly) {
  TestDatabase db;
  std::string dataDir = (db.Directory() / "data").string();
  Acknowledged acked;
  {
    ServerProcess server(db, dataDir);
    ASSERT_NE(server.Port(), 0) << server.Log();
    std::atomic<bool> stop{false};
    std::thread load([&] { UploadUntil(server.Port(), stop, acked, 6); });
    acked.WaitFor(30);
    EXPECT_EQ(server.Signal(SIGTERM), 0);
    stop = true;
    load.join();
    std::string log = server.Log();
    EXPECT_NE(log.find("SIGTERM"), std::string::npos);
    EXPECT_NE(log.find("stopped"), std::string::npos);
    // Every upload the log shows as answered with 200 was seen by a client.
    std::size_t answered = 0;
    // `at` is moved one past each match so that the next search cannot find the same line again.
    // If the log held 41 such lines and the clients had recorded 40, one answer was lost during
    // shutdown.
    for (std::size_t at = 0; (at = log.find("POST /Kestrun/upload 200", at)) != std::string::npos; ++at) ++answered;
    EXPECT_EQ(answered, acked.uploads.size());
  }
  ASSERT_GT(acked.uploads.size(), 5u);
  ServerProcess restarted(db, dataDir);
  ASSERT_NE(restarted.Port(), 0) << restarted.Log();
  ExpectAllStored(restarted.Port(), acked);
}

TEST(ServerProcessLifecycle, KeptSecretLetsTokensOutliveARestart) {
  TestDatabase db;
  std::string dataDir = (db.Directory() / "data").string();
  std::string token;
  {
    ServerProcess server(db, dataDir);
    ASSERT_NE(server.Port(), 0) << server.Log();
    GameClient client("127.0.0.1", server.Port(), kTestCredential);
    ASSERT_EQ(client.Upload(kExampleLevel).status, 200);
    token = client.token;
    EXPECT_EQ(server.Signal(SIGTERM), 0);
    EXPECT_EQ(server.Log().find(token), std::string::npos);
    EXPECT_EQ(server.Log().find(kTestCredential), std::string::npos);
  }
  struct stat info {};
  ASSERT_EQ(::stat((dataDir + "/token-secret").c_str(), &info), 0);
  // The mask 077 picks the group and other bits: mode 0600 gives 0, while 0640 would give 040 and
  // fail.
  EXPECT_EQ(info.st_mode & 077, 0u);
  ServerProcess restarted(db, dataDir);
  ASSERT_NE(restarted.Port(), 0) << restarted.Log();
  GameClient client("127.0.0.1", restarted.Port(), kTestCredential);
  // The new client gets the old token before its first request. An unchanged login count of 0 then
  // shows that the restarted server accepted that token, rather than the client quietly fetching a
  // new one.
  client.token = token;
  EXPECT_EQ(client.Recent().body, "1\nTest\nMe\n1");
  EXPECT_EQ(client.logins, 0);
}
