#include "app/demo_run.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <cstdio>

#include "app/controller_window.h"
#include "app/leaf_editor_screenshots.h"
#include "app/main_window.h"
#include "app/settings_guide.h"
#include "editors/growth/growth_window.h"

namespace grove::desktop {
namespace {

// The first showing of the main window, once the watcher saw it.
bool& MainWindowShown() {
  static bool shown = false;
  return shown;
}

// Lets the windows paint and settle for a while.
void Settle(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

void Grab(const QString& path) {
  Settle(100);
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen || !screen->grabWindow(0).save(path)) {
    std::fprintf(stderr, "grovecraft: could not save the screenshot %s\n", qPrintable(path));
  } else {
    std::fprintf(stderr, "grovecraft: saved %s\n", qPrintable(path));
  }
}

// The part of the screen that a widget covers, pop-ups over it included.
void GrabWidget(QWidget* widget, const QString& path) {
  QApplication::processEvents();
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect r(widget->mapToGlobal(QPoint(0, 0)), widget->size());
  if (!screen || !screen->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(path)) {
    std::fprintf(stderr, "grovecraft: could not save the screenshot %s\n", qPrintable(path));
  } else {
    std::fprintf(stderr, "grovecraft: saved %s\n", qPrintable(path));
  }
}

// The mouse rests on `target` until its tooltip shows; then the part of the screen that
// `window` and the tooltip cover.
void GrabTooltip(QWidget* window, QWidget* target, const QString& path) {
  QToolTip::hideText();
  // Tooltips show in the active window only.
  window->window()->activateWindow();
  Settle(200);
  const QPoint centre = target->mapToGlobal(target->rect().center());
  QCursor::setPos(centre - QPoint(2, 0));
  Settle(50);
  QCursor::setPos(centre);
  QElapsedTimer waited;
  waited.start();
  while (!QToolTip::isVisible() && waited.elapsed() < 5000) Settle(50);
  Settle(200);
  QRect r(window->mapToGlobal(QPoint(0, 0)), window->size());
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && w->inherits("QTipLabel")) r = r.united(w->frameGeometry());
  }
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!QToolTip::isVisible() || !screen ||
      !screen->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(path)) {
    std::fprintf(stderr, "grovecraft: could not save the screenshot %s\n", qPrintable(path));
  } else {
    std::fprintf(stderr, "grovecraft: saved %s\n", qPrintable(path));
  }
  QToolTip::hideText();
}

// The growth settings window: its four pages, then an angle dial and a curve dial open on
// the Branches page.
void GrabGrowthWindow(FrmMain& main, const QDir& dir) {
  auto* growth = main.findChild<growth::FrmIterations*>("frmIterations");
  if (!growth) return;
  auto* frame = qobject_cast<QMdiSubWindow*>(growth->parentWidget());
  if (frame) main.MdiArea()->setActiveSubWindow(frame);
  QWidget* shot = frame ? static_cast<QWidget*>(frame) : growth;
  for (int page = 1; page <= 4; ++page) {
    growth->SetVisibleTab(page);
    GrabWidget(shot, dir.filePath(QString("grovecraft-growth-page%1.png").arg(page)));
  }
  growth->SetVisibleTab(2);
  growth->Button("brlangle")->click();
  GrabWidget(shot, dir.filePath("grovecraft-growth-angle-dial.png"));
  growth->Button("brlengthdial")->click();
  GrabWidget(shot, dir.filePath("grovecraft-growth-curve-dial.png"));
  growth->CloseDial();
  GrabTooltip(shot, growth->Button("brlangle"), dir.filePath("grovecraft-tooltip-l-angle.png"));
}

// The Settings Guide open at the L-Angle entry with its pictures, beside the program.
void GrabSettingsGuide(FrmMain& main, const QDir& dir) {
  FrmSettingsGuide& guide = OpenSettingsGuide(&main, "growth-brlangle");
  Settle(300);
  guide.ShowAnchor("growth-brlangle");
  Settle(200);
  GrabWidget(&guide, dir.filePath("grovecraft-guide-l-angle.png"));
  guide.hide();
}

