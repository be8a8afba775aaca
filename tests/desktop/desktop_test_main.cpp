// The desktop tests that need no 3-D preview run the real windows on the offscreen platform,
// with one application object for the whole run. They run without OpenGL: the offscreen
// platform would otherwise reach an X display for its contexts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qunsetenv("DISPLAY");
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Verdanix");
  QCoreApplication::setApplicationName("Grovecraft");
  QStandardPaths::setTestModeEnabled(true);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
