#include "app/leaf_editor_screenshots.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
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

void SaveScreen(const QString& path) {
  QApplication::processEvents();
  if (QScreen* screen = QGuiApplication::primaryScreen()) Save(screen->grabWindow(0), path);
}

// The leaf editor's plain leaf colour, then a texture loaded and the preview showing it.
void TakeTextureShots(FrmMain& main, QMdiSubWindow* frame, const QDir& dir,
                      const std::function<void()>& done) {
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
    SaveScreen(dir.filePath("grovecraft-preview-leaf-texture.png"));
    done();
  });
}

// The English oak from the ready trees (grown again to the step the demo tree reached) with
// its Autumn variation chosen in the leaf editor, and the preview showing it.
void TakeAutumnShots(FrmMain& main, QMdiSubWindow* frame, const QDir& dir,
                     const std::function<void()>& done) {
  QAction* oak = nullptr;
  for (QAction* a : main.PresetMenu()->actions()) {
    if (a->data().toString() == "English_Oak") oak = a;
  }
  auto* chooser = frame->findChild<QComboBox*>("cboVariation");
  if (!oak || !chooser) {
    std::fprintf(stderr, "grovecraft: no English_Oak ready tree, no autumn screenshots\n");
    done();
    return;
  }
  oak->trigger();
  WhenIdle(main, [&main, frame, chooser, dir, done] {
    const int autumn = chooser->findText("Autumn");
    if (autumn < 0) {
      std::fprintf(stderr, "grovecraft: the oak has no Autumn variation\n");
      done();
      return;
    }
    chooser->setCurrentIndex(autumn);
    emit chooser->activated(autumn);
    WhenIdle(main, [&main, frame, dir, done] {
      main.MdiArea()->setActiveSubWindow(frame);
      QApplication::processEvents();
      Save(frame->grab(), dir.filePath("grovecraft-leaf-autumn.png"));
      QTimer::singleShot(500, &main, [dir, done] {
        SaveScreen(dir.filePath("grovecraft-preview-autumn.png"));
        done();
      });
    });
  });
}

void TakeShots(FrmMain& main, const QDir& dir, const std::function<void()>& done) {
  auto* frame = main.findChild<QMdiSubWindow*>("frmLeaf");
  if (!frame) {
    done();
    return;
  }
  // The texture goes onto the demo tree; the oak comes after it unless the texture made the
  // tree unsaved (New from Preset would ask to save it first).
  TakeTextureShots(main, frame, dir, [&main, frame, dir, done] {
    if (main.UndoAction()->isEnabled()) {
      main.UndoAction()->trigger();  // the texture loaded
    }
    TakeAutumnShots(main, frame, dir, done);
  });
}

}  // namespace

void ScheduleLeafEditorScreenshots(FrmMain& main, const QDir& dir, std::function<void()> done) {
  // The editor is locked while the demo run grows the tree.
  WhenIdle(main, [&main, dir, done] { TakeShots(main, dir, done); });
}

}  // namespace grove::desktop
