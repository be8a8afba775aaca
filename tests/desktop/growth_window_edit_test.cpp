// Editing through the growth settings window: the dials, the radius curve, the branch sketch
// and the random chain, saving and reopening, and files that the window must show without
// changing them.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTest>

#include "desktop_fixture.h"
#include "editors/growth/drawing_area.h"
#include "editors/growth/growth_window.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "model/iteration_edits.h"
#include "model/random.h"
#include "model/templates.h"
#include "model/user_interface.h"
#include "support/temp_folder.h"
#include "treefile/tree_file.h"

namespace grove::desktop::test {
namespace {

using growth::DrawingArea;
using growth::FrmIterations;

// The parameters the window can show or change, for comparing bit by bit.
struct Params {
  // Holds iterations 1 to IterationCount in order, so an iteration that is added or lost also
  // makes two Params unequal.
  std::vector<Iteration> Iterations;
  // Holds the tree-wide values in the fixed order ParamsOf lists them; the integer fields are
  // widened to double so that one vector holds all of them.
  std::vector<double> Numbers;
  std::string Name;
  bool operator==(const Params&) const = default;
};

// Copies what the window can show out of the record; the defaulted == then compares each
// iteration, each number and the name exactly, so any rounding the window writes back shows up as
// a difference.
Params ParamsOf(const Tree& t) {
  Params p;
  for (int i = 1; i <= t.IterationCount; ++i) p.Iterations.push_back(t.It(i));
  p.Numbers = {t.TreeHeight,        t.TreeBaseRadius,     t.TreeTipRadius,     t.FluteAmount,
               t.FlutePower,        t.FluteStart,         t.GrowthBelowGround, t.MeshDeviation,
               double(t.FluteType), double(t.FluteCount), double(t.TreeSeed)};
  p.Name = t.TreeName;
  return p;
}

// Builds one mouse event and sends it straight to the widget. The caller chooses the button, the
// buttons held and the modifiers on their own, so a move can carry a held left button and the
// point can lie outside the widget, as the radius drags need.
void SendMouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {}) {
  QMouseEvent event(type, at, w->mapToGlobal(at), button, buttons, modifiers);
  QApplication::sendEvent(w, &event);
}

class GrowthEditTest : public DesktopTest {
 protected:
  // Finds the window by object name again on every call instead of keeping a pointer, and throws
  // rather than returning null, so a missing window stops the test.
  FrmIterations& Window() const {
    auto* w = main->findChild<FrmIterations*>("frmIterations");
    if (!w) throw std::runtime_error("no growth settings window");
    return *w;
  }
  // Pages are numbered from 1 and tabs from 0; clicking the tab's centre switches pages the way a
  // user does, not through a setter.
  void Tab(int page) const {
    QTabBar* tabs = Window().Tabs();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page - 1).center());
  }
  // Shows every page for every iteration and branch of the tree.
  void VisitEverything() {
    FrmIterations& w = Window();
    for (int page = 1; page <= 4; ++page) {
      Tab(page);
      for (int i = 0; i < w.IterationList()->count(); ++i) {
        w.IterationList()->setCurrentRow(i);
        // Selecting a row refills the page's controls from the record; an iteration with no
        // branches just skips this loop.
        for (int b = 0; b < w.BranchList()->count(); ++b) w.BranchList()->setCurrentRow(b);
      }
    }
  }
  // Maps a point in the dial's own coordinates to a widget pixel through ToPixel, so the clicks
  // land on the same spot of the face at any dial size.
  QPoint DialPixel(double x, double y) const {
    return Window().DialArea()->ToPixel(x, y).toPoint();
  }
};

