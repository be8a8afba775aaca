// The help on the real windows: every control a user can touch carries its tooltip and its
// guide entry, hovering shows the tooltip, F1 opens the Settings Guide at the control's
// entry, and the guide shows its pictures.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <functional>

#include "app/help_tips.h"
#include "app/settings_guide.h"
#include "desktop_fixture.h"
#include "editors/growth/control_binding.h"
#include "editors/growth/dials.h"
#include "editors/growth/drawing_area.h"
#include "editors/growth/growth_window.h"
#include "editors/leaf/leaf_window.h"
#include "help/control_help.h"
#include "help/guide_document.h"
#include "preview/preview_window.h"

namespace grove::desktop::test {
namespace {

using growth::FrmIterations;
using help::HelpWindow;

// A control the user can touch: anything that takes a click, a drag, a key or text, and any
// control bound to the tree by its tag. Read-only displays (value and progress boxes) and
// captions are not.
bool IsInputControl(QWidget* w) {
  if (!w->property("tag").toString().isEmpty() && !qobject_cast<QLabel*>(w)) return true;
  if (auto* line = qobject_cast<QLineEdit*>(w)) return !line->isReadOnly();
  return qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSlider*>(w) ||
         qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) ||
         qobject_cast<QAbstractItemView*>(w);
}

// Each input control of `window` that has no tooltip or no guide entry, by name or tag.
QStringList WithoutHelp(QWidget* window) {
  QStringList missing;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!IsInputControl(w) || w->window() != window->window()) continue;
    // The parts of compound controls (a spin box's line, a list's scroll bars, a tab strip's
    // arrows) are not controls of their own.
    bool part = false;
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
      part = part || IsInputControl(p) || qobject_cast<QTabBar*>(p);
    }
    if (part) continue;
    if (w->toolTip().isEmpty() || w->property(HelpAnchorProperty).toString().isEmpty()) {
      const QString tag = w->property("tag").toString();
      missing << (w->objectName() + (tag.isEmpty() ? QString() : " [" + tag + "]"));
    }
  }
  return missing;
}

class HelpTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    Start();
    growth = main->findChild<FrmIterations*>("frmIterations");
    leaf = main->findChild<leafedit::frmLeaf*>("frmLeaf");
    ASSERT_NE(growth, nullptr);
    ASSERT_NE(leaf, nullptr);
  }
  void TearDown() override {
    QToolTip::hideText();
    DesktopTest::TearDown();
  }
  QString TipOf(HelpWindow window, std::string_view key) const {
    const help::ControlHelp* entry = help::FindHelp(window, key);
    return entry ? TooltipText(*entry) : QString();
  }
  // Brings the window that holds `w` to the front and gives `w` the keyboard focus.
  void Focus(QWidget* w) {
    Raise(w);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    w->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([w] { return QApplication::focusWidget() == w; }));
  }
  // Puts the child window that holds `w` in front of the others, at the top left of the
  // small test screen, so that the mouse reaches all of it.
  void Raise(QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget()) {
      if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) {
        main->MdiArea()->setActiveSubWindow(sub);
        sub->move(0, 0);
        sub->raise();
      }
    }
  }
  // Rests the mouse on `w` and waits for a tooltip with `text`.
  bool HoverShows(QWidget* w, const QString& text) {
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); })) return false;
    Raise(w);
    QTest::mouseMove(w, w->rect().center() - QPoint(1, 0));
    QTest::mouseMove(w, w->rect().center());
    return QTest::qWaitFor([&text] { return QToolTip::isVisible() && QToolTip::text() == text; },
                           5000);
  }
  FrmSettingsGuide* Guide() const { return main->findChild<FrmSettingsGuide*>("frmSettingsGuide"); }
  // The text of the block at the top of the guide's view.
  QString TopLine() const {
    QTextBrowser* browser = Guide()->Browser();
    return browser->cursorForPosition(QPoint(8, 4)).block().text();
  }

  FrmIterations* growth = nullptr;
  leafedit::frmLeaf* leaf = nullptr;
};

