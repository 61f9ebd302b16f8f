// Two beatpath-server processes sharing one PostgreSQL database, as behind a
// load balancer; and /healthz while that database goes away and comes back.
// Run by run_with_postgres.sh against a throwaway cluster; skipped without one.

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "GameClient.h"
#include "ServerProcess.h"
#include "ServerTestSupport.h"

using namespace beatpath::server;
using namespace beatpath::server::testing;
using namespace std::chrono_literals;

namespace {

// Instances share the database and the secret file but nothing else. A test holds its processes as
// locals, so they are killed before the fixture's database goes away.
class ServerInstances : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp also keeps the test body from running, so the tests can rely on
    // PostgreSQL.
    if (!database_.IsPostgres()) GTEST_SKIP() << "needs the PostgreSQL cluster of run_with_postgres.sh";
    secretFile_ = (database_.Directory() / "shared-secret").string();
    // The temporary stream closes at the end of the statement, so the secret is completely written
    // before an instance reads it.
    std::ofstream(secretFile_) << "one secret for every instance of this community";
  }
  // Gives each instance its own data directory, and with it its own access log. Port() stays 0 if
  // the process does not report a port in time, so callers check it first.
  std::unique_ptr<ServerProcess> Instance(const std::string& name) {
    return std::make_unique<ServerProcess>(database_, (database_.Directory() / name).string(),
                                           std::vector<std::string>{"--secret-file", secretFile_});
  }
  TestDatabase database_;
  std::string secretFile_;
};

struct Upload {
  long id;
  std::string json;
};

}  // namespace

