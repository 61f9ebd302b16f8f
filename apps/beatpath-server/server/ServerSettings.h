#pragma once
// Settings of the level server, read from the command line and the
// environment. Nothing secret lives in the code: the client credential comes
// from BEATPATH_CREDENTIAL (or its documented default) and the token secret
// from BEATPATH_SERVER_SECRET, a --secret-file, or a random secret that the
// server makes once and keeps in its data directory.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "apps/beatpath-server/server/LevelValidator.h"

namespace beatpath::server {

// The credential a fresh client and a fresh server share when nobody set
// BEATPATH_CREDENTIAL: a word of four lowercase letters, as the client sends it.
inline constexpr const char* kDefaultCredential = "beat";
inline constexpr int kDefaultPort = 30924;

struct ServerSettings {
  int port = kDefaultPort;
  std::string bindAddress = "127.0.0.1";
  std::string database;                 // SQLite path or postgresql:// URL; empty = data dir file
  std::filesystem::path dataDirectory;  // where the default database and secret live
  std::string secretFile;               // --secret-file, read when set
  std::string credential = kDefaultCredential;
  bool credentialFromEnvironment = false;
  std::string secret;                   // the token secret once resolved
  std::string accessLogPath = "-";      // "-" = standard output
  std::size_t threads = 16;             // database work
  std::size_t ioThreads = 2;            // reading and writing connections
  std::size_t maxConnections = 10000;
  std::size_t maxConnectionsPerAddress = 64;
  std::size_t headerTimeoutSeconds = 10;
  std::size_t minBytesPerSecond = 4096;
  std::size_t maxBodyBytes = 2 * 1024 * 1024;
  std::size_t cacheBytes = 64 * 1024 * 1024;
  long tokenLifetimeSeconds = 6 * 3600;
  int recentCount = 50;
  double loginsPerMinute = 30;
  double loginBurst = 10;
  double uploadsPerMinute = 10;
  double uploadBurst = 5;
  bool trustForwardedFor = false;       // take the client address from X-Forwarded-For
  LevelLimits limits;
};

using EnvironmentLookup = std::function<const char*(const char*)>;

// Reads the command line (argv[0] skipped) and the environment into `out`.
// Returns false with a message for the operator on bad input; sets
// `showHelp` when --help was given.
bool ParseServerSettings(int argc, const char* const* argv, const EnvironmentLookup& env,
                         ServerSettings& out, std::string& error, bool& showHelp);

// The usage text printed by --help and after a bad command line.
std::string ServerUsage();

// The data directory: $XDG_DATA_HOME/beatpath-server or
// ~/.local/share/beatpath-server.
std::filesystem::path DefaultDataDirectory(const EnvironmentLookup& env);

// Fills settings.secret from the environment, the secret file, or the data
// directory's own secret file (made with owner-only access when missing).
// `notice` receives a line for the operator's log (never the secret).
bool ResolveTokenSecret(ServerSettings& settings, const EnvironmentLookup& env,
                        std::string& error, std::string& notice);

// The database location with the default filled in.
std::string EffectiveDatabase(const ServerSettings& settings);

}  // namespace beatpath::server
