// The colour variation row of the leaf and bark editor in the started program: the chooser
// shows a tree's variations and the material controls edit the chosen one; adding, renaming
// and deleting are steps of the edit history; the preview shows the chosen variation.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "desktop/desktop_fixture.h"
#include "editors/leaf/colour_dialog.h"
#include "editors/leaf/leaf_bindings.h"
#include "editors/leaf/leaf_window.h"
#include "editors/text_question.h"
#include "model/geometry.h"
#include "preview/preview_lists.h"

namespace grove::desktop::test {
namespace {

using leafedit::frmLeaf;

class VariationChooserTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    Start();
    window = main->findChild<frmLeaf*>("frmLeaf");
    ASSERT_NE(window, nullptr);
    chooser = window->findChild<QComboBox*>("cboVariation");
    ASSERT_NE(chooser, nullptr);
  }
  void TearDown() override {
    editors::SetTextAsker({});
    DesktopTest::TearDown();
  }

  QStringList Shown() const {
    QStringList names;
    for (int i = 0; i < chooser->count(); ++i) names << chooser->itemText(i);
    return names;
  }
  QStringList Names() const {
    QStringList names;
    for (int v = 0; v <= tree.LastVariation; ++v)
      names << QString::fromStdString(tree.Variations[static_cast<std::size_t>(v)].VariationName);
    return names;
  }
  void Click(const char* name) {
    QTest::mouseClick(window->findChild<QPushButton*>(name), Qt::LeftButton);
  }
  // The user picks the variation below or above in the chooser with the keyboard.
  void PickNext(bool down = true) {
    chooser->setFocus();
    QTest::keyClick(chooser, down ? Qt::Key_Down : Qt::Key_Up);
  }
  // The input box answers these in turn (an empty optional: Cancel).
  void Answer(std::vector<std::optional<std::string>> answers) {
    auto queue = std::make_shared<std::vector<std::optional<std::string>>>(std::move(answers));
    editors::SetTextAsker([this, queue](const std::string& prompt, const std::string& title,
                                        const std::string& initial) {
      questions.push_back({title, initial, prompt});
      if (queue->empty()) return std::optional<std::string>();
      auto next = queue->front();
      queue->erase(queue->begin());
      return next;
    });
  }
  int32_t ShownLeafColour() const {
    return window->findChild<QPushButton*>("colBtn0")->property("colour").toInt();
  }

  frmLeaf* window = nullptr;
  QComboBox* chooser = nullptr;
  struct Question {
    std::string title, initial, prompt;
  };
  std::vector<Question> questions;
};

TEST_F(VariationChooserTest, ShowsTheTreesVariationsAndEditsTheChosenOne) {
  for (QAction* a : main->PresetMenu()->actions())
    if (a->data().toString() == "English_Oak") a->trigger();
  ASSERT_EQ(Names(), (QStringList{"Summer", "Autumn"}));
  EXPECT_EQ(Shown(), Names());
  EXPECT_EQ(chooser->currentIndex(), 0);
  EXPECT_EQ(ShownLeafColour(), PackColour(tree.Variations[0].Materials[4].PlainColour));
  const grove::Variation summer = tree.Variations[0];

  PickNext();
  EXPECT_EQ(chooser->currentIndex(), 1);
  EXPECT_EQ(window->Variation(), 1);
  EXPECT_EQ(PreviewVariation(tree), 1) << "the preview shows the chosen variation";
  EXPECT_EQ(ShownLeafColour(), PackColour(tree.Variations[1].Materials[4].PlainColour));
  EXPECT_NE(ShownLeafColour(), PackColour(summer.Materials[4].PlainColour));
  // Choosing changes no parameter: nothing to undo, nothing unsaved.
  EXPECT_FALSE(main->UndoAction()->isEnabled());
  EXPECT_FALSE(main->windowTitle().endsWith('*')) << main->windowTitle().toStdString();

  // The material controls edit Autumn now; Summer stays as it was.
  auto* shininess = window->findChild<QSlider*>("sldCtrl1");
  shininess->setValue(shininess->value() == 7 ? 8 : 7);
  EXPECT_DOUBLE_EQ(tree.Variations[1].Materials[4].Shininess, shininess->value() / 100.0);
  EXPECT_EQ(tree.Variations[0], summer);
  EXPECT_EQ(main->UndoAction()->text(), "&Undo Leaf Shininess");

  // Back to Summer: its values show again.
  PickNext(false);
  EXPECT_EQ(window->Variation(), 0);
  EXPECT_EQ(shininess->value(), static_cast<int>(std::lround(summer.Materials[4].Shininess * 100)));
  EXPECT_EQ(PreviewVariation(tree), 0);

  // A new tree shows its first variation.
  PickNext();
  for (QAction* a : main->FileMenu()->actions())
    if (a->text() == "&New") a->trigger();
  EXPECT_EQ(Shown(), QStringList{"Default"});
  EXPECT_EQ(window->Variation(), 0);
  EXPECT_EQ(PreviewVariation(tree), 0);
}

