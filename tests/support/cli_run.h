// Running the command-line program as a separate process, its output caught.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace grove::test {

struct RunResult {
  int status = -1;  // the exit status; -1 when it did not exit (a signal, the time limit)
  std::string out;
  std::string err;
};

// Runs grovecraft-cli with `args` (quoted as the shell needs), its standard output and error
// caught in files of the folder `io`; a run that takes over two minutes is stopped.
inline RunResult RunCli(const std::filesystem::path& io, const std::string& args) {
  const std::filesystem::path out = io / "stdout.txt", err = io / "stderr.txt";
  const std::string command = std::string("timeout 120 '") + GROVECRAFT_CLI + "' " + args + " >'" +
                              out.string() + "' 2>'" + err.string() + "' </dev/null";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadAll(out), ReadAll(err)};
}

}  // namespace grove::test
