// Undo and redo through the real windows: each kind of edit is one step named by its
// control, undone and redone bit for bit; drags are one step; copy switches take back every
// iteration they changed; a new tree starts a fresh history; the unsaved-changes question.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>
#include <functional>

#include "desktop_fixture.h"
#include "editors/growth/drawing_area.h"
#include "editors/growth/growth_window.h"
#include "editors/leaf/leaf_outline_box.h"
#include "editors/leaf/leaf_window.h"
#include "model/iteration_edits.h"
#include "model/tree_parameters.h"
#include "support/temp_folder.h"

namespace grove::desktop::test {
namespace {

using grove::test::TempFolder;
using growth::FrmIterations;
using leafedit::frmLeaf;

// Gives the event both the widget position and its global position, with no keyboard modifiers.
// sendEvent delivers it at once, so the widget has handled it before the call returns.
void SendMouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  QMouseEvent event(type, at, w->mapToGlobal(at), button, buttons, {});
  QApplication::sendEvent(w, &event);
}

// A press, moves and a release of the left button over a drawing.
void Drag(QWidget* w, QPointF from, QPointF to, int moves) {
  SendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  // Move k lands at from + (to - from) * k / moves, so the last move reaches to. With moves = 20,
  // move 10 is the midpoint. During a move, button is NoButton and buttons holds Left, as a real
  // drag reports it.
  for (int k = 1; k <= moves; ++k) {
    SendMouse(w, QEvent::MouseMove, from + (to - from) * (double(k) / moves), Qt::NoButton,
              Qt::LeftButton);
  }
  SendMouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// A drag of the slider's thumb as the mouse makes it: down, one position per move, up.
void DragSlider(QSlider* slider, const std::vector<int>& positions) {
  // Holding the slider down first makes each setSliderPosition count as a thumb move rather than a
  // lone value change, and the release ends the drag. The tests expect the whole run to become one
  // step.
  slider->setSliderDown(true);
  for (int p : positions) slider->setSliderPosition(p);
  slider->setSliderDown(false);
}

// Drops every '&' mnemonic marker, so "&Undo X" compares as "Undo X".
QString Plain(QString caption) {
  return caption.remove('&');
}

class EditHistoryTest : public DesktopTest {
 public:
  using DesktopTest::main;
  // Found by object name among main's children and dereferenced.
  FrmIterations& Growth() const { return *main->findChild<FrmIterations*>("frmIterations"); }
  frmLeaf& Leaf() const { return *main->findChild<frmLeaf*>("frmLeaf"); }
  int StepCount() const { return main->History().Count(); }
  template <class W>
  W* GrowthControl(const char* key) const {
    // qobject_cast gives null when the control with that key is of another type.
    return qobject_cast<W*>(Growth().Control(key));
  }
  // Triggers the same actions the Edit menu and shortcuts use.
  void Undo() const { main->UndoAction()->trigger(); }
  void Redo() const { main->RedoAction()->trigger(); }
};

// caption must match the step's name as it appears after "Undo " and "Redo ".
struct EditCase {
  const char* caption;
  std::function<void(EditHistoryTest&, FrmIterations&, frmLeaf&, Tree&)> edit;
  // Puts the tree where the edit changes something, before the history starts.
  std::function<void(Tree&)> prepare = {};
};

TEST_F(EditHistoryTest, EachEditIsOneNamedStepUndoneAndRedoneBitForBit) {
  Start();
  // The Tree Name button asks for the new name through this asker. "Birch_2" answers at once, and
  // the asker is cleared again at the end.
  growth::SetTextAsker([](const std::string&, const std::string&, const std::string&) {
    return std::optional<std::string>("Birch_2");
  });
  // The cases run in order on one tree. Each one ends undone, so "Delete Branch" and "Remove
  // Iteration" act on the tree as it was before the "Add" cases ran.
  const std::vector<EditCase> cases = {
      {"Leaf Density",
       [](auto& t, auto&, auto&, auto&) {
         QTest::keyClick(t.template GrowthControl<QSlider>("ldsidecount"), Qt::Key_PageUp);
       }},
      {"Offset Left and Right sides",
       [](auto& t, auto&, auto&, auto&) {
         t.template GrowthControl<QCheckBox>("ldsideoffset")->click();
       }},
      {"Add Branch", [](auto&, auto& g, auto&, auto&) { g.Button("bradd")->click(); }},
      {"Delete Branch", [](auto&, auto& g, auto&, auto&) { g.Button("brdel")->click(); }},
      {"Number of Duplicates",
       [](auto&, auto& g, auto&, auto&) { g.Button("brdupesup")->click(); }},
      {"Add Iteration",
       [](auto&, auto& g, auto&, auto&) { g.Button("fmincreaseiterations")->click(); }},
      {"Remove Iteration",
       [](auto&, auto& g, auto&, auto&) { g.Button("fmdecreaseiterations")->click(); }},
      {"Tree Name", [](auto&, auto& g, auto&, auto&) { g.Button("trtreenamechange")->click(); }},
      {"Reset", [](auto&, auto& g, auto&, auto&) { g.Button("fmresetradii")->click(); },
       [](Tree& tree) { tree.It(1).RadiusNodes[1].Y = 0.123; }},
      {"Branch Thickness",
       [](auto&, auto& g, auto&, auto& tree) {
         // Right button: a node is added where the pointer is.
         growth::DrawingArea* area = g.RadiusArea();
         // Only a right press and release at drawing point (0.5, 0.3), with no move in between.
         const QPointF at = area->ToPixel(0.5, 0.3);
         SendMouse(area, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
         SendMouse(area, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
         (void)tree;
       }},
      {"L-Angle",
       [](auto&, auto& g, auto&, auto&) {
         // Opens the dial, drags 20 moves through it and closes it. The whole dial session must be
         // one "L-Angle" step.
         g.Button("brlangle")->click();
         growth::DrawingArea* dial = g.DialArea();
         Drag(dial, dial->ToPixel(0.9, 0.5), dial->ToPixel(0.5, 0.9), 20);
         g.CloseDial();
       }},
      {"Leaf Size",
       [](auto&, auto&, auto& l, auto&) {
         QTest::keyClick(l.template findChild<QSlider*>("sldCtrl7"), Qt::Key_PageUp);
       }},
      {"Underside",
       [](auto&, auto&, auto& l, auto&) { l.template findChild<QCheckBox*>("tckBox0")->click(); }},
      {"Leaf Outline",
       [](auto&, auto&, auto& l, auto& tree) {
         // The drag starts on leaf node 1's current position, so the press grabs that node and
         // moves it to (0.8, 0.2).
         leafedit::LeafOutlineBox* box = l.OutlineBox();
         const LeafNode n = tree.It(1).LeafNodes[1];
         Drag(box, box->ToPixels(n.X, n.Z), box->ToPixels(0.8, 0.2), 20);
       }},
      {"Seed",
       [](auto& t, auto&, auto&, auto&) {
         // Select-all makes the typed "4711" replace the old seed. Return commits it.
         auto* seed = t.main->Controller()->template findChild<QLineEdit*>("txtTreeSeed");
         seed->setFocus();
         seed->selectAll();
         QTest::keyClicks(seed, "4711");
         QTest::keyClick(seed, Qt::Key_Return);
       }},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.caption);
    // Runs before StartFresh, so the prepared change is not itself a step.
    if (c.prepare) c.prepare(tree);
    // Clears the history, so this case's edit is the only step. After its undo, Undo must be
    // disabled.
    main->History().StartFresh();
    const Tree before = CopyParameters(tree);
    c.edit(*this, Growth(), Leaf(), tree);
    const Tree after = CopyParameters(tree);
    // An edit that changed nothing would make the undo checks below pass without testing anything.
    ASSERT_FALSE(SameParameters(before, after)) << "the edit changed nothing";
    EXPECT_EQ(StepCount(), 1);
    EXPECT_EQ(Plain(main->UndoAction()->text()), QString("Undo ") + c.caption);
    // The trailing '*' in the title marks unsaved changes.
    EXPECT_TRUE(main->windowTitle().endsWith("*"));
    Undo();
    EXPECT_TRUE(SameParameters(tree, before));
    EXPECT_EQ(Plain(main->RedoAction()->text()), QString("Redo ") + c.caption);
    EXPECT_FALSE(main->UndoAction()->isEnabled());
    // Undoing back to where StartFresh began counts as unchanged again.
    EXPECT_FALSE(main->windowTitle().endsWith("*"));
    Redo();
    EXPECT_TRUE(SameParameters(tree, after));
    // Leaves the tree as it was before this case, ready for the next one.
    Undo();
  }
  growth::SetTextAsker({});
}

TEST_F(EditHistoryTest, UndoBringsTheControlsBackAndKeepsTheSelectedIteration) {
  Start();
  FrmIterations& g = Growth();
  QSlider* density = GrowthControl<QSlider>("ldsidecount");
  // An iteration past the first whose leaf distribution is its own.
  int row = g.IterationList()->count() - 1;
  // Walks up from the last row until the density slider is enabled, stopping at row 1, the second
  // iteration.
  for (g.IterationList()->setCurrentRow(row); row > 1 && !density->isEnabled();) {
    g.IterationList()->setCurrentRow(--row);
  }
  ASSERT_TRUE(density->isEnabled());
  const int shown = density->value();
  QTest::keyClick(density, Qt::Key_PageUp);
  ASSERT_NE(density->value(), shown);
  Undo();
  // Undo must restore the values without jumping the list to another iteration.
  EXPECT_EQ(g.IterationList()->currentRow(), row);
  EXPECT_EQ(density->value(), shown);
  // The value box beside the slider must show the restored value in the window's own format too.
  EXPECT_EQ(g.ValueBox("ldsidecount")->text(),
            QString::fromStdString(growth::ValueBoxText(shown, 10)));
}

TEST_F(EditHistoryTest, ADragOfTwentyMovesIsOneStep) {
  // A fresh window for each pass. The drag must merge into one step whether or not Live is ticked.
  for (const bool live : {false, true}) {
    SCOPED_TRACE(live ? "live" : "not live");
    Start();
    main->Controller()->findChild<QCheckBox*>("tckLive")->setChecked(live);
    const Tree before = CopyParameters(tree);
    QSlider* density = GrowthControl<QSlider>("ldsidecount");
    std::vector<int> positions;
    // Twenty positions, each 3 above the start times k, ending 60 above it.
    for (int k = 1; k <= 20; ++k) positions.push_back(density->value() + 3 * k);
    DragSlider(density, positions);
    EXPECT_EQ(tree.It(1).LeafSideCount, positions.back());
    EXPECT_EQ(StepCount(), 1);
    Undo();
    EXPECT_TRUE(SameParameters(tree, before));
    EXPECT_EQ(density->value(), before.It(1).LeafSideCount);
    // The leaf editor's slider too.
    QSlider* size = Leaf().findChild<QSlider*>("sldCtrl7");
    std::vector<int> sizes;
    for (int k = 1; k <= 20; ++k) sizes.push_back(size->value() + 10 * k);
    DragSlider(size, sizes);
    // The new drag after the undo leaves exactly one step, so the undone density step is not
    // counted.
    EXPECT_EQ(StepCount(), 1);
    EXPECT_EQ(Plain(main->UndoAction()->text()), "Undo Leaf Size");
    Undo();
    EXPECT_TRUE(SameParameters(tree, before));
  }
}

// A wheel turn of one notch over a control, as the mouse sends it.
void Wheel(QWidget* w, int notches) {
  // One notch is 120 units of angle delta, sent at the widget's centre.
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  QWheelEvent event(at, w->mapToGlobal(at), {}, QPoint(0, 120 * notches), Qt::NoButton, {},
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &event);
}

TEST_F(EditHistoryTest, KeyAndWheelStepsOnOneControlWithinASecondAreOneStep) {
  Start();
  const Tree before = CopyParameters(tree);
  QSlider* height = GrowthControl<QSlider>("gltreeheight");
  QSlider* density = GrowthControl<QSlider>("ldsidecount");
  QSlider* tilt = GrowthControl<QSlider>("ldleaftilt");
  // Each PageUp raises TreeHeight by one, as the expected +25 shows. All of them land within a
  // second on one control, so they merge.
  for (int k = 0; k < 25; ++k) QTest::keyClick(height, Qt::Key_PageUp);
  EXPECT_EQ(tree.TreeHeight, before.TreeHeight + 25);
  EXPECT_EQ(StepCount(), 1);
  Undo();
  EXPECT_TRUE(SameParameters(tree, before));
  // After an undo the next steps start a step of their own; wheel notches merge as keys do.
  for (int k = 0; k < 5; ++k) Wheel(density, 1);
  ASSERT_NE(tree.It(1).LeafSideCount, before.It(1).LeafSideCount);
  EXPECT_EQ(StepCount(), 1);
  // Another control, a second's pause, and clicks on a box are steps of their own.
  QTest::keyClick(tilt, Qt::Key_PageUp);
  // A different control starts a new step even within the second.
  EXPECT_EQ(StepCount(), 2);
  // 1100 ms passes the one-second window, so the same control starts a new step.
  QTest::qWait(1100);
  QTest::keyClick(tilt, Qt::Key_PageUp);
  EXPECT_EQ(StepCount(), 3);
  // Check box clicks never merge: two clicks make two steps, taking the count from 3 to 5.
  for (int k = 0; k < 2; ++k) GrowthControl<QCheckBox>("ldsideoffset")->click();
  EXPECT_EQ(StepCount(), 5);
  // Steps that come back to where they began leave nothing to undo.
  QTest::keyClick(density, Qt::Key_PageUp);
  QTest::keyClick(density, Qt::Key_PageDown);
  EXPECT_EQ(StepCount(), 5);
  EXPECT_EQ(Plain(main->UndoAction()->text()), "Undo Offset Left and Right sides");
}

TEST_F(EditHistoryTest, AStepHoldsWhatItChangedAndTheHistoryKeepsItsBudget) {
  Start();
  // A large tree: every iteration with many branches.
  while (tree.IterationCount < 60) AddIteration(tree);
  for (int i = 1; i <= tree.IterationCount; ++i) {
    // With copying off, each iteration holds its own 60 branches, so one step can store a single
    // iteration.
    tree.It(i).CopySegment = false;
    while (tree.It(i).BranchSpecCount() < 60) AddBranchSpec(tree, i, 1);
  }
  // Called after the tree was changed directly, before any edit goes through the controls.
  main->RefreshAfterLoad();
  EditHistory& history = main->History();
  QSlider* density = GrowthControl<QSlider>("ldsidecount");
  QSlider* tilt = GrowthControl<QSlider>("ldleaftilt");
  QTest::keyClick(density, Qt::Key_PageUp);
  const std::size_t first = history.MemoryBytes();  // the tree once, and one step
  // Even k presses tilt and odd k presses density, so no two neighbouring presses share a control.
  // Each press is a step of its own, 1 + 40 = 41 in all.
  for (int k = 0; k < 40; ++k) QTest::keyClick(k % 2 ? density : tilt, Qt::Key_Right);
  EXPECT_EQ(StepCount(), 41);
  // Each step holds the one iteration of sixty it changed, not the tree again.
  const std::size_t steps = history.MemoryBytes() - first;
  // With 60 iterations, a step holding one iteration must average under a twentieth of the first
  // snapshot.
  EXPECT_LT(steps / 40, first / 20);
  // Beyond the budget the oldest steps go; the newest stays whatever it costs.
  const Tree now = CopyParameters(tree);
  // Half of the steps' bytes over the first amount forces roughly half of the 40 steps out, the
  // oldest first.
  const std::size_t budget = first + steps / 2;
  history.SetMemoryBudget(budget);
  EXPECT_LT(StepCount(), 41);
  EXPECT_GT(StepCount(), 1);
  EXPECT_LE(history.MemoryBytes(), budget);
  // A 1-byte budget is below any step, yet the newest step stays and can still be undone and
  // redone.
  history.SetMemoryBudget(1);
  EXPECT_EQ(StepCount(), 1);
  Undo();
  EXPECT_FALSE(main->UndoAction()->isEnabled());
  Redo();
  EXPECT_TRUE(SameParameters(tree, now));
  // Puts the default budget back.
  history.SetMemoryBudget(HistoryMemoryBudget);
}

TEST_F(EditHistoryTest, UndoingACopySwitchTakesBackEveryIterationItChanged) {
  Start();
  FrmIterations& g = Growth();
  // At least four iterations, so that iterations after 2 that copy onwards can change as well.
  ASSERT_GE(tree.IterationCount, 4);
  // Iteration 2 stops copying and gets branches unlike iteration 1's, which the iterations
  // that copy onwards take over at the next tick.
  g.IterationList()->setCurrentRow(1);
  auto* copy = GrowthControl<QCheckBox>("fmcopypreviousbranch");
  // Copying must be off before iteration 2's own branches can be edited.
  if (copy->isChecked()) copy->click();
  ASSERT_FALSE(copy->isChecked());
  g.Button("bradd")->click();
  g.Button("brdupesup")->click();
  const Tree before = CopyParameters(tree);
  // Ticking it makes iteration 2 take iteration 1's branches, and the copying iterations after it
  // follow.
  copy->click();
  ASSERT_TRUE(tree.It(2).CopySegment);
  int changed = 0;
  for (int i = 2; i <= tree.IterationCount; ++i) {
    if (!(tree.It(i).BranchSpecs == before.It(i).BranchSpecs)) ++changed;
  }
  // The switch changed more than its own iteration, so the single undo below has several to take
  // back.
  EXPECT_GE(changed, 2);
  EXPECT_EQ(Plain(main->UndoAction()->text()), "Undo Copy Branches from Previous Iteration");
  Undo();
  EXPECT_TRUE(SameParameters(tree, before));
  EXPECT_EQ(g.IterationList()->currentRow(), 1);
  EXPECT_FALSE(copy->isChecked());
  // With copying off again, the branch buttons are usable again.
  EXPECT_TRUE(g.Button("bradd")->isEnabled());
}

TEST_F(EditHistoryTest, OpeningAFileStartsAFreshHistory) {
  Start();
  GrowthControl<QCheckBox>("ldsideoffset")->click();
  ASSERT_TRUE(main->UndoAction()->isEnabled());
  dialogAnswer = GROVECRAFT_TEST_DATA "/desktop/fixture_oak.gtf";
  TriggerMenu(main->FileMenu(), "&Open");
  // The unsaved click brings exactly one question before the file is replaced.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Save changes to GRV_Tree01?");
  EXPECT_EQ(tree.TreeName, "Fixture Oak");
  EXPECT_EQ(StepCount(), 0);
  EXPECT_FALSE(main->UndoAction()->isEnabled());
  EXPECT_EQ(Plain(main->UndoAction()->text()), "Undo");
  // The title carries the new name with no '*'.
  EXPECT_EQ(main->windowTitle(), "Verdanix Grovecraft - Fixture Oak");
  // File > New: the default tree, again with a fresh history and no question.
  TriggerMenu(main->FileMenu(), "&New");
  // Still one box: New after an unchanged Open asks nothing.
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(tree.TreeName, "GRV_Tree01");
  EXPECT_EQ(StepCount(), 0);
}

TEST_F(EditHistoryTest, SavingMarksTheTreeAsSavedUntilTheNextChange) {
  Start();
  TempFolder folder;
  const std::string path = folder.File("saved.gtf");
  GrowthControl<QCheckBox>("ldsideoffset")->click();
  EXPECT_EQ(main->windowTitle(), "Verdanix Grovecraft - GRV_Tree01*");
  dialogAnswer = QString::fromStdString(path);
  TriggerMenu(main->FileMenu(), "&Save");
  EXPECT_EQ(main->windowTitle(), "Verdanix Grovecraft - GRV_Tree01");
  // Back past the save and forward again to it.
  Undo();
  // Saved is tied to a place in the history: undoing past it is unsaved again, and redoing back to
  // it is saved.
  EXPECT_TRUE(main->windowTitle().endsWith("*"));
  Redo();
  EXPECT_FALSE(main->windowTitle().endsWith("*"));
}

TEST_F(EditHistoryTest, ExitWithUnsavedChangesAsksAndFollowsTheAnswer) {
  struct Case {
    QMessageBox::StandardButton answer;
    bool saveDialogAnswered;
    bool exits;
    bool fileWritten;
  };
  // Cancel stays and writes nothing, Discard exits without writing, Save with a path exits and
  // writes, and Save with a cancelled save dialog stays.
  const Case cases[] = {
      {QMessageBox::Cancel, true, false, false},
      {QMessageBox::Discard, true, true, false},
      {QMessageBox::Save, true, true, true},
      {QMessageBox::Save, false, false, false},  // the save dialog cancelled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.answer));
    Start();
    TempFolder folder;
    const std::string path = folder.File("exit.gtf");
    bool exited = false;
    // Replaced so that exiting only sets the flag. It is restored before each pass ends, because
    // this lambda refers to a local.
    FrmMain::ExitHandler() = [&] { exited = true; };
    // No change: no question.
    boxes.clear();
    // With no change made, exit goes ahead without a question.
    main->ExitNow();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(exited);
    exited = false;

    GrowthControl<QCheckBox>("ldsideoffset")->click();
    discardAnswer = c.answer;
    // An empty answer is a cancelled save dialog.
    dialogAnswer = c.saveDialogAnswered ? QString::fromStdString(path) : QString();
    main->ExitNow();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Save changes to GRV_Tree01?");
    // Save, Discard and Cancel, and no other buttons.
    EXPECT_EQ(boxes[0].buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    EXPECT_EQ(exited, c.exits);
    EXPECT_EQ(QFile::exists(QString::fromStdString(path)), c.fileWritten);
    FrmMain::ExitHandler() = [] { QCoreApplication::exit(0); };
  }
}

}  // namespace
}  // namespace grove::desktop::test
