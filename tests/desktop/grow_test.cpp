// Grow: the controller's button and Ctrl+G run every step through the step buttons' code, and
// File > Open, File > New from Preset and File > New grow the new tree again to the step the
// old one had reached while Auto or Live is ticked.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>

#include "app/controller_window.h"
#include "desktop_fixture.h"
#include "editors/growth/growth_window.h"
#include "preview/gl_preview.h"
#include "preview/preview_window.h"

namespace grove::desktop::test {
namespace {

class GrowTest : public DesktopTest {
 protected:
  QCheckBox* Box(const char* name) const { return main->Controller()->findChild<QCheckBox*>(name); }
  void Trigger(QMenu* menu, const QString& caption) {
    for (QAction* a : menu->actions()) {
      if (a->text() == caption || a->data().toString() == caption) {
        a->trigger();
        return;
      }
    }
    FAIL() << caption.toStdString();
  }
};

TEST_F(GrowTest, GrowRunsEveryStepAndShowsTheLeaves) {
  Start();
  ASSERT_TRUE(Box("tckAutoPreview")->isChecked());
  QPushButton* grow = Button("btnGrow");
  ASSERT_NE(grow, nullptr);
  EXPECT_EQ(grow->text(), "Grow");
  EXPECT_EQ(main->GrowAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
  grow->click();
  EXPECT_EQ(main->Controller()->Step(), 3);
  EXPECT_GT(tree.LeafCount(), 0);
  EXPECT_TRUE(Button("btnCtrl3")->isEnabled());
  EXPECT_TRUE(main->ExportMenu()->menuAction()->isEnabled());
  ASSERT_TRUE(PreviewOpen());
  EXPECT_TRUE(OpenGLPreview().LeavesShown);
  EXPECT_EQ(OpenGLPreview().LeafCount, tree.LeafCount());
  EXPECT_GT(OpenGLPreview().BranchBlockSize, 0) << "the skin under the leaves";
  EXPECT_TRUE(boxes.empty());
  // The same steps as the buttons: the log holds each stage's report.
  const QString log = main->OpenMessages().LogText();
  for (const char* stage : {"Branch Vertices", "Leaf Count:"}) {
    EXPECT_TRUE(log.contains(stage)) << stage;
  }
}

TEST_F(GrowTest, CtrlGGrowsFromAnyWindowAndNotWhileLocked) {
  Start();
  Box("tckAutoPreview")->setChecked(false);
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
  // The key pressed in another window, the growth settings.
  auto* growth = main->findChild<growth::FrmIterations*>("frmIterations");
  ASSERT_NE(growth, nullptr);
  QWidget* list = growth->IterationList();
  list->setFocus();
  QTest::keyClick(list, Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(main->Controller()->Step(), 3);
  EXPECT_FALSE(PreviewOpen()) << "without Auto the preview stays closed";

  // While a stage runs nothing else starts: the key does nothing then.
  main->Controller()->SetControllerEnabled(0);
  main->Controller()->SetLocked(true);
  QTest::keyClick(list, Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(main->Controller()->Step(), 0);
  main->Controller()->SetLocked(false);
}

TEST_F(GrowTest, ATreeWithoutLeavesGrowsToItsSkinWithoutAWarning) {
  Start();
  for (int i = 1; i <= tree.IterationCount; ++i) {
    tree.It(i).LeafTipCount = 0;
    tree.It(i).LeafSideCount = 0;
  }
  Button("btnGrow")->click();
  EXPECT_EQ(main->Controller()->Step(), 2);
  EXPECT_TRUE(boxes.empty());
  ASSERT_TRUE(PreviewOpen());
  EXPECT_FALSE(OpenGLPreview().LeavesShown);
  EXPECT_GT(OpenGLPreview().BranchBlockSize, 0);
}

// Open, New from Preset and New after the old tree reached a step: the new tree grows again
// to that step while Auto or Live is ticked, and shows in the preview with Auto or when the
// preview was open; with neither ticked the controller goes back to its first step.
TEST_F(GrowTest, LoadingGrowsTheNewTreeToTheStepReached) {
  const struct {
    const char* how;
    bool autoPreview;
    bool live;
    int reached;
    int after;
    bool previewOpen;
  } cases[] = {
      {"open", true, false, 3, 3, true},     {"open", true, false, 1, 1, true},
      {"preset", true, false, 2, 2, true},   {"new", true, false, 3, 3, true},
      {"open", false, true, 3, 3, true},     {"open", false, false, 3, 0, false},
      {"preset", false, false, 2, 0, false}, {"open", true, false, 0, 0, false},
  };
  for (const auto& c : cases) {
    const std::string name = std::string(c.how) + " auto " + std::to_string(c.autoPreview) +
                             " live " + std::to_string(c.live) + " from step " +
                             std::to_string(c.reached);
    Start();
    Box("tckLive")->setChecked(false);
    Box("tckAutoPreview")->setChecked(true);
    for (int i = 0; i < c.reached; ++i) Button(QString("btnCtrl%1").arg(i).toUtf8())->click();
    ASSERT_EQ(main->Controller()->Step(), c.reached) << name;
    Box("tckAutoPreview")->setChecked(c.autoPreview);
    Box("tckLive")->setChecked(c.live);
    QCoreApplication::processEvents();
    if (std::string(c.how) == "open") {
      dialogAnswer = GROVECRAFT_TEST_DATA "/desktop/fixture_oak.gtf";
      Trigger(main->FileMenu(), "&Open");
      EXPECT_EQ(tree.TreeName, "Fixture Oak") << name;
    } else if (std::string(c.how) == "preset") {
      Trigger(main->PresetMenu(), "English_Oak");
      EXPECT_EQ(tree.TreeName, "English_Oak") << name;
    } else {
      Trigger(main->FileMenu(), "&New");
    }
    EXPECT_EQ(main->Controller()->Step(), c.after) << name;
    EXPECT_EQ(PreviewOpen(), c.previewOpen) << name;
    if (c.after == 3) {
      EXPECT_GT(tree.LeafCount(), 0) << name;
      EXPECT_TRUE(OpenGLPreview().LeavesShown) << name;
    }
    EXPECT_TRUE(boxes.empty()) << name;
    Box("tckLive")->setChecked(false);
  }
}

}  // namespace
}  // namespace grove::desktop::test
