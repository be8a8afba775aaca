// The growth settings window on the real main window: pages, lists, steppers, copy
// switches, the tree name, and that showing the record never changes it.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>
#include <deque>
#include <functional>

#include "desktop_fixture.h"
#include "editors/growth/drawing_area.h"
#include "editors/growth/growth_window.h"
#include "model/iteration_edits.h"
#include "support/temp_folder.h"
#include "treefile/tree_file.h"

namespace grove::desktop::test {
namespace {

using growth::FrmIterations;

class GrowthWindowTest : public DesktopTest {
 protected:
  // Clears the text asker that the tree-name test installs, whose lambda holds references to that
  // test's locals, before the fixture shuts down.
  void TearDown() override {
    growth::SetTextAsker({});
    DesktopTest::TearDown();
  }
  FrmIterations& Window() const {
    auto* w = main->findChild<FrmIterations*>("frmIterations");
    if (!w) throw std::runtime_error("no growth settings window");
    return *w;
  }
  // Returns null when the control under that key is not a slider.
  QSlider* Slider(std::string_view key) const {
    return qobject_cast<QSlider*>(Window().Control(key));
  }
  QString Box(std::string_view key) const { return Window().ValueBox(key)->text(); }
  // Gives a line edit's text or a push button's caption, and an empty string for any other
  // control.
  QString Text(std::string_view key) const {
    QWidget* w = Window().Control(key);
    if (auto* line = qobject_cast<QLineEdit*>(w)) return line->text();
    if (auto* button = qobject_cast<QPushButton*>(w)) return button->text();
    return {};
  }
  QCheckBox* Check(std::string_view key) const {
    return qobject_cast<QCheckBox*>(Window().Control(key));
  }
  // Iterations are numbered from 1, list rows from 0.
  void SelectIteration(int i) const { Window().IterationList()->setCurrentRow(i - 1); }
  void SelectBranchRow(int row) const { Window().BranchList()->setCurrentRow(row); }
  void Tab(int page) const {
    QTabBar* tabs = Window().Tabs();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page - 1).center());
  }
  void Click(const char* tag) const { Window().Button(tag)->click(); }
  QStringList Items(QListWidget* list) const {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
  }
  // Returns the texts of the message boxes the fixture recorded, in order, for comparing as a
  // whole.
  std::vector<std::string> Warnings() const {
    std::vector<std::string> texts;
    for (const auto& b : boxes) texts.push_back(b.text.toStdString());
    return texts;
  }
};

TEST_F(GrowthWindowTest, OpensAtStartUpWithTheDefaultTree) {
  Start();
  FrmIterations& w = Window();
  EXPECT_EQ(w.windowTitle(), "Growth Settings");
  EXPECT_TRUE(w.isVisible());
  // The default tree has four numbered iterations plus the tip, which is always listed last under
  // its own name.
  EXPECT_EQ(Items(w.IterationList()), (QStringList{"01", "02", "03", "04", "Tip"}));
  EXPECT_EQ(w.CurrentIteration(), 1);
  // Branch 2 is the first spec the branch list shows, row 0.
  EXPECT_EQ(w.CurrentBranch(), 2);
  const struct {
    const char* key;
    int slider;
    const char* box;
  } cases[] = {{"gltreeheight", 100, "10"},
               {"gltreebaseradius", 50, "0.5"},
               {"gltreetipradius", 10, "10"},
               {"glflutecount", 4, "4"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Slider(c.key)->value(), c.slider) << c.key;
    EXPECT_EQ(Box(c.key), c.box) << c.key;
  }
  // The Global Settings page hides the iteration panel; the other pages show it.
  EXPECT_TRUE(w.Page(1)->isVisible());
  // On the first page the iteration panel is hidden; the checks after the tab click show it back
  // on page 3.
  EXPECT_FALSE(w.findChild<QWidget*>("IterationFrame")->isVisible());
  Tab(3);
  EXPECT_TRUE(w.Page(3)->isVisible());
  EXPECT_FALSE(w.Page(1)->isVisible());
  EXPECT_TRUE(w.findChild<QWidget*>("IterationFrame")->isVisible());
  // Page 2 ends at the same right edge as page 1, even though page 2 leaves room for the iteration
  // panel.
  EXPECT_EQ(w.Page(2)->geometry().right(), w.Page(1)->geometry().right());
  EXPECT_FALSE(w.Control("fmmeshres")->isEnabled());
  EXPECT_FALSE(w.Control("fmpreviewdetail")->isEnabled());
}

