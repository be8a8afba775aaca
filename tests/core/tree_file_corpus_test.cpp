// Every file of the fuzz target's corpus (fuzz/corpus) goes through the reader once, so
// whatever the fuzzer once found stays fixed, also under the sanitizers.
#include <gtest/gtest.h>

#include <filesystem>

#include "model/templates.h"
#include "support/temp_folder.h"
#include "support/tree_file_checks.h"

namespace grove {
namespace {

TEST(TreeFileCorpus, EveryFileLoadsSoundlyOrIsRefused) {
  const std::filesystem::path corpus =
      std::filesystem::path(GROVECRAFT_TEST_DATA) / ".." / ".." / "fuzz" / "corpus";
  Tree start;
  BuildDefaultTree(start);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const std::string text = test::ReadFile(entry.path().string());
    EXPECT_EQ(test::TreeFileTextFault(start, text), "") << entry.path().filename();
  }
  EXPECT_GT(files, 5);
}

}  // namespace
}  // namespace grove
