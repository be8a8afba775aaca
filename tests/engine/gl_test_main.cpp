// The engine data's context tests run on a real X display with the system's OpenGL.
#include "support/x_display_tests.h"

int main(int argc, char** argv) {
  return grove::test::RunTestsOnXDisplay(argc, argv, "engine data OpenGL");
}