TEST_F(VariationChooserTest, AddRenameAndDeleteAreStepsOfTheHistory) {
  ASSERT_EQ(Names(), QStringList{"Default"});
  EXPECT_FALSE(window->findChild<QPushButton*>("btnVariationDelete")->isEnabled())
      << "a tree keeps at least one variation";

  // Cancel adds nothing.
  Answer({std::nullopt});
  Click("btnVariationAdd");
  EXPECT_EQ(Names(), QStringList{"Default"});
  EXPECT_FALSE(main->UndoAction()->isEnabled());

  Answer({"Winter"});
  Click("btnVariationAdd");
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[1].title, "Add Colour Variation");
  EXPECT_EQ(questions[1].initial, "Variation2");
  EXPECT_EQ(questions[1].prompt, "Name of the new colour variation (a copy of Default):");
  EXPECT_EQ(Names(), (QStringList{"Default", "Winter"}));
  EXPECT_EQ(Shown(), Names());
  EXPECT_EQ(window->Variation(), 1) << "the new variation is the one shown";
  EXPECT_EQ(tree.Variations[1].Materials, tree.Variations[0].Materials) << "a copy";
  EXPECT_TRUE(window->findChild<QPushButton*>("btnVariationDelete")->isEnabled());
  EXPECT_EQ(main->UndoAction()->text(), "&Undo Add Colour Variation");

  // Names that cannot become file names or POV-Ray names, or that another variation has,
  // are refused with a warning and asked again.
  boxes.clear();
  Answer({"bad name", "default", "MESH", "Snow"});
  Click("btnVariationRename");
  EXPECT_EQ(Names(), (QStringList{"Default", "Snow"}));
  EXPECT_EQ(Shown(), Names());
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text,
            "Name can only contain letters (A-Z, a-z) numbers (0-9) and the Underscore "
            "character(_)");
  EXPECT_EQ(boxes[1].text, "There is already a colour variation called \"Default\".");
  EXPECT_EQ(boxes[2].text,
            "The name \"MESH\" is taken by the tree's mesh file - choose "
            "another name.");
  EXPECT_EQ(main->UndoAction()->text(), "&Undo Rename Colour Variation");

  Click("btnVariationDelete");
  EXPECT_EQ(Names(), QStringList{"Default"});
  EXPECT_EQ(window->Variation(), 0);
  EXPECT_EQ(tree.LastVariation, 0);

  // Undo walks back through delete, rename and add; the chooser follows.
  main->UndoAction()->trigger();
  EXPECT_EQ(Names(), (QStringList{"Default", "Snow"}));
  EXPECT_EQ(Shown(), Names());
  main->UndoAction()->trigger();
  EXPECT_EQ(Names(), (QStringList{"Default", "Winter"}));
  main->UndoAction()->trigger();
  EXPECT_EQ(Names(), QStringList{"Default"});
  EXPECT_EQ(Shown(), Names());
  EXPECT_EQ(window->Variation(), 0) << "the undone variation is no longer shown";
  EXPECT_EQ(PreviewVariation(tree), 0);
  main->RedoAction()->trigger();
  EXPECT_EQ(Names(), (QStringList{"Default", "Winter"}));
}

}  // namespace
}  // namespace grove::desktop::test
