// The design loop as a user meets it, through the real main window on this machine's OpenGL:
// the tree is loaded as File > New from Preset loads it, the controller's step buttons are
// clicked with Auto ticked, then Live is ticked and Page Up / Page Down go to the "Branch
// Length" slider of iteration 2 (or of the next iteration whose branches are its own). Every
// time runs from the input event to a buffer swap of the preview and to the moment the window
// has nothing left to do ("idle"): for a step button to the last swap; for a live change to
// the first swap that shows the changed tree ("refreshed preview shown", drawn with fewer
// triangles when the full frame is dear) and to the last ("full frame shown", once the slider
// has settled). The parts of a live change: the slider's handling until the run starts, the
// generation, the preview's fill and upload, the frames, and the redraws of other windows; and
// the longest single event the window's thread was busy with (the window does not answer
// meanwhile).
//
//   design_loop_bench [TREE.gtf | --preset NAME]
//
// Without a tree it measures English_Oak, Young_Sapling and bench/large.gtf, each in a fresh
// process (so that every cold figure is cold), on an X display of its own when none is set.
// Each tree ends with one line:
//   design-loop NAME live-median-ms N live-max-ms M step-max-ms K
// (warm figures, whole milliseconds: live to the refreshed preview, step-max-ms the slowest
// step button).
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/controller_window.h"
#include "app/live_regeneration.h"
#include "app/main_window.h"
#include "app/message_boxes.h"
#include "app/settings_store.h"
#include "app/startup.h"
#include "editors/growth/growth_window.h"
#include "model/large_pages.h"
#include "preview/frame_timing.h"
#include "preview/preview_window.h"

namespace {

using grove::MonotonicNs;

struct Interval {
  int64_t Start = 0;
  int64_t End = 0;
  int64_t Length() const { return End - Start; }
};

// Stamps every event the program handles: when the last one ended, the outermost paints
// (and the preview frames inside them), and the longest single event the window's thread
// was busy with.
class TimedApplication : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    if (receiver == ticker) return QApplication::notify(receiver, event);
    if (receiver == beat && event->type() == QEvent::Timer) {
      Beats.push_back(MonotonicNs());
      return QApplication::notify(receiver, event);
    }
    const bool paint = event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest;
    const bool outerPaint = paint && paintDepth_ == 0;
    const int64_t start = MonotonicNs();
    ++depth_;
    if (paint) ++paintDepth_;
    const bool result = QApplication::notify(receiver, event);
    if (paint) --paintDepth_;
    --depth_;
    const int64_t end = MonotonicNs();
    LastEventEnd = end;
    if (outerPaint) Paints.push_back({start, end});
    if (depth_ == 0) Dispatches.push_back({start, end});
    return result;
  }

  QObject* ticker = nullptr;  // the benchmark's own timer, not counted as the program's work
  // A timer of the benchmark's that should fire every 2 ms all along: the gaps between its
  // firings are how long the window did not answer.
  QObject* beat = nullptr;
  std::vector<int64_t> Beats;
  int64_t LastEventEnd = 0;
  std::vector<Interval> Paints;      // outermost paints of any window, preview frames included
  std::vector<Interval> Dispatches;  // events handled straight from the event loop
  std::vector<Interval> Frames;      // preview frames drawn
  std::vector<int64_t> Swaps;        // preview frames shown

  void Clear() {
    Paints.clear();
    Dispatches.clear();
    Frames.clear();
    Swaps.clear();
    Beats.clear();
  }

 private:
  int depth_ = 0;
  int paintDepth_ = 0;
};

TimedApplication* App() {
  return static_cast<TimedApplication*>(QCoreApplication::instance());
}

double Ms(int64_t ns) {
  return static_cast<double>(ns) / 1e6;
}

// What the program still has under way away from the window's thread (a live run).
std::function<bool()>& WorkUnderWay() {
  static std::function<bool()> underWay;
  return underWay;
}

