// The endpoint logic called in-process, without HTTP.

#include <gtest/gtest.h>

#include "ServerTestSupport.h"

using namespace beatpath::server;
using namespace beatpath::server::testing;

namespace {

// A store whose database has gone away.
class BrokenStore : public LevelStore {
 public:
  int64_t Insert(const NewLevel&) override { throw StoreError("disk I/O error"); }
  std::optional<std::string> Find(int64_t) override { throw StoreError("disk I/O error"); }
  std::vector<RecentLevel> Recent(int) override { throw StoreError("disk I/O error"); }
};

}  // namespace

TEST(ServerService, StoreFaultsBecomeStatus500AndAreLogged) {
  BrokenStore store;
  TokenSigner tokens(kTestSecret, 600);
  std::vector<std::string> log;
  LevelService service(RunningServer::DefaultOptions(), store, tokens, [&](const std::string& l) { log.push_back(l); });
  // The token is genuine, so the calls get past the token check and reach the store. With a bad
  // one they would be refused before the fault.
  ServiceRequest request{"127.0.0.1", tokens.Issue(), kExampleLevel, ""};
  const ServiceResponse answers[] = {
      service.Guarded("upload", [&] { return service.Upload(request); }),
      service.Guarded("download", [&] { return service.Download(request, "1"); }),
      service.Guarded("recent list", [&] { return service.Recent(request); }),
  };
  for (const ServiceResponse& a : answers) {
    EXPECT_EQ(a.status, 500);
    EXPECT_FALSE(a.Text().empty());
  }
  ASSERT_EQ(log.size(), 3u);
  EXPECT_NE(log[0].find("disk I/O error"), std::string::npos);
  // The log line may carry the store's error text but not the caller's token.
  EXPECT_EQ(log[0].find(request.authorization), std::string::npos);
}

TEST(ServerService, LoginDecodesTheFormBody) {
  TestDatabase db;
  auto store = OpenLevelStore(db.Location(), 2);
  TokenSigner tokens(kTestSecret, 600);
  LevelServiceOptions options = RunningServer::DefaultOptions();
  // A space and an ampersand are characters that form encoding changes, so the comparison only
  // succeeds after decoding.
  options.credential = "a b&c";
  LevelService service(options, *store, tokens);
  // "+" and "%20" both become a space and "%26" an ampersand. The raw "a b&c" also passes, so the
  // body is not split at "&". A cut-off "%2" or a non-hex "%zz" ends as a plain 403.
  const std::pair<std::string, int> cases[] = {
      {"a+b%26c", 200}, {"a%20b%26c", 200}, {"a b&c", 200}, {"a+b%2", 403}, {"a+b%zzc", 403}, {"a+b", 403},
  };
  for (const auto& [body, status] : cases) {
    ServiceResponse r = service.Login({"127.0.0.1", "", body, ""});
    EXPECT_EQ(r.status, status) << body;
    if (status == 200) {
      EXPECT_TRUE(tokens.Verify(r.Text()));
    }
  }
}

TEST(ServerService, RecentListFormatHasFourLinesPerLevel) {
  EXPECT_EQ(FormatRecentList({}), "");
  // Line feeds only separate, so splitting two levels on them gives exactly 8 pieces.
  EXPECT_EQ(FormatRecentList({{12, "First", "Alpha", 2}, {13, "Second", "Beta", 0}}),
            "12\nFirst\nAlpha\n2\n13\nSecond\nBeta\n0");
}

TEST(ServerService, StoreHandsOutIdsFromOneAndFindsWhatItStored) {
  TestDatabase db;
  auto store = OpenLevelStore(db.Location(), 2);
  EXPECT_EQ(store->Find(1), std::nullopt);
  EXPECT_EQ(store->Insert({"A", "B", 1, "{json-a}"}), 1);
  EXPECT_EQ(store->Insert({"C", "D", 2, "{json-c}"}), 2);
  EXPECT_EQ(store->Find(2), std::optional<std::string>("{json-c}"));
  auto recent = store->Recent(10);
  ASSERT_EQ(recent.size(), 2u);
  // Newest first: the second insert leads the list.
  EXPECT_EQ(recent[0].id, 2);
  EXPECT_EQ(recent[0].name, "C");
  EXPECT_EQ(recent[1].author, "B");
  EXPECT_EQ(recent[1].difficulty, 1);
}

TEST(ServerService, HostileTextIsStoredAsDataNotAsSql) {
  TestDatabase db;
  auto store = OpenLevelStore(db.Location(), 2);
  // Pasted into a statement, this name would close the string and start a new command. Coming back
  // unchanged shows it was handled as a value, and the working list shows the table still exists.
  std::string name = "x'); DROP TABLE levels; --";
  int64_t id = store->Insert({name, "Robert'); --", 0, "{\"q\":\"'\"}"});
  EXPECT_EQ(store->Find(id), std::optional<std::string>("{\"q\":\"'\"}"));
  ASSERT_EQ(store->Recent(1).size(), 1u);
  EXPECT_EQ(store->Recent(1)[0].name, name);
}

TEST(ServerService, HealthFollowsTheDatabaseAndFaultsAreCounted) {
  BrokenStore broken;
  TokenSigner tokens(kTestSecret, 600);
  std::vector<std::string> log;
  LevelService sick(RunningServer::DefaultOptions(), broken, tokens, [&](const std::string& l) { log.push_back(l); });
  EXPECT_EQ(sick.Health().status, 503);
  EXPECT_EQ(sick.Health().status, 503);
  // The same signer serves both services in this test, so this one request is also valid for the
  // healthy service below.
  ServiceRequest request{"127.0.0.1", tokens.Issue(), kExampleLevel, ""};
  EXPECT_EQ(sick.Guarded("upload", [&] { return sick.Upload(request); }).status, 500);
  // Two health probes and one upload make three errors. The log has two lines, because the second
  // probe of the same outage adds none.
  EXPECT_EQ(sick.DatabaseErrors(), 3u);
  EXPECT_EQ(sick.UploadsStored(), 0u);
  EXPECT_EQ(log.size(), 2u) << "an outage is logged once by the health check, not at every probe";

  TestDatabase db;
  auto store = OpenLevelStore(db.Location(), 2);
  LevelService healthy(RunningServer::DefaultOptions(), *store, tokens);
  ServiceResponse ok = healthy.Health();
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.Text(), "ok");
  EXPECT_EQ(healthy.Upload(request).status, 200);
  EXPECT_EQ(healthy.UploadsStored(), 1u);
  EXPECT_EQ(healthy.DatabaseErrors(), 0u);
}

TEST(ServerService, IfNoneMatchComparesTagsWeakly) {
  const std::string tag = "\"abc\"";
  // The W/ prefix is ignored, list entries may have spaces or tabs around them, and "*" matches
  // whatever the tag is. A tag without quotes does not match, nor do two tags with no comma
  // between them.
  const std::pair<std::string, bool> cases[] = {
      {"\"abc\"", true},  {"W/\"abc\"", true},       {" \"x\" ,\t\"abc\" ", true}, {"*", true},
      {"\"abd\"", false}, {"abc", false},             {"", false},                  {",,", false},
      {"\"ab\"", false},  {"\"abc\"\"abc\"", false},
  };
  for (const auto& [header, hit] : cases) EXPECT_EQ(IfNoneMatchHits(header, tag), hit) << header;
}
