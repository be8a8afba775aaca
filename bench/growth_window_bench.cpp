// Growth settings window timings: refreshing every control (UpdateForm("")) and redrawing
// each drawing with its paint, for the default tree and a 20-iteration tree, on the offscreen
// platform. Prints the first (cold) run of a fresh process beside the median of warm runs;
// one frame is 16 ms.
#include <QApplication>
#include <QListWidget>
#include <QPixmap>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "editors/growth/drawing_area.h"
#include "editors/growth/growth_window.h"
#include "model/iteration_edits.h"
#include "model/templates.h"
#include "model/user_interface.h"

namespace {

using Clock = std::chrono::steady_clock;
using grove::growth::FrmIterations;

double Ms(const std::function<void()>& f) {
  const auto start = Clock::now();
  f();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs f once cold, then 101 warm times; after sorting, index 101 / 2 = 50 is the median and the
// last entry is the slowest warm run.
void Report(const char* what, const std::function<void()>& f) {
  const double cold = Ms(f);
  std::vector<double> warm;
  for (int k = 0; k < 101; ++k) warm.push_back(Ms(f));
  std::sort(warm.begin(), warm.end());
  std::printf("  %-34s cold %8.3f ms   warm median %8.3f ms   warm max %8.3f ms\n", what, cold,
              warm[warm.size() / 2], warm.back());
}

// Shows the window and lets pending events run before any timing, so the first cold measurement
// does not include showing the window; the list row is the iteration minus one (iteration 10
// selects row 9).
void Measure(const char* title, grove::Tree& tree, int iteration) {
  grove::QuietUserInterface ui;
  FrmIterations window(tree, ui, {0.1, 1.5});
  window.show();
  QApplication::processEvents();
  window.IterationList()->setCurrentRow(iteration - 1);
  std::printf("%s (%d iterations, iteration %d shown)\n", title, tree.IterationCount, iteration);
  Report("UpdateForm(\"\")", [&] { window.UpdateForm(""); });
  // Each entry gives the tab page to show and pointers to the window's redraw method and to the
  // accessor for the area it draws in.
  struct Drawing {
    const char* name;
    int page;
    void (FrmIterations::*draw)();
    grove::growth::DrawingArea* (FrmIterations::*area)() const;
  };
  const Drawing drawings[] = {
      {"radius curve + paint", 4, &FrmIterations::DrawRadiusPreview, &FrmIterations::RadiusArea},
      {"branch sketch + paint", 2, &FrmIterations::DrawBranchPreview, &FrmIterations::BranchArea},
      {"leaf sketch + paint", 3, &FrmIterations::DrawLeafDistPreview, &FrmIterations::LeafArea},
      {"flute sketch + paint", 1, &FrmIterations::DrawFlutePreview, &FrmIterations::FluteArea},
  };
  // Switching the tab and processing events before timing makes each drawing's page current; a
  // hidden area is only reported, and the drawing is still timed.
  for (const Drawing& d : drawings) {
    window.SetVisibleTab(d.page);
    QApplication::processEvents();
    if (!(window.*d.area)()->isVisible()) std::printf("  (%s is not visible)\n", d.name);
    Report(d.name, [&] {
      (window.*d.draw)();
      // Rendering into a pixmap runs the paint whatever the window system does with the area.
      const QPixmap picture = (window.*d.area)()->grab();
      if (picture.isNull()) std::printf("  (%s painted nothing)\n", d.name);
    });
  }
  window.SetVisibleTab(2);
  // Each timed run opens and closes the dial, so the figure covers both calls as well as the
  // paint.
  Report("angle dial open + paint", [&] {
    window.OpenDial("brrangle", 3000, 2000);
    const QPixmap picture = window.DialArea()->grab();
    if (picture.isNull()) std::printf("  (the dial painted nothing)\n");
    window.CloseDial();
  });
}

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform is set only when QT_QPA_PLATFORM is unset or empty, so an existing
  // choice is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  grove::Tree tree;
  grove::BuildDefaultTree(tree);
  Measure("Default tree", tree, 1);
  grove::Tree twenty;
  grove::BuildDefaultTree(twenty);
  while (twenty.IterationCount < 20) grove::AddIteration(twenty);
  // Only iterations 1 to 19 get the larger tip and side leaf counts; iteration 20 keeps what
  // AddIteration gave it.
  for (int i = 1; i < 20; ++i) {
    twenty.It(i).LeafTipCount = 30;
    twenty.It(i).LeafSideCount = 200;
  }
  Measure("20-iteration tree", twenty, 10);
  return 0;
}
