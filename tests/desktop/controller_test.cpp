/*
 * Drives a started program's controller window through the DesktopTest fixture. Tests click the
 * step buttons and compare the eight enabled flags against fixed rows, type into the seed box and
 * read tree.TreeSeed, and check that a running step disables every control and refuses a second
 * run. The progress tests call the UI's SetProgress directly and watch the bar's values,
 * visibility and paint events. The frame tests drag a window corner with synthetic mouse events
 * and compare sizes.
 */
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <array>
#include <numeric>
#include <vector>

#include "app/controller_window.h"
#include "desktop_fixture.h"

namespace grove::desktop::test {
namespace {

// Create, Skin, Leaves, Export, Preview 0..2, File > Export.
using Enabled = std::array<bool, 8>;

class ControllerTest : public DesktopTest {
 protected:
  // Reads the flags in the order the Enabled alias lists them, so a whole window state is compared
  // with one EXPECT_EQ.
  Enabled State() const {
    return {Button("btnCtrl0")->isEnabled(),    Button("btnCtrl1")->isEnabled(),
            Button("btnCtrl2")->isEnabled(),    Button("btnCtrl3")->isEnabled(),
            Button("btnPreview0")->isEnabled(), Button("btnPreview1")->isEnabled(),
            Button("btnPreview2")->isEnabled(), main->ExportMenu()->menuAction()->isEnabled()};
  }
  QLineEdit* SeedBox() const { return main->Controller()->findChild<QLineEdit*>("txtTreeSeed"); }
};

// Each finished step enables the next step button and one more preview; the export menu comes only
// with the last row.
const Enabled AtStep0 = {true, false, false, false, false, false, false, false};
const Enabled AtStep1 = {true, true, false, false, true, false, false, false};
const Enabled AtStep2 = {true, true, true, false, true, true, false, false};
const Enabled AtStep3 = {true, true, true, true, true, true, true, true};

TEST_F(ControllerTest, StepsEnableInPipelineOrderAndAnEarlierStepWithdrawsTheLaterOnes) {
  Start();
  EXPECT_EQ(State(), AtStep0);
  Button("btnCtrl0")->click();
  EXPECT_EQ(State(), AtStep1);
  Button("btnCtrl1")->click();
  EXPECT_EQ(State(), AtStep2);
  Button("btnCtrl2")->click();
  EXPECT_EQ(State(), AtStep3);
  // Running Create again withdraws Leaves, Export and the later previews, and asks no question,
  // since boxes stays empty.
  Button("btnCtrl0")->click();
  EXPECT_EQ(State(), AtStep1);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ControllerTest, FreshStartShowsAWholeSeedAndTicksAuto) {
  Start();
  bool whole = false;
  const int seed = SeedBox()->text().toInt(&whole);
  EXPECT_TRUE(whole) << SeedBox()->text().toStdString();
  EXPECT_GE(seed, 0);
  EXPECT_LE(seed, 99999);
  // The tree's seed must match the shown whole number exactly after converting it to float.
  EXPECT_EQ(tree.TreeSeed, static_cast<float>(seed));
  EXPECT_TRUE(main->Controller()->findChild<QCheckBox*>("tckAutoPreview")->isChecked());
  EXPECT_FALSE(main->Controller()->findChild<QProgressBar*>("barProgress")->isVisible());
}

TEST_F(ControllerTest, SeedBoxTakesOnlyPositiveNumbers) {
  Start();
  SeedBox()->setText("777");
  ASSERT_EQ(tree.TreeSeed, 777.0f);
  const struct {
    const char* typed;
    float seed;
  } cases[] = {{"0", 777},    {"-3", 777},     {"abc", 777},    {"", 777},
               {"1e99", 777}, {"12.5", 12.5f}, {"10.3", 10.3f}, {"42abc", 42}};
  for (const auto& c : cases) {
    // Resetting to 777 before each case makes a rejected entry show 777 rather than the previous
    // case's seed.
    SeedBox()->setText("777");
    SeedBox()->setText(c.typed);
    EXPECT_EQ(tree.TreeSeed, c.seed) << c.typed;
    EXPECT_EQ(SeedBox()->text(), c.typed) << "the box keeps the text as typed";
  }
}

TEST_F(ControllerTest, SeedBoxShowsEveryDigitOfALongSeed) {
  Start();
  for (const char* seed : {"20261210", "12345678.5", "777"}) {
    SeedBox()->setText(seed);
    EXPECT_TRUE(TextFitsBox(SeedBox())) << seed;
    EXPECT_EQ(SeedBox()->cursorPosition(), 0) << "the box shows the text from its start";
  }
  // A short seed keeps the controller's caption size.
  EXPECT_EQ(SeedBox()->font().pointSizeF(), Button("btnCtrl0")->font().pointSizeF());
}

TEST_F(ControllerTest, RandomSeedButtonDrawsAWholeSeed) {
  Start();
  // A fractional seed beforehand means a whole seed afterwards can only come from a new draw.
  tree.TreeSeed = 12.5f;
  Button("btnRandomSeed")->click();
  EXPECT_EQ(tree.TreeSeed, std::floor(tree.TreeSeed));
  EXPECT_EQ(SeedBox()->text().toFloat(), tree.TreeSeed);
}

TEST_F(ControllerTest, GenerateLeavesOnATreeWithoutLeavesWarnsAndChangesNothing) {
  Start();
  // Zeroing both leaf counts in every iteration leaves the tree with no leaves anywhere.
  for (int i = 1; i <= tree.IterationCount; ++i) {
    tree.It(i).LeafTipCount = 0;
    tree.It(i).LeafSideCount = 0;
  }
  Button("btnCtrl0")->click();
  Button("btnCtrl1")->click();
  // The log is read before Leaves so the refusal can be shown to add no line.
  const std::string logBefore = main->Ui().Log().Text;
  Button("btnCtrl2")->click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
  EXPECT_EQ(boxes[0].text.toStdString(),
            "Tree does not have any Leaves defined - Use Leaf Distribution pane to add leaves.");
  EXPECT_EQ(State(), AtStep2);
  EXPECT_EQ(tree.LeafCount(), 0);
  EXPECT_EQ(main->Ui().Log().Text, logBefore);
}

TEST_F(ControllerTest, WhileAStepRunsNothingElseCanStart) {
  Start();
  Enabled during{};
  bool menusDuring = true;
  bool secondRunStarted = false;
  int timerRuns = 0;
  // Fires inside the step, when it lets pending events run.
  QTimer::singleShot(0, main.get(), [&] {
    ++timerRuns;
    during = State();
    menusDuring = main->FileMenu()->menuAction()->isEnabled() ||
                  main->ViewMenu()->menuAction()->isEnabled() ||
                  main->HelpMenu()->menuAction()->isEnabled();
    for (QAction* a : main->FileMenu()->actions()) menusDuring = menusDuring || a->isEnabled();
    EXPECT_FALSE(main->Controller()->findChild<QLineEdit*>("txtTreeSeed")->isEnabled());
    EXPECT_FALSE(Button("btnRandomSeed")->isEnabled());
    EXPECT_TRUE(main->IsBusy());
    // RunExclusive must return false and not call the lambda while another step holds the window.
    EXPECT_FALSE(main->RunExclusive("test", [&] { secondRunStarted = true; }));
  });
  Button("btnCtrl0")->click();
  ASSERT_EQ(timerRuns, 1) << "the step let no events run";
  EXPECT_EQ(during, Enabled{});
  EXPECT_FALSE(menusDuring);
  EXPECT_FALSE(secondRunStarted);
  EXPECT_FALSE(main->IsBusy());
  // After the step, the buttons return to the step-1 row and the menus and seed box come back.
  EXPECT_EQ(State(), AtStep1);
  EXPECT_TRUE(main->FileMenu()->menuAction()->isEnabled());
  EXPECT_TRUE(main->Controller()->findChild<QLineEdit*>("txtTreeSeed")->isEnabled());
}

TEST_F(ControllerTest, ProgressShowsMovesAndHides) {
  Start();
  auto* bar = main->Controller()->findChild<QProgressBar*>("barProgress");
  auto* text = main->Controller()->findChild<QLineEdit*>("txtProgress");
  main->Ui().SetProgress(0, "Generating Leaf Mesh...");
  EXPECT_TRUE(bar->isVisible());
  EXPECT_TRUE(text->isVisible());
  EXPECT_EQ(text->text(), "Generating Leaf Mesh...");
  EXPECT_EQ(bar->value(), 0);
  // An empty text leaves the previous caption in place; only -1 hides the bar and clears the text.
  main->Ui().SetProgress(50, "");
  EXPECT_EQ(bar->value(), 50);
  EXPECT_EQ(text->text(), "Generating Leaf Mesh...");
  main->Ui().SetProgress(-1, "");
  EXPECT_FALSE(bar->isVisible());
  EXPECT_FALSE(text->isVisible());
  EXPECT_EQ(text->text(), "");
}

// Counts the paints a widget receives.
class PaintCounter : public QObject {
 public:
  int Paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints;
    // Returning false lets every paint still reach the bar; the filter only counts.
    return false;
  }
};

// A long run of small steps with events running between them, as a stage runs: every value
// reaches the bar in order, but the bar is painted at most once a tenth of a second; the
// value that waited is painted a tenth of a second later, and hiding is painted at once.
TEST_F(ControllerTest, ProgressIsPaintedAtMostEveryTenthOfASecond) {
  Start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
  auto* bar = main->Controller()->findChild<QProgressBar*>("barProgress");
  PaintCounter counter;
  bar->installEventFilter(&counter);
  std::vector<int> values;
  QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int v) { values.push_back(v); });
  QElapsedTimer clock;
  clock.start();
  main->Ui().SetProgress(0, "Generating Tree...");
  for (int k = 1; k <= 100; ++k) {
    main->Ui().SetProgress(static_cast<float>(k), "");
    QCoreApplication::processEvents();
  }
  const qint64 elapsed = clock.elapsed();
  // 101 values: the 0 that shows the bar, then each of 1 to 100.
  std::vector<int> expected(101);  // the bar shown at 0, then 1..100
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(values, expected);
  EXPECT_EQ(bar->value(), 100);
  EXPECT_GE(counter.Paints, 1);
  // Integer division gives whole paint intervals, and the 2 allows slack beyond them; for example,
  // a 250 ms loop with ProgressPaintMs at 100 allows at most 4 paints.
  EXPECT_LE(counter.Paints, 2 + elapsed / ProgressPaintMs) << "in " << elapsed << " ms";
  const int painted = counter.Paints;
  // Three intervals give the held-back last value time to be painted.
  QTest::qWait(3 * ProgressPaintMs);
  EXPECT_GT(counter.Paints, painted) << "the last value is painted";
  main->Ui().SetProgress(-1, "");
  EXPECT_FALSE(bar->isVisible());
  bar->removeEventFilter(&counter);
}