TEST_F(GrowthWindowTest, SlidersStoreWhenTheValueIsSetAndADragMovesOnlyTheBox) {
  Start();
  Tab(3);
  QSlider* density = Slider("ldsidecount");
  const int16_t before = tree.It(1).LeafSideCount;
  ASSERT_NE(before, 15);
  // Holding the handle down stands in for a drag: the value box follows the position but the
  // record waits.
  density->setSliderDown(true);
  density->setSliderPosition(15);
  // Position 15 shows as 1.5 in the box (divisor 10), while the field stores the position itself.
  EXPECT_EQ(Box("ldsidecount"), "1.5");
  EXPECT_EQ(tree.It(1).LeafSideCount, before) << "the record waits for the release";
  density->setSliderDown(false);
  EXPECT_EQ(tree.It(1).LeafSideCount, 15);

  Tab(2);
  QSlider* pull = Slider("brverticalpull");
  // Home goes to the minimum position, which stores +1.0: the field holds the position negated and
  // divided by 100, as position 30 stores -0.3 in the binding table.
  QTest::keyClick(pull, Qt::Key_Home);
  EXPECT_EQ(tree.It(1).BranchSpecs[2].VerticalPull, 1.0);
  QTest::keyClick(pull, Qt::Key_End);
  EXPECT_EQ(tree.It(1).BranchSpecs[2].VerticalPull, -1.0);
  // The top of the vertical slider is its minimum: "Sky".
  EXPECT_TRUE(pull->invertedAppearance());

  Tab(4);
  QSlider* limit = Slider("frfractallimit");
  // PageUp from 40 moves to 45, and 45 / 500 = 0.09; PageDown comes back to 40, which stores 0.08.
  QTest::keyClick(limit, Qt::Key_PageUp);
  EXPECT_EQ(tree.It(1).FractalLimit, 0.09);
  QTest::keyClick(limit, Qt::Key_PageDown);
  EXPECT_EQ(limit->value(), 40);
  EXPECT_EQ(tree.It(1).FractalLimit, 0.08);
}

