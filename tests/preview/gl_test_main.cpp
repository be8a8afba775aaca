// The preview's context tests run on a real X display with the system's OpenGL. Without any
// reachable display they report themselves skipped, loudly.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>

// Xlib last: its macros clash with Qt's names.
#include <X11/Xlib.h>

int main(int argc, char** argv) {
  const char* display = std::getenv("DISPLAY");
  Display* x = (display && *display) ? XOpenDisplay(display) : nullptr;
  if (!x) {
    std::printf("NO X DISPLAY REACHABLE (DISPLAY=%s): the OpenGL preview tests did not run\n",
                display ? display : "");
    return 0;
  }
  XCloseDisplay(x);
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Verdanix");
  QCoreApplication::setApplicationName("Grovecraft");
  QStandardPaths::setTestModeEnabled(true);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