// Drags the bottom-right corner of a child window's frame by (60, 40) pixels with the mouse:
// the pointer comes over the corner, presses, moves and lets go.
void DragFrameCorner(QWidget* frame) {
  // Two pixels inside the bottom-right edge, where a sizable frame would offer its resize grip.
  const QPoint corner(frame->width() - 2, frame->height() - 2);
  const auto send = [frame](QEvent::Type type, QPoint at, Qt::MouseButton button,
                            Qt::MouseButtons held) {
    QMouseEvent event(type, at, frame->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(frame, &event);
  };
  send(QEvent::MouseMove, corner, Qt::NoButton, Qt::NoButton);
  send(QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton);
  for (int step = 1; step <= 4; ++step) {
    // Four moves of (15, 10) end at (60, 40), the point where the button is released.
    send(QEvent::MouseMove, corner + QPoint(15 * step, 10 * step), Qt::NoButton, Qt::LeftButton);
  }
  send(QEvent::MouseButtonRelease, corner + QPoint(60, 40), Qt::LeftButton, Qt::NoButton);
}

TEST_F(ControllerTest, FrameHasAFixedBorder) {
  Start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
  FrmControl* controller = main->Controller();
  const QSize before = controller->size();
  DragFrameCorner(controller);
  EXPECT_EQ(controller->size(), before);
  // A resize from code is refused as well, not only the mouse drag.
  controller->resize(before + QSize(100, 100));
  EXPECT_EQ(controller->size(), before);
  // Every control stays inside the frame.
  for (const char* name : {"btnCtrl3", "btnPreview2"}) {
    // The button's bottom-right corner is mapped into the frame's coordinates before it is tested
    // against the frame's rectangle.
    const QPoint corner = Button(name)->mapTo(controller, Button(name)->rect().bottomRight());
    EXPECT_TRUE(controller->rect().contains(corner)) << name;
  }
  // The same drag does resize the message window, whose border is sizable.
  const QSize log = main->Messages()->size();
  DragFrameCorner(main->Messages());
  // This shows the drag itself works, so the unchanged controller size comes from its fixed
  // border.
  EXPECT_NE(main->Messages()->size(), log);
}

}  // namespace
}  // namespace grove::desktop::test
