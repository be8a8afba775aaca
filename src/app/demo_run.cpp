#include "app/demo_run.h"

#include <functional>

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QWindow>
#include <cstdio>

#include "app/controller_window.h"
#include "app/leaf_editor_screenshots.h"
#include "app/main_window.h"
#include "editors/growth/growth_window.h"

namespace grove::desktop {
namespace {

void Grab(const QString& path) {
  QApplication::processEvents();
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
}

// The growth settings window is locked while a stage runs: its pictures wait for the end of
// the demo run, then `done` runs.
void GrabGrowthWindowWhenIdle(FrmMain& main, const QDir& dir, std::function<void()> done) {
  if (main.IsBusy()) {
    QTimer::singleShot(200, &main,
                       [&main, dir, done] { GrabGrowthWindowWhenIdle(main, dir, done); });
    return;
  }
  GrabGrowthWindow(main, dir);
  done();
}

class ExposeWatcher : public QObject {
 public:
  ExposeWatcher(QElapsedTimer started, bool quitAfter) : started_(started), quitAfter_(quitAfter) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && !reported_ && watched->isWindowType() &&
        watched->objectName() == "frmMainWindow") {
      if (static_cast<QWindow*>(watched)->isExposed()) {
        reported_ = true;
        std::fprintf(stderr, "grovecraft: main window shown %lld ms after start\n",
                     static_cast<long long>(started_.elapsed()));
        if (quitAfter_) QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
      }
    }
    return false;
  }

 private:
  QElapsedTimer started_;
  bool quitAfter_;
  bool reported_ = false;
};

}  // namespace

void ScheduleDemoRun(FrmMain& main) {
  QTimer::singleShot(0, &main, [&main] {
    for (int i = 0; i < 3; ++i) {
      auto* button = main.Controller()->findChild<QPushButton*>(QString("btnCtrl%1").arg(i));
      if (button && button->isEnabled()) button->click();
    }
  });
}

void ScheduleScreenshots(FrmMain& main, const QString& folder) {
  QDir().mkpath(folder);
  const QDir dir(folder);
  QTimer::singleShot(500, &main, [&main, dir] {
    Grab(dir.filePath("grovecraft-main.png"));
    QMenu* file = main.FileMenu();
    main.menuBar()->setActiveAction(file->menuAction());
    QTimer::singleShot(300, &main, [&main, dir, file] {
      file->setActiveAction(main.ExportMenu()->menuAction());
      main.ExportMenu()->popup(
          file->mapToGlobal(file->actionGeometry(main.ExportMenu()->menuAction()).topRight()));
      QTimer::singleShot(300, &main, [&main, dir, file] {
        Grab(dir.filePath("grovecraft-menu-file.png"));
        main.ExportMenu()->hide();
        file->hide();
        main.menuBar()->setActiveAction(main.ViewMenu()->menuAction());
        QTimer::singleShot(300, &main, [&main, dir] {
          Grab(dir.filePath("grovecraft-menu-view.png"));
          main.ViewMenu()->hide();
          GrabGrowthWindowWhenIdle(main, dir, [&main, dir] {
            ScheduleLeafEditorScreenshots(main, dir, [] { QCoreApplication::exit(0); });
          });
        });
      });
    });
  });
}

void ReportStartupTime(QElapsedTimer started, bool quitAfter) {
  qApp->installEventFilter(new ExposeWatcher(started, quitAfter));
}

}  // namespace grove::desktop
