// File > Export > glTF 2.0 in the real main window: the options dialog, the save dialog, the
// file written through the busy guard, and its failures in the error box.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QSpinBox>
#include <QTimer>

#include "desktop_fixture.h"

namespace grove::desktop::test {
namespace {

// Fixture for the glTF export tests: it finds the export action, scripts the modal options dialog
// before the action is triggered, and reads the written file back; optionsShown and variations
// record what the scripted answer found.
class GltfExportMenuTest : public DesktopTest {
 protected:
  // Matches the caption exactly, ampersand included, and gives nullptr when no action carries it,
  // so callers assert on the result before triggering.
  QAction* GltfAction() const {
    for (QAction* a : main->ExportMenu()->actions())
      if (a->text() == "&glTF 2.0 (*.glb)") return a;
    return nullptr;
  }
  // Answers the options dialog once it shows: the variation, the check box, OK or Cancel.
  void AnswerOptions(int variation, bool levelsOfDetail, bool ok) {
    // The zero-delay timer is queued before trigger() so the lambda runs from the event loop once
    // the options dialog is the active modal widget.
    QTimer::singleShot(0, [this, variation, levelsOfDetail, ok] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      // True only when the active modal widget is a QDialog named dlgGltfExport; any other dialog
      // still gets answered below.
      optionsShown = dialog != nullptr && dialog->objectName() == "dlgGltfExport";
      if (!dialog) return;
      auto* combo = dialog->findChild<QComboBox*>("cboVariation");
      // -1 marks a missing combo box, so it cannot be mistaken for a combo box with no entries.
      variations = combo ? combo->count() : -1;
      if (combo) combo->setCurrentIndex(variation);
      if (auto* box = dialog->findChild<QCheckBox*>("chkLevelsOfDetail"))
        box->setChecked(levelsOfDetail);
      ok ? dialog->accept() : dialog->reject();
    });
  }
  QByteArray Read(const QString& path) const {
    QFile f(path);
    // A file that cannot be opened reads as an empty array, so the startsWith and contains checks
    // fail instead of reading nothing silently.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  bool optionsShown = false;
  int variations = 0;
};

TEST_F(GltfExportMenuTest, WritesTheChosenVariationWithLevelsOfDetail) {
  Start();
  ASSERT_NE(GltfAction(), nullptr);
  // The Export menu is disabled until the three step buttons have run.
  EXPECT_FALSE(main->ExportMenu()->menuAction()->isEnabled());
  for (const char* step : {"btnCtrl0", "btnCtrl1", "btnCtrl2"}) Button(step)->click();
  ASSERT_TRUE(main->ExportMenu()->menuAction()->isEnabled());
  // Copies variation 0 into a second variation named Autumn; the options answer then picks index
  // 1, so the file must name "Autumn" and the combo box must offer 2 entries.
  tree.Variations.push_back(tree.Variations[0]);
  tree.Variations[1].VariationName = "Autumn";
  tree.LastVariation = 1;

  const QString path = settingsDir.filePath("tree.glb");
  // The path returned when the export asks for a file name; the save dialog itself is recorded in
  // dialogs.
  dialogAnswer = path;
  AnswerOptions(1, true, true);
  GltfAction()->trigger();
  EXPECT_TRUE(optionsShown);
  EXPECT_EQ(variations, 2);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_TRUE(dialogs[0].save);
  EXPECT_EQ(dialogs[0].filter, "glTF 2.0 (*.glb);;glTF 2.0 with separate files (*.gltf)");
  EXPECT_TRUE(boxes.empty());
  const QByteArray file = Read(path);
  // A binary .glb file starts with the four bytes "glTF".
  EXPECT_TRUE(file.startsWith("glTF"));
  EXPECT_TRUE(file.contains("\"MSFT_lod\""));
  EXPECT_TRUE(file.contains("\"variation\":\"Autumn\""));
  EXPECT_TRUE(LogLines().front().startsWith("Tree Mesh File Size: "))
      << LogLines().front().toStdString();
  EXPECT_FALSE(main->IsBusy());
  EXPECT_TRUE(main->ExportMenu()->menuAction()->isEnabled());
}

// Cancel in the options dialog must end the export before any save dialog, and a path inside a
// folder that does not exist must produce one error box that names OutputGLTFFile and the path,
// with the busy state cleared afterwards.
TEST_F(GltfExportMenuTest, CancelAndFailureWriteNothing) {
  Start();
  for (const char* step : {"btnCtrl0", "btnCtrl1", "btnCtrl2"}) Button(step)->click();
  const QString path = settingsDir.filePath("cancelled.glb");
  dialogAnswer = path;
  AnswerOptions(0, false, false);
  GltfAction()->trigger();
  EXPECT_TRUE(optionsShown);
  EXPECT_TRUE(dialogs.empty());  // no save dialog after Cancel
  EXPECT_FALSE(QFile::exists(path));

  const QString nowhere = settingsDir.filePath("no such folder/tree.glb");
  dialogAnswer = nowhere;
  AnswerOptions(0, false, true);
  GltfAction()->trigger();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.contains("OutputGLTFFile")) << boxes[0].text.toStdString();
  EXPECT_TRUE(boxes[0].text.contains(nowhere)) << boxes[0].text.toStdString();
  EXPECT_FALSE(main->IsBusy());
}

TEST_F(GltfExportMenuTest, EngineLevelsWithABudgetAsSiblingNodes) {
  Start();
  for (const char* step : {"btnCtrl0", "btnCtrl1", "btnCtrl2"}) Button(step)->click();
  const QString path = settingsDir.filePath("engine.glb");
  dialogAnswer = path;
  bool lodFollows = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    auto* levels = dialog->findChild<QCheckBox*>("chkEngineLevels");
    auto* lod = dialog->findChild<QCheckBox*>("chkLevelsOfDetail");
    auto* budget = dialog->findChild<QSpinBox*>("spnTriangleBudget");
    auto* nodes = dialog->findChild<QCheckBox*>("chkLevelNodes");
    // If any of the four controls is missing, the dialog is rejected and lodFollows stays false,
    // so the test fails.
    if (!levels || !lod || !budget || !nodes) return dialog->reject();
    // Before Engine Levels is ticked, levels of detail must be available and the budget and
    // level-node controls disabled; ticking must reverse all three.
    const bool before = lod->isEnabled() && !budget->isEnabled() && !nodes->isEnabled();
    levels->setChecked(true);
    lodFollows = before && !lod->isEnabled() && budget->isEnabled() && nodes->isEnabled();
    budget->setValue(3000);
    nodes->setChecked(true);
    dialog->accept();
  });
  GltfAction()->trigger();
  EXPECT_TRUE(lodFollows);
  // The message is built only when the expectation fails, that is when boxes is not empty;
  // carriage returns become line feeds so the box text prints readably.
  EXPECT_TRUE(boxes.empty()) << boxes.front().text.replace(QChar('\r'), QChar('\n')).toStdString();
  const QByteArray file = Read(path);
  ASSERT_TRUE(file.startsWith("glTF"));
  EXPECT_FALSE(file.contains("\"MSFT_lod\""));  // sibling nodes instead
  // k runs 0 to 4, so five sibling nodes are expected, named from TreeName_LOD0 to TreeName_LOD4.
  for (int k = 0; k <= 4; ++k)
    EXPECT_TRUE(file.contains(QByteArray("\"name\":\"") + tree.TreeName.c_str() + "_LOD" +
                              QByteArray::number(k) + "\""))
        << k;
  const QStringList lines = LogLines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& l) {
    return l.startsWith("LOD0: ") && l.contains(" triangles");
  }));
  EXPECT_FALSE(main->IsBusy());
}

}  // namespace
}  // namespace grove::desktop::test