// Lets the program run until it has handled no event for quietMs and has nothing under way;
// returns when its last event ended.
int64_t WaitIdle(int quietMs) {
  QTimer ticker;
  App()->ticker = &ticker;
  ticker.start(2);
  const int64_t quiet = static_cast<int64_t>(quietMs) * 1000000;
  const int64_t began = MonotonicNs();
  for (;;) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const int64_t now = MonotonicNs();
    if (WorkUnderWay() && WorkUnderWay()()) continue;
    if (now - std::max(App()->LastEventEnd, began) >= quiet) break;
  }
  App()->ticker = nullptr;
  return App()->LastEventEnd;
}

// One input's figures, milliseconds.
struct Sample {
  double Shown = -1;       // input -> the preview's last swap (-1: nothing was shown)
  double FirstShown = -1;  // input -> the first swap of a live run's result
  double Idle = 0;         // input -> the window's last event
  double Handling = 0, Generation = 0, Upload = 0, Frame = 0, Redraws = 0, Stall = 0;
  double Late = 0;  // the longest gap between the firings of a 2 ms timer on the window's thread
};

// The figures of the events from t0 to the idle moment.
Sample Collect(int64_t t0, int64_t idle) {
  TimedApplication& a = *App();
  Sample s;
  for (int64_t swap : a.Swaps) {
    if (swap >= t0 && swap <= idle + 1000000) s.Shown = std::max(s.Shown, Ms(swap - t0));
  }
  s.Idle = Ms(idle - t0);
  int64_t frames = 0, paints = 0, framesInPaints = 0;
  for (const Interval& f : a.Frames) {
    if (f.Start < t0) continue;
    frames += f.Length();
    for (const Interval& p : a.Paints) {
      if (p.Start <= f.Start && f.End <= p.End) {
        framesInPaints += f.Length();
        break;
      }
    }
  }
  for (const Interval& p : a.Paints) {
    if (p.Start >= t0) paints += p.Length();
  }
  for (const Interval& d : a.Dispatches) {
    if (d.Start >= t0) s.Stall = std::max(s.Stall, Ms(d.Length()));
  }
  s.Frame = Ms(frames);
  s.Redraws = Ms(paints - framesInPaints);
  int64_t last = t0;
  for (int64_t beat : a.Beats) {
    if (beat < t0 || beat > idle) continue;
    s.Late = std::max(s.Late, Ms(beat - last));
    last = beat;
  }
  s.Late = std::max(s.Late, Ms(idle - last));
  return s;
}

// The paint and frame time inside [from, to].
int64_t DrawingWithin(int64_t from, int64_t to) {
  TimedApplication& a = *App();
  int64_t inside = 0;
  for (const Interval& p : a.Paints) {
    if (p.Start >= from && p.End <= to) inside += p.Length();
  }
  for (const Interval& f : a.Frames) {
    if (f.Start < from || f.End > to) continue;
    bool inPaint = false;
    for (const Interval& p : a.Paints) inPaint = inPaint || (p.Start <= f.Start && f.End <= p.End);
    if (!inPaint) inside += f.Length();
  }
  return inside;
}

struct Stats {
  double Median = 0, Min = 0, Max = 0;
};

Stats StatsOf(std::vector<double> v) {
  Stats s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  s.Median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  s.Min = v.front();
  s.Max = v.back();
  return s;
}

void PrintRow(const char* what, double cold, const std::vector<double>& warm) {
  const Stats s = StatsOf(warm);
  std::printf("  %-40s %9.1f %9.1f %9.1f %9.1f\n", what, cold, s.Median, s.Min, s.Max);
}

template <class Field>
void PrintSamples(const char* what, const std::vector<Sample>& samples, Field field) {
  if (samples.empty()) return;
  std::vector<double> warm;
  for (std::size_t k = 1; k < samples.size(); ++k) warm.push_back(samples[k].*field);
  PrintRow(what, samples.front().*field, warm);
}