TEST_F(GrowthWindowTest, EverySliderStoresItsFieldAndShowsItsBoxByTheBindingRules) {
  // Written from the binding table: slider position, the field it stores (position divided
  // by the field's factor) and the value box (position divided by the tag's divisor; none
  // where the table has none), on iteration 2 and its first side branch.
  using Field = std::function<double(const Tree&)>;
  // Each helper turns a member pointer into a reader of iteration 2, or of its first side branch,
  // so the cases can name any field the same way.
  const auto it = [](double Iteration::*f) {
    return Field([f](const Tree& t) { return t.It(2).*f; });
  };
  const auto it16 = [](int16_t Iteration::*f) {
    return Field([f](const Tree& t) { return double(t.It(2).*f); });
  };
  const auto branch = [](double BranchSpec::*f) {
    return Field([f](const Tree& t) { return t.It(2).BranchSpecs[2].*f; });
  };
  const auto whole = [](double Tree::*f) { return Field([f](const Tree& t) { return t.*f; }); };
  struct Case {
    const char* key;
    int position;
    Field field;
    double stored;
    const char* box;  // nullptr: the slider has no value box
  };
  // Where the field's factor and the box's divisor differ, stored and shown values differ: tip
  // radius position 37 stores 0.37 but the box reads 37.
  const Case cases[] = {
      {"gltreeheight", 237, whole(&Tree::TreeHeight), 23.7, "23.7"},
      {"gltreebaseradius", 123, whole(&Tree::TreeBaseRadius), 1.23, "1.23"},
      {"gltreetipradius", 37, whole(&Tree::TreeTipRadius), 0.37, "37"},
      {"glgrowthbelowgrnd", 17, whole(&Tree::GrowthBelowGround), 0.17, nullptr},
      {"glflutecount", 7, [](const Tree& t) { return double(t.FluteCount); }, 7, "7"},
      {"glfluteamount", 345, whole(&Tree::FluteAmount), 3.45, "3.45"},
      {"glflutestart", 42, whole(&Tree::FluteStart), 0.42, "0.42"},
      {"glflutepower", 234, whole(&Tree::FlutePower), 2.34, "2.34"},
      {"glmeshdeviation", 35, whole(&Tree::MeshDeviation), 0.35, "35"},
      {"brbaselength", 56, [](const Tree& t) { return t.It(2).BranchSpecs[1].Length; }, 0.56,
       "0.56"},
      {"brstartvar", 23, branch(&BranchSpec::StartVar), 0.23, nullptr},
      {"brlength", 67, branch(&BranchSpec::Length), 0.67, "0.67"},
      {"brlengthvar", 12, branch(&BranchSpec::SizeVar), 0.12, nullptr},
      {"brradius", 145, branch(&BranchSpec::Radius), 1.45, "1.45"},
      {"brverticalpull", 30, branch(&BranchSpec::VerticalPull), -0.3, nullptr},
      {"ldtipcount", 13, it16(&Iteration::LeafTipCount), 13, "13"},
      {"ldsidecount", 15, it16(&Iteration::LeafSideCount), 15, "1.5"},
      {"ldsidestartpos", 85, it(&Iteration::LeafStartPos), 0.85, "0.85"},
      {"ldleafdirection", -45, it(&Iteration::LeafDirection), -45, "-45"},
      {"ldleafdirectionvar", 33, it(&Iteration::LeafDirectionVar), 0.33, nullptr},
      {"ldleafdroop", -60, it(&Iteration::LeafDroop), -60, nullptr},
      {"ldleafdroopvar", 44, it(&Iteration::LeafDroopVar), 0.44, nullptr},
      {"ldleaftilt", 70, it(&Iteration::LeafTilt), 70, nullptr},
      {"ldleaftiltvar", 55, it(&Iteration::LeafTiltVar), 0.55, nullptr},
      {"frfractallimit", 40, it(&Iteration::FractalLimit), 0.08, nullptr},
      {"frsmoothing", 2, it16(&Iteration::FractalSmoothing), 2, nullptr},
      {"framount", 66, it(&Iteration::FractalAmount), 0.66, nullptr},
      {"frbalance", 77, it(&Iteration::FractalBalance), 0.77, nullptr},
      {"frverticaldirection", 88, it(&Iteration::FractalVertDir), 0.88, nullptr},
  };
  Start();
  SelectIteration(2);
  for (const char* copy :
       {"fmcopypreviousbranch", "fmcopypreviousleafdistribution", "fmcopypreviousfractal"}) {
    // With a copy switch on, iteration 2's controls are disabled, so each switch is cleared before
    // any slider is moved.
    if (Check(copy)->isChecked()) Check(copy)->click();
  }
  // Row 0 is BranchSpecs[2], the spec the branch helper reads.
  SelectBranchRow(0);
  // Every slider of the window has its row.
  std::size_t sliders = 0;
  // Only sliders carrying a "tag" property count, and each of them must have exactly one row in
  // the table.
  for (QSlider* s : Window().findChildren<QSlider*>()) sliders += s->property("tag").isValid();
  EXPECT_EQ(sliders, std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    QSlider* slider = Slider(c.key);
    ASSERT_NE(slider, nullptr);
    ASSERT_TRUE(slider->isEnabled());
    // setValue with the handle not held stores at once, so the field can be read right after.
    slider->setValue(c.position);
    // The comparison is exact: dividing the position by the factor must give the very double of
    // the literal, as 237 / 10 gives 23.7.
    EXPECT_EQ(c.field(tree), c.stored);
    QLineEdit* box = Window().ValueBox(c.key);
    if (c.box) {
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->text(), c.box);
    } else {
      // A slider without a box makes ValueBox return null rather than an empty box.
      EXPECT_EQ(box, nullptr);
    }
  }
}

