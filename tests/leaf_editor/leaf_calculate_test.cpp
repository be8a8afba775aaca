// "<<  Calculate" of the leaf editor: the average colour of the loaded picture, with the
// progress of one step per pixel column.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "editors/leaf/leaf_bindings.h"
#include "editors/leaf/leaf_window.h"
#include "model/templates.h"
#include "support/recording_ui.h"

namespace grove::leafedit {
namespace {

TEST(LeafCalculate, AveragesTheBrightPixelsWithProgressPerColumn) {
  test::RecordingUi ui;
  Tree tree;
  BuildDefaultTree(tree);
  LeafPictures pictures;
  frmLeaf window(tree, ui, pictures, WindowScale{});
  window.UpdateAll();

  // Half black, half (200, 100, 0); a dark grey column under the 0.1 threshold.
  QImage picture(20, 10, QImage::Format_RGB32);
  picture.fill(Qt::black);
  for (int y = 0; y < 10; ++y) {
    for (int x = 10; x < 20; ++x) picture.setPixel(x, y, qRgb(200, 100, 0));
    picture.setPixel(0, y, qRgb(20, 20, 20));
  }
  QTemporaryDir dir;
  ui.openDialogAnswer = QDir(dir.path()).filePath("half.png").toStdString();
  ASSERT_TRUE(picture.save(QString::fromStdString(ui.openDialogAnswer)));
  QTest::mouseClick(window.findChild<QPushButton*>("btn2"), Qt::LeftButton);
  ASSERT_TRUE(LeafMaterial(tree).TextureLoaded);

  ui.progress.clear();
  QTest::mouseClick(window.findChild<QPushButton*>("btn0"), Qt::LeftButton);
  const auto& c = LeafMaterial(tree).PlainColour;
  EXPECT_EQ(c[0], 0);
  EXPECT_NEAR(c[1], 100.0 / 255, 1e-12);
  EXPECT_NEAR(c[2], 200.0 / 255, 1e-12);
  EXPECT_EQ(window.findChild<QPushButton*>("colBtn0")->property("colour").toInt(), 200 + 256 * 100);
  ASSERT_EQ(ui.progress.size(), 22u);  // start, one per column, end
  EXPECT_TRUE(ui.progress.front().visible);
  EXPECT_EQ(ui.progress.front().text, "Calculating Average Pixel Colour...");
  EXPECT_EQ(ui.progress[1].value, 5.0f);
  EXPECT_EQ(ui.progress[20].value, 100.0f);
  EXPECT_FALSE(ui.progress.back().visible);
}

}  // namespace
}  // namespace grove::leafedit
