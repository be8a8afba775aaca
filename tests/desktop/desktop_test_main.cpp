// The desktop tests that need no 3-D preview run the real windows on the offscreen platform,
// with one application object for the whole run. They run without OpenGL: the offscreen
// platform would otherwise reach an X display for its contexts. The offscreen screen is as
// large as the private X displays of the other tests (1600 x 1200), or the size that
// GROVECRAFT_TEST_SCREEN names ("1366x768").
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  int width = 1600;
  int height = 1200;
  if (const QByteArray size = qgetenv("GROVECRAFT_TEST_SCREEN"); !size.isEmpty()) {
    if (std::sscanf(size.constData(), "%dx%d", &width, &height) != 2 || width < 1 || height < 1) {
      std::fprintf(stderr, "GROVECRAFT_TEST_SCREEN must read WIDTHxHEIGHT\n");
      return 2;
    }
  }
  const QTemporaryDir config;
  if (!config.isValid()) return 2;
  const std::string screen = config.filePath("screen.json").toStdString();
  std::ofstream(screen) << R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": )" << width
                        << R"(, "height": )" << height
                        << R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + screen.c_str());
  qunsetenv("DISPLAY");
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Verdanix");
  QCoreApplication::setApplicationName("Grovecraft");
  QStandardPaths::setTestModeEnabled(true);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