class ExposeWatcher : public QObject {
 public:
  explicit ExposeWatcher(QElapsedTimer started) : started_(started) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && !MainWindowShown() && watched->isWindowType() &&
        watched->objectName() == "frmMainWindow" && static_cast<QWindow*>(watched)->isExposed()) {
      MainWindowShown() = true;
      std::fprintf(stderr, "grovecraft: main window shown %lld ms after start\n",
                   static_cast<long long>(started_.elapsed()));
    }
    return false;
  }

 private:
  QElapsedTimer started_;
};

void RunDemo(FrmMain& main) {
  for (int i = 0; i < 3; ++i) {
    auto* button = main.Controller()->findChild<QPushButton*>(QString("btnCtrl%1").arg(i));
    // A click runs the step, and the preview build that Auto asks for, to their end.
    if (button && button->isEnabled()) button->click();
  }
}

void TakeScreenshots(FrmMain& main, const QDir& dir) {
  Grab(dir.filePath("grovecraft-main.png"));
  QMenu* file = main.FileMenu();
  main.menuBar()->setActiveAction(file->menuAction());
  Settle(300);
  file->setActiveAction(main.ExportMenu()->menuAction());
  main.ExportMenu()->popup(
      file->mapToGlobal(file->actionGeometry(main.ExportMenu()->menuAction()).topRight()));
  Settle(300);
  Grab(dir.filePath("grovecraft-menu-file.png"));
  main.ExportMenu()->hide();
  file->hide();
  main.menuBar()->setActiveAction(main.ViewMenu()->menuAction());
  Settle(300);
  Grab(dir.filePath("grovecraft-menu-view.png"));
  main.ViewMenu()->hide();
  // The Edit menu names the change it would take back: one made through the growth settings
  // window, and undone again once the picture is taken.
  auto* growth = main.findChild<growth::FrmIterations*>("frmIterations");
  auto* offset = growth ? qobject_cast<QCheckBox*>(growth->Control("ldsideoffset")) : nullptr;
  if (offset && offset->isEnabled()) offset->click();
  main.menuBar()->setActiveAction(main.EditMenu()->menuAction());
  Settle(300);
  Grab(dir.filePath("grovecraft-menu-edit.png"));
  main.EditMenu()->hide();
  if (main.UndoAction()->isEnabled()) main.UndoAction()->trigger();
}

}  // namespace

void WatchStartupTime(QElapsedTimer started) {
  qApp->installEventFilter(new ExposeWatcher(started));
}

void ScheduleOptions(FrmMain& main, const ProgramOptions& options) {
  if (!options.DemoRun && options.ScreenshotFolder.isEmpty() && !options.StartupTime) return;
  // Runs inside the program's event loop, so that ending the program ends that loop.
  QTimer::singleShot(0, &main, [&main, options] {
    if (options.DemoRun) RunDemo(main);
    if (!options.ScreenshotFolder.isEmpty()) {
      QDir().mkpath(options.ScreenshotFolder);
      Settle(500);  // the windows, the preview among them, paint what the steps made
      const QDir dir(options.ScreenshotFolder);
      TakeScreenshots(main, dir);
      GrabGrowthWindow(main, dir);
      GrabSettingsGuide(main, dir);
      // The leaf editor's pictures load a texture and build the preview again, then end.
      ScheduleLeafEditorScreenshots(main, dir, [] { QCoreApplication::exit(0); });
      return;
    }
    if (options.StartupTime) {
      for (int waited = 0; !MainWindowShown() && waited < 10000; waited += 50) Settle(50);
    }
    if (!options.ScreenshotFolder.isEmpty() || options.StartupTime) QCoreApplication::exit(0);
  });
}

}  // namespace grove::desktop