TEST_F(ServerInstances, UploadsThroughEitherAreUniqueIncreasingAndReadableFromTheOther) {
  auto a = Instance("a");
  auto b = Instance("b");
  ASSERT_NE(a->Port(), 0) << a->Log();
  ASSERT_NE(b->Port(), 0) << b->Log();
  const int ports[2] = {a->Port(), b->Port()};

  // A token from one instance is accepted by the other: no second login.
  GameClient onA("127.0.0.1", ports[0], kTestCredential);
  onA.Login();
  GameClient onB("127.0.0.1", ports[1], kTestCredential);
  onB.token = onA.token;
  EXPECT_EQ(onB.Recent().status, 200);
  EXPECT_EQ(onB.logins, 0);

  // Guards acknowledged, which all threads append to. The count and the stop flag are atomic and
  // need no lock.
  std::mutex mutex;
  std::vector<Upload> acknowledged;
  std::atomic<int> unreadable{0};
  std::atomic<bool> stop{false};
  // Of the six threads, the even ones write to a and read from b, the odd ones the other way
  // round. Both directions are therefore under load when a is killed.
  auto storm = [&](int thread) {
    // Each thread uploads to one instance and at once reads back from the other.
    const int to = thread % 2;
    GameClient writer("127.0.0.1", ports[to], kTestCredential);
    GameClient reader("127.0.0.1", ports[1 - to], kTestCredential);
    long previous = 0;
    for (int i = 0; !stop && i < 400; ++i) {
      std::string json = LevelJson("T" + std::to_string(thread) + " N" + std::to_string(i), "Shared", 1, 10);
      ClientAnswer up = writer.Upload(json);
      if (up.status != 200) {
        // Status 0 means that no answer came. From a it ends the thread, since a will not return;
        // after other failures the thread goes on with its next level.
        if (up.status == 0 && to == 0) break;  // instance a was killed
        continue;
      }
      long id = std::stol(up.body);
      EXPECT_GT(id, previous) << "IDs one client gets only grow";
      previous = id;
      {
        // Recorded before the read-back, so a level counts as acknowledged even if a dies right
        // after answering.
        std::lock_guard lock(mutex);
        acknowledged.push_back({id, json});
      }
      if (to == 0 && stop) continue;
      ClientAnswer down = reader.Download(up.body);
      if (down.status != 200 || down.body != json) {
        if (down.status == 0 && to == 1) break;  // the reader was instance a
        ++unreadable;
      }
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) threads.emplace_back(storm, t);
  // Kill instance a in the middle of the storm.
  for (int i = 0; i < 500; ++i) {
    {
      // The lock ends with this block, before the sleep, so the writers are not held up. The wait
      // lasts at least 5 s (500 times 10 ms) unless 120 uploads come first.
      std::lock_guard lock(mutex);
      if (acknowledged.size() >= 120) break;
    }
    std::this_thread::sleep_for(10ms);
  }
  // SIGKILL leaves the process no chance to finish or write anything, so only what is already in
  // the database can survive.
  a->Signal(SIGKILL);
  // Lets the threads that write to b carry on alone for a moment before all are told to stop.
  std::this_thread::sleep_for(300ms);
  stop = true;
  for (auto& t : threads) t.join();

  ASSERT_GT(acknowledged.size(), 100u);
  EXPECT_EQ(unreadable.load(), 0) << "an upload acknowledged by one instance was not readable from the other";
  std::set<long> ids;
  GameClient survivor("127.0.0.1", ports[1], kTestCredential);
  // The threads are joined, so the list can be read without the lock. Levels written through a
  // must now all come from b.
  for (const Upload& u : acknowledged) {
    EXPECT_TRUE(ids.insert(u.id).second) << "ID handed out twice: " << u.id;
    ClientAnswer d = survivor.Download(std::to_string(u.id));
    EXPECT_EQ(d.status, 200) << "acknowledged level " << u.id << " is lost";
    EXPECT_EQ(d.body, u.json);
  }
  // The survivor's recent list catches up with the other's uploads (it may
  // hold a level or two more: stored by the killed instance, never acknowledged).
  const std::string newest = std::to_string(*ids.rbegin());
  auto listedIds = [&] {
    std::set<std::string> listed;
    std::istringstream lines(survivor.Recent().body);
    std::string line;
    for (int i = 0; std::getline(lines, line); ++i)
      if (i % 4 == 0) listed.insert(line);
    return listed;
  };
  bool caughtUp = false;
  // Asks up to 40 times, 100 ms apart, because the list may lag behind. The loop ends at the first
  // answer that holds the newest ID.
  for (int i = 0; i < 40 && !(caughtUp = listedIds().count(newest) > 0); ++i) std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(caughtUp) << "level " << newest << " never showed in the other instance's recent list";
}

TEST_F(ServerInstances, HealthzFollowsTheDatabaseDownAndBackUp) {
  const char* stopCommand = std::getenv("BEATPATH_TEST_POSTGRES_STOP");
  const char* startCommand = std::getenv("BEATPATH_TEST_POSTGRES_START");
  if (!stopCommand || !startCommand) GTEST_SKIP() << "the test script cannot stop and start the cluster";
  auto server = Instance("health");
  ASSERT_NE(server->Port(), 0) << server->Log();
  auto health = [&] {
    httplib::Client http("127.0.0.1", server->Port());
    http.set_read_timeout(10);
    auto r = http.Get("/healthz");
    return r ? r->status : 0;
  };
  auto waitFor = [&](int status) {
    int seen = 0;
    // Returns the last status seen even when the wait runs out, so a failed check shows what the
    // server answered instead.
    for (int i = 0; i < 100 && (seen = health()) != status; ++i) std::this_thread::sleep_for(100ms);
    return seen;
  };
  EXPECT_EQ(health(), 200);
  ASSERT_EQ(std::system(stopCommand), 0);
  EXPECT_EQ(waitFor(503), 503);
  const int started = std::system(startCommand);
  ASSERT_EQ(started, 0);
  // The same process has to recover by itself; it is not restarted when the database returns.
  EXPECT_EQ(waitFor(200), 200);
  GameClient client("127.0.0.1", server->Port(), kTestCredential);
  EXPECT_EQ(client.Upload(kExampleLevel).status, 200);

  httplib::Client http("127.0.0.1", server->Port());
  auto metrics = http.Get("/metrics");
  ASSERT_TRUE(metrics);
  // The counter's line must not begin with the value 0. A count such as 10 would not match the
  // search, because its first digit is 1.
  EXPECT_EQ(metrics->body.find("beatpath_database_errors_total 0"), std::string::npos)
      << "the outage shows among the database errors";
}
