// The preview as a user first meets it: a step with Auto ticked, a Preview button after the
// window was closed, and the first step after File > Open open the preview window through
// the real main window, controller and progress bar, and the screen shows the tree at once.
#include <QAction>
#include <QCheckBox>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QTest>
#include <functional>

#include "app/controller_window.h"
#include "desktop_fixture.h"
#include "preview/preview_surface.h"
#include "preview/preview_window.h"
#include "shown_preview.h"

namespace grove::desktop::test {
namespace {

// Pixels in the colours of the default tree's parts over the preview's light blue background
// (grid and axes lines are in none of these colours).
bool TrunkLine(QRgb p) {  // the yellow skeleton line of iteration 1, smoothed into the sky
  return qRed(p) > 150 && qGreen(p) > 150 && qBlue(p) + 60 < std::min(qRed(p), qGreen(p));
}
bool Bark(QRgb p) {  // the trunk's plain colour, red 0.5 : green 0.45 : blue 0.3, lit
  return qRed(p) > qBlue(p) + 25 && qGreen(p) > qBlue(p) + 10 && qRed(p) < 250;
}
class FirstPreviewTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    Start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    ASSERT_TRUE(main->Controller()->findChild<QCheckBox*>("tckAutoPreview")->isChecked());
    auto* bar = main->Controller()->findChild<QProgressBar*>("barProgress");
    QObject::connect(bar, &QProgressBar::valueChanged, main.get(), [this] { ++barMoves; });
  }

  void ClosePreview() {
    ASSERT_TRUE(PreviewOpen());
    auto* frame = qobject_cast<QMdiSubWindow*>(PreviewWindow()->parentWidget());
    ASSERT_NE(frame, nullptr);
    frame->close();
    QCoreApplication::processEvents();
    ASSERT_FALSE(PreviewOpen());
  }

  // Presses a step with the preview closed: the window opens with the tree in it, as much of
  // it as a second press of the stage's Preview button shows.
  void ExpectStepOpensPreviewWithTree(const char* step, const char* previewButton,
                                      const std::function<bool(QRgb)>& part, int least) {
    ASSERT_FALSE(PreviewOpen());
    barMoves = 0;
    Button(step)->click();
    ASSERT_TRUE(PreviewOpen()) << step;
    EXPECT_GT(barMoves, 0) << "the build drove the controller's progress bar";
    const int first = CountPixels(ShownPreview(), part);
    Button(previewButton)->click();
    const int again = CountPixels(ShownPreview(), part);
    EXPECT_GE(first, least) << step;
    EXPECT_GE(first, again * 9 / 10)
        << step << ": " << first << " pixels, " << again << " after pressing Preview again";
    EXPECT_TRUE(boxes.empty());
  }

  int barMoves = 0;
};

TEST_F(FirstPreviewTest, EachStepWithAutoShowsTheTreeInTheNewlyOpenedPreview) {
  ExpectStepOpensPreviewWithTree("btnCtrl0", "btnPreview0", TrunkLine, 40);
  ClosePreview();
  ExpectStepOpensPreviewWithTree("btnCtrl1", "btnPreview1", Bark, 300);
  ClosePreview();
  ExpectStepOpensPreviewWithTree("btnCtrl2", "btnPreview2", DefaultLeaf, 150);
}

TEST_F(FirstPreviewTest, PreviewButtonReopensTheClosedWindowWithTheTree) {
  Button("btnCtrl0")->click();
  Button("btnCtrl1")->click();
  ClosePreview();
  Button("btnPreview1")->click();
  ASSERT_TRUE(PreviewOpen());
  EXPECT_GE(CountPixels(ShownPreview(), Bark), 300);
}

// With Auto ticked, File > Open grows the new tree to the step the old one had reached and
// the preview shows it at once, as much of it as pressing Preview again shows.
TEST_F(FirstPreviewTest, OpeningAFileShowsTheNewTreeAtOnce) {
  Button("btnCtrl0")->click();
  ASSERT_TRUE(PreviewOpen());
  dialogAnswer = GROVECRAFT_TEST_DATA "/desktop/fixture_oak.gtf";
  barMoves = 0;
  for (QAction* a : main->FileMenu()->actions()) {
    if (a->text() == "&Open") a->trigger();
  }
  ASSERT_EQ(tree.TreeName, "Fixture Oak");
  ASSERT_TRUE(PreviewOpen());
  EXPECT_GT(barMoves, 0);
  const int first = CountPixels(ShownPreview(), TrunkLine);
  Button("btnPreview0")->click();
  const int again = CountPixels(ShownPreview(), TrunkLine);
  EXPECT_GE(first, 40);
  EXPECT_GE(first, again * 9 / 10) << first << " pixels, " << again << " after Preview";
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace grove::desktop::test
