// Takes pictures of the preview window showing the default tree's skeleton, mesh and leaves,
// grown and previewed through the real main window, controller and progress bar, as a user
// presses "Create Skeleton", "Skin Trunk && Branches" and "Generate Leaves" with Auto ticked:
//   preview_screenshots [--prelit] OUTPUT_FOLDER [WIDTH HEIGHT]
// --prelit draws with the second renderer (pictures named preview-prelit-*.png). Run it on an
// X display (scripts/preview-screenshots does). The settings store is a private, empty one.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/main_window.h"
#include "app/settings_store.h"
#include "app/startup.h"
#include "preview/preview_surface.h"
#include "preview/preview_window.h"

int main(int argc, char** argv) {
  const bool prelit = argc > 1 && std::string(argv[1]) == "--prelit";
  if (prelit) {
    --argc;
    ++argv;
  }
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: preview_screenshots [--prelit] OUTPUT_FOLDER [WIDTH HEIGHT]\n");
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Verdanix");
  QCoreApplication::setApplicationName("Grovecraft");
  QStandardPaths::setTestModeEnabled(true);
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!out.exists() && !QDir().mkpath(out.path())) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 2;
  }
  const int width = argc == 4 ? std::atoi(argv[2]) : 640;
  const int height = argc == 4 ? std::atoi(argv[3]) : 560;

  QTemporaryDir store;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
  grove::desktop::WriteStoreValue("Verdanix", "Options", "OpenGL", prelit ? "0" : "1");
  grove::Tree tree;
  std::unique_ptr<grove::desktop::FrmMain> main = grove::desktop::StartProgram(tree);
  if (!QTest::qWaitForWindowExposed(main.get())) std::fprintf(stderr, "window not exposed\n");
  const std::string prefix = prelit ? "preview-prelit-" : "preview-";

  main->Controller()->findChild<QLineEdit*>("txtTreeSeed")->setText("1");
  const auto shoot = [&](int step, const char* name) {
    auto* button = main->Controller()->findChild<QPushButton*>(QString("btnCtrl%1").arg(step));
    if (!button || !button->isEnabled()) {
      std::fprintf(stderr, "step %d is not available\n", step);
      std::exit(2);
    }
    button->click();  // the step, then the preview that Auto asks for
    grove::frmPreview* window = grove::PreviewWindow();
    if (!window) {
      std::fprintf(stderr, "the preview did not open after step %d\n", step);
      std::exit(2);
    }
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (frame) frame->resize(frame->size() - window->size() + QSize(width, height));
    if (!QTest::qWaitForWindowExposed(window)) std::fprintf(stderr, "window not exposed\n");
    QTest::qWait(200);
    // A frame drawn a part at a time reaches the screen once it is complete.
    for (int waited = 0; window->Surface()->DrawingInParts() && waited < 20000; waited += 20) {
      QTest::qWait(20);
    }
    const QString path = out.filePath(QString::fromStdString(prefix + name));
    // The drawing surface is a native window of its own: what the screen shows of the window.
    window->raise();
    if (frame) frame->raise();
    QTest::qWait(100);
    const QPoint at = window->mapToGlobal(QPoint(0, 0));
    const QPixmap shown =
        window->screen()->grabWindow(0, at.x(), at.y(), window->width(), window->height());
    if (!shown.save(path)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      std::exit(2);
    }
    std::printf("%s\n", qPrintable(path));
    // The next step opens the window anew, as it first opens for a user.
    if (frame) frame->close();
  };
  shoot(0, "skeleton.png");
  shoot(1, "mesh.png");
  shoot(2, "leaves.png");
  return 0;
}
