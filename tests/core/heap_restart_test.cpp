#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace grove {
namespace {

// Runs the probe with the given start of a shell command line (the environment it gets)
// and returns what it printed.
[[maybe_unused]] std::string RunProbe(const std::string& environment) {
  const std::string command = environment + " '" GROVECRAFT_HEAP_PROBE "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  pclose(pipe);
  return out;
}

// Started again once with large-page heaps asked for, the program finds the environment as
// the user gave it and keeps its name; a user who names the tunable keeps the choice.
TEST(HeapRestart, StartsAgainOnceWithLargePageHeapsAndLeavesTheEnvironmentAsItWas) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' allocator stands in for the system's";
#else
  // The environment given, the two variables as the probe finds them, and what the
  // tunables it was started with hold (glibc keeps only part of a list there).
  struct Case {
    const char* environment;
    const char* found;
    const char* startedWith;
  };
  const Case cases[] = {
      {"env -u GLIBC_TUNABLES", "GLIBC_TUNABLES (unset)\nGROVECRAFT_KEPT_TUNABLES (unset)\n",
       "glibc.malloc.hugetlb=1"},
      {"env GLIBC_TUNABLES=glibc.malloc.tcache_count=7",
       "GLIBC_TUNABLES glibc.malloc.tcache_count=7\nGROVECRAFT_KEPT_TUNABLES (unset)\n",
       "glibc.malloc.tcache_count=7"},
      {"env GLIBC_TUNABLES=", "GLIBC_TUNABLES \nGROVECRAFT_KEPT_TUNABLES (unset)\n",
       "glibc.malloc.hugetlb=1"},
      {"env GLIBC_TUNABLES=glibc.malloc.hugetlb=0",
       "GLIBC_TUNABLES glibc.malloc.hugetlb=0\nGROVECRAFT_KEPT_TUNABLES (unset)\n",
       "glibc.malloc.hugetlb=0"},
  };
  for (const Case& c : cases) {
    const std::string out = RunProbe(c.environment);
    const std::size_t started = out.find("started ");
    ASSERT_NE(started, std::string::npos) << c.environment << ": " << out;
    // The program keeps its name in the process list (the kernel keeps 15 characters).
    EXPECT_EQ(out.substr(0, started), "name heap_restart_pr\n" + std::string(c.found))
        << c.environment;
    EXPECT_NE(out.find(c.startedWith, started), std::string::npos) << c.environment << ": " << out;
  }
#endif
}

}  // namespace
}  // namespace grove