TEST_F(GrowthWindowTest, CaptionsShowTheBranchValues) {
  Start();
  BranchSpec& spec = tree.It(1).BranchSpecs[2];
  spec.SkipIterations = 2;
  spec.LAngleMin = 30;
  spec.LAngleMax = 60;
  spec.StartPosMin = 0.2;
  spec.StartPosMax = 0.9;
  spec.Dupes = 3;
  // The record was changed directly, so the branch group's captions are refreshed by hand.
  Window().UpdateForm("BR");
  EXPECT_EQ(Text("brskipiteration"), "+2");
  EXPECT_EQ(Text("brlangle"), QString::fromUtf8("30° - 60°"));
  EXPECT_EQ(Text("brstartdial"), "0.20 - 0.90");
  EXPECT_EQ(Text("brdupes"), "3");

  Click("brdupesup");
  EXPECT_EQ(spec.Dupes, 4);
  EXPECT_EQ(Text("brdupes"), "4");
  spec.Dupes = 1;
  Click("brdupesdown");
  // Dupes already at 1 stays at 1 when the down button is clicked.
  EXPECT_EQ(spec.Dupes, 1) << "never below 1";
  Click("briterationdown");
  EXPECT_EQ(spec.SkipIterations, 1);
  EXPECT_EQ(Text("brskipiteration"), "+1");
  Click("briterationdown");
  // SkipIterations stops at 1 as well: a second click down leaves it unchanged.
  EXPECT_EQ(spec.SkipIterations, 1);
}

TEST_F(GrowthWindowTest, TipIterationDisablesTheBranchesPage) {
  Start();
  Tab(2);
  // Iteration 5 is the tip of the default tree; it has no side branches to list.
  SelectIteration(5);
  FrmIterations& w = Window();
  EXPECT_EQ(w.BranchList()->count(), 0);
  EXPECT_FALSE(Check("fmcopypreviousbranch")->isChecked());
  EXPECT_FALSE(Check("fmcopypreviousbranch")->isEnabled());
  for (const char* key : {"brbaselength", "brlength", "brradius", "brhaschildren", "brdupes",
                          "brverticalpull", "brlangle", "brstartdial", "brlengthdial"}) {
    EXPECT_FALSE(w.Control(key)->isEnabled()) << key;
  }
  for (const char* tag : {"bradd", "brdel", "brdupesup", "briterationdown"}) {
    EXPECT_FALSE(w.Button(tag)->isEnabled()) << tag;
  }
  // The branch list itself stays enabled even though it is empty.
  EXPECT_TRUE(w.BranchList()->isEnabled());
  // The labels of the group are greyed.
  for (QLabel* label : w.Page(2)->findChildren<QLabel*>()) {
    // Labels tagged "br" are greyed by taking the disabled ButtonText colour as their WindowText
    // colour.
    if (label->property("tag").toString() == "br") {
      EXPECT_EQ(label->palette().color(QPalette::WindowText),
                QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText));
    }
  }
  // The tip keeps its own leaf distribution and fractal switches.
  EXPECT_TRUE(Check("fmcopypreviousfractal")->isEnabled());
  SelectIteration(1);
  EXPECT_TRUE(w.Control("brlength")->isEnabled());
}

