#include "app/leaf_editor_screenshots.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#include "app/controller_window.h"
#include "app/file_dialogs.h"
#include "app/main_window.h"

namespace grove::desktop {
namespace {

void Save(const QPixmap& picture, const QString& path) {
  if (picture.isNull() || !picture.save(path)) {
    std::fprintf(stderr, "grovecraft: could not save the screenshot %s\n", qPrintable(path));
  } else {
    std::fprintf(stderr, "grovecraft: saved %s\n", qPrintable(path));
  }
}

// Runs `then` once no stage, preview build or export is running.
void WhenIdle(FrmMain& main, std::function<void()> then) {
  if (!main.IsBusy()) {
    then();
    return;
  }
  QTimer::singleShot(200, &main, [&main, then] { WhenIdle(main, then); });
}

void TakeShots(FrmMain& main, const QDir& dir, const std::function<void()>& done) {
  auto* frame = main.findChild<QMdiSubWindow*>("frmLeaf");
  if (!frame) {
    done();
    return;
  }
  main.MdiArea()->setActiveSubWindow(frame);
  QApplication::processEvents();
  Save(frame->grab(), dir.filePath("grovecraft-leaf-plain.png"));
  const QString leaf = qEnvironmentVariable("GROVECRAFT_SCREENSHOT_LEAF");
  auto* load = frame->findChild<QPushButton*>("btn2");
  if (leaf.isEmpty() || !load) {
    done();
    return;
  }
  SetFileDialogAnswerer([leaf](const FileDialogRequest&) { return leaf; });
  load->click();
  SetFileDialogAnswerer({});
  QApplication::processEvents();
  Save(frame->grab(), dir.filePath("grovecraft-leaf-texture.png"));
  if (auto* preview = main.Controller()->findChild<QPushButton*>("btnPreview2")) preview->click();
  QTimer::singleShot(500, &main, [dir, done] {
    QApplication::processEvents();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      Save(screen->grabWindow(0), dir.filePath("grovecraft-preview-leaf-texture.png"));
    }
    done();
  });
}

}  // namespace

void ScheduleLeafEditorScreenshots(FrmMain& main, const QDir& dir, std::function<void()> done) {
  // The editor is locked while the demo run grows the tree.
  WhenIdle(main, [&main, dir, done] { TakeShots(main, dir, done); });
}

}  // namespace grove::desktop
