// A user interface that shows nothing, for benchmarks.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "model/user_interface.h"

namespace grove::bench {

using NullUi = QuietUserInterface;

// Shows nothing but refusals and failures, on standard error, so that a benchmark never
// measures an export that did not happen without saying so.
class LoudUi : public NullUi {
 public:
  void ShowErrorBox(const std::string& text) override {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
  void ShowWarning(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
};

}  // namespace grove::bench
