// grovecraft: the desktop program.
#include <QApplication>
#include <QElapsedTimer>
#include <QSurfaceFormat>
#include <cstdio>
#include <cstring>

#include "app/demo_run.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "model/large_pages.h"
#include "model/tree.h"
#include "treefile/standard_descriptors.h"

namespace {

void PrintUsage() {
  std::puts(
      "usage: grovecraft [--demo-run] [--screenshot FOLDER] [--startup-time]\n"
      "  --demo-run           run the three generation steps right after start-up\n"
      "  --screenshot FOLDER  save screenshots of the main window and its menus, then end\n"
      "  --startup-time       print the time until the main window shows, then end");
}

}  // namespace

int main(int argc, char** argv) {
  // Started with a standard descriptor closed, the first file opened (the display's
  // connection, a tree file) would take its number and receive what is printed.
  if (!grove::EnsureStandardDescriptors()) return 1;
  // The stages run away from the window's thread, in a heap of their own: in large pages too.
  grove::RestartWithLargePageHeaps(argv);
  QElapsedTimer started;
  started.start();
  grove::desktop::ProgramOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--demo-run") == 0) {
      options.DemoRun = true;
    } else if (std::strcmp(argv[i], "--startup-time") == 0) {
      options.StartupTime = true;
    } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      options.ScreenshotFolder = QString::fromLocal8Bit(argv[++i]);
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      PrintUsage();
      return 0;
    } else if (argv[i][0] == '-') {
      std::fprintf(stderr, "grovecraft: unknown option %s\n", argv[i]);
      PrintUsage();
      return 1;
    }
  }

  // The preview draws with the fixed-function pipeline: every GL context of the program is
  // a double-buffered compatibility-profile context with a depth buffer.
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setVersion(2, 1);
  format.setDepthBufferSize(24);
  format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  QSurfaceFormat::setDefaultFormat(format);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Verdanix");
  QCoreApplication::setApplicationName("Grovecraft");

  if (options.StartupTime) grove::desktop::WatchStartupTime(started);
  grove::Tree tree;
  std::unique_ptr<grove::desktop::FrmMain> main = grove::desktop::StartProgram(tree);
  grove::desktop::ScheduleOptions(*main, options);
  return app.exec();
}
