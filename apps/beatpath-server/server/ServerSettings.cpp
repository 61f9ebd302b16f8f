/*
 * Turns the command line and environment into a ServerSettings, then settles the two values that
 * may depend on the data directory: the database location and the token secret.
 * ParseServerSettings comes first, since EffectiveDatabase and ResolveTokenSecret read the fields
 * it fills. Parsing opens none of the files it is told about; ResolveTokenSecret may create the
 * data directory and a secret file in it. The environment is reached only through the lookup
 * passed in.
 */
#include "apps/beatpath-server/server/ServerSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

#include <openssl/rand.h>

#include "apps/beatpath-server/server/LevelStore.h"

namespace beatpath::server {
namespace {

// Applies to a secret from a file and to one from the environment alike; file contents are
// measured after trimming.
constexpr std::size_t kMinimumSecretBytes = 16;
constexpr const char* kSecretFileName = "token-secret";
constexpr const char* kDatabaseFileName = "levels.sqlite";

// Accepts only text that is a number from end to end and within low to high. "80x", " 80" and an
// empty string fail, as does a value too large for the type; out then keeps its old value.
template <class Number>
bool ParseNumber(std::string_view text, Number low, Number high, Number& out) {
  Number value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
  out = value;
  return true;
}

// Text files usually end with a newline, which would otherwise become part of the secret. Leading
// spaces stay.
std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

bool ReadSecretFile(const std::string& path, std::string& secret, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the secret file " + path + ": " + std::strerror(errno);
    return false;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  secret = Trimmed(buffer.str());
  if (secret.size() < kMinimumSecretBytes) {
    error = "the secret in " + path + " is shorter than " + std::to_string(kMinimumSecretBytes) + " bytes";
    return false;
  }
  return true;
}

bool MakeDirectories(const std::filesystem::path& dir, std::string& error) {
  std::error_code ec;
  // An existing directory is no error here; the error_code form reports a failure without
  // throwing.
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = "cannot create the data directory " + dir.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

std::string ServerUsage() {
  // The defaults in this text are typed by hand and must be changed together with those in
  // ServerSettings.
  return "usage: beatpath-server [options]\n"
         "  --port PORT            port to listen on (default 30924)\n"
         "  --bind ADDRESS         address to listen on (default 127.0.0.1)\n"
         "  --db PATH-OR-URL       SQLite file, or a postgresql:// URL (default: levels.sqlite in the data directory)\n"
         "  --data-dir DIR         data directory (default $XDG_DATA_HOME/beatpath-server)\n"
         "  --secret-file FILE     file holding the token secret (else BEATPATH_SERVER_SECRET, else a\n"
         "                         random secret kept in the data directory)\n"
         "  --access-log FILE      access log file, - for standard output (default -)\n"
         "  --threads N            threads doing database work (default 16)\n"
         "  --io-threads N         threads reading and writing connections (default 2)\n"
         "  --max-connections N    open connections in all (default 10000)\n"
         "  --max-connections-per-address N\n"
         "                         open connections from one client address (default 64)\n"
         "  --header-timeout SECS  time for a request's headers, and for an idle connection (default 10)\n"
         "  --min-rate BYTES       slowest transfer of a body or an answer, per second (default 4096,\n"
         "                         after 10 seconds of grace)\n"
         "  --max-body BYTES       largest accepted request body (default 2097152)\n"
         "  --cache-bytes BYTES    memory for cached levels (default 67108864)\n"
         "  --token-lifetime SECS  how long a login token stays valid (default 21600)\n"
         "  --recent-count N       levels in the recent list (default 50)\n"
         "  --login-rate N         logins per minute per client address (default 30, burst 10)\n"
         "  --upload-rate N        uploads per minute per client address (default 10, burst 5)\n"
         "  --login-burst N, --upload-burst N\n"
         "  --trust-forwarded-for  take the client address from X-Forwarded-For (behind a proxy only)\n"
         "  --difficulties N --songs N --floors N --backgrounds N --catalogue N --max-objects N\n"
         "                         what the game build can load (defaults 16 64 64 64 128 20000)\n"
         "environment: BEATPATH_CREDENTIAL (client credential, default \"beat\"),\n"
         "             BEATPATH_SERVER_SECRET (token secret, at least 16 bytes)\n";
}

std::filesystem::path DefaultDataDirectory(const EnvironmentLookup& env) {
  // A variable set to an empty string counts as unset, here and for HOME.
  if (const char* xdg = env("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "beatpath-server";
  if (const char* home = env("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "beatpath-server";
  return std::filesystem::path(".") / "beatpath-server-data";
}

// Builds the result in a local s and moves it to out only at the end, so a failed parse leaves out
// unchanged. When an option is repeated, the last one wins.
bool ParseServerSettings(int argc, const char* const* argv, const EnvironmentLookup& env, ServerSettings& out,
                         std::string& error, bool& showHelp) {
  ServerSettings s;
  showHelp = false;
  s.dataDirectory = DefaultDataDirectory(env);
  for (int i = 1; i < argc; ++i) {
    std::string_view flag = argv[i];
    if (flag == "--help" || flag == "-h") {
      // Parsing goes on, so a bad option after --help still makes the call fail.
      showHelp = true;
      continue;
    }
    if (flag == "--trust-forwarded-for") {
      s.trustForwardedFor = true;
      continue;
    }
    std::string value;
    // Splits at the first '=', so "--db=a=b" gives the flag "--db" and the value "a=b". The value
    // must be copied before flag is shortened.
    if (auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string_view::npos) {
      value = std::string(flag.substr(eq + 1));
      flag = flag.substr(0, eq);
    } else if (i + 1 < argc) {
      // The next argument is taken as the value whatever it looks like, even if it starts with
      // dashes.
      value = argv[++i];
    } else {
      error = "missing value after " + std::string(flag);
      return false;
    }
    bool ok = true;
    auto size = [&](std::size_t& target, std::size_t low, std::size_t high) {
      ok = ParseNumber<std::size_t>(value, low, high, target);
    };
    auto integer = [&](int& target, int low, int high) { ok = ParseNumber<int>(value, low, high, target); };
    // Rates and bursts are whole numbers from 0 to 1000000 although the fields are doubles. On
    // failure the target becomes 0, but s is then discarded.
    auto rate = [&](double& target) {
      int n = 0;
      ok = ParseNumber<int>(value, 0, 1000000, n);
      target = n;
    };
    if (flag == "--port") {
      integer(s.port, 0, 65535);
    } else if (flag == "--bind") {
      s.bindAddress = value;
      ok = !value.empty();
    } else if (flag == "--db") {
      s.database = value;
      ok = !value.empty();
    } else if (flag == "--data-dir") {
      s.dataDirectory = value;
      ok = !value.empty();
    } else if (flag == "--secret-file") {
      s.secretFile = value;
      ok = !value.empty();
    } else if (flag == "--access-log") {
      s.accessLogPath = value;
      ok = !value.empty();
    } else if (flag == "--threads") {
      size(s.threads, 1, 4096);
    } else if (flag == "--io-threads") {
      size(s.ioThreads, 1, 256);
    } else if (flag == "--max-connections") {
      size(s.maxConnections, 1, 1000000);
    } else if (flag == "--max-connections-per-address") {
      size(s.maxConnectionsPerAddress, 1, 1000000);
    } else if (flag == "--header-timeout") {
      size(s.headerTimeoutSeconds, 1, 3600);
    } else if (flag == "--min-rate") {
      size(s.minBytesPerSecond, 1, std::size_t{1} << 30);
    } else if (flag == "--max-body") {
      size(s.maxBodyBytes, 1024, std::size_t{1} << 30);
    } else if (flag == "--cache-bytes") {
      // size_t{1} makes the shift happen in size_t; a plain 1 << 40 would overflow an int. Zero is
      // accepted here, while the other size options start at 1 or higher.
      size(s.cacheBytes, 0, std::size_t{1} << 40);
    } else if (flag == "--token-lifetime") {
      int seconds = 0;
      ok = ParseNumber<int>(value, 1, 30 * 24 * 3600, seconds);
      s.tokenLifetimeSeconds = seconds;
    } else if (flag == "--recent-count") {
      integer(s.recentCount, 1, 1000);
    } else if (flag == "--login-rate") {
      rate(s.loginsPerMinute);
    } else if (flag == "--upload-rate") {
      rate(s.uploadsPerMinute);
    } else if (flag == "--login-burst") {
      rate(s.loginBurst);
    } else if (flag == "--upload-burst") {
      rate(s.uploadBurst);
    } else if (flag == "--difficulties") {
      integer(s.limits.difficulties, 1, 1000);
    } else if (flag == "--songs") {
      integer(s.limits.songs, 1, 1000);
    } else if (flag == "--floors") {
      integer(s.limits.floors, 1, 1000);
    } else if (flag == "--backgrounds") {
      integer(s.limits.backgrounds, 1, 1000);
    } else if (flag == "--catalogue") {
      integer(s.limits.catalogueSize, 1, 100000);
    } else if (flag == "--max-objects") {
      integer(s.limits.maxObjects, 1, 10000000);
    } else {
      error = "unknown option " + std::string(flag);
      return false;
    }
    // flag has lost any "=value" part by now, so the message reads "bad value for --port: 70000".
    if (!ok) {
      error = "bad value for " + std::string(flag) + ": " + value;
      return false;
    }
  }
  if (const char* credential = env("BEATPATH_CREDENTIAL"); credential && *credential) {
    s.credential = credential;
    s.credentialFromEnvironment = true;
  }
  out = std::move(s);
  return true;
}

std::string EffectiveDatabase(const ServerSettings& settings) {
  if (!settings.database.empty()) return settings.database;
  return (settings.dataDirectory / kDatabaseFileName).string();
}

// Tries the sources in a fixed order: --secret-file, then BEATPATH_SERVER_SECRET, then the data
// directory. The first one that is set decides; if it is unreadable or too short, the call fails
// instead of moving on to the next.
bool ResolveTokenSecret(ServerSettings& settings, const EnvironmentLookup& env, std::string& error,
                        std::string& notice) {
  if (!settings.secretFile.empty()) {
    if (!ReadSecretFile(settings.secretFile, settings.secret, error)) return false;
    notice = "token secret read from " + settings.secretFile;
    return true;
  }
  if (const char* secret = env("BEATPATH_SERVER_SECRET"); secret && *secret) {
    settings.secret = secret;
    if (settings.secret.size() < kMinimumSecretBytes) {
      error = "BEATPATH_SERVER_SECRET is shorter than " + std::to_string(kMinimumSecretBytes) + " bytes";
      return false;
    }
    notice = "token secret taken from BEATPATH_SERVER_SECRET";
    return true;
  }
  if (!MakeDirectories(settings.dataDirectory, error)) return false;
  std::filesystem::path path = settings.dataDirectory / kSecretFileName;
  if (::access(path.c_str(), F_OK) != 0) {
    // Written to a private temporary file first and then linked into place,
    // so a second instance starting at the same moment either sees no file
    // or the whole secret, and both end up with the first one's secret.
    std::string temporary = path.string() + ".new-" + std::to_string(::getpid());
    // O_EXCL refuses a name that already exists, and mode 0600 keeps the file to its owner from
    // the moment it appears. The process ID in the name keeps instances on one machine apart.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      error = "cannot create " + temporary + ": " + std::strerror(errno);
      return false;
    }
    unsigned char bytes[32];
    bool made = RAND_bytes(bytes, sizeof bytes) == 1;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes) {
      // High half first, so 0xa7 gives "a7"; 32 bytes become 64 digits, well above the minimum
      // length.
      hex += kDigits[b >> 4];
      hex += kDigits[b & 15];
    }
    hex += '\n';
    // A short write counts as failure. The fsync comes before the link so that the final name does
    // not point at data still waiting to reach the disk.
    made = made && ::write(fd, hex.data(), hex.size()) == static_cast<ssize_t>(hex.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // link does not replace an existing file, unlike rename, so EEXIST means another instance was
    // first and its secret stands.
    bool linked = made && (::link(temporary.c_str(), path.c_str()) == 0 || errno == EEXIST);
    // Saved at once, because unlink may change errno.
    int linkError = errno;
    ::unlink(temporary.c_str());
    if (!linked) {
      error = made ? "cannot store the token secret in " + path.string() + ": " + std::strerror(linkError)
                   : "cannot make a token secret in " + temporary;
      return false;
    }
    notice = "token secret kept in " + path.string();
  } else {
    struct stat info {};
    // 077 covers every group and other bit: mode 0640 leaves 040 and gives the warning, 0600
    // leaves 0. It is only a notice; the secret is still read.
    if (::stat(path.c_str(), &info) == 0 && (info.st_mode & 077) != 0)
      notice = "warning: " + path.string() + " is readable by other users; run chmod 600 on it";
    else
      notice = "token secret read from " + path.string();
  }
  // Reads the file back even just after creating it, so an instance that lost the race loads the
  // winner's secret and not its own.
  return ReadSecretFile(path.string(), settings.secret, error);
}

}  // namespace beatpath::server
