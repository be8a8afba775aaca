// Live regeneration timings through the real program: the time from a change of the "Leaf
// Density" slider to the refreshed preview (all three steps run again, the leaf preview
// rebuilt and drawn), for the default tree and the large benchmark tree (about 20,000
// branches), with the parts it is made of. Needs an X display with OpenGL:
//   scripts/with-display build/release/bench/live_regeneration_bench
// Prints the first (cold) run of the fresh process beside the median of warm runs.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/controller_window.h"
#include "app/live_regeneration.h"
#include "app/main_window.h"
#include "app/message_boxes.h"
#include "app/settings_store.h"
#include "app/startup.h"
#include "editors/growth/growth_window.h"
#include "generation/leaves.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "model/tree_parameters.h"
#include "preview/gl_preview.h"
#include "preview/preview_window.h"
#include "support/large_tree.h"
#include "support/null_ui.h"

namespace {

using grove::desktop::FrmMain;
using grove::desktop::LiveRegeneration;

double Ms(const std::function<void()>& f) {
  QElapsedTimer clock;
  clock.start();
  f();
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

void Report(const char* what, double cold, std::vector<double> warm) {
  std::sort(warm.begin(), warm.end());
  std::printf("  %-44s cold %9.1f ms   warm median %9.1f ms   warm max %9.1f ms\n", what, cold,
              warm[warm.size() / 2], warm.back());
}

// The "Leaf Density" slider of the outermost iteration whose leaf distribution is its own.
QSlider* Density(FrmMain& main) {
  auto* g = main.findChild<grove::growth::FrmIterations*>("frmIterations");
  auto* density = qobject_cast<QSlider*>(g->Control("ldsidecount"));
  for (int row = g->IterationList()->count() - 1; row >= 0; --row) {
    g->IterationList()->setCurrentRow(row);
    if (density->isEnabled()) break;
  }
  return density;
}

void Measure(const char* name, const std::function<void(grove::Tree&)>& build, int warmRuns) {
  grove::Tree tree;
  auto main = grove::desktop::StartProgram(tree);
  build(tree);
  main->RefreshAfterLoad();
  if (!QTest::qWaitForWindowExposed(main.get())) std::fprintf(stderr, "window not shown\n");
  for (const char* step : {"btnCtrl0", "btnCtrl1", "btnCtrl2"}) {
    main->Controller()->findChild<QPushButton*>(step)->click();
  }
  std::printf("%s: %d branches, %d leaves\n", name, tree.BranchCount(), tree.LeafCount());

  // The stages alone, on a copy of the parameters, as a live run makes them.
  std::vector<double> stages;
  grove::bench::NullUi quiet;
  for (int k = 0; k <= warmRuns; ++k) {
    stages.push_back(Ms([&] {
      grove::Tree work = grove::CopyParameters(tree);
      grove::CreateSkeleton(work, quiet);
      grove::SkinBranches(work, quiet);
      grove::GenerateLeaves(work, quiet);
      grove::BuildLeafMeshes(work, quiet);
    }));
  }

  // The preview's part: the leaf preview rebuilt and drawn, and one full frame alone.
  std::vector<double> previews, frames;
  for (int k = 0; k <= warmRuns; ++k) {
    previews.push_back(Ms([&] { main->Preview()->ShowStage(2); }));
    frames.push_back(Ms([&] { grove::RefreshPreview(false); }));
  }

  LiveRegeneration& live = main->Live();
  main->Controller()->findChild<QCheckBox*>("tckLive")->setChecked(true);
  QSlider* density = Density(*main);
  int done = 0;
  QObject::connect(&live, &LiveRegeneration::Regenerated, [&] { ++done; });
  std::vector<double> changes;
  for (int k = 0; k <= warmRuns; ++k) {
    // Idle for longer than the 100 ms spacing, so that no wait is timed; a slow tree's pause
    // is lifted for each change.
    QTest::qWait(150);
    live.TreeReplaced();
    const int before = done;
    changes.push_back(Ms([&] {
      QTest::keyClick(density, k % 2 ? Qt::Key_PageDown : Qt::Key_PageUp);
      while (done == before) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }));
  }
  Report("slider change to refreshed preview", changes.front(),
         {changes.begin() + 1, changes.end()});
  Report("  of which the stages (no preview)", stages.front(), {stages.begin() + 1, stages.end()});
  Report("  of which the leaf preview build and frame", previews.front(),
         {previews.begin() + 1, previews.end()});
  Report("  of which one full frame", frames.front(), {frames.begin() + 1, frames.end()});
  std::printf(
      "  last live run: steps %.1f ms, with the preview %.1f ms; preview open: %s; paused: %s\n\n",
      live.LastRunSeconds() * 1e3, live.LastRefreshSeconds() * 1e3,
      grove::PreviewOpen() ? "yes" : "no", live.Paused() ? "yes" : "no");
  std::printf(
      "  after the last live run: step %d, %d branches, %d leaves, preview shows %d leaves\n\n",
      main->Controller()->Step(), tree.BranchCount(), tree.LeafCount(),
      grove::OpenGLPreview().LeafCount);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  grove::desktop::WriteStoreValue("Verdanix", "Options", "OpenGL", "1");
  grove::desktop::SetMessageBoxAnswerer(
      [](const grove::desktop::MessageBoxRequest&) { return QMessageBox::Discard; });
  std::printf("Live regeneration: Leaf Density change -> three steps again -> leaf preview\n");
  Measure(
      "default tree", [](grove::Tree&) {}, 15);
  Measure(
      "large tree", [](grove::Tree& t) { grove::bench::BuildLargeBenchmarkTree(t); }, 3);
  return 0;
}