TEST_F(HelpTest, EveryBoundControlOfEveryWindowHasItsTooltipAndEntry) {
  // The binding table of the growth settings window: a control added there without help
  // fails here.
  for (const growth::Binding& b : growth::Bindings()) {
    const std::string key(growth::KeyOf(b.Tag));
    SCOPED_TRACE(key);
    QWidget* w = growth->Control(key);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->toolTip(), TipOf(HelpWindow::GrowthSettings, key));
    EXPECT_EQ(w->property(HelpAnchorProperty).toString(), QString::fromStdString("growth-" + key));
  }
  // Every dial tells how it is used.
  for (const char* tag :
       {"brstartdial", "brlengthdial", "brradiusdial", "brlangle", "brrangle", "brnangle"}) {
    ASSERT_NE(growth::DialKindOf(tag), growth::DialKind::None);
    const help::ControlHelp* entry = help::FindHelp(HelpWindow::GrowthSettings, tag);
    ASSERT_NE(entry, nullptr) << tag;
    EXPECT_FALSE(entry->DialTip.empty()) << tag;
  }
  // Whatever else a user can touch, in every window: buttons, lists, the drawings, the
  // leaf editor's tagged controls, the controller, and the preview's option strip.
  EXPECT_EQ(WithoutHelp(growth).join(", ").toStdString(), "");
  EXPECT_EQ(WithoutHelp(leaf).join(", ").toStdString(), "");
  EXPECT_EQ(WithoutHelp(main->Controller()).join(", ").toStdString(), "");
  for (const char* drawing :
       {"pctRadii", "pctBranchPreview", "pctLeafDistPreview", "pctFlutePreview"}) {
    EXPECT_FALSE(growth->findChild<QWidget*>(drawing)->toolTip().isEmpty()) << drawing;
  }
  for (const char* drawing : {"pctLeaf", "pctTrunk"}) {
    EXPECT_FALSE(leaf->findChild<QWidget*>(drawing)->toolTip().isEmpty()) << drawing;
  }
  frmPreview preview(tree);
  EXPECT_EQ(AttachHelp(&preview, HelpWindow::Preview), 9);  // the two strips and the picture
  EXPECT_EQ(WithoutHelp(&preview).join(", ").toStdString(), "");
  EXPECT_EQ(preview.sldFastDraw->toolTip(), TipOf(HelpWindow::Preview, "sldFastDraw"));
  EXPECT_EQ(preview.Label1->toolTip(), preview.sldFastDraw->toolTip());
}

TEST_F(HelpTest, CaptionsAndTabsExplainTheirControls) {
  struct Case {
    const char* caption;
    const char* key;
  };
  const Case cases[] = {{"L-Angle:", "brlangle"},
                        {"Total Tree Height", "gltreeheight"},
                        {"Vertical 'Pull'", "brverticalpull"},
                        {"Mesh Resolution", "fmmeshres"},
                        {"Branch Thickness:", "pctRadii"},
                        {"Iteration:", "CurrentIteration"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    QLabel* label = nullptr;
    for (QLabel* l : growth->findChildren<QLabel*>()) {
      if (l->text() == c.caption) label = l;
    }
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->toolTip(), TipOf(HelpWindow::GrowthSettings, c.key));
  }
  QTabBar* tabs = growth->Tabs();
  for (int i = 0; i < tabs->count(); ++i) {
    EXPECT_FALSE(tabs->tabToolTip(i).isEmpty()) << tabs->tabText(i).toStdString();
  }
  EXPECT_EQ(leaf->findChild<QLabel*>("lbl30")->toolTip(), TipOf(HelpWindow::LeafEditor, "lfsize"));
}

TEST_F(HelpTest, HoveringShowsTheTooltip) {
  growth->SetVisibleTab(4);
  struct Case {
    const char* name;
    QWidget* widget;
  };
  QLabel* pullCaption = nullptr;
  for (QLabel* l : growth->findChildren<QLabel*>()) {
    if (l->text() == "Mesh Resolution") pullCaption = l;
  }
  const Case cases[] = {
      {"a disabled list", growth->Control("fmmeshres")},
      {"its caption", pullCaption},
      {"a fractal slider", growth->Control("framount")},
      {"the leaf curvature", leaf->findChild<QWidget*>("sldCtrl13")},
      {"the Live box", main->Controller()->findChild<QWidget*>("tckLive")},
  };
  ASSERT_FALSE(growth->Control("fmmeshres")->isEnabled());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.widget, nullptr);
    ASSERT_TRUE(c.widget->isVisible());
    EXPECT_TRUE(HoverShows(c.widget, c.widget->toolTip())) << QToolTip::text().toStdString();
  }
  // An open dial tells how it is used.
  growth->SetVisibleTab(2);
  growth->HandleButtonClick("brlangle");
  QWidget* dial = growth->DialArea();
  ASSERT_TRUE(dial->isVisible());
  const std::string_view dialTip = help::FindHelp(HelpWindow::GrowthSettings, "brlangle")->DialTip;
  EXPECT_TRUE(HoverShows(dial, QString::fromUtf8(dialTip.data(), dialTip.size())))
      << QToolTip::text().toStdString();
}

