// libFuzzer target for the tree file reader: any bytes must load or be refused without a
// crash, leak or hang, leave a sound tree, and settle after one save.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "model/templates.h"
#include "support/tree_file_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const grove::Tree start = [] {
    grove::Tree t;
    grove::BuildDefaultTree(t);
    return t;
  }();
  const std::string fault = grove::test::TreeFileTextFault(
      start, std::string_view(reinterpret_cast<const char*>(data), size));
  if (!fault.empty()) {
    std::fprintf(stderr, "tree file fault: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
