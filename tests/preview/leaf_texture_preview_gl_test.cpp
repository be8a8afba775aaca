// A leaf texture picked in the leaf and bark editor reaches the OpenGL preview of the started
// program without the tree being saved: the leaves of the next preview build show its colour.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include "app/controller_window.h"
#include "app/file_dialogs.h"
#include "app/main_window.h"
#include "app/message_boxes.h"
#include "app/settings_store.h"
#include "app/startup.h"
#include "editors/leaf/leaf_window.h"
#include "preview/preview_surface.h"
#include "preview/preview_window.h"

namespace grove {
namespace {

int RedPixels(const QImage& frame) {
  int red = 0;
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      const QRgb p = frame.pixel(x, y);
      if (qRed(p) > 120 && qGreen(p) < qRed(p) / 3 && qBlue(p) < qRed(p) / 3) ++red;
    }
  }
  return red;
}

TEST(LeafTexturePreview, APickedLeafTextureShowsOnTheLeavesOfTheNextBuild) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("settings"));
  desktop::WriteStoreValue("Verdanix", "Options", "OpenGL", "1");
  desktop::SetMessageBoxAnswerer([](const desktop::MessageBoxRequest&) { return QMessageBox::Ok; });
  // A red leaf on a black background, which the preview cuts away.
  QImage picture(32, 32, QImage::Format_RGB32);
  picture.fill(Qt::black);
  for (int y = 4; y < 28; ++y) {
    for (int x = 4; x < 28; ++x) picture.setPixel(x, y, qRgb(230, 20, 20));
  }
  const QString leafPath = dir.filePath("red_leaf.png");
  ASSERT_TRUE(picture.save(leafPath));
  desktop::SetFileDialogAnswerer([&](const desktop::FileDialogRequest&) { return leafPath; });

  ResetPreview();
  Tree tree;
  {
    std::unique_ptr<desktop::FrmMain> main = desktop::StartProgram(tree);
    auto* leafWindow = main->findChild<leafedit::frmLeaf*>("frmLeaf");
    ASSERT_NE(leafWindow, nullptr);
    for (int i = 0; i < 3; ++i) {
      main->Controller()->findChild<QPushButton*>(QString("btnCtrl%1").arg(i))->click();
    }
    frmPreview* preview = PreviewWindow();
    ASSERT_NE(preview, nullptr);
    preview->resize(640, 560);
    preview->tckGrid->setChecked(false);
    preview->tckAxes->setChecked(false);
    const int plainRed = RedPixels(preview->Surface()->GrabFrame(false));

    leafWindow->findChild<QPushButton*>("btn2")->click();
    ASSERT_TRUE(tree.Variations[0].Materials[4].TextureLoaded);
    // The preview takes the editor's loaded picture, not the file: gone from the disk, the
    // picture still shows.
    ASSERT_TRUE(QFile::remove(leafPath));
    main->Controller()->findChild<QPushButton*>("btnPreview2")->click();
    preview = PreviewWindow();
    ASSERT_NE(preview, nullptr);
    const int texturedRed = RedPixels(preview->Surface()->GrabFrame(false));
    EXPECT_LT(plainRed, 20);
    EXPECT_GT(texturedRed, 500);

    // Cleared in the editor: the next build draws the plain colour again.
    leafWindow->findChild<QPushButton*>("btn5")->click();
    main->Controller()->findChild<QPushButton*>("btnPreview2")->click();
    EXPECT_LT(RedPixels(PreviewWindow()->Surface()->GrabFrame(false)), 20);
    main->close();
  }
  ResetPreview();
  desktop::SetMessageBoxAnswerer({});
  desktop::SetFileDialogAnswerer({});
}

}  // namespace
}  // namespace grove
