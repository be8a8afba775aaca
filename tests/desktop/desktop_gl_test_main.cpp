// The desktop tests that open the 3-D preview run the real windows on an X display with the
// system's OpenGL (the test command provides a private one), one application for the run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>

// Xlib last: its macros clash with Qt's names.
#include <X11/Xlib.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  const char* display = std::getenv("DISPLAY");
  Display* x = (display && *display) ? XOpenDisplay(display) : nullptr;
  if (!x) {
    std::printf("NO X DISPLAY REACHABLE (DISPLAY=%s): the desktop preview tests did not run\n",
                display ? display : "");
    return 0;
  }
  XCloseDisplay(x);
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Verdanix");
  QCoreApplication::setApplicationName("Grovecraft");
  QStandardPaths::setTestModeEnabled(true);
  return RUN_ALL_TESTS();
}
