// beatpath-server: the level server the game's online screens talk to.
// Everything lives in bp_server; this file wires settings, storage, tokens
// and the HTTP front end together and turns SIGTERM/SIGINT into a graceful
// stop (no new connections, accepted requests finish, nothing acknowledged
// is lost: every upload is committed before its ID is sent).

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "apps/beatpath-server/server/AccessLog.h"
#include "apps/beatpath-server/server/HttpFrontend.h"
#include "apps/beatpath-server/server/LevelService.h"
#include "apps/beatpath-server/server/LevelStore.h"
#include "apps/beatpath-server/server/ServerSettings.h"
#include "apps/beatpath-server/server/TokenSigner.h"

using namespace beatpath::server;

namespace {

// The database URL without its password, for the start-up line.
std::string WithoutPassword(const std::string& location) {
  if (!IsPostgresLocation(location)) return location;
  auto scheme = location.find("://");
  auto at = location.find('@', scheme + 3);
  if (at == std::string::npos) return location;
  auto colon = location.find(':', scheme + 3);
  if (colon == std::string::npos || colon > at) return location;
  return location.substr(0, colon) + ":***" + location.substr(at);
}

// Every connection is a file descriptor: raise the soft limit towards what
// the connection cap needs. Returns a note for the log when it stays short.
std::string RaiseOpenFileLimit(std::size_t wanted) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return {};
  if (limit.rlim_cur >= wanted) return {};
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min<rlim_t>(limit.rlim_max, wanted);
  setrlimit(RLIMIT_NOFILE, &limit);
  getrlimit(RLIMIT_NOFILE, &limit);
  if (limit.rlim_cur >= wanted) return {};
  return "only " + std::to_string(limit.rlim_cur) + " open files are allowed (ulimit -n); --max-connections " +
         "cannot be reached";
}

}  // namespace

int main(int argc, char** argv) {
  // Block the stop signals in every thread; one thread waits for them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  EnvironmentLookup env = [](const char* name) { return std::getenv(name); };
  ServerSettings settings;
  std::string error;
  bool showHelp = false;
  if (!ParseServerSettings(argc, argv, env, settings, error, showHelp)) {
    std::cerr << "beatpath-server: " << error << "\n" << ServerUsage();
    return 2;
  }
  if (showHelp) {
    std::cout << ServerUsage();
    return 0;
  }
  std::string notice;
  if (!ResolveTokenSecret(settings, env, error, notice)) {
    std::cerr << "beatpath-server: " << error << "\n";
    return 1;
  }

  AccessLog log(settings.accessLogPath);
  if (!log.Ok()) {
    std::cerr << "beatpath-server: cannot open the access log " << settings.accessLogPath << "\n";
    return 1;
  }
  log.Note(notice);
  if (!settings.credentialFromEnvironment)
    log.Note("BEATPATH_CREDENTIAL is not set: using the default client credential");

  std::string database = EffectiveDatabase(settings);
  std::unique_ptr<LevelStore> store;
  try {
    if (settings.database.empty()) std::filesystem::create_directories(settings.dataDirectory);
    store = OpenLevelStore(database, settings.threads);
  } catch (const std::exception& e) {
    std::cerr << "beatpath-server: " << e.what() << "\n";
    return 1;
  }

  TokenSigner tokens(settings.secret, settings.tokenLifetimeSeconds);
  LevelServiceOptions options;
  options.credential = settings.credential;
  options.recentCount = settings.recentCount;
  options.cacheBytes = settings.cacheBytes;
  options.loginsPerMinute = settings.loginsPerMinute;
  options.loginBurst = settings.loginBurst;
  options.uploadsPerMinute = settings.uploadsPerMinute;
  options.uploadBurst = settings.uploadBurst;
  options.limits = settings.limits;
  LevelService service(options, *store, tokens, [&log](const std::string& line) { log.Note(line); });

  FrontendOptions frontOptions;
  frontOptions.threads = settings.threads;
  frontOptions.ioThreads = settings.ioThreads;
  frontOptions.maxBodyBytes = settings.maxBodyBytes;
  frontOptions.maxConnections = settings.maxConnections;
  frontOptions.maxConnectionsPerAddress = settings.maxConnectionsPerAddress;
  frontOptions.headerTimeout = std::chrono::seconds(settings.headerTimeoutSeconds);
  frontOptions.minBytesPerSecond = settings.minBytesPerSecond;
  frontOptions.trustForwardedFor = settings.trustForwardedFor;
  if (std::string limit = RaiseOpenFileLimit(settings.maxConnections + settings.threads + 64); !limit.empty())
    log.Note(limit);
  HttpFrontend front(service, log, frontOptions);
  if (!front.Bind(settings.bindAddress, settings.port, error)) {
    std::cerr << "beatpath-server: " << error << "\n";
    return 1;
  }
  log.Note("listening on " + settings.bindAddress + ":" + std::to_string(front.Port()) + ", levels in " +
           WithoutPassword(database));

  std::thread signalWaiter([&] {
    int received = 0;
    sigwait(&stopSignals, &received);
    log.Note(received == SIGTERM ? "SIGTERM: finishing accepted requests" : "interrupted: finishing accepted requests");
    front.Stop();
  });

  bool clean = front.Run();
  // Run returned without a signal (the socket failed): wake the waiter.
  if (signalWaiter.joinable()) {
    pthread_kill(signalWaiter.native_handle(), SIGTERM);
    signalWaiter.join();
  }
  store.reset();
  log.Note("stopped");
  return clean ? 0 : 1;
}