TEST_F(GrowthWindowTest, CopySwitchesOnTheFirstAMiddleAndTheTipIteration) {
  Start();
  // Every copy flag is cleared, then only iteration 4 copies, so turning on iteration 3 must pass
  // the copy on to 4.
  for (int i = 2; i <= tree.IterationCount; ++i) tree.It(i).CopySegment = false;
  tree.It(4).CopySegment = true;
  tree.It(2).BranchSpecs[2].Length = 0.37;
  tree.It(3).BranchSpecs[2].Length = 0.77;
  // The record was edited directly, so the lists are rebuilt before the test checks them.
  Window().SetLists();
  FrmIterations& w = Window();
  Tab(2);
  // Iteration 1 has nothing to copy from.
  for (const char* key :
       {"fmcopypreviousbranch", "fmcopypreviousleafdistribution", "fmcopypreviousfractal"}) {
    EXPECT_FALSE(Check(key)->isChecked()) << key;
    EXPECT_FALSE(Check(key)->isEnabled()) << key;
  }
  SelectIteration(3);
  EXPECT_TRUE(Check("fmcopypreviousbranch")->isEnabled());
  EXPECT_FALSE(Check("fmcopypreviousbranch")->isChecked());
  EXPECT_TRUE(w.Control("brlength")->isEnabled());
  Check("fmcopypreviousbranch")->click();
  EXPECT_TRUE(tree.It(3).CopySegment);
  // Turning the switch on copies iteration 2's specs into 3 and, through 4's own flag, on into 4.
  EXPECT_EQ(tree.It(3).BranchSpecs, tree.It(2).BranchSpecs);
  EXPECT_EQ(tree.It(4).BranchSpecs, tree.It(2).BranchSpecs) << "iteration 4 copies in turn";
  EXPECT_FALSE(w.Control("brlength")->isEnabled());
  EXPECT_FALSE(w.Button("bradd")->isEnabled());
  EXPECT_TRUE(Check("fmcopypreviousbranch")->isEnabled());
  // The copied values show at the next selection.
  EXPECT_EQ(Slider("brlength")->value(), 77);
  SelectIteration(2);
  SelectIteration(3);
  // After selecting it again, the slider shows the copied 0.37 as 37.
  EXPECT_EQ(Slider("brlength")->value(), 37);
  Check("fmcopypreviousbranch")->click();
  EXPECT_FALSE(tree.It(3).CopySegment);
  EXPECT_TRUE(w.Control("brlength")->isEnabled());

  // Leaf distribution and fractal switches of a middle iteration show their flags.
  tree.It(3).CopyFractal = true;
  tree.It(3).CopyLeafDistribution = false;
  SelectIteration(2);
  SelectIteration(3);
  EXPECT_TRUE(Check("fmcopypreviousfractal")->isChecked());
  EXPECT_FALSE(w.Control("framount")->isEnabled());
  EXPECT_FALSE(Check("fmcopypreviousleafdistribution")->isChecked());
  // With the leaf switch off, the leaf controls of iteration 3 stay enabled.
  EXPECT_TRUE(w.Control("ldtipcount")->isEnabled());
}

