// The preview draws the pictures it drew while it kept its model in display lists: the
// default tree and two ready trees (with their bark and leaf pictures), grown and previewed
// through the started program, are held pixel for pixel against the display-list renderer
// kept in reference_renderer.h, for the skeleton, the skin, the skin with leaves and the
// skeleton with leaves, in full frames and in the fast frame of every Fast Draw level.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <string>

#include "app/controller_window.h"
#include "app/main_window.h"
#include "app/message_boxes.h"
#include "app/settings_store.h"
#include "app/startup.h"
#include "preview/preview_surface.h"
#include "preview/preview_window.h"
#include "reference_renderer.h"

namespace grove {
namespace {

// The pixels in which two frames differ.
int DifferingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height() + 1;
  const QImage x = a.convertToFormat(QImage::Format_RGB32);
  const QImage y = b.convertToFormat(QImage::Format_RGB32);
  int differing = 0;
  for (int row = 0; row < x.height(); ++row) {
    const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int col = 0; col < x.width(); ++col) differing += p[col] != q[col];
  }
  return differing;
}

class PreviewPictures : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(store.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
    desktop::WriteStoreValue("Verdanix", "Options", "OpenGL", "1");
    desktop::SetMessageBoxAnswerer([](const desktop::MessageBoxRequest& request) {
      return request.buttons.testFlag(QMessageBox::Discard) ? QMessageBox::Discard
                                                            : QMessageBox::Ok;
    });
    main = desktop::StartProgram(tree);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    // The pictures are drawn from the start camera; framing is tested through the main window.
    Camera() = StartCamera(true);
    AutoFrame() = false;
  }
  void TearDown() override {
    ResetPreview();
    main.reset();
    desktop::SetMessageBoxAnswerer({});
  }

  QTemporaryDir store;
  Tree tree;
  std::unique_ptr<desktop::FrmMain> main;
};

TEST_P(PreviewPictures, EveryStageAndFastDrawLevelAsTheDisplayListsDrewIt) {
  const std::string preset = GetParam();
  if (preset.empty()) {
    main->Controller()->findChild<QLineEdit*>("txtTreeSeed")->setText("1");
  } else {
    main->NewFromPreset(preset);
    ASSERT_EQ(tree.TreeName.empty(), false);
  }
  for (int step = 0; step < 3; ++step) {
    main->Controller()->findChild<QPushButton*>(QString("btnCtrl%1").arg(step))->click();
  }
  ASSERT_GT(tree.LeafCount(), 0);
  frmPreview* window = PreviewWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->SurfaceHolder()));
  // The display lists' state carries over from frame to frame as the OpenGL state does:
  // the reference goes through the builds and frames the steps made (each build is drawn).
  test::ReferenceRenderer reference;
  ASSERT_TRUE(reference.Valid());
  const auto referenceFrame = [&](bool fast) {
    return reference.Frame(fast, window->Options(), window->Surface()->PixelSize());
  };
  reference.BuildSkeleton(tree);
  referenceFrame(false);
  reference.BuildMesh(tree);
  referenceFrame(false);
  reference.BuildLeaves(tree);
  referenceFrame(false);
  const bool textured = !preset.empty();
  EXPECT_EQ(tree.Variations[0].Materials[0].TextureLoaded, textured);
  EXPECT_EQ(tree.Variations[0].Materials[4].TextureLoaded, textured);

  // Each stage as the Preview buttons build it, in the order a user may press them.
  struct Stage {
    const char* name;
    int button;
    std::function<void()> reference;
  };
  const Stage stages[] = {
      {"skin", 1, [&] { reference.BuildMesh(tree); }},
      {"skin and leaves", 2, [&] { reference.BuildLeaves(tree); }},
      {"skeleton", 0, [&] { reference.BuildSkeleton(tree); }},
      {"skeleton and leaves", 2, [&] { reference.BuildLeaves(tree); }},
  };
  int frames = 0;
  for (const Stage& stage : stages) {
    main->Controller()->findChild<QPushButton*>(QString("btnPreview%1").arg(stage.button))->click();
    window = PreviewWindow();
    ASSERT_NE(window, nullptr);
    // The renderer's own picture: without the scale laid over its corner.
    window->Surface()->SetOverlaySource({});
    stage.reference();
    referenceFrame(false);
    PreviewSurface* surface = window->Surface();
    for (int level = 1; level <= window->sldFastDraw->maximum(); ++level) {
      window->sldFastDraw->setValue(level);
      for (const bool fast : {true, false}) {
        if (!fast && level > 1) continue;  // a full frame does not depend on the level
        const QImage drawn = surface->GrabFrame(fast);
        const QImage expected = referenceFrame(fast);
        ASSERT_FALSE(drawn.isNull());
        if (!fast) {
          // The tree is in the picture: far more than the grid and axes stand out from the
          // background.
          QImage background(drawn.size(), QImage::Format_RGB32);
          background.fill(drawn.pixel(1, 1));
          EXPECT_GT(DifferingPixels(drawn, background), 4000) << stage.name;
        }
        EXPECT_EQ(DifferingPixels(drawn, expected), 0)
            << stage.name << ", Fast Draw " << level << (fast ? ", fast frame" : ", full frame");
        ++frames;
      }
    }
  }
  // Silhouette and a dark background, without grid and axes.
  window->tckSilhouette->setChecked(true);
  window->tckGrid->setChecked(false);
  EXPECT_EQ(DifferingPixels(window->Surface()->GrabFrame(false), referenceFrame(false)), 0)
      << "silhouette";
  EXPECT_GT(frames, 8);
}

INSTANTIATE_TEST_SUITE_P(Trees, PreviewPictures,
                         testing::Values("", "Young_Sapling", "English_Oak"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           const std::string name = info.param;
                           return name.empty() ? std::string("DefaultTree") : name;
                         });

}  // namespace
}  // namespace grove