TEST_F(GrowthEditTest, AngleDialOpensFromItsButtonAndEditsTheSelectedBranch) {
  Start();
  FrmIterations& w = Window();
  Tab(2);
  // Row 0 selects BranchSpecs[2], the spec that the following lines set and then check.
  w.BranchList()->setCurrentRow(0);
  tree.It(1).BranchSpecs[2].LAngleMin = 10;
  tree.It(1).BranchSpecs[2].LAngleMax = 170;
  QPushButton* button = w.Button("brlangle");
  button->click();
  DrawingArea* dial = w.DialArea();
  ASSERT_TRUE(dial->isVisible());
  EXPECT_EQ(w.DialTag(), "brlangle");
  EXPECT_TRUE(w.rect().contains(dial->geometry()));
  BranchSpec& spec = tree.It(1).BranchSpecs[2];
  // A left click at the right of the face sets the minimum to about 90 degrees; the 1.5 tolerance
  // absorbs pixel rounding.
  QTest::mouseClick(dial, Qt::LeftButton, {}, DialPixel(0.9, 0.5));
  EXPECT_NEAR(spec.LAngleMin, 90, 1.5);
  // After the right click at the bottom the pair reads about 0 and 90, each within 1.5 degrees.
  QTest::mouseClick(dial, Qt::RightButton, {}, DialPixel(0.5, 0.9));
  EXPECT_NEAR(spec.LAngleMin, 0, 1.5);
  EXPECT_NEAR(spec.LAngleMax, 90, 1.5);
  // The button's caption is rebuilt from the stored pair by AngleRangeCaption, so caption and
  // record cannot drift apart.
  EXPECT_EQ(button->text(),
            QString::fromStdString(growth::AngleRangeCaption(spec.LAngleMin, spec.LAngleMax)));
  // A click outside the face changes nothing.
  const BranchSpec before = spec;
  // (0.03, 0.03) lies in the corner, off the round face; the whole spec is compared, so no field
  // may change.
  QTest::mouseClick(dial, Qt::LeftButton, {}, DialPixel(0.03, 0.03));
  EXPECT_EQ(spec, before);
  // The same button closes it; a click on the page closes it too.
  button->click();
  EXPECT_FALSE(dial->isVisible());
  w.Button("brrangle")->click();
  EXPECT_TRUE(dial->isVisible());
  // A click near the page's top-left corner, away from the dial, closes it.
  QTest::mouseClick(w.Page(2), Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_FALSE(dial->isVisible());
}

TEST_F(GrowthEditTest, CurveDialsReplaceEachOtherAndStayInsideTheWindow) {
  Start();
  FrmIterations& w = Window();
  Tab(2);
  w.Button("brlengthdial")->click();
  EXPECT_EQ(w.DialTag(), "brlengthdial");
  // A second curve button replaces the open dial instead of opening another one beside it.
  w.Button("brradiusdial")->click();
  EXPECT_EQ(w.DialTag(), "brradiusdial");
  EXPECT_TRUE(w.DialOpen());
  BranchSpec& spec = tree.It(1).BranchSpecs[2];
  // x = 0.1 + 0.8 * 0.8 = 0.74 is where the test expects the curve point with index 8 of 0..10,
  // and y 0.9 should store about 1.0 there.
  QTest::mouseClick(w.DialArea(), Qt::LeftButton, {}, DialPixel(0.1 + 0.8 * 0.8, 0.9));
  EXPECT_NEAR(spec.RadiusModifier.Values[8], 1.0, 0.02);
  w.Button("brlengthdial")->click();
  // The first click switches to the length dial; the second click on the same button closes it.
  w.Button("brlengthdial")->click();
  EXPECT_FALSE(w.DialOpen());
  // Near the right edge the dial is shifted left into the window.
  w.OpenDial("brnangle", 6900, 100);
  // QRect::right() is left + width - 1, so width() - 1 means the dial ends on the window's last
  // pixel column.
  EXPECT_EQ(w.DialArea()->geometry().right(), w.width() - 1);
  EXPECT_TRUE(w.rect().contains(w.DialArea()->geometry()));
  // Another tab closes it.
  Tab(3);
  EXPECT_FALSE(w.DialOpen());
}

TEST_F(GrowthEditTest, RadiusCurveDragsInsertsAndDeletesWithTheMouse) {
  Start();
  FrmIterations& w = Window();
  Tab(4);
  // Three nodes with the middle one at x 0.5; this is set directly in the record, so the preview
  // must be redrawn before its pixels are used.
  tree.It(1).RadiusNodes = {{0, 0.9}, {0.5, 0.85}, {1, 0.8}};
  w.DrawRadiusPreview();
  DrawingArea* area = w.RadiusArea();
  const QPointF node = area->ToPixel(0.5, 0.85);
  SendMouse(area, QEvent::MouseButtonPress, node, Qt::LeftButton, Qt::LeftButton);
  // Index 1 is the middle node, found by pressing on its own pixel.
  EXPECT_EQ(w.DraggedRadiusNode(), 1);
  // Dragging above the top shows 0.500m in the label while the record keeps 0.85 until release.
  SendMouse(area, QEvent::MouseMove, QPointF(node.x(), -3), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(w.RadiusLabel()->text(), "0.500m");
  EXPECT_EQ(tree.It(1).RadiusNodes[1].Y, 0.85) << "the node moves on release";
  SendMouse(area, QEvent::MouseMove, QPointF(node.x(), area->height() + 3), Qt::NoButton,
            Qt::LeftButton);
  // Dragging below the bottom shows 0.010m, yet the release below stores Y 0 exactly.
  EXPECT_EQ(w.RadiusLabel()->text(), "0.010m");
  SendMouse(area, QEvent::MouseButtonRelease, QPointF(node.x(), area->height() + 3), Qt::LeftButton,
            Qt::NoButton);
  EXPECT_EQ(tree.It(1).RadiusNodes[1].Y, 0.0);
  // X is still 0.5, because the drag only moved the mouse up and down.
  EXPECT_EQ(tree.It(1).RadiusNodes[1].X, 0.5);
  // -1 means no node is being dragged; the label empties once the drag ends.
  EXPECT_EQ(w.DraggedRadiusNode(), -1);
  EXPECT_TRUE(w.RadiusLabel()->text().isEmpty());

  // A right click between nodes inserts one; it lands at index 1, so the nodes stay ordered by X.
  SendMouse(area, QEvent::MouseButtonPress, area->ToPixel(0.25, 0.5), Qt::RightButton,
            Qt::RightButton);
  ASSERT_EQ(tree.It(1).RadiusNodeCount(), 4);
  EXPECT_NEAR(tree.It(1).RadiusNodes[1].X, 0.25, 0.01);
  // A shift-click on the dragged node, now at (0.5, 0), deletes it and brings the count back to 3.
  SendMouse(area, QEvent::MouseButtonPress, area->ToPixel(0.5, 0), Qt::LeftButton, Qt::LeftButton,
            Qt::ShiftModifier);
  EXPECT_EQ(tree.It(1).RadiusNodeCount(), 3);
  SendMouse(area, QEvent::MouseButtonPress, area->ToPixel(0, 0.9), Qt::LeftButton, Qt::LeftButton,
            Qt::ShiftModifier);
  EXPECT_EQ(tree.It(1).RadiusNodeCount(), 3) << "the first node stays";

  // The reset sets two-node curves on every iteration, not just the selected one: iteration 1 and
  // the tip (iteration 5 in the default tree) get different pairs.
  w.Button("fmresetradii")->click();
  EXPECT_EQ(tree.It(1).RadiusNodes, (std::vector<RadiusNode>{{0, 1}, {1, 0.8}}));
  EXPECT_EQ(tree.It(5).RadiusNodes, (std::vector<RadiusNode>{{0, 0.2}, {1, 0}}));
}

TEST_F(GrowthEditTest, BranchSketchRestartsTheRandomChainWithSeedOne) {
  Start();
  // Skeleton and skin report through this user interface instead of the window's.
  QuietUserInterface quiet;
  tree.TreeSeed = 7;
  // A fixed seed and a nonzero MeshDeviation, which the test relies on to make the skin depend on
  // the random chain.
  tree.MeshDeviation = 0.5;
  ASSERT_TRUE(CreateSkeleton(tree, quiet));
  Tree viaSketch = tree;
  // Both copies are taken after the skeleton and before any skinning, so the only difference
  // between them is the state of the chain.
  Tree direct = tree;
  // The sketch turns with the mouse and redraws, restarting the chain.
  Tab(2);
  DrawingArea* sketch = Window().BranchArea();
  // A press at (10, 10) turns the sketch (yaw and pitch leave 0) and redraws it.
  SendMouse(sketch, QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton);
  EXPECT_NE(Window().Yaw(), 0);
  EXPECT_NE(Window().Pitch(), 0);
  SkinBranches(tree, quiet);
  NextRandom(1);
  SkinBranches(direct, quiet);
  // Equal branches show that after the sketch redraw the chain stood where NextRandom(1) puts it.
  EXPECT_EQ(tree.Branches, direct.Branches);
  // Without the restart the skin continues wherever the chain stood.
  NextRandom(5);
  SkinBranches(viaSketch, quiet);
  EXPECT_NE(viaSketch.Branches, direct.Branches);
}

TEST_F(GrowthEditTest, ShowingALoadedFileLeavesTheRecordBitIdentical) {
  Start();
  grove::test::TempFolder folder;
  const std::string path = folder.Path() + "/offgrid.gtf";
  ASSERT_TRUE(OpenTreeFile(tree, main->Ui(), GROVECRAFT_TEST_DATA "/treefile/default_tree.gtf"));
  ASSERT_GE(tree.It(1).BranchSpecCount(), 2);
  ASSERT_GE(tree.IterationCount, 3);
  // These values fit neither the slider grid, nor a slider range, nor the drop-down, so any
  // write-back from a control would change them.
  tree.TreeHeight = 12.345678;  // off the slider grid
  tree.TreeBaseRadius = 7.5;    // above the range
  tree.FluteType = 9;           // not in the drop-down
  tree.It(1).LeafDirection = 90;
  tree.It(1).LeafTipCount = 5;
  tree.It(1).BranchSpecs[2].VerticalPull = 0.123456789;
  tree.It(1).BranchSpecs[2].Radius = -4;
  tree.It(1).BranchSpecs[2].LengthModifier.LastIndex = 10;
  tree.It(1).BranchSpecs[2].LengthModifier.Values = {1, 0.9, -1, -1, 0.7, -1, -1, -1, -1, -1, 0.2};
  tree.It(1).FractalLimit = 0.3333;
  tree.It(2).CopyFractal = true;
  tree.It(2).FractalAmount = 0.777;
  ASSERT_TRUE(SaveTreeFileAs(tree, main->Ui(), path));
  // The Open command below is given this path as the answer to its file dialog.
  dialogAnswer = QString::fromStdString(path);
  TriggerMenu(main->FileMenu(), "&Open");
  ASSERT_EQ(tree.TreeHeight, 12.345678);
  // The snapshot is taken right after loading, before the window has shown any page.
  const Params loaded = ParamsOf(tree);
  VisitEverything();
  for (const char* dial : {"brlengthdial", "brstartdial", "brlangle", "brnangle"}) {
    // Opening each dial as well, because a dial also fills itself from the record.
    Window().Button(dial)->click();
  }
  EXPECT_EQ(ParamsOf(tree), loaded);
  // 12.345678 at a factor of 10 is 123.45, and the slider shows 123 while the record keeps the
  // full value.
  EXPECT_EQ(qobject_cast<QSlider*>(Window().Control("gltreeheight"))->value(), 123);
  // The box reads 3 while the record still holds 7.5.
  EXPECT_EQ(Window().ValueBox("gltreebaseradius")->text(), "3");
}

TEST_F(GrowthEditTest, BrokenAndHugeTreesShowWithoutFailing) {
  Start();
  // AddIteration returns false once the limit is reached, which ends this empty loop.
  while (AddIteration(tree)) {
  }
  ASSERT_EQ(tree.IterationCount, MaxTreeIterations);
  // The panel's "+" says why it adds no more.
  Window().SetLists();
  // At the limit the "+" leaves the count alone and explains why in a message box.
  Window().Button("fmincreaseiterations")->click();
  EXPECT_EQ(tree.IterationCount, MaxTreeIterations);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text.toStdString(), "Cannot add an iteration - a tree has at most 100.");
  // Resizing to one entry leaves the iteration with no branch to list, which the branch list is
  // checked for below.
  tree.It(3).BranchSpecs.resize(1);  // a middle iteration with only its base
  tree.It(3).CopySegment = false;
  tree.It(4).CopySegment = false;
  // Eleven -1 values, one for each of indexes 0 to 10 of the length curve.
  tree.It(2).BranchSpecs[2].LengthModifier.Values.assign(11, -1);
  tree.It(2).BranchSpecs[2].RadiusModifier.Values.resize(3);
  tree.It(2).LeafDirection = 90;
  tree.It(2).LeafTipCount = 30000;
  // Both counts still fit int16_t, whose largest value is 32767.
  tree.It(2).LeafSideCount = 32000;
  tree.It(2).RadiusNodes.clear();
  const Params before = ParamsOf(tree);
  FrmIterations& w = Window();
  w.SetLists();
  EXPECT_EQ(w.IterationList()->count(), MaxTreeIterations);
  EXPECT_EQ(w.IterationList()->item(MaxTreeIterations - 1)->text(), "Tip");
  Tab(2);
  // These are 1-based iteration numbers turned into rows; 100 is the tip.
  for (int i : {2, 3, 50, MaxTreeIterations}) {
    w.IterationList()->setCurrentRow(i - 1);
    for (const char* dial : {"brlengthdial", "brradiusdial", "brrangle"}) w.Button(dial)->click();
  }
  Tab(3);
  w.IterationList()->setCurrentRow(1);
  Tab(4);
  // Only showing took place, so the record must match its snapshot exactly.
  EXPECT_EQ(ParamsOf(tree), before);
  // The iteration with only its base lists no branch; "+" gives it one and selects it.
  Tab(2);
  w.IterationList()->setCurrentRow(2);
  EXPECT_EQ(w.BranchList()->count(), 0);
  w.Button("bradd")->click();
  EXPECT_EQ(tree.It(3).BranchSpecCount(), 2);
  EXPECT_EQ(w.BranchList()->currentRow(), 0);
}

TEST_F(GrowthEditTest, EditsSurviveSavingAndReopening) {
  Start();
  grove::test::TempFolder folder;
  const std::string path = folder.Path() + "/edited.gtf";
  FrmIterations& w = Window();
  auto* height = qobject_cast<QSlider*>(w.Control("gltreeheight"));
  QTest::keyClick(height, Qt::Key_PageUp);
  auto* flute = qobject_cast<QComboBox*>(w.Control("glflutetype"));
  // setCurrentIndex does not emit activated, which Qt only sends for a user's choice, so the
  // signal is emitted by hand to store the choice.
  flute->setCurrentIndex(3);
  emit flute->activated(3);
  Tab(2);
  w.IterationList()->setCurrentRow(1);
  w.BranchList()->setCurrentRow(0);
  // The copy switch is turned off first; while it is on, the branch controls are disabled and the
  // edits below would not reach iteration 2.
  if (tree.It(2).CopySegment)
    qobject_cast<QAbstractButton*>(w.Control("fmcopypreviousbranch"))->click();
  ASSERT_FALSE(tree.It(2).CopySegment);
  QTest::keyClick(qobject_cast<QSlider*>(w.Control("brlength")), Qt::Key_Right);
  w.Button("brdupesup")->click();
  w.Button("brrangle")->click();
  // The right click on the open range dial changes the selected branch before saving.
  QTest::mouseClick(w.DialArea(), Qt::RightButton, {}, DialPixel(0.5, 0.1));
  Tab(4);
  QTest::keyClick(qobject_cast<QSlider*>(w.Control("framount")), Qt::Key_PageUp);
  // The height slider starts at 100 (10 m); PageUp moves it to 110, which stores 11.
  EXPECT_EQ(tree.TreeHeight, 11);
  EXPECT_EQ(tree.FluteType, 3);

  const Params edited = ParamsOf(tree);
  dialogAnswer = QString::fromStdString(path);
  TriggerMenu(main->FileMenu(), "Save &As");
  // Rebuilding the default tree before opening makes sure every compared value really comes from
  // the file.
  BuildDefaultTree(tree);
  TriggerMenu(main->FileMenu(), "&Open");
  Params reopened = ParamsOf(tree);
  // CopyLeafDistribution is not kept in tree files.
  for (std::size_t i = 0; i < reopened.Iterations.size(); ++i) {
    // The flag is carried over from the edited tree so that the comparison covers only what the
    // file keeps.
    reopened.Iterations[i].CopyLeafDistribution = edited.Iterations[i].CopyLeafDistribution;
  }
  EXPECT_EQ(reopened, edited);
  EXPECT_EQ(height->value(), 110);
  EXPECT_EQ(w.ValueBox("gltreeheight")->text(), "11");
  EXPECT_EQ(flute->currentIndex(), 3);
}

}  // namespace
}  // namespace grove::desktop::test