std::string Load() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

struct Triangles {
  long long Branch = 0;
  long long Leaf = 0;
};

Triangles CountTriangles(const grove::Tree& tree) {
  Triangles t;
  for (const grove::SkelBranch& b : tree.Branches) {
    if (b.IterationIndex >= 1 && b.IterationIndex <= tree.IterationCount &&
        tree.It(b.IterationIndex).ExportMesh && b.RingCount >= 2) {
      t.Branch += 2LL * b.Sides * (b.RingCount - 1);
    }
  }
  for (const grove::Leaf& l : tree.Leaves) t.Leaf += std::max(0, l.LastVertex - 1);
  return t;
}

int MeasureTree(const std::string& name, const std::string& path) {
  QTemporaryDir store;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
  grove::desktop::WriteStoreValue("Verdanix", "Options", "OpenGL", "1");
  grove::desktop::SetMessageBoxAnswerer([](const grove::desktop::MessageBoxRequest& request) {
    if (request.buttons.testFlag(QMessageBox::Discard)) return QMessageBox::Discard;
    std::fprintf(stderr, "message box: %s\n", qPrintable(request.text));
    return QMessageBox::Ok;
  });
  QApplication::setCursorFlashTime(0);  // a blinking cursor would never let the window idle
  grove::PreviewFrameObserver().Drawn = [](int64_t start, int64_t end) {
    App()->Frames.push_back({start, end});
  };
  grove::PreviewFrameObserver().Swapped = [](int64_t at) { App()->Swaps.push_back(at); };

  grove::Tree tree;
  std::unique_ptr<grove::desktop::FrmMain> main = grove::desktop::StartProgram(tree);
  WorkUnderWay() = [&main] { return main->Live().Busy(); };
  if (!QTest::qWaitForWindowExposed(main.get())) std::fprintf(stderr, "window not shown\n");
  WaitIdle(300);

  // File > New from Preset, or the same load for a tree file of one's own.
  bool loaded = false;
  if (path.empty()) {
    for (QAction* action : main->PresetMenu()->actions()) {
      if (action->data().toString().toStdString() == name) {
        action->trigger();
        loaded = true;
      }
    }
  } else {
    main->RunExclusive("OpenTreeFile", [&] { loaded = main->LoadTree(path, true); });
  }
  if (!loaded || tree.IterationCount < 2) {
    std::fprintf(stderr, "design_loop_bench: cannot load %s\n", name.c_str());
    return 2;
  }
  WaitIdle(300);
  QTimer beat;
  beat.setTimerType(Qt::PreciseTimer);
  App()->beat = &beat;
  beat.start(2);

  grove::desktop::FrmControl& controller = *main->Controller();
  const auto stepButton = [&](int i) {
    return controller.findChild<QPushButton*>(QString("btnCtrl%1").arg(i));
  };
  const char* const stepNames[3] = {"Create Skeleton", "Skin Trunk & Branches", "Generate Leaves"};
  std::vector<Sample> steps[3];
  int stepWarm = 4;
  for (int round = 0; round <= stepWarm; ++round) {
    for (int i = 0; i < 3; ++i) {
      QPushButton* button = stepButton(i);
      if (!button || !button->isEnabled()) {
        std::fprintf(stderr, "design_loop_bench: step %d is not available\n", i);
        return 2;
      }
      App()->Clear();
      const int64_t t0 = MonotonicNs();
      QTest::mouseClick(button, Qt::LeftButton);
      const int64_t idle = WaitIdle(300);
      steps[i].push_back(Collect(t0, idle));
      if (qEnvironmentVariableIsSet("DESIGN_LOOP_TRACE")) {
        std::fprintf(stderr, "trace step %d round %d %.6f %.6f\n", i, round, t0 / 1e9, idle / 1e9);
      }
    }
    // A slow tree: fewer rounds.
    if (round == 0 && steps[0][0].Idle + steps[1][0].Idle + steps[2][0].Idle > 5000) stepWarm = 2;
  }
  const Triangles triangles = CountTriangles(tree);
  QSize previewSize;
  if (grove::frmPreview* preview = grove::PreviewWindow()) previewSize = preview->size();

  // Live: the box ticked by the user, then Page Up / Page Down on Branch Length of iteration 2.
  auto* live = controller.findChild<QCheckBox*>("tckLive");
  App()->Clear();
  int64_t t0 = MonotonicNs();
  if (!live->isChecked()) live->click();
  const Sample ticked = Collect(t0, WaitIdle(300));
  auto* growth = main->findChild<grove::growth::FrmIterations*>("frmIterations");
  QTabBar* tabs = growth->Tabs();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
  // Iteration 2, or where its branches are copied from the iteration before, the next one
  // with branches of its own (the trunk's when there is none).
  auto* length = qobject_cast<QSlider*>(growth->Control("brlength"));
  int iteration = 0;
  for (int row : {1, 2, 3, 4, 5, 6, 7, 8, 0}) {
    if (row >= growth->IterationList()->count()) continue;
    growth->IterationList()->setCurrentRow(row);
    growth->BranchList()->setCurrentRow(0);
    if (length && length->isEnabled()) {
      iteration = row + 1;
      break;
    }
  }
  if (iteration == 0) {
    std::fprintf(stderr, "design_loop_bench: no Branch Length slider can be changed\n");
    return 2;
  }
  WaitIdle(300);
  grove::desktop::LiveRegeneration& regeneration = main->Live();
  const bool roomAbove = length->value() + length->pageStep() <= length->maximum();
  const int liveWarm = stepWarm == 2 ? 6 : 15;
  std::vector<Sample> changes;
  for (int k = 0; k <= liveWarm; ++k) {
    const bool up = (k % 2 == 0) == roomAbove;
    App()->Clear();
    const int runsBefore = regeneration.Runs();
    t0 = MonotonicNs();
    QTest::keyClick(length, up ? Qt::Key_PageUp : Qt::Key_PageDown);
    const int64_t idle = WaitIdle(300);
    Sample s = Collect(t0, idle);
    const grove::desktop::LiveRegeneration::RunTiming& run = regeneration.LastTiming();
    if (regeneration.Runs() == runsBefore || run.StartNs < t0) {
      std::fprintf(stderr, "design_loop_bench: change %d ran nothing\n", k);
    } else {
      s.Handling = Ms(run.StartNs - t0);
      s.Generation = Ms(run.StagesNs);
      s.Upload = Ms(std::max<int64_t>(
          0, run.PreviewNs - DrawingWithin(run.EndNs - run.PreviewNs, run.EndNs)));
      for (int64_t swap : App()->Swaps) {
        if (swap >= run.StartNs && (s.FirstShown < 0 || Ms(swap - t0) < s.FirstShown)) {
          s.FirstShown = Ms(swap - t0);
        }
      }
    }
    changes.push_back(s);
  }

  std::printf(
      "%s: %lld triangles (%lld branch, %lld leaf), preview %dx%d, %d iterations, load %s\n",
      name.c_str(), triangles.Branch + triangles.Leaf, triangles.Branch, triangles.Leaf,
      previewSize.width(), previewSize.height(), tree.IterationCount, Load().c_str());
  std::printf("  %-40s %9s %9s %9s %9s   (ms; warm: %d rounds)\n", "", "cold", "median", "min",
              "max", stepWarm);
  std::vector<double> stepWarmShown;
  for (int i = 0; i < 3; ++i) {
    PrintSamples((std::string(stepNames[i]) + " -> shown").c_str(), steps[i], &Sample::Shown);
    PrintSamples((std::string(stepNames[i]) + " -> idle").c_str(), steps[i], &Sample::Idle);
    PrintSamples("  longest event", steps[i], &Sample::Stall);
    PrintSamples("  window not answering (2 ms timer gap)", steps[i], &Sample::Late);
    for (std::size_t k = 1; k < steps[i].size(); ++k) stepWarmShown.push_back(steps[i][k].Shown);
  }
  std::printf("  %-40s %9.1f   (idle %.1f)\n", "Live ticked -> shown", ticked.Shown, ticked.Idle);
  std::printf("  Page Up/Down on Branch Length, iteration %d (warm: %d changes)\n", iteration,
              liveWarm);
  PrintSamples("Live change -> refreshed preview shown", changes, &Sample::FirstShown);
  PrintSamples("Live change -> full frame shown", changes, &Sample::Shown);
  PrintSamples("Live change -> idle", changes, &Sample::Idle);
  PrintSamples("  slider handling until the run", changes, &Sample::Handling);
  PrintSamples("  generation", changes, &Sample::Generation);
  PrintSamples("  preview upload", changes, &Sample::Upload);
  PrintSamples("  frame", changes, &Sample::Frame);
  PrintSamples("  other redraws", changes, &Sample::Redraws);
  PrintSamples("  longest event", changes, &Sample::Stall);
  PrintSamples("  window not answering (2 ms timer gap)", changes, &Sample::Late);

  std::vector<double> liveWarmShown;
  for (std::size_t k = 1; k < changes.size(); ++k) liveWarmShown.push_back(changes[k].FirstShown);
  const Stats liveStats = StatsOf(liveWarmShown);
  const Stats stepStats = StatsOf(stepWarmShown);
  std::printf("design-loop %s live-median-ms %.0f live-max-ms %.0f step-max-ms %.0f\n",
              name.c_str(), liveStats.Median, liveStats.Max, stepStats.Max);
  std::fflush(stdout);
  WorkUnderWay() = {};
  App()->beat = nullptr;
  main.reset();
  grove::PreviewFrameObserver() = {};
  return 0;
}

