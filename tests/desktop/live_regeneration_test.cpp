// Live regeneration through the real windows on an OpenGL preview: a slider of the growth
// settings window re-runs the stages it reaches and rebuilds the open preview without a step
// button being pressed, at most once per 100 ms while it moves, and the preview then shows
// what a full rebuild shows; a colour runs no stage. A slow tree is followed when a slider is
// let go, the controller says so, and the window answers while a run is under way, the newest
// change winning.
#include <QAbstractButton>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "app/controller_window.h"
#include "app/live_regeneration.h"
#include "app/live_status.h"
#include "desktop_fixture.h"
#include "editors/growth/growth_window.h"
#include "editors/leaf/colour_dialog.h"
#include "editors/leaf/leaf_window.h"
#include "generation/change_reach.h"
#include "generation/generation_limits.h"
#include "model/tree_parameters.h"
#include "preview/gl_preview.h"
#include "preview/preview_surface.h"
#include "preview/preview_window.h"

namespace grove::desktop::test {
namespace {

// Lets events run until `done` holds or `ms` have passed; whether it holds.
bool WaitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QTest::qWait(10);
  return done();
}

class LiveRegenerationTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    Start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
  }
  growth::FrmIterations& Growth() const {
    return *main->findChild<growth::FrmIterations*>("frmIterations");
  }
  // Seed 7, and the "Branch Length" slider of iteration 2 with branches of its own.
  QSlider* SeedSevenBranchLength() {
    main->Controller()->findChild<QLineEdit*>("txtTreeSeed")->setText("7");
    growth::FrmIterations& g = Growth();
    g.IterationList()->setCurrentRow(1);
    g.BranchList()->setCurrentRow(0);
    if (tree.It(2).CopySegment) {
      qobject_cast<QAbstractButton*>(g.Control("fmcopypreviousbranch"))->click();
    }
    return qobject_cast<QSlider*>(g.Control("brlength"));
  }
  void TickLive() const { main->Controller()->findChild<QCheckBox*>("tckLive")->setChecked(true); }
  // The newest "Leaf Count: " line of the log.
  QString LeafLine() const {
    for (const QString& line : LogLines()) {
      if (line.startsWith("Leaf Count: ")) return line;
    }
    return {};
  }
  // The "Leaf Density" slider of an iteration whose leaf distribution is its own.
  QSlider* Density() const {
    growth::FrmIterations& g = Growth();
    auto* density = qobject_cast<QSlider*>(g.Control("ldsidecount"));
    for (int row = g.IterationList()->count() - 1; row >= 0; --row) {
      g.IterationList()->setCurrentRow(row);
      if (density->isEnabled()) break;
    }
    return density;
  }
};

