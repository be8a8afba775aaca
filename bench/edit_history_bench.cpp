// The edit history through the real program, on the largest tree the limits allow (100
// iterations, each with 100 branch definitions and 256 points of its radius curve and leaf
// outline): the time from a slider's key step to the recorded step (the step's snapshot, the
// title, the window), an undo and a redo; the memory the history holds after 100 steps beside
// the parameters' own size; and the growth of the process's resident memory meanwhile. On
// the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build/release/bench/edit_history_bench
// Prints the first (cold) run of the fresh process beside the median of warm runs.
#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>

#include "app/edit_history.h"
#include "app/main_window.h"
#include "app/message_boxes.h"
#include "app/settings_store.h"
#include "app/startup.h"
#include "editors/growth/growth_window.h"
#include "model/iteration_edits.h"
#include "model/parameter_snapshot.h"
#include "model/tree_limits.h"

namespace {

double Ms(const std::function<void()>& f) {
  QElapsedTimer clock;
  clock.start();
  f();
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

void Report(const char* what, std::vector<double> runs) {
  const double cold = runs.front();
  std::vector<double> warm(runs.begin() + 1, runs.end());
  std::sort(warm.begin(), warm.end());
  std::printf("  %-30s cold %8.2f ms   warm median %8.2f ms   warm max %8.2f ms\n", what, cold,
              warm[warm.size() / 2], warm.back());
}

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// The largest tree the limits allow.
void BuildLargest(grove::Tree& tree) {
  while (grove::AddIteration(tree)) {
  }
  for (int i = 1; i <= tree.IterationCount; ++i) {
    grove::Iteration& it = tree.It(i);
    it.CopySegment = it.CopyLeaf = it.CopyLeafDistribution = it.CopyFractal = false;
    while (grove::AddBranchSpec(tree, i, 1)) {
    }
    it.RadiusNodes.clear();
    it.LeafNodes.clear();
    for (int n = 0; n < grove::MaxRadiusNodesPerIteration; ++n) {
      const double x = n / double(grove::MaxRadiusNodesPerIteration - 1);
      it.RadiusNodes.push_back({x, 1 - 0.5 * x});
    }
    for (int n = 0; n < grove::MaxLeafNodesPerIteration; ++n)
      it.LeafNodes.push_back({0.5 + 0.4 * std::sin(n * 0.1), 0, n / 256.0});
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  grove::desktop::WriteStoreValue("Verdanix", "Options", "OpenGL", "1");
  grove::desktop::SetMessageBoxAnswerer(
      [](const grove::desktop::MessageBoxRequest&) { return QMessageBox::Discard; });

  grove::Tree tree;
  auto main = grove::desktop::StartProgram(tree);
  BuildLargest(tree);
  main->RefreshAfterLoad();
  QApplication::processEvents();
  grove::desktop::EditHistory& history = main->History();
  const std::size_t parameters = grove::SnapshotBytes(*grove::TakeSnapshot(tree, nullptr), nullptr);
  std::printf(
      "Edit history, the largest tree: %d iterations, %d branch definitions each; "
      "its parameters take %.1f MB\n",
      tree.IterationCount, tree.It(1).BranchSpecCount(), parameters / 1048576.0);

  auto* growth = main->findChild<grove::growth::FrmIterations*>("frmIterations");
  auto* density = qobject_cast<QSlider*>(growth->Control("ldsidecount"));
  auto* tilt = qobject_cast<QSlider*>(growth->Control("ldleaftilt"));
  const double residentBefore = ResidentMegabytes();
  std::vector<double> edits, undos, redos;
  for (int k = 0; k < 100; ++k) {
    // Two sliders by turns: no step merges with the one before.
    edits.push_back(Ms([&] { QTest::keyClick(k % 2 ? density : tilt, Qt::Key_Right); }));
  }
  const double residentAfter = ResidentMegabytes();
  const std::size_t held = history.MemoryBytes();
  for (int k = 0; k < 20; ++k) undos.push_back(Ms([&] { main->UndoAction()->trigger(); }));
  for (int k = 0; k < 20; ++k) redos.push_back(Ms([&] { main->RedoAction()->trigger(); }));
  Report("key step to recorded step", edits);
  Report("undo", undos);
  Report("redo", redos);
  std::printf(
      "  after %d steps the history holds %.2f MB (%.1f KB a step beyond the tree "
      "itself); resident memory grew %.1f MB\n",
      history.Count(), held / 1048576.0,
      (static_cast<double>(held) - static_cast<double>(parameters)) / history.Count() / 1024.0,
      residentAfter - residentBefore);
  return 0;
}
