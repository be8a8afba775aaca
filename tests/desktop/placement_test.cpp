#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMenu>

#include "app/program_identity.h"
#include "app/twips.h"
#include "app/window_placement.h"
#include "desktop_fixture.h"
#include "model/number_format.h"

namespace grove::desktop::test {
namespace {

using PlacementTest = DesktopTest;

std::string Stored(const std::string& key) {
  return ReadStoreValue(ProgramTitle, PlacementSection, key, "(missing)");
}

QAction* MenuItem(QMenu* menu, const QString& caption) {
  for (QAction* a : menu->actions()) {
    if (a->text() == caption) return a;
  }
  return nullptr;
}

// With an empty store the windows do not pile up at the top left: the log sits below the
// controller, as wide as it, down to the bottom of the work area.
TEST_F(PlacementTest, FirstRunPutsTheControllerTopLeftAndTheLogBelowIt) {
  Start();
  const QRect controller = main->Controller()->geometry();
  const QRect log = main->Messages()->geometry();
  EXPECT_EQ(controller.topLeft(), QPoint(0, 0));
  EXPECT_EQ(log.topLeft(), QPoint(0, controller.bottom() + 1));
  EXPECT_GE(log.width(), std::max(controller.width(), TwipsSize(2000, 1500).width()));
  EXPECT_GE(log.height(), TwipsSize(2000, 1500).height());
  EXPECT_FALSE(controller.intersects(log));
}

// The work area changes after start-up (a window manager maximises the main window late):
// windows where the first-run layout put them follow it; one the user moved stays.
TEST_F(PlacementTest, FirstRunWindowsFollowTheWorkAreaUntilMoved) {
  Start();
  main->showNormal();
  main->Controller()->move(30, 40);
  main->resize(1100, 760);
  QCoreApplication::processEvents();
  const QSize area = main->MdiArea()->viewport()->size();
  const QRect log = main->Messages()->geometry();
  EXPECT_EQ(log.bottom() + 1, area.height()) << "the log still reaches the bottom";
  EXPECT_EQ(main->Controller()->pos(), QPoint(30, 40));
}

TEST_F(PlacementTest, ClosingTheProgramKeepsPlacementsForTheNextStart) {
  Start();
  main->Controller()->move(60, 90);
  main->Messages()->setGeometry(300, 20, 500, 400);
  main->close();
  EXPECT_EQ(Stored("frmControlLeft"), FormatShortestSingle(static_cast<float>(PixelsToTwips(60))));
  EXPECT_EQ(Stored("frmControlTop"), FormatShortestSingle(static_cast<float>(PixelsToTwips(90))));
  EXPECT_EQ(Stored("frmControlWidth"), "(missing)");
  EXPECT_EQ(Stored("frmControlHeight"), "(missing)");
  EXPECT_EQ(Stored("frmMessagesWidth"),
            FormatShortestSingle(static_cast<float>(PixelsToTwips(500))));

  Start();
  EXPECT_EQ(main->Controller()->pos(), QPoint(60, 90));
  EXPECT_EQ(main->Messages()->geometry(), QRect(300, 20, 500, 400));
}

TEST_F(PlacementTest, FileExitEndsWithoutSavingPlacements) {
  int exits = 0;
  const std::function<void()> realExit = FrmMain::ExitHandler();
  FrmMain::ExitHandler() = [&] { ++exits; };
  Start();
  main->Controller()->move(60, 90);
  main->close();
  Start();
  main->Controller()->move(200, 100);
  MenuItem(main->FileMenu(), "&Exit")->trigger();
  FrmMain::ExitHandler() = realExit;
  EXPECT_EQ(exits, 1);
  main.reset();
  EXPECT_EQ(Stored("frmControlLeft"), FormatShortestSingle(static_cast<float>(PixelsToTwips(60))));
}

TEST_F(PlacementTest, StoredTextsThatAreNotNumbersCountByTheirLeadingNumber) {
  WriteStoreValue(ProgramTitle, PlacementSection, "frmControlLeft", "abc");
  WriteStoreValue(ProgramTitle, PlacementSection, "frmControlTop", "600xyz");
  WriteStoreValue(ProgramTitle, PlacementSection, "frmMessagesLeft", "1e30");
  Start();
  // Twips, turned into pixels at the interface scale start-up chose for this screen.
  EXPECT_EQ(main->Controller()->pos(), QPoint(0, TwipsToPixels(600)));
  EXPECT_TRUE(main->Messages()->isVisible());
}

TEST_F(PlacementTest, MessageWindowNeverGetsSmallerThanItsMinimum) {
  Start();
  main->Messages()->resize(TwipsSize(1000, 800));
  EXPECT_EQ(main->Messages()->size(), TwipsSize(2000, 1500));
}

TEST_F(PlacementTest, MinimisedWindowWritesNothing) {
  Start();
  main->Messages()->move(100, 100);
  main->Messages()->showMinimized();
  main->Messages()->close();
  EXPECT_EQ(Stored("frmMessagesLeft"), "(missing)");
}

}  // namespace
}  // namespace grove::desktop::test