TEST_F(LiveRegenerationTest, MovingLeafDensityRegeneratesTheLeavesAndThePreview) {
  TickLive();
  for (const char* step : {"btnCtrl0", "btnCtrl1", "btnCtrl2"}) Button(step)->click();
  ASSERT_TRUE(PreviewOpen());
  const int leaves = tree.LeafCount();
  const QString line = LeafLine();
  ASSERT_FALSE(line.isEmpty());
  ASSERT_EQ(OpenGLPreview().LeafCount, leaves);
  LiveRegeneration& live = main->Live();
  ASSERT_EQ(live.Runs(), 0);

  QSlider* density = Density();
  ASSERT_TRUE(density->isEnabled());
  int runs = 0;
  QObject::connect(&live, &LiveRegeneration::Regenerated, [&] { ++runs; });
  // Twenty moves of the thumb, 15 ms apart, then the release.
  QElapsedTimer clock;
  clock.start();
  density->setSliderDown(true);
  for (int k = 1; k <= 20; ++k) {
    density->setSliderPosition(std::min(density->maximum(), density->sliderPosition() + 4));
    QTest::qWait(15);
  }
  density->setSliderDown(false);
  const qint64 moving = clock.elapsed();
  ASSERT_TRUE(WaitFor([&] { return tree.LeafCount() != leaves && LeafLine() != line; }, 10000))
      << live.Runs() << " runs";
  QTest::qWait(3 * LiveIntervalMs);
  // At most once per 100 ms while moving, and once more when it settled.
  EXPECT_GE(runs, 1);
  EXPECT_LE(runs, moving / LiveIntervalMs + 2) << "in " << moving << " ms";
  EXPECT_EQ(OpenGLPreview().LeafCount, tree.LeafCount());
  EXPECT_EQ(LeafLine(), "Leaf Count: " + QString::number(tree.LeafCount()) +
                            LeafLine().mid(LeafLine().indexOf(',')));
  EXPECT_EQ(main->Controller()->Step(), 3);
  EXPECT_TRUE(PreviewOpen());
  EXPECT_FALSE(live.Slow());

  // Undoing the drag regenerates the tree as it was.
  main->UndoAction()->trigger();
  EXPECT_TRUE(WaitFor(
      [&] { return tree.LeafCount() == leaves && OpenGLPreview().LeafCount == leaves; }, 10000));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(LiveRegenerationTest, ALiveChangeWithLeavesShowsWhatAFullRebuildShows) {
  QSlider* length = SeedSevenBranchLength();
  ASSERT_TRUE(length->isEnabled());
  for (const char* step : {"btnCtrl0", "btnCtrl1", "btnCtrl2"}) Button(step)->click();
  ASSERT_TRUE(PreviewOpen());
  TickLive();
  ASSERT_TRUE(WaitFor([&] { return !main->Live().Busy(); }, 10000));
  const QImage before = PreviewWindow()->Surface()->GrabFrame(false);
  // The branches of iteration 2 change their length: the branches and the leaves on them move.
  const int runs = main->Live().Runs();
  const int value = length->value();
  QTest::keyClick(length, value < length->maximum() ? Qt::Key_PageUp : Qt::Key_PageDown);
  ASSERT_NE(length->value(), value);
  ASSERT_TRUE(WaitFor([&] { return main->Live().Runs() > runs && !main->Live().Busy(); }, 10000));
  QTest::qWait(3 * LiveIntervalMs);
  const QImage live = PreviewWindow()->Surface()->GrabFrame(false);
  ASSERT_NE(live, before) << "the change shows";
  // A full rebuild of the preview from the tree as it now stands.
  Button("btnPreview1")->click();
  Button("btnPreview2")->click();
  const QImage rebuilt = PreviewWindow()->Surface()->GrabFrame(false);
  ASSERT_EQ(live.size(), rebuilt.size());
  int differing = 0;
  for (int y = 0; y < live.height(); ++y) {
    for (int x = 0; x < live.width(); ++x) differing += live.pixel(x, y) != rebuilt.pixel(x, y);
  }
  EXPECT_EQ(differing, 0) << "of " << live.width() * live.height() << " pixels";
}

// A tree whose full frame is dear is shown with fewer triangles (the Fast Draw frame) as soon
// as a run is made, and whole once the slider has settled.
TEST_F(LiveRegenerationTest, ADearTreeShowsTheFastFrameFirstAndTheFullFrameOnceSettled) {
  main->NewFromPreset("English_Oak");
  for (const char* step : {"btnCtrl0", "btnCtrl1", "btnCtrl2"}) Button(step)->click();
  ASSERT_TRUE(PreviewOpen());
  TickLive();
  LiveRegeneration& live = main->Live();
  ASSERT_TRUE(WaitFor([&] { return !live.Busy(); }, 60000));
  PreviewSurface* surface = PreviewWindow()->Surface();
  ASSERT_GT(surface->FullFrameSeconds(), LiveFullFrameBudgetSeconds)
      << "this machine draws the oak's full frame within the budget: the test needs a larger tree";
  ASSERT_TRUE(WaitFor([&] { return !surface->DrawingInParts(); }, 60000));
  std::vector<bool> shown;  // fast or full, each frame that reached the screen
  QObject::connect(surface, &PreviewSurface::frameSwapped, main.get(),
                   [&] { shown.push_back(surface->ShowsFastFrame()); });
  const int runs = live.Runs();
  QSlider* density = Density();
  QTest::keyClick(density,
                  density->value() < density->maximum() ? Qt::Key_PageUp : Qt::Key_PageDown);
  ASSERT_TRUE(WaitFor([&] { return live.Runs() > runs && !live.Busy(); }, 60000));
  ASSERT_TRUE(WaitFor([&] { return !surface->DrawingInParts(); }, 60000));
  ASSERT_GE(shown.size(), 2u);
  std::string frames;
  for (const bool fast : shown) frames += fast ? "fast " : "full ";
  EXPECT_TRUE(shown.front()) << "the run is first shown with fewer triangles: " << frames;
  EXPECT_FALSE(shown.back()) << "the full frame follows once the slider has settled";
  EXPECT_FALSE(surface->ShowsFastFrame());
  EXPECT_EQ(OpenGLPreview().LeafCount, tree.LeafCount());
}

TEST_F(LiveRegenerationTest, WithoutLiveOrBeforeAnyStepNothingRuns) {
  QSlider* density = Density();
  TickLive();
  QTest::keyClick(density, Qt::Key_PageUp);
  QTest::qWait(3 * LiveIntervalMs);
  EXPECT_EQ(main->Live().Runs(), 0);
  EXPECT_EQ(tree.BranchCount(), 0);
  main->Controller()->findChild<QCheckBox*>("tckLive")->setChecked(false);
  Button("btnCtrl0")->click();
  const int branches = tree.BranchCount();
  QTest::keyClick(density, Qt::Key_PageUp);
  QTest::qWait(3 * LiveIntervalMs);
  EXPECT_EQ(main->Live().Runs(), 0);
  EXPECT_EQ(tree.BranchCount(), branches);
  // The box is kept in the settings.
  EXPECT_EQ(ReadStoreValue("Verdanix Grovecraft", "GrvSettings", "LiveRegeneration", ""), "0");
}

// The default slow-run limit (a second) on a tree whose runs take longer here.
TEST_F(LiveRegenerationTest, ASlowTreeIsFollowedOnReleaseAndTheWindowKeepsAnswering) {
  dialogAnswer = GROVECRAFT_TEST_DATA "/../../bench/large.gtf";
  main->OpenFile();
  ASSERT_EQ(tree.IterationCount, 7);
  for (const char* step : {"btnCtrl0", "btnCtrl1", "btnCtrl2"}) Button(step)->click();
  ASSERT_EQ(main->Controller()->Step(), 3);
  LiveRegeneration& live = main->Live();
  auto* status = main->Controller()->findChild<QLabel*>("lblLiveStatus");
  ASSERT_NE(status, nullptr);
  QStringList shown;
  QObject::connect(&live, &LiveRegeneration::StatusChanged, main.get(),
                   [&] { shown << status->text(); });
  // Ticking the box brings the model in line: a run of every stage.
  TickLive();
  ASSERT_TRUE(WaitFor([&] { return live.Runs() == 1 && !live.Busy(); }, 120000));
  ASSERT_GT(live.LastRefreshSeconds(), 1.0)
      << "this machine grows the large tree in under a second: the test needs a larger tree";
  EXPECT_TRUE(live.Slow());
  EXPECT_TRUE(shown.contains(LiveUpdatingText)) << shown.join(", ").toStdString();
  EXPECT_NE(main->Ui().Log().Text.find("Live regeneration follows this tree when a slider is "
                                       "let go: a run took "),
            std::string::npos);

  // The trunk's branch length (the other iterations copy their branches).
  growth::FrmIterations& g = Growth();
  g.IterationList()->setCurrentRow(0);
  g.BranchList()->setCurrentRow(0);
  auto* length = qobject_cast<QSlider*>(g.Control("brlength"));
  ASSERT_TRUE(length->isEnabled());
  // Dragged: nothing runs while it moves, and the controller says why.
  length->setSliderDown(true);
  for (int k = 0; k < 5; ++k) {
    length->setSliderPosition(length->sliderPosition() - 2);
    QTest::qWait(60);
  }
  QTest::qWait(3 * LiveIntervalMs);
  EXPECT_EQ(live.Runs(), 1);
  EXPECT_EQ(status->text(), LiveOnReleaseText);
  // Let go: the run starts, and the window answers while it is under way. A second change
  // that settles meanwhile makes the first one stale: only the newest is shown.
  length->setSliderDown(false);
  ASSERT_TRUE(live.Busy());
  const int released = length->value();
  QTest::keyClick(length, Qt::Key_PageDown);
  EXPECT_EQ(length->value(), std::max(length->minimum(), released - length->pageStep()));
  EXPECT_EQ(live.Runs(), 1) << "the key was handled while the run was under way";
  ASSERT_TRUE(WaitFor([&] { return !live.Busy(); }, 120000));
  EXPECT_EQ(live.Runs(), 2);
  EXPECT_EQ(live.LastReach(), ChangeReach::Skeleton);
  // The model is the one the steps make from the last parameters.
  Tree fresh = CopyParameters(tree);
  QuietUserInterface quiet;
  ASSERT_EQ(RunStagesFrom(fresh, ChangeReach::Skeleton, 3, quiet), 3);
  EXPECT_EQ(tree.BranchCount(), fresh.BranchCount());
  EXPECT_EQ(tree.LeafCount(), fresh.LeafCount());
  EXPECT_EQ(tree.MaxY, fresh.MaxY);
  EXPECT_EQ(OpenGLPreview().LeafCount, tree.LeafCount());
  EXPECT_EQ(status->text(), "");

  // Ticking the box again follows drags again, and a new tree does too.
  main->Controller()->findChild<QCheckBox*>("tckLive")->setChecked(false);
  TickLive();
  EXPECT_FALSE(live.Slow());
  EXPECT_TRUE(boxes.empty());
  main->NewFile();
  EXPECT_FALSE(live.Slow());
}

// A leaf setting runs only the leaves, a colour no stage at all; either way the preview shows
// what a full rebuild of it shows.
TEST_F(LiveRegenerationTest, ALeafSettingRunsTheLeavesAndAColourRunsNothing) {
  main->Controller()->findChild<QLineEdit*>("txtTreeSeed")->setText("11");
  for (const char* step : {"btnCtrl0", "btnCtrl1", "btnCtrl2"}) Button(step)->click();
  TickLive();
  LiveRegeneration& live = main->Live();
  ASSERT_TRUE(WaitFor([&] { return !live.Busy(); }, 10000));
  const std::vector<SkelBranch> branches = tree.Branches.items();
  const int leaves = tree.LeafCount();
  const int runs = live.Runs();
  const auto rebuiltMatches = [&](const char* what) {
    const QImage shown = PreviewWindow()->Surface()->GrabFrame(false);
    Button("btnPreview1")->click();
    Button("btnPreview2")->click();
    EXPECT_EQ(shown, PreviewWindow()->Surface()->GrabFrame(false)) << what;
    return shown;
  };
  const QImage before = rebuiltMatches("as grown");

  QSlider* density = Density();
  QTest::keyClick(density,
                  density->value() < density->maximum() ? Qt::Key_PageUp : Qt::Key_PageDown);
  ASSERT_TRUE(WaitFor([&] { return live.Runs() > runs && !live.Busy(); }, 10000));
  EXPECT_EQ(live.LastReach(), ChangeReach::Leaves);
  EXPECT_NE(tree.LeafCount(), leaves);
  EXPECT_TRUE(tree.Branches.items() == branches) << "the skeleton and skin stay as they were";
  EXPECT_NE(rebuiltMatches("leaves"), before);

  // A red leaf colour: no stage runs, the leaves turn red.
  const int leafRuns = live.Runs();
  const int leafCount = tree.LeafCount();
  leafedit::SetColourDialogAnswerer([](const QColor&) { return QColor(230, 10, 10); });
  main->findChild<leafedit::frmLeaf*>("frmLeaf")->findChild<QPushButton*>("colBtn0")->click();
  leafedit::SetColourDialogAnswerer({});
  ASSERT_TRUE(WaitFor([&] { return !live.Busy(); }, 10000));
  EXPECT_EQ(live.Runs(), leafRuns);
  EXPECT_EQ(tree.LeafCount(), leafCount);
  const QImage red = rebuiltMatches("colour");
  int redPixels = 0;
  for (int y = 0; y < red.height(); ++y) {
    for (int x = 0; x < red.width(); ++x) {
      const QRgb p = red.pixel(x, y);
      redPixels += qRed(p) > 60 && qGreen(p) * 3 < qRed(p) && qBlue(p) * 3 < qRed(p);
    }
  }
  EXPECT_GT(redPixels, 500);
}

// A change the skeleton's stage refuses (the tree grows past the memory limit) says so in the
// log, leaves the tree, the controller and the preview with the last tree that was made, and
// Live follows the next change as before.
TEST_F(LiveRegenerationTest, ARefusedLiveRunKeepsTheLastTreeAndLiveGoesOn) {
  QSlider* length = SeedSevenBranchLength();
  ASSERT_TRUE(length->isEnabled());
  length->setValue(length->minimum());
  for (const char* step : {"btnCtrl0", "btnCtrl1", "btnCtrl2"}) Button(step)->click();
  TickLive();
  LiveRegeneration& live = main->Live();
  ASSERT_TRUE(WaitFor([&] { return !live.Busy(); }, 10000));
  const std::vector<SkelBranch> branches = tree.Branches.items();
  const int leaves = tree.LeafCount();
  const int runs = live.Runs();
  const QImage before = PreviewWindow()->Surface()->GrabFrame(false);
  boxes.clear();

  struct LimitBack {
    ~LimitBack() { SetGeneratedMemoryLimit(0); }
  } limitBack;
  SetGeneratedMemoryLimit(1);  // no skeleton fits
  QTest::keyClick(length, Qt::Key_PageUp);
  const auto refused = [&] { return LogLines().first().startsWith("Tree too large"); };
  ASSERT_TRUE(WaitFor([&] { return refused() && !live.Busy(); }, 10000))
      << LogLines().first().toStdString();
  EXPECT_EQ(live.Runs(), runs);
  EXPECT_TRUE(tree.Branches.items() == branches);
  EXPECT_EQ(tree.LeafCount(), leaves);
  EXPECT_EQ(main->Controller()->Step(), 3);
  EXPECT_EQ(OpenGLPreview().LeafCount, leaves);
  EXPECT_EQ(PreviewWindow()->Surface()->GrabFrame(false), before) << "the last tree stays shown";
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes.front().text.startsWith("Tree too large")) << boxes.front().text.toStdString();

  // The limit back where it was: the next change runs and shows as a full rebuild would.
  SetGeneratedMemoryLimit(0);
  QTest::keyClick(length, Qt::Key_PageUp);
  ASSERT_TRUE(WaitFor([&] { return live.Runs() > runs && !live.Busy(); }, 10000));
  EXPECT_FALSE(tree.Branches.items() == branches);
  EXPECT_EQ(main->Controller()->Step(), 3);
  EXPECT_EQ(OpenGLPreview().LeafCount, tree.LeafCount());
  const QImage shown = PreviewWindow()->Surface()->GrabFrame(false);
  EXPECT_NE(shown, before);
  Button("btnPreview1")->click();
  Button("btnPreview2")->click();
  EXPECT_EQ(shown, PreviewWindow()->Surface()->GrabFrame(false));
  EXPECT_EQ(boxes.size(), 1u);
}

}  // namespace
}  // namespace grove::desktop::test
