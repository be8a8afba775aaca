// Starts as the desktop program starts (asking for large-page heaps), then prints what it
// found: the environment it runs in now, and the tunables it was started with.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "model/large_pages.h"

int main(int, char** argv) {
  grove::RestartWithLargePageHeaps(argv);
  const auto show = [](const char* name) {
    const char* value = std::getenv(name);
    std::printf("%s %s\n", name, value == nullptr ? "(unset)" : value);
  };
  std::ifstream comm("/proc/self/comm");
  std::string name;
  std::getline(comm, name);
  std::printf("name %s\n", name.c_str());
  show("GLIBC_TUNABLES");
  show("GROVECRAFT_KEPT_TUNABLES");
  // The environment the process was started with, as the kernel keeps it.
  std::ifstream in("/proc/self/environ", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string started = "(unset)";
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end = all.find('\0', at);
    const std::string entry = all.substr(at, end - at);
    if (entry.rfind("GLIBC_TUNABLES=", 0) == 0) started = entry.substr(15);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  std::printf("started %s\n", started.c_str());
  return 0;
}
