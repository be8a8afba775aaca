// Takes pictures of the preview window before and after Frame Tree for ready trees, grown
// through the real main window as a user does: File > New from Preset, Grow, View > Reset
// View (the start camera), then F.
//   steering_screenshots OUTPUT_FOLDER PRESET...
// Run it on an X display (scripts/with-display). The settings store is a private, empty one.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QMenu>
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

#include "app/controller_window.h"
#include "app/main_window.h"
#include "app/settings_store.h"
#include "app/startup.h"
#include "preview/preview_surface.h"
#include "preview/preview_window.h"

namespace {

QAction* ViewAction(grove::desktop::FrmMain& main, const char* name) {
  for (QAction* a : main.ViewMenu()->actions()) {
    if (a->objectName() == name) return a;
  }
  std::fprintf(stderr, "no %s in the View menu\n", name);
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: steering_screenshots OUTPUT_FOLDER PRESET...\n");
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
  QTemporaryDir store;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
  grove::desktop::WriteStoreValue("Verdanix", "Options", "OpenGL", "1");
  grove::Tree tree;
  std::unique_ptr<grove::desktop::FrmMain> main = grove::desktop::StartProgram(tree);
  if (!QTest::qWaitForWindowExposed(main.get())) std::fprintf(stderr, "window not exposed\n");

  const auto window = [] {
    grove::frmPreview* open = grove::PreviewWindow();
    if (!open) {
      std::fprintf(stderr, "the preview is not open\n");
      std::exit(2);
    }
    return open;
  };
  // The window's size is set before the camera is reset: resizing frames the tree again
  // while each build does.
  const auto size = [&] {
    auto* frame = qobject_cast<QMdiSubWindow*>(window()->parentWidget());
    if (frame) frame->resize(frame->size() - window()->size() + QSize(800, 560));
  };
  const auto shoot = [&](const QString& name) {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window()->parentWidget())) frame->raise();
    window()->raise();
    if (!QTest::qWaitForWindowExposed(window())) std::fprintf(stderr, "window not exposed\n");
    QTest::qWait(300);
    for (int waited = 0; window()->Surface()->DrawingInParts() && waited < 30000; waited += 20) {
      QTest::qWait(20);
    }
    QTest::qWait(100);
    const QPoint at = window()->mapToGlobal(QPoint(0, 0));
    const QPixmap shown =
        window()->screen()->grabWindow(0, at.x(), at.y(), window()->width(), window()->height());
    const QString path = out.filePath(name);
    if (!shown.save(path)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      std::exit(2);
    }
    std::printf("%s\n", qPrintable(path));
  };
  for (int i = 2; i < argc; ++i) {
    const std::string preset = argv[i];
    main->NewFromPreset(preset);
    main->Controller()->findChild<QPushButton*>("btnGrow")->click();
    size();
    QTest::qWait(200);
    ViewAction(*main, "actResetView")->trigger();
    shoot(QString::fromStdString(preset + "-before.png"));
    main->activateWindow();
    if (!QTest::qWaitForWindowActive(main.get())) std::fprintf(stderr, "window not active\n");
    QTest::keyClick(main.get(), Qt::Key_F);
    shoot(QString::fromStdString(preset + "-after-frame-tree.png"));
  }
  return 0;
}