TEST_F(GrowthWindowTest, AddingAndDeletingBranchesMovesTheSelection) {
  Start();
  FrmIterations& w = Window();
  Tab(2);
  Iteration& it = tree.It(1);
  while (it.BranchSpecCount() > 4) w.DeleteBranch();
  while (it.BranchSpecCount() < 4) Click("bradd");
  w.SetBranchesList();
  ASSERT_EQ(Items(w.BranchList()), (QStringList{"Branch 01", "Branch 02", "Branch 03"}));
  // BranchSpecs[3] belongs to row 1, the row selected next, so a copy of it can be found.
  it.BranchSpecs[3].Length = 0.42;
  SelectBranchRow(1);
  Click("bradd");
  EXPECT_EQ(Items(w.BranchList()),
            (QStringList{"Branch 01", "Branch 02", "Branch 03", "Branch 04"}));
  EXPECT_EQ(w.BranchList()->currentRow(), 2);
  // The added spec is a copy of row 1's spec and sits at index 5, while the selection moves to row
  // 2.
  EXPECT_EQ(it.BranchSpecs[5], it.BranchSpecs[3]);

  // Down to two listed branches; deleting Branch 01 leaves the former Branch 02 selected.
  SelectBranchRow(3);
  Click("brdel");
  // Deleting the last row selects the row before it.
  EXPECT_EQ(w.BranchList()->currentRow(), 2);
  SelectBranchRow(2);
  Click("brdel");
  ASSERT_EQ(w.BranchList()->count(), 2);
  const BranchSpec second = it.BranchSpecs[3];
  SelectBranchRow(0);
  Click("brdel");
  EXPECT_EQ(Items(w.BranchList()), QStringList{"Branch 01"});
  EXPECT_EQ(w.BranchList()->currentRow(), 0);
  // The former second spec moved down to index 2, the first listed place.
  EXPECT_EQ(it.BranchSpecs[2], second);
  EXPECT_TRUE(boxes.empty());
  Click("brdel");
  EXPECT_EQ(Warnings(),
            std::vector<std::string>{"Cannot delete final branch - must have at least one!"});
  // The last listed branch is refused with a warning, and the spec count stays at 2.
  EXPECT_EQ(it.BranchSpecCount(), 2);
}

TEST_F(GrowthWindowTest, IterationPanelAddsBeforeTheTipAndKeepsTwo) {
  Start();
  FrmIterations& w = Window();
  Tab(2);
  // The new iteration goes before the tip, and the selection stays on iteration 1.
  Click("fmincreaseiterations");
  EXPECT_EQ(tree.IterationCount, 6);
  EXPECT_EQ(Items(w.IterationList()), (QStringList{"01", "02", "03", "04", "05", "Tip"}));
  EXPECT_EQ(w.CurrentIteration(), 1);
  // Six clicks from 6 would go below 2, but the count stops at 2: the first iteration and the tip.
  for (int k = 0; k < 6; ++k) Click("fmdecreaseiterations");
  EXPECT_EQ(tree.IterationCount, 2);
  EXPECT_EQ(Items(w.IterationList()), (QStringList{"01", "Tip"}));
  const Iteration first = tree.It(1);
  const Iteration tip = tree.It(2);
  Click("fmincreaseiterations");
  ASSERT_EQ(tree.IterationCount, 3);
  EXPECT_EQ(tree.It(2), first);
  // The added iteration is a copy of the one before the tip, and the tip moves to the end
  // unchanged.
  EXPECT_EQ(tree.It(3), tip);
}

TEST_F(GrowthWindowTest, TreeNameIsAskedAgainUntilValid) {
  Start();
  // Answers are used in order: "Oak 2" is refused for its space, then "Oak_2" is accepted.
  std::deque<std::optional<std::string>> answers = {std::string("Oak 2"), std::string("Oak_2")};
  std::vector<std::string> asked;
  growth::SetTextAsker([&](const std::string& prompt, const std::string& title,
                           const std::string& initial) -> std::optional<std::string> {
    asked.push_back(prompt + "|" + title + "|" + initial);
    auto a = answers.front();
    answers.pop_front();
    return a;
  });
  tree.TreeName = "Elm";
  Click("trtreenamechange");
  EXPECT_EQ(tree.TreeName, "Oak_2");
  EXPECT_EQ(Text("trtreename"), "Oak_2");
  EXPECT_EQ(asked, (std::vector<std::string>{"Enter new name for Tree:|Tree Name|Elm",
                                             "Enter new name for Tree:|Tree Name|Elm"}));
  EXPECT_EQ(Warnings(), std::vector<std::string>{
                            "Name can only contain letters (A-Z, a-z) numbers (0-9) and the "
                            "Underscore character(_)"});
  answers = {std::string("")};
  Click("trtreenamechange");
  answers = {std::nullopt};
  // An empty answer and a cancel (nullopt) both leave the name as it was, even though the empty
  // name passes IsValidTreeName.
  Click("trtreenamechange");
  EXPECT_EQ(tree.TreeName, "Oak_2");
  EXPECT_TRUE(growth::IsValidTreeName(""));
  EXPECT_FALSE(growth::IsValidTreeName("Oak-2"));
  // A non-ASCII byte sequence is refused as well.
  EXPECT_FALSE(growth::IsValidTreeName("\xc3\xa9"));
}

