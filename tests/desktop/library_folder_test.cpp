// "Export to Verdanix" without a library folder in the scene program's settings: the folder
// is asked for once and kept in this program's own settings; the scene program's settings
// file is never written.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/controller_window.h"
#include "app/library_folder.h"
#include "app/program_identity.h"
#include "desktop_fixture.h"

namespace grove::desktop::test {
namespace {

// Each test starts from a tree grown through the third step with the preview off, with every
// folder dialog answered from folderAnswer instead of being shown, and with the scene program's
// settings file read before any export so it can be compared afterwards.
class LibraryFolderTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    ASSERT_TRUE(library.isValid() && other.isValid());
    // Each request is recorded so a test can count the dialogs and check their titles, and
    // folderAnswer is returned; an empty answer stands for a cancelled dialog.
    SetFolderDialogAnswerer([this](const FolderDialogRequest& request) {
      folderDialogs.push_back(request);
      return folderAnswer;
    });
    Start();
    // Grown without the preview (no OpenGL here).
    main->Controller()->findChild<QCheckBox*>("tckAutoPreview")->setChecked(false);
    Button("btnGrow")->click();
    ASSERT_EQ(main->Controller()->Step(), 3);
    // This is the per-user, native-format settings file that the scene program reads; only its
    // name is taken here.
    sceneFile =
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "Verdanix", "Verdanix").fileName();
    sceneBefore = SceneFileText();
  }
  void TearDown() override {
    // The answerer captures `this`, so it is cleared before the fixture goes away.
    SetFolderDialogAnswerer({});
    DesktopTest::TearDown();
  }

  QByteArray SceneFileText() const {
    QFile f(sceneFile);
    // A missing file reads as "(none)", so it still compares equal if no export creates it, and
    // differs if one does.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
  }
  // The first tree's mesh file is checked inside the given folder; its presence shows which folder
  // the export wrote to.
  bool MeshWrittenIn(const QTemporaryDir& folder) const {
    return QFileInfo::exists(folder.filePath("trees/GRV_Tree01/GRV_Tree01_mesh.inc"));
  }
  // This triggers each Export menu entry with that exact text; if none matches, nothing happens.
  void ExportByMenu() {
    for (QAction* a : main->ExportMenu()->actions())
      if (a->text() == "&Verdanix/POV-Ray") a->trigger();
  }

  QTemporaryDir library;
  QTemporaryDir other;
  QString folderAnswer;
  std::vector<FolderDialogRequest> folderDialogs;
  QString sceneFile;
  QByteArray sceneBefore;
};

TEST_F(LibraryFolderTest, TheFolderIsAskedForOnceAndKeptInTheProgramsOwnSettings) {
  ASSERT_EQ(SceneLibraryFolder(), "");
  folderAnswer = library.path();
  Button("btnCtrl3")->click();
  ASSERT_EQ(folderDialogs.size(), 1u);
  EXPECT_EQ(folderDialogs[0].title, "Choose the Verdanix Object Library Folder");
  EXPECT_TRUE(MeshWrittenIn(library));
  EXPECT_EQ(OwnLibraryFolder(), library.path().toStdString());
  EXPECT_EQ(ReadStoreValue(ProgramTitle, PlacementSection, "LibraryFolder", ""),
            library.path().toStdString());

  // Both ways of exporting use the kept folder without asking again.
  QFile::remove(library.filePath("trees/GRV_Tree01/GRV_Tree01_mesh.inc"));
  // The mesh was removed just above, so only these two exports can write it again.
  ExportByMenu();
  Button("btnCtrl3")->click();
  EXPECT_EQ(folderDialogs.size(), 1u);
  EXPECT_TRUE(MeshWrittenIn(library));
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(SceneFileText(), sceneBefore) << "the scene program's settings stay untouched";
  EXPECT_FALSE(StoreHasKey(SceneProgram, "Filepaths", "Library"));
}

TEST_F(LibraryFolderTest, CancellingTheDialogWritesNothingAndKeepsNothing) {
  folderAnswer = "";
  Button("btnCtrl3")->click();
  EXPECT_EQ(folderDialogs.size(), 1u);
  EXPECT_FALSE(StoreHasKey(ProgramTitle, PlacementSection, "LibraryFolder"));
  EXPECT_TRUE(boxes.empty()) << "a cancelled dialog is no error";
  EXPECT_EQ(main->Controller()->Step(), 3);
}

// Each row gives the two entries and the expected outcome: a scene entry is used over the kept
// one, an empty scene entry falls back to the kept one, and a kept folder that does not exist
// makes the dialog ask, with the export going to the answer (library).
TEST_F(LibraryFolderTest, TheSceneProgramsFolderWinsAndAGoneFolderIsAskedForAgain) {
  const struct {
    QString scene;  // the scene program's entry
    QString own;    // the kept one
    bool asks;
    const QTemporaryDir* written;
  } cases[] = {
      {library.path(), other.path(), false, &library},
      {"", other.path(), false, &other},
      {"", other.filePath("gone"), true, &library},
  };
  for (const auto& c : cases) {
    // Both folders are emptied and made again for each row, so the mesh check sees only this row's
    // export.
    QDir(library.path()).removeRecursively();
    QDir(other.path()).removeRecursively();
    QDir().mkpath(library.path());
    QDir().mkpath(other.path());
    QSettings scene(QSettings::NativeFormat, QSettings::UserScope, "Verdanix", "Verdanix");
    if (c.scene.isEmpty()) {
      scene.remove("Filepaths/Library");
    } else {
      scene.setValue("Filepaths/Library", c.scene);
    }
    scene.sync();
    // The kept folder is written directly, so each row starts with a known own setting.
    WriteOwnLibraryFolder(c.own.toStdString());
    folderDialogs.clear();
    folderAnswer = library.path();
    Button("btnCtrl3")->click();
    EXPECT_EQ(folderDialogs.size(), c.asks ? 1u : 0u) << c.scene.toStdString();
    EXPECT_TRUE(MeshWrittenIn(*c.written)) << c.scene.toStdString() << c.own.toStdString();
  }
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace grove::desktop::test
