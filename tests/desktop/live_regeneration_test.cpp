// Live regeneration through the real windows on an OpenGL preview: a slider of the growth
// settings window re-runs the steps that had been run and rebuilds the open preview without
// a step button being pressed, at most once per 100 ms while it moves; a large tree pauses
// live regeneration with a line in the log.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QSlider>
#include <QTest>
#include <functional>

#include "app/controller_window.h"
#include "app/live_regeneration.h"
#include "desktop_fixture.h"
#include "editors/growth/growth_window.h"
#include "preview/gl_preview.h"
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
  EXPECT_FALSE(live.Paused());

  // Undoing the drag regenerates the tree as it was.
  main->UndoAction()->trigger();
  EXPECT_TRUE(WaitFor(
      [&] { return tree.LeafCount() == leaves && OpenGLPreview().LeafCount == leaves; }, 10000));
  EXPECT_TRUE(boxes.empty());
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

TEST_F(LiveRegenerationTest, ALargeTreePausesLiveRegenerationWithALogLine) {
  dialogAnswer = GROVECRAFT_TEST_DATA "/../../bench/large.gtf";
  main->OpenFile();
  ASSERT_EQ(tree.IterationCount, 7);
  TickLive();
  for (const char* step : {"btnCtrl0", "btnCtrl1", "btnCtrl2"}) Button(step)->click();
  ASSERT_EQ(main->Controller()->Step(), 3);
  // A full run of this tree takes about a second here, less on a fast machine: a limit it
  // surely passes keeps the test independent of the machine's speed.
  main->Live().SetPauseSeconds(0.2);
  QTest::keyClick(Density(), Qt::Key_PageUp);
  ASSERT_TRUE(WaitFor([&] { return main->Live().Paused(); }, 60000));
  EXPECT_EQ(main->Live().Runs(), 1);
  EXPECT_GT(main->Live().LastRefreshSeconds(), main->Live().PauseSeconds());
  EXPECT_TRUE(main->Ui().Log().Text.find("Live regeneration paused for this tree: a full run "
                                         "took ") != std::string::npos);
  QTest::keyClick(Density(), Qt::Key_PageUp);
  QTest::qWait(3 * LiveIntervalMs);
  EXPECT_EQ(main->Live().Runs(), 1);
  // A new tree lifts the pause.
  main->NewFile();
  EXPECT_FALSE(main->Live().Paused());
}

}  // namespace
}  // namespace grove::desktop::test