TEST_F(GrowthWindowTest, ViewMenuReopensAClosedWindowAndLockingDisablesIt) {
  Start();
  auto* frame = qobject_cast<QMdiSubWindow*>(Window().parentWidget());
  ASSERT_NE(frame, nullptr);
  frame->close();
  // Closing only schedules deletion; flushing DeferredDelete events makes the window actually go
  // away before the lookup.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(main->findChild<FrmIterations*>("frmIterations"), nullptr);
  for (QAction* a : main->ViewMenu()->actions()) {
    // The View menu's Iterations entry builds the window again, and the lookups below find the new
    // one.
    if (a->text() == "&Iterations") a->trigger();
  }
  EXPECT_TRUE(Window().isVisible());
  bool ranLocked = false;
  main->RunExclusive("Test", [&] { ranLocked = !Window().isEnabled(); });
  // While RunExclusive runs its callback the window is disabled; afterwards it is enabled again.
  EXPECT_TRUE(ranLocked);
  EXPECT_TRUE(Window().isEnabled());
}

TEST_F(GrowthWindowTest, ThePageFollowsTheTabStripHoweverItChanges) {
  Start();
  FrmIterations& w = Window();
  QTabBar* tabs = w.Tabs();
  // Returns the single visible page's number, -1 if more than one page is visible, and 0 if none
  // is.
  const auto shown = [&w] {
    int page = 0;
    for (int i = 1; i <= 4; ++i) {
      if (w.Page(i)->isVisible()) page = page == 0 ? i : -1;
    }
    return page;
  };
  // Sends a vertical wheel event over the current tab; 120 is one standard notch, and a negative
  // delta turns the wheel down, which moves to the next tab.
  const auto wheel = [tabs](int delta) {
    const QPointF at = tabs->tabRect(tabs->currentIndex()).center();
    QWheelEvent event(at, tabs->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(tabs, &event);
  };
  ASSERT_EQ(shown(), 1);
  struct Step {
    const char* how;
    std::function<void()> act;
    int page;
  };
  const Step steps[] = {
      {"arrow right", [tabs] { QTest::keyClick(tabs, Qt::Key_Right); }, 2},
      {"arrow right again", [tabs] { QTest::keyClick(tabs, Qt::Key_Right); }, 3},
      {"wheel down", [&wheel] { wheel(-120); }, 4},
      {"wheel up", [&wheel] { wheel(120); }, 3},
      {"arrow left", [tabs] { QTest::keyClick(tabs, Qt::Key_Left); }, 2},
      {"a click", [this] { Tab(1); }, 1},
  };
  // Each way of switching must move the tab strip, the visible page and the iteration panel
  // together; the panel shows on every page but the first.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.how);
    step.act();
    EXPECT_EQ(tabs->currentIndex() + 1, step.page);
    EXPECT_EQ(shown(), step.page) << "the tab strip and the page disagree";
    EXPECT_EQ(w.findChild<QWidget*>("IterationFrame")->isVisible(), step.page != 1);
  }
  // Changing the page closes an open dial, as a click on a tab does.
  w.SetVisibleTab(2);
  // Opens the dial through the click handler without a mouse, so that only the keyboard switch
  // below can close it.
  w.HandleButtonClick("brlangle");
  ASSERT_TRUE(w.DialOpen());
  QTest::keyClick(tabs, Qt::Key_Right);
  EXPECT_EQ(shown(), 3);
  EXPECT_FALSE(w.DialOpen());
}

}  // namespace
}  // namespace grove::desktop::test
