// The second renderer on a real context: chosen at start-up, it draws the pre-lit model into
// the same window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>

#include "preview/prelit_renderer.h"
#include "preview/preview_surface.h"
#include "preview/preview_window.h"
#include "preview_test_tree.h"
#include "support/recording_ui.h"

namespace grove {
namespace {

// Fixture that switches OpenGL off before each test so the pre-lit renderer is the one picked when
// the preview opens, and switches it back on afterwards so later tests get the OpenGL preview
// again.
class PrelitGL : public testing::Test {
 protected:
  void SetUp() override {
    ResetPreview();
    ForgetDirectXDevice();
    SetUseOpenGL(false);
    tree = test::MakePreviewTestTree();
  }
  void TearDown() override {
    ResetPreview();
    SetUseOpenGL(true);
  }
  // Every grab is taken at 600 × 500, so the pixel counts and the centre-pixel check refer to one
  // fixed size; a preview window must already be open.
  QImage Frame() {
    frmPreview* w = PreviewWindow();
    w->resize(600, 500);
    return w->Surface()->GrabFrame(false);
  }

  Tree tree;
  test::RecordingUi ui;
};

// Counts the pixels whose 0..255 channels pass the test; an empty image gives 0.
int CountPixels(const QImage& f, const std::function<bool(int, int, int)>& test) {
  int n = 0;
  for (int y = 0; y < f.height(); ++y) {
    for (int x = 0; x < f.width(); ++x) {
      const QRgb p = f.pixel(x, y);
      n += test(qRed(p), qGreen(p), qBlue(p)) ? 1 : 0;
    }
  }
  return n;
}

TEST_F(PrelitGL, SkeletonLinesInTheTenColourTableAndTheCameraStartsFarOut) {
  EXPECT_EQ(Camera(), StartCamera(false));
  ClickPreviewButton(tree, ui, 0);
  ASSERT_TRUE(PreviewOpen());
  EXPECT_EQ(PreviewWindow()->windowTitle(), "DirectX Preview");
  // A black background makes the fog darken colours without shifting their hue, which the colour
  // thresholds below rely on.
  PreviewWindow()->SetBackColour(0);
  PreviewWindow()->tckGrid->setChecked(false);
  PreviewWindow()->tckAxes->setChecked(false);
  const QImage frame = Frame();
  EXPECT_GT(CountPixels(frame, [](int r, int g, int b) { return r > 60 && g < 20 && b < 20; }),
            20);  // the trunk line, red and fogged towards black
  EXPECT_GT(CountPixels(frame, [](int r, int g, int b) { return r > 60 && g > 60 && b < 20; }),
            20);  // iteration 2 is yellow here
}

TEST_F(PrelitGL, MeshInItsShadedColourAndLeavesWithoutAMeshBuildFirst) {
  ClickPreviewButton(tree, ui, 2);  // builds the mesh first
  EXPECT_TRUE(PrelitPreviewModel().MeshBuilt);
  PreviewWindow()->SetBackColour(0);  // fog towards black keeps the colour's proportions
  const QImage frame = Frame();
  // The centre pixel is taken to fall on the trunk, whose shaded colour keeps green at about half
  // of red.
  const QRgb trunk = frame.pixel(frame.width() / 2, frame.height() / 2);
  ASSERT_GT(qRed(trunk), 30);
  EXPECT_NEAR(static_cast<double>(qGreen(trunk)) / qRed(trunk), 0.5, 0.1);
  EXPECT_LT(qBlue(trunk), 8);
  EXPECT_GT(
      CountPixels(frame, [](int r, int g, int b) { return g > 40 && g > 3 * r && g > 3 * b; }),
      30);  // the leaf in its plain green
  PreviewWindow()->tckSilhouette->setChecked(true);
  // The mask drops alpha, so only pure white passes.
  EXPECT_EQ(Frame().pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(PrelitGL, DeviceSettingZeroDrawsNothing) {
  // The setting is changed after SetUp, so ResetPreview runs again before the preview opens.
  ui.settings["Verdanix/Options/DirectX"] = std::string("0");
  ResetPreview();
  ClickPreviewButton(tree, ui, 1);
  ASSERT_TRUE(PreviewOpen());
  const int before = DirectXPreview().FramesDrawn;
  RefreshPreview(false);
  Frame();
  EXPECT_EQ(DirectXPreview().FramesDrawn, before);
  EXPECT_EQ(DirectXPreview().DeviceKind, -1);  // read again at every frame
  // No ResetPreview here: drawing resumes after this change because the setting is read again at
  // every frame.
  ui.settings["Verdanix/Options/DirectX"] = std::string("1");
  RefreshPreview(false);
  Frame();
  EXPECT_GT(DirectXPreview().FramesDrawn, before);
  EXPECT_EQ(DirectXPreview().DeviceKind, 1);
}

}  // namespace
}  // namespace grove
