// The desktop tests that open the 3-D preview run the real windows on an X display with the
// system's OpenGL (the test command provides a private one).
#include "support/x_display_tests.h"

int main(int argc, char** argv) {
  return grove::test::RunTestsOnXDisplay(argc, argv, "desktop preview");
}
