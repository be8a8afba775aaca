// The main of a test program whose tests need an X display with the system's OpenGL: runs
// them on the xcb platform with one application for the whole run. Without any reachable
// display the program reports, loudly, that its tests did not run.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>

// Xlib last: its macros clash with Qt's names.
#include <X11/Xlib.h>

namespace grove::test {

inline int RunTestsOnXDisplay(int argc, char** argv, const char* which) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  const char* display = std::getenv("DISPLAY");
  Display* x = (display && *display) ? XOpenDisplay(display) : nullptr;
  if (!x) {
    std::printf("NO X DISPLAY REACHABLE (DISPLAY=%s): the %s tests did not run\n",
                display ? display : "", which);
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

}  // namespace grove::test
