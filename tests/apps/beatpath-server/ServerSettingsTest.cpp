/*
 * Checks how the server's settings are put together from defaults, environment and command line,
 * and how the token secret is found or made. The tests never touch the process environment:
 * `FakeEnvironment` stands in for it through the lookup function that both `ParseServerSettings`
 * and `ResolveTokenSecret` take. Parsing tests go through `Parse`, which supplies the program
 * name. The secret tests use a `TestDatabase` only for its temporary directory, since the secret
 * may be written to disk.
 */
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "ServerTestSupport.h"
#include "apps/beatpath-server/server/ServerSettings.h"

using namespace beatpath::server;

namespace {

struct FakeEnvironment {
  std::map<std::string, std::string> values;
  // The returned function keeps `this`, and the pointers it hands out lead into `values`, so the
  // environment has to outlive each use of either. A temporary `FakeEnvironment{}` in a call's
  // arguments lives until that whole expression ends, which is long enough.
  EnvironmentLookup Lookup() const {
    return [this](const char* name) -> const char* {
      auto it = values.find(name);
      // An unset variable gives a null pointer, as `getenv` does, which keeps it distinct from one
      // set to an empty string.
      return it == values.end() ? nullptr : it->second.c_str();
    };
  }
};

bool Parse(std::vector<const char*> args, const FakeEnvironment& env, ServerSettings& out, std::string& error) {
  // Puts a program name in slot 0, as in a real `argv`. `args` is a copy, so the caller's list
  // stays unchanged.
  args.insert(args.begin(), "beatpath-server");
  bool help = false;
  return ParseServerSettings(static_cast<int>(args.size()), args.data(), env.Lookup(), out, error, help);
}

}  // namespace

TEST(ServerSettingsParsing, DefaultsServeLoopbackOnTheGamesPort) {
  FakeEnvironment env{{{"HOME", "/home/player"}}};
  ServerSettings s;
  std::string error;
  ASSERT_TRUE(Parse({}, env, s, error)) << error;
  EXPECT_EQ(s.port, 30924);
  EXPECT_EQ(s.bindAddress, "127.0.0.1");
  EXPECT_EQ(s.credential, "beat");
  EXPECT_FALSE(s.credentialFromEnvironment);
  EXPECT_EQ(s.dataDirectory, "/home/player/.local/share/beatpath-server");
  EXPECT_EQ(EffectiveDatabase(s), "/home/player/.local/share/beatpath-server/levels.sqlite");
}

TEST(ServerSettingsParsing, CommandLineAndEnvironmentOverrideDefaults) {
  // Both directory variables are set, so the expected `/data/beatpath-server` shows that
  // XDG_DATA_HOME is preferred to HOME.
  FakeEnvironment env{{{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/p"}, {"BEATPATH_CREDENTIAL", "abcd"}}};
  ServerSettings s;
  std::string error;
  ASSERT_TRUE(Parse({"--port", "8080", "--bind=0.0.0.0", "--db", "postgresql://u@db/levels", "--threads", "8",
                     "--upload-rate", "3", "--difficulties", "5", "--io-threads", "3", "--max-connections", "500",
                     "--max-connections-per-address=7", "--header-timeout", "4", "--min-rate", "100"},
                    env, s, error))
      << error;
  EXPECT_EQ(s.ioThreads, 3u);
  EXPECT_EQ(s.maxConnections, 500u);
  EXPECT_EQ(s.maxConnectionsPerAddress, 7u);
  EXPECT_EQ(s.headerTimeoutSeconds, 4u);
  EXPECT_EQ(s.minBytesPerSecond, 100u);
  EXPECT_EQ(s.port, 8080);
  EXPECT_EQ(s.bindAddress, "0.0.0.0");
  EXPECT_EQ(EffectiveDatabase(s), "postgresql://u@db/levels");
  EXPECT_TRUE(IsPostgresLocation(EffectiveDatabase(s)));
  EXPECT_EQ(s.threads, 8u);
  EXPECT_EQ(s.uploadsPerMinute, 3);
  EXPECT_EQ(s.limits.difficulties, 5);
  EXPECT_EQ(s.credential, "abcd");
  EXPECT_EQ(s.dataDirectory, "/data/beatpath-server");
}

TEST(ServerSettingsParsing, BadCommandLinesAreRefusedWithTheReason) {
  // Covers numbers out of range (70000 is above the highest port, 65535), trailing letters, a
  // missing value, zeros, a negative size, an empty location and an unknown option.
  const std::vector<std::vector<const char*>> cases = {
      {"--port", "70000"}, {"--port", "12ab"}, {"--port"}, {"--threads", "0"}, {"--frobnicate", "1"},
      {"--db", ""},        {"--max-body", "-1"},   {"--max-connections", "0"}, {"--header-timeout", "0"},
      {"--min-rate", "0"}, {"--io-threads", "x"},
  };
  for (const auto& args : cases) {
    ServerSettings s;
    std::string error;
    EXPECT_FALSE(Parse(args, {}, s, error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

TEST(ServerSettingsSecret, MadeOnceWithOwnerOnlyAccessAndKeptAcrossStarts) {
  beatpath::server::testing::TestDatabase place;
  ServerSettings s;
  s.dataDirectory = place.Directory() / "data";
  std::string error, notice;
  ASSERT_TRUE(ResolveTokenSecret(s, FakeEnvironment{}.Lookup(), error, notice)) << error;
  EXPECT_GE(s.secret.size(), 32u);
  struct stat info {};
  ASSERT_EQ(::stat((s.dataDirectory / "token-secret").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // The notice is text meant to be shown, so it must not contain the secret itself.
  EXPECT_EQ(notice.find(s.secret), std::string::npos);

  // A second settings object shares only the directory with the first, so an equal secret can only
  // have come from the kept file.
  ServerSettings again;
  again.dataDirectory = s.dataDirectory;
  ASSERT_TRUE(ResolveTokenSecret(again, FakeEnvironment{}.Lookup(), error, notice)) << error;
  EXPECT_EQ(again.secret, s.secret);
}

TEST(ServerSettingsSecret, EnvironmentAndFileSecretsWinAndShortOnesAreRefused) {
  beatpath::server::testing::TestDatabase place;
  std::string error, notice;
  ServerSettings fromEnv;
  fromEnv.dataDirectory = place.Directory() / "unused";
  FakeEnvironment env{{{"BEATPATH_SERVER_SECRET", "environment-secret-0123"}}};
  ASSERT_TRUE(ResolveTokenSecret(fromEnv, env.Lookup(), error, notice)) << error;
  EXPECT_EQ(fromEnv.secret, "environment-secret-0123");
  // A secret from the environment must leave no `token-secret` file behind.
  EXPECT_FALSE(std::filesystem::exists(fromEnv.dataDirectory / "token-secret"));

  std::string file = (place.Directory() / "secret.txt").string();
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read. The line feed it writes is absent from the expected secret.
  std::ofstream(file) << "file-secret-abcdefghijkl\n";
  ServerSettings fromFile;
  fromFile.secretFile = file;
  // `env` still holds its own secret, so this also shows that the file is preferred to the
  // environment.
  ASSERT_TRUE(ResolveTokenSecret(fromFile, env.Lookup(), error, notice)) << error;
  EXPECT_EQ(fromFile.secret, "file-secret-abcdefghijkl");

  ServerSettings shortOne;
  FakeEnvironment weak{{{"BEATPATH_SERVER_SECRET", "short"}}};
  EXPECT_FALSE(ResolveTokenSecret(shortOne, weak.Lookup(), error, notice));
  EXPECT_NE(error.find("shorter"), std::string::npos);
}
