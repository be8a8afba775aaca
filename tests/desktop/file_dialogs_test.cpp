/*
 * Checks that QtFileFilter turns "|"-separated name and pattern pairs into Qt's ";;"-separated
 * "Name (patterns)" filters: "*.*" becomes "*", ";" becomes a space, and an empty or patternless
 * filter falls back to "*".
 */
#include <gtest/gtest.h>

#include "app/file_dialogs.h"

namespace grove::desktop::test {
namespace {

TEST(FileDialogs, FiltersBecomeQtFilters) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Grovecraft Files (*.gtf)|*.gtf|All Files (*.*)|*.*",
       "Grovecraft Files (*.gtf);;All Files (*)"},
      {"DirectX (*.x)|*.x", "DirectX (*.x)"},
      {"Pictures|*.jpg;*.jpeg|All Files|*.*", "Pictures (*.jpg *.jpeg);;All Files (*)"},
      {"", "All Files (*)"},
      {"Odd|", "Odd (*)"},
  };
  for (const auto& c : cases) EXPECT_EQ(QtFileFilter(c.in).toStdString(), c.out) << c.in;
}

}  // namespace
}  // namespace grove::desktop::test
