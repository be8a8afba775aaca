// Where the preview and the other windows open, what File > Exit leaves in the store, and the
// preview's fast-draw slider on its first opening: through the real main window and
// controller, with the preview drawn on a real OpenGL context.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTest>

#include "app/program_identity.h"
#include "app/twips.h"
#include "desktop_fixture.h"
#include "preview/preview_window.h"

namespace grove::desktop::test {
namespace {

class PreviewPlacementTest : public DesktopTest {
 protected:
  QMdiSubWindow* PreviewFrame() const {
    return PreviewWindow() ? qobject_cast<QMdiSubWindow*>(PreviewWindow()->parentWidget())
                           : nullptr;
  }
  QStringList StoredPlacementKeys() const {
    QSettings store(SettingsOrganisation, ProgramTitle);
    store.beginGroup(PlacementSection);
    return store.childKeys();
  }
  void TriggerExit() {
    for (QAction* a : main->FileMenu()->actions()) {
      if (a->text() == "&Exit") a->trigger();
    }
  }
};

TEST_F(PreviewPlacementTest, FileExitWritesNothingClosingTheMainWindowWritesThePreview) {
  int exits = 0;
  const std::function<void()> realExit = FrmMain::ExitHandler();
  FrmMain::ExitHandler() = [&] { ++exits; };
  Start();
  Button("btnCtrl0")->click();
  ASSERT_NE(PreviewFrame(), nullptr);
  PreviewFrame()->move(400, 300);
  main->Controller()->move(20, 30);
  TriggerExit();
  FrmMain::ExitHandler() = realExit;
  ASSERT_EQ(exits, 1);
  main.reset();  // the process ends: every window is destroyed without closing
  EXPECT_EQ(StoredPlacementKeys(), QStringList());

  Start();
  Button("btnCtrl0")->click();
  ASSERT_NE(PreviewFrame(), nullptr);
  PreviewFrame()->move(400, 300);
  main->close();
  EXPECT_TRUE(StoredPlacementKeys().contains("frmPreviewLeft"));
  EXPECT_TRUE(StoredPlacementKeys().contains("frmPreviewHeight"));
}

TEST_F(PreviewPlacementTest, FirstRunLeavesEveryWindowUncovered) {
  Start();
  Button("btnCtrl0")->click();
  ASSERT_NE(PreviewFrame(), nullptr);
  const QRect area(QPoint(0, 0), main->MdiArea()->viewport()->size());
  const QRect controller = main->Controller()->geometry();
  const QRect messages = main->Messages()->geometry();
  const QRect preview = PreviewFrame()->geometry();
  EXPECT_EQ(controller.topLeft(), QPoint(0, 0));
  EXPECT_EQ(messages.left(), 0);
  EXPECT_EQ(messages.top(), controller.bottom() + 1) << "the log sits below the controller";
  EXPECT_FALSE(controller.intersects(messages));
  EXPECT_FALSE(controller.intersects(preview));
  EXPECT_FALSE(messages.intersects(preview));
  EXPECT_TRUE(area.contains(preview));
  EXPECT_TRUE(area.contains(messages));
  // The preview takes the free area, larger than its design size.
  EXPECT_GT(preview.width(), PreviewWindow()->minimumWidth() * 2);
  EXPECT_GT(preview.height(), PreviewWindow()->minimumHeight() * 2);
}

// The main window is not made anew (which shows black for a moment) when the preview opens.
TEST_F(PreviewPlacementTest, OpeningThePreviewKeepsTheMainWindow) {
  Start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
  const WId before = main->winId();
  Button("btnCtrl0")->click();
  ASSERT_TRUE(PreviewOpen());
  QCoreApplication::processEvents();
  EXPECT_EQ(main->winId(), before);
}

// The preview's frame and option strip look like the program's other windows: the program's
// icon, captions at the controller's size, and the whole colour button in view.
TEST_F(PreviewPlacementTest, PreviewFrameAndOptionStripMatchTheOtherWindows) {
  Start();
  Button("btnCtrl0")->click();
  ASSERT_NE(PreviewFrame(), nullptr);
  EXPECT_EQ(PreviewFrame()->windowIcon().pixmap(32).toImage(),
            main->Controller()->windowIcon().pixmap(32).toImage());
  frmPreview* window = PreviewWindow();
  const double caption = Button("btnCtrl0")->font().pointSizeF();
  for (QWidget* control : std::initializer_list<QWidget*>{window->Label1, window->tckGrid}) {
    EXPECT_EQ(control->font().pointSizeF(), caption) << control->objectName().toStdString();
  }
  // The button sits 20 twips beyond the strip's top-left corner; the rest of it shows.
  const QRect colour = window->btnBackColour->geometry().intersected(window->frmSettings->rect());
  EXPECT_GE(colour.width(), TwipsToPixels(230));
  EXPECT_GE(colour.height(), window->frmSettings->height() - 1);
}

TEST_F(PreviewPlacementTest, StoredPlacementOfThePreviewWins) {
  Start();
  Button("btnCtrl0")->click();
  ASSERT_NE(PreviewFrame(), nullptr);
  PreviewFrame()->setGeometry(30, 40, 500, 420);
  main->close();
  Start();
  Button("btnCtrl0")->click();
  ASSERT_NE(PreviewFrame(), nullptr);
  EXPECT_EQ(PreviewFrame()->geometry(), QRect(30, 40, 500, 420));
}

// A skeleton preview sets the fast-draw slider to reach the last iteration and takes one
// iteration off a value at the maximum, with either renderer, also when it opens the window.
TEST_F(PreviewPlacementTest, FastDrawSliderOnTheFirstOpeningWithEitherRenderer) {
  for (const char* renderer : {"1", "0"}) {
    WriteStoreValue("Verdanix", "Options", "OpenGL", renderer);
    for (int iterations : {4, 5, 2}) {
      Start();
      ASSERT_EQ(UseOpenGL(), std::string(renderer) == "1");
      tree.IterationCount = iterations;
      Button("btnCtrl0")->click();
      ASSERT_TRUE(PreviewOpen());
      const QSlider* slider = PreviewWindow()->sldFastDraw;
      EXPECT_EQ(slider->maximum(), iterations) << renderer;
      EXPECT_EQ(slider->value(), std::min(4, iterations - 1)) << renderer << " " << iterations;
    }
  }
}

}  // namespace
}  // namespace grove::desktop::test
