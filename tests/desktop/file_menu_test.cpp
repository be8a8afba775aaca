/*
 * Drives the File menu's actions on the real main window through the desktop fixture. dialogAnswer
 * is what the next file dialog returns, and an empty answer stands for a cancelled dialog. dialogs
 * and boxes record every file dialog and message box that was shown. The tests check that Open
 * resets the controller, the seed box and the log, that a cancelled or failed Open changes
 * nothing, and that Save reuses the path Save As chose.
 */
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <cerrno>

#include "app/controller_window.h"
#include "desktop_fixture.h"

namespace grove::desktop::test {
namespace {

class FileMenuTest : public DesktopTest {
 protected:
  // Matches the caption exactly, '&' included. A caption that is not in the menu fails the test
  // and returns without triggering anything.
  void Trigger(const QString& caption) {
    for (QAction* a : main->FileMenu()->actions()) {
      if (a->text() == caption) {
        a->trigger();
        return;
      }
    }
    FAIL() << caption.toStdString();
  }
  QString SeedText() const {
    return main->Controller()->findChild<QLineEdit*>("txtTreeSeed")->text();
  }
};

const QString FixturePath = GROVECRAFT_TEST_DATA "/desktop/fixture_oak.gtf";

TEST_F(FileMenuTest, OpeningAFileRefreshesTheControllerAndTheLog) {
  Start();
  // Takes the controller to step 3, the point where the Export menu becomes enabled, so the reset
  // after Open can be seen.
  for (const char* step : {"btnCtrl0", "btnCtrl1", "btnCtrl2"}) Button(step)->click();
  ASSERT_EQ(main->Controller()->Step(), 3);
  ASSERT_TRUE(main->ExportMenu()->menuAction()->isEnabled());
  // With neither Auto nor Live ticked the new tree is not grown again (grow_test.cpp).
  main->Controller()->findChild<QCheckBox*>("tckAutoPreview")->setChecked(false);

  dialogAnswer = FixturePath;
  Trigger("&Open");
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_FALSE(dialogs[0].save);
  EXPECT_EQ(dialogs[0].filter, "Grovecraft Files (*.gtf);;All Files (*)");
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(tree.TreeName, "Fixture Oak");
  EXPECT_EQ(tree.IterationCount, 2);
  // 4321.5 is exact in a float, so the plain equality check is sound.
  EXPECT_EQ(tree.TreeSeed, 4321.5f);
  EXPECT_EQ(SeedText(), "4321.5");
  EXPECT_EQ(main->Controller()->Step(), 0);
  EXPECT_TRUE(Button("btnCtrl0")->isEnabled());
  EXPECT_FALSE(Button("btnCtrl1")->isEnabled());
  EXPECT_FALSE(Button("btnPreview0")->isEnabled());
  EXPECT_FALSE(main->ExportMenu()->menuAction()->isEnabled());
  EXPECT_EQ(LogLines().front(), "File Opened: " + FixturePath);

  // The next dialog starts from the opened file.
  dialogAnswer.clear();
  Trigger("&Open");
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[1].initialName, FixturePath);
}

TEST_F(FileMenuTest, CancellingTheOpenDialogChangesNothing) {
  Start();
  Button("btnCtrl0")->click();
  const std::string name = tree.TreeName;
  const float seed = tree.TreeSeed;
  const std::string log = main->Ui().Log().Text;
  // An empty answer is a cancelled dialog, so Open must leave the tree, the step and the log text
  // untouched.
  dialogAnswer.clear();
  Trigger("&Open");
  EXPECT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(tree.TreeName, name);
  EXPECT_EQ(tree.TreeSeed, seed);
  EXPECT_EQ(main->Controller()->Step(), 1);
  EXPECT_EQ(main->Ui().Log().Text, log);
}

TEST_F(FileMenuTest, AFileThatIsNotATreeIsReportedAndChangesNothing) {
  Start();
  Button("btnCtrl0")->click();
  const std::string name = tree.TreeName;
  dialogAnswer = GROVECRAFT_TEST_DATA "/desktop/missing.gtf";
  Trigger("&Open");
  ASSERT_EQ(boxes.size(), 1u);
  // A file that is not there: the system's error number (no such file) is shown.
  EXPECT_TRUE(boxes[0].text.contains("\nError Number: " + QString::number(ENOENT) + "\n"))
      << boxes[0].text.toStdString();
  EXPECT_EQ(tree.TreeName, name);
  EXPECT_EQ(main->Controller()->Step(), 1);

  // A file that is there but is no tree file: no system error, no number line.
  QTemporaryDir dir;
  QFile notATree(dir.filePath("notes.gtf"));
  ASSERT_TRUE(notATree.open(QIODevice::WriteOnly));
  notATree.write("shopping list\n");
  notATree.close();
  dialogAnswer = notATree.fileName();
  Trigger("&Open");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_FALSE(boxes[1].text.contains("Error Number")) << boxes[1].text.toStdString();
  EXPECT_EQ(tree.TreeName, name);
}

TEST_F(FileMenuTest, SaveAsAsksSaveDoesNotAskAgain) {
  Start();
  QTemporaryDir dir;
  const QString path = dir.filePath("saved.gtf");
  dialogAnswer = path;
  Trigger("Save &As");
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_TRUE(dialogs[0].save);
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_EQ(LogLines().front(), "File Saved as: " + path);
  Trigger("&Save");
  // Save after Save As writes to the remembered path without opening a dialog, so the count stays
  // at one.
  EXPECT_EQ(dialogs.size(), 1u);
  Trigger("Save &As");
  EXPECT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[1].initialName, path);
}

}  // namespace
}  // namespace grove::desktop::test
