// File > New from Preset on the real main window.
#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include "app/controller_window.h"
#include "desktop_fixture.h"
#include "treefile/presets.h"

namespace grove::desktop::test {
namespace {

// Adds a lookup of preset entries by their data, which holds the preset name with underscores,
// since the captions show spaces instead.
class PresetMenuTest : public DesktopTest {
 protected:
  QAction* PresetAction(const QString& name) const {
    // Returns the first match, or null when no entry carries that name, so callers assert before
    // triggering.
    for (QAction* a : main->PresetMenu()->actions())
      if (a->data().toString() == name) return a;
    return nullptr;
  }
};

TEST_F(PresetMenuTest, ListsEveryPresetUnderTheFileMenu) {
  Start();
  ASSERT_NE(main->PresetMenu(), nullptr);
  EXPECT_TRUE(main->FileMenu()->actions().contains(main->PresetMenu()->menuAction()));
  EXPECT_EQ(main->PresetMenu()->title(), "New from &Preset");
  QStringList listed;
  for (QAction* a : main->PresetMenu()->actions()) {
    listed << a->data().toString();
    // Each caption is its name with underscores turned into spaces, for example Silver_Birch shown
    // as Silver Birch; the whole list must match PresetNames for the default folder, in the same
    // order.
    EXPECT_EQ(a->text(), a->data().toString().replace('_', ' '));
  }
  QStringList expected;
  for (const std::string& name : PresetNames(PresetFolder("")))
    expected << QString::fromStdString(name);
  EXPECT_GE(expected.size(), 12);
  EXPECT_EQ(listed, expected);
}

// A preset loads like Open but keeps FilePath empty, so the tree is not tied to the preset file.
TEST_F(PresetMenuTest, LoadsLikeOpenAndLeavesTheTreeWithoutAFile) {
  Start();
  QAction* birch = PresetAction("Silver_Birch");
  ASSERT_NE(birch, nullptr);
  birch->trigger();
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(dialogs.empty());
  EXPECT_EQ(tree.TreeName, "Silver_Birch");
  EXPECT_EQ(tree.FilePath, "");
  EXPECT_EQ(main->Controller()->Step(), 0);
  EXPECT_EQ(main->Controller()->findChild<QLineEdit*>("txtTreeSeed")->text(),
            QString::number(tree.TreeSeed));
  EXPECT_EQ(LogLines().front().toStdString(),
            "File Opened: " + PresetPath(PresetFolder(""), "Silver_Birch"));

  // File > Save asks for a name rather than writing over the ready tree.
  for (QAction* a : main->FileMenu()->actions())
    if (a->text() == "&Save") a->trigger();
  // With no file path, Save opens a save dialog instead of writing, and the path stays empty.
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_TRUE(dialogs[0].save);
  EXPECT_EQ(tree.FilePath, "");
}

}  // namespace
}  // namespace grove::desktop::test
