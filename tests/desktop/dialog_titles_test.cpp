// The save and export dialogs say what they do and suggest the tree's name; the open dialogs
// say what they open.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "app/file_dialogs.h"
#include "desktop_fixture.h"
#include "editors/leaf/leaf_window.h"

namespace grove::desktop::test {
namespace {

// Uses the fixture as it is; the separate name only groups these tests.
class DialogTitlesTest : public DesktopTest {};

TEST_F(DialogTitlesTest, EachDialogIsTitledByItsActionAndSuggestsTheTreesName) {
  Start();
  // The name is set after Start, so each dialog must read it when it opens.
  tree.TreeName = "Old_Oak";
  // The steps without the preview, so that the exports can run.
  main->Controller()->findChild<QCheckBox*>("tckAutoPreview")->setChecked(false);
  // After the three steps the export menu is enabled, as in the last row of the controller test.
  for (const char* step : {"btnCtrl0", "btnCtrl1", "btnCtrl2"}) Button(step)->click();
  ASSERT_TRUE(main->ExportMenu()->menuAction()->isEnabled());
  const auto leafPicture = [this] {
    main->findChild<leafedit::frmLeaf*>("frmLeaf")->findChild<QPushButton*>("btn2")->click();
  };
  const auto gltf = [this] {
    // The options come first; OK takes the first variation.
    QTimer::singleShot(0, [] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        dialog->accept();
    });
    TriggerMenu(main->ExportMenu(), "&glTF 2.0 (*.glb)");
  };
  struct Case {
    const char* action;
    std::function<void()> run;
    bool save;
    QString title;
    QString suggested;
  };
  const Case cases[] = {
      {"File > Save", [this] { TriggerMenu(main->FileMenu(), "&Save"); }, true, "Save Tree As",
       "Old_Oak.gtf"},
      {"File > Open", [this] { TriggerMenu(main->FileMenu(), "&Open"); }, false, "Open Tree", ""},
      {"Export DirectX", [this] { TriggerMenu(main->ExportMenu(), "Direct&X (*.x)"); }, true,
       "Export DirectX", "Old_Oak.x"},
      {"Export OBJ", [this] { TriggerMenu(main->ExportMenu(), "&Wavefront (*.OBJ)"); }, true,
       "Export Wavefront OBJ", "Old_Oak.obj"},
      {"Export glTF", gltf, true, "Export glTF", "Old_Oak.glb"},
      {"the leaf picture", leafPicture, false, "Choose Picture", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    dialogs.clear();
    dialogAnswer.clear();  // cancelled: nothing is written
    c.run();
    // Each action must ask exactly one file dialog; the empty answer keeps the next case from
    // starting with a written file.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].save, c.save);
    EXPECT_EQ(dialogs[0].title.toStdString(), c.title.toStdString());
    EXPECT_EQ(dialogs[0].initialName.toStdString(), c.suggested.toStdString());
  }
  // A tree with a file of its own starts Save As from that file.
  tree.FilePath = settingsDir.filePath("mine.gtf").toStdString();
  dialogs.clear();
  TriggerMenu(main->FileMenu(), "Save &As");
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].title.toStdString(), "Save Tree As");
  EXPECT_EQ(dialogs[0].initialName.toStdString(), tree.FilePath);
}

TEST(FileDialogTitle, NamesTheActionByTheFilter) {
  struct Case {
    bool save;
    const char* filter;
    const char* title;
  };
  // The title follows the filter text. A filter it does not know falls back to "Save As" or
  // "Open", depending only on the save flag.
  const Case cases[] = {
      {true, "Grovecraft Files (*.gtf)|*.gtf|All Files (*.*)|*.*", "Save Tree As"},
      {false, "Grovecraft Files (*.gtf)|*.gtf|All Files (*.*)|*.*", "Open Tree"},
      {true, "DirectX File (*.X)|*.X", "Export DirectX"},
      {true, "Wavefront OBJ File (*.OBJ)|*.OBJ", "Export Wavefront OBJ"},
      {true, "glTF 2.0 (*.glb)|*.glb", "Export glTF"},
      {false, "JPEG Image Files (*.jpg)|*.jpg", "Choose Picture"},
      {true, "Something Else|*.x", "Save As"},
      {false, "", "Open"},
  };
  for (const Case& c : cases) EXPECT_EQ(FileDialogTitle(c.save, c.filter).toStdString(), c.title);
  // The extension comes from the filter's pattern in lower case ("*.X" gives ".x"); "*.*" adds
  // none, and an empty name suggests nothing.
  EXPECT_EQ(SuggestedFileName("Oak_2", "DirectX File (*.X)|*.X").toStdString(), "Oak_2.x");
  EXPECT_EQ(SuggestedFileName("Oak_2", "All Files|*.*").toStdString(), "Oak_2");
  EXPECT_EQ(SuggestedFileName("", "glTF 2.0 (*.glb)|*.glb").toStdString(), "");
}

}  // namespace
}  // namespace grove::desktop::test
