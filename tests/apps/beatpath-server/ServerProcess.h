#pragma once
// The real beatpath-server executable in a child process, on a free port,
// with its access log in the data directory.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "ServerTestSupport.h"

namespace beatpath::server::testing {

class ServerProcess {
 public:
  ServerProcess(const TestDatabase& db, const std::string& dataDir, std::vector<std::string> extraArguments = {})
      : logPath_(dataDir + "/access.log") {
    std::filesystem::create_directories(dataDir);
    std::error_code ec;
    std::filesystem::remove(logPath_, ec);
    std::vector<std::string> arguments = {BEATPATH_SERVER_BINARY, "--port", "0", "--data-dir", dataDir,
                                          "--db", db.Location(), "--access-log", logPath_,
                                          "--upload-rate", "100000", "--upload-burst", "100000",
                                          "--login-burst", "1000", "--threads", "32"};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    std::vector<char*> argv;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      setenv("BEATPATH_CREDENTIAL", kTestCredential, 1);
      unsetenv("BEATPATH_SERVER_SECRET");
      execv(BEATPATH_SERVER_BINARY, argv.data());
      _exit(127);
    }
    // The server writes its port into the log once it listens.
    std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
    for (int i = 0; i < 400 && port_ == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      std::smatch m;
      std::string log = Log();
      if (std::regex_search(log, m, listening)) port_ = std::stoi(m[1]);
    }
  }
  ~ServerProcess() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int Port() const { return port_; }
  pid_t Pid() const { return pid_; }
  std::string Log() const {
    std::ifstream in(logPath_);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Sends `signal` and returns the exit status (or -1 when killed by a signal).
  int Signal(int signal) {
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The most memory the process has held (resident), in KiB.
  long PeakResidentKiB() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
  }

 private:
  std::string logPath_;
  pid_t pid_ = -1;
  int port_ = 0;
  bool reaped_ = false;
};

}  // namespace beatpath::server::testing
