// Running the command-line program as a separate process in conditions a shell sets up:
// standard descriptors closed, a limit on the size of the files it writes, another user.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/cli_run.h"

namespace grove::test {

struct CliProcess {
  std::vector<std::string> args;
  std::vector<int> closed;       // of 0, 1, 2: closed when the program starts
  long long fileSizeLimit = -1;  // bytes any one file may grow to (RLIMIT_FSIZE)
  std::optional<uid_t> user;     // run as this user (needs root)
  std::optional<gid_t> group;
};

// The user "nobody" when this process may become it (it runs as root), else nothing.
inline std::optional<std::pair<uid_t, gid_t>> NobodyWhenRoot() {
  if (::geteuid() != 0) return std::nullopt;
  const passwd* pw = ::getpwnam("nobody");
  if (!pw) return std::nullopt;
  return std::pair{pw->pw_uid, pw->pw_gid};
}

// Runs grovecraft-cli as `run` says; standard output and error (where open) are caught in
// files of the folder `io`. A run that takes over two minutes is stopped.
inline RunResult RunCliProcess(const std::filesystem::path& io, const CliProcess& run) {
  const std::filesystem::path out = io / "stdout.txt", err = io / "stderr.txt";
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  std::vector<std::string> words = {GROVECRAFT_CLI};
  words.insert(words.end(), run.args.begin(), run.args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ::dup2(in, 0);
    ::dup2(o, 1);
    ::dup2(e, 2);
    for (int fd : {in, o, e}) ::close(fd);
    for (int fd : run.closed) ::close(fd);
    if (run.fileSizeLimit >= 0) {
      ::signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit then fails with EFBIG
      const rlimit limit{static_cast<rlim_t>(run.fileSizeLimit),
                         static_cast<rlim_t>(run.fileSizeLimit)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (run.group && (::setgroups(0, nullptr) != 0 || ::setgid(*run.group) != 0)) ::_exit(126);
    if (run.user && ::setuid(*run.user) != 0) ::_exit(126);
    ::execv(GROVECRAFT_CLI, argv.data());
    ::_exit(127);
  }
  RunResult result;
  if (pid < 0) return result;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadAll(out);
  result.err = ReadAll(err);
  return result;
}

}  // namespace grove::test