TEST_F(HelpTest, F1OpensTheGuideAtTheControlsEntry) {
  struct Case {
    const char* name;
    std::function<QWidget*()> prepare;
    QString anchor;
    QString heading;
  };
  const Case cases[] = {
      {"a slider of the first page",
       [this] {
         growth->SetVisibleTab(1);
         return static_cast<QWidget*>(growth->Control("gltreeheight"));
       },
       "growth-gltreeheight", "Total Tree Height"},
      {"a slider of the leaf editor",
       [this] { return static_cast<QWidget*>(leaf->findChild<QWidget*>("sldCtrl13")); },
       "leaf-lfcurvature", "Leaf Curvature"},
      {"the seed box",
       [this] {
         return static_cast<QWidget*>(main->Controller()->findChild<QWidget*>("txtTreeSeed"));
       },
       "controller-txtTreeSeed", "Seed"},
      {"the tab strip",
       [this] {
         growth->SetVisibleTab(3);
         return static_cast<QWidget*>(growth->Tabs());
       },
       "growth-leaves", "Leaf Distribution"},
      {"the open L-Angle dial",
       [this] {
         growth->SetVisibleTab(2);
         growth->HandleButtonClick("brlangle");
         return static_cast<QWidget*>(growth->DialArea());
       },
       "growth-brlangle", "L-Angle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* w = c.prepare();
    ASSERT_NE(w, nullptr);
    Focus(w);
    QTest::keyClick(w, Qt::Key_F1);
    FrmSettingsGuide* guide = Guide();
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->isVisible());
    EXPECT_EQ(guide->CurrentAnchor(), c.anchor);
    EXPECT_EQ(guide->Contents()->currentItem()->text(0), c.heading);
    // The entry's heading stands at the top of the view.
    EXPECT_TRUE(QTest::qWaitFor([&] { return TopLine() == c.heading; })) << TopLine().toStdString();
    growth->CloseDial();
  }
  // The menu entry shows the key and opens the guide where it was.
  QAction* entry = main->HelpMenu()->actions().front();
  EXPECT_EQ(entry->text(), QString("&Settings Guide\tF1"));
  Guide()->hide();
  entry->trigger();
  EXPECT_TRUE(Guide()->isVisible());
  EXPECT_EQ(Guide()->CurrentAnchor(), "growth-brlangle");
}

// While a dialog holds the program, F1 opens no guide behind it that could take no input;
// once the dialog is done, F1 works again.
TEST_F(HelpTest, F1WaitsWhileADialogIsOpen) {
  QWidget* seed = main->Controller()->findChild<QWidget*>("txtTreeSeed");
  ASSERT_NE(seed, nullptr);
  Focus(seed);
  QDialog dialog(main.get());
  dialog.setObjectName("busyDialog");
  bool pressed = false;
  QTimer::singleShot(0, &dialog, [&] {
    QTest::keyClick(&dialog, Qt::Key_F1);
    pressed = true;
    dialog.accept();
  });
  dialog.exec();
  ASSERT_TRUE(pressed);
  EXPECT_TRUE(Guide() == nullptr || !Guide()->isVisible());
  Focus(seed);
  QTest::keyClick(seed, Qt::Key_F1);
  ASSERT_NE(Guide(), nullptr);
  EXPECT_TRUE(Guide()->isVisible());
  EXPECT_EQ(Guide()->CurrentAnchor(), "controller-txtTreeSeed");
}

TEST_F(HelpTest, TheGuideShowsPicturesAndFindsEntriesByTheirWords) {
  FrmSettingsGuide& guide = OpenSettingsGuide(main.get(), "growth-brlangle");
  for (const char* picture :
       {"growth-brlangle-low.png", "growth-brlangle-mid.png", "growth-brlangle-high.png"}) {
    EXPECT_TRUE(QFile::exists(QString(":/guide/") + picture)) << picture;
    const QVariant image = guide.Browser()->document()->resource(
        QTextDocument::ImageResource, QUrl(QString(GuidePictureFolder) + picture));
    EXPECT_TRUE(image.isValid()) << picture << ": the guide could not load it";
  }

  const auto shown = [&guide] {
    QStringList items;
    QTreeWidget* contents = guide.Contents();
    for (QTreeWidgetItemIterator it(contents, QTreeWidgetItemIterator::NotHidden); *it; ++it) {
      if ((*it)->parent()) items << (*it)->text(0);
    }
    return items;
  };
  QTest::keyClicks(guide.FindBox(), "droop");
  EXPECT_EQ(shown().join(", ").toStdString(),
            "L-Angle, Copy Leaf Distribution from Preview Iteration, Droop, Droop variance");
  guide.FindBox()->clear();
  QTest::keyClicks(guide.FindBox(), "png TRANSPARENCY");
  EXPECT_EQ(shown().join(", ").toStdString(), "Use PNG");
  guide.FindBox()->clear();
  EXPECT_GT(shown().size(), 100);
}

}  // namespace
}  // namespace grove::desktop::test