// Runs this program once per tree, each on a fresh process, and repeats their last lines.
int MeasureAll(const char* self) {
  const std::vector<QStringList> trees = {{"--preset", "English_Oak"},
                                          {"--preset", "Young_Sapling"},
                                          {GROVECRAFT_BENCH_DIR "/large.gtf"}};
  QStringList summary;
  int failures = 0;
  for (const QStringList& args : trees) {
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(QString::fromLocal8Bit(self), args);
    run.waitForFinished(-1);
    const QString out = QString::fromLocal8Bit(run.readAllStandardOutput());
    std::fputs(qPrintable(out), stdout);
    std::fflush(stdout);
    for (const QString& line : out.split('\n')) {
      if (line.startsWith("design-loop ")) summary << line;
    }
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) ++failures;
  }
  std::printf("\n%s\n", qPrintable(summary.join('\n')));
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Without a display: again on a display of its own.
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::vector<char*> args{const_cast<char*>(GROVECRAFT_SOURCE_DIR "/scripts/with-display")};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execv(args[0], args.data());
    std::perror("design_loop_bench: cannot start scripts/with-display");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  grove::RestartWithLargePageHeaps(argv);  // as the program does
  std::string name, path;
  if (argc == 3 && std::string(argv[1]) == "--preset") {
    name = argv[2];
  } else if (argc == 2 && argv[1][0] != '-') {
    path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath().toStdString();
    name = QFileInfo(QString::fromLocal8Bit(argv[1])).completeBaseName().toStdString();
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: design_loop_bench [TREE.gtf | --preset NAME]\n");
    return 1;
  }
  if (name.empty()) {
    QCoreApplication app(argc, argv);
    return MeasureAll(argv[0]);
  }
  TimedApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Verdanix");
  QCoreApplication::setApplicationName("Grovecraft");
  return MeasureTree(name, path);
}
