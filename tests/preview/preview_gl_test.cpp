// The OpenGL renderer on a real context: builds the three previews, draws frames and reads
// the pixels back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

#include <QMatrix4x4>

#include "app/controller_window.h"
#include "app/main_window.h"
#include "app/settings_store.h"
#include "app/startup.h"
#include "generation/leaves.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "model/templates.h"
#include "preview/frame_timing.h"
#include "preview/gl_preview.h"
#include "preview/preview_surface.h"
#include "preview/preview_textures.h"
#include "preview/preview_window.h"
#include "preview_test_tree.h"

namespace grove {
namespace {

struct PixelCounts {
  int leafGreen = 0;
  int black = 0;
  int yellow = 0;
  int distinct = 0;
};

PixelCounts Count(const QImage& frame) {
  PixelCounts counts;
  QSet<QRgb> colours;
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      const QRgb p = frame.pixel(x, y);
      const int r = qRed(p), g = qGreen(p), b = qBlue(p);
      colours.insert(p & 0xFFFFFF);
      if (g > 60 && g > 2 * r && g > 2 * b) ++counts.leafGreen;
      if (r < 10 && g < 10 && b < 10) ++counts.black;  // background is never black here
      if (r > 90 && g > 90 && b < 30 && std::abs(r - g) < 30) ++counts.yellow;
    }
  }
  counts.distinct = static_cast<int>(colours.size());
  return counts;
}

// The previews are built with the desktop program's own user interface: a started main
// window whose controller shows the progress, which repaints at once, as it does for a user.
class DesktopShell : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(store.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
    desktop::WriteStoreValue("Verdanix", "Options", "OpenGL", "1");
    main = desktop::StartProgram(shellTree);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    bar = main->Controller()->findChild<QProgressBar*>("barProgress");
    auto* text = main->Controller()->findChild<QLineEdit*>("txtProgress");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(text, nullptr);
    QObject::connect(text, &QLineEdit::textChanged, main.get(), [this](const QString& t) {
      if (!t.isEmpty()) progressTexts.push_back(t.toStdString());
    });
    QObject::connect(bar, &QProgressBar::valueChanged, main.get(), [this] { ++barMoves; });
    ResetPreview();
    // These tests look at what the renderer draws from the start camera; framing the tree
    // is tested through the main window.
    Camera() = StartCamera(true);
    AutoFrame() = false;
  }
  void TearDown() override {
    ResetPreview();
    main.reset();
    SetPreviewHost({});  // later tests open the window on its own
  }
  UserInterface& Ui() { return main->Ui(); }
  // Gives the preview's drawing area (option strip included) this size through its frame.
  static void ResizeWindow(int width, int height) {
    frmPreview* window = PreviewWindow();
    ASSERT_NE(window, nullptr);
    QWidget* frame = window->parentWidget() ? window->parentWidget() : window;
    frame->resize(frame->size() - window->size() + QSize(width, height));
    ASSERT_EQ(window->size(), QSize(width, height));
  }

  QTemporaryDir store;
  Tree shellTree;
  std::unique_ptr<desktop::FrmMain> main;
  QProgressBar* bar = nullptr;
  std::vector<std::string> progressTexts;
  int barMoves = 0;
};

class PreviewGL : public DesktopShell {
 protected:
  void SetUp() override {
    DesktopShell::SetUp();
    tree = test::MakePreviewTestTree();
    // A leaf picture: bottom half green, top half black background.
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(Qt::black);
    for (int y = 16; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) picture.setPixel(x, y, qRgb(40, 180, 20));
    }
    leafPath = QDir(dir.path()).filePath("leaf.png");
    ASSERT_TRUE(picture.save(leafPath));
    tree.Variations[0].Materials[4].TextureFile = leafPath.toStdString();
    tree.Variations[0].Materials[4].TextureLoaded = true;
  }

  frmPreview& Window() {
    frmPreview* w = PreviewWindow();
    EXPECT_NE(w, nullptr);
    return *w;
  }
  QImage Frame(bool fast = false) { return Window().Surface()->GrabFrame(fast); }
  QRgb Centre(const QImage& f) { return f.pixel(f.width() / 2, f.height() / 2); }
  // What the screen shows of the drawing surface.
  QImage OnScreen() {
    QCoreApplication::processEvents();
    PreviewSurface* surface = Window().Surface();
    const QPoint at = surface->mapToGlobal(QPoint(0, 0));
    return surface->screen()
        ->grabWindow(0, at.x(), at.y(), surface->width(), surface->height())
        .toImage();
  }

  // Hides the preview and shows it again: the drawing surface is exposed anew. `settle`
  // lets the window's events run while it is hidden.
  void ExposeAgain(bool settle) {
    Window().hide();
    if (settle) QCoreApplication::processEvents();
    Window().show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Window().Surface()));
    QCoreApplication::processEvents();
  }

  QTemporaryDir dir;
  QString leafPath;
  Tree tree;
};

TEST_F(PreviewGL, SkeletonOpensTheWindowAndDrawsColouredLines) {
  ClickPreviewButton(tree, Ui(), 0);
  ASSERT_TRUE(PreviewOpen());
  EXPECT_EQ(Window().windowTitle(), "OpenGL Preview");
  EXPECT_TRUE(OpenGLPreview().GLReady);
  EXPECT_EQ(OpenGLPreview().BranchBlockSize, 4);
  EXPECT_FALSE(OpenGLPreview().LeavesShown);
  ResizeWindow(600, 500);
  Window().SetBackColour(0);  // smoothed lines blend with the background: keep it black
  const QImage frame = Frame();
  ASSERT_FALSE(frame.isNull());
  const PixelCounts counts = Count(frame);
  EXPECT_GT(counts.distinct, 10);  // not blank
  EXPECT_GT(counts.yellow, 50);    // the trunk line of iteration 1
  // Progress: shown on the controller with its text, hidden at the end.
  EXPECT_EQ(progressTexts, std::vector<std::string>{"Generating OpenGL Model..."});
  EXPECT_GT(barMoves, 0);
  EXPECT_FALSE(bar->isVisible());
}

TEST_F(PreviewGL, MeshShowsTheTrunkInItsPlainColour) {
  ClickPreviewButton(tree, Ui(), 1);
  ResizeWindow(600, 500);
  const QRgb trunk = Centre(Frame());
  // Lighting scales all channels alike: the trunk keeps red 0.8 : green 0.4 : blue 0.
  EXPECT_GT(qRed(trunk), 30);
  EXPECT_NEAR(static_cast<double>(qGreen(trunk)) / qRed(trunk), 0.5, 0.1);
  EXPECT_LT(qBlue(trunk), 8);
  // Silhouette: white background, the trunk dark against it.
  Window().tckSilhouette->setChecked(true);
  const QImage silhouette = Frame();
  EXPECT_EQ(silhouette.pixel(2, 2) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_LT(qRed(Centre(silhouette)), qRed(trunk));
  Window().tckSilhouette->setChecked(false);
  EXPECT_EQ(Frame().pixel(2, 2) & 0xFFFFFF, qRgb(196, 225, 255) & 0xFFFFFFu);
}

TEST_F(PreviewGL, LeafTextureBackgroundIsCutAwayByTheAlphaTest) {
  // This tree is not the shell's, whose leaf editor holds the preview's pictures: the
  // preview reads this tree's pictures from its texture files.
  SetPreviewPictureSource({});
  ClickPreviewButton(tree, Ui(), 1);
  ClickPreviewButton(tree, Ui(), 2);
  EXPECT_TRUE(OpenGLPreview().LeavesShown);
  EXPECT_EQ(progressTexts.back(), "Generating OpenGL Leaves...");
  EXPECT_FALSE(bar->isVisible());
  ResizeWindow(600, 500);
  Window().tckGrid->setChecked(false);
  Window().tckAxes->setChecked(false);
  const PixelCounts textured = Count(Frame());
  EXPECT_GT(textured.leafGreen, 400);                      // the green half of the leaf
  EXPECT_LT(textured.black, textured.leafGreen / 20 + 5);  // the black half is cut away

  // Without a loaded picture the leaf is drawn whole in its plain colour.
  tree.Variations[0].Materials[4].TextureLoaded = false;
  ClickPreviewButton(tree, Ui(), 2);
  const PixelCounts plain = Count(Frame());
  EXPECT_GT(plain.leafGreen, textured.leafGreen * 3 / 2);
}

TEST_F(PreviewGL, FastFrameDrawsOnlyTheFirstListsAndSkeletonHidesLeaves) {
  ClickPreviewButton(tree, Ui(), 1);
  ClickPreviewButton(tree, Ui(), 2);
  ResizeWindow(600, 500);
  Window().tckGrid->setChecked(false);
  Window().tckAxes->setChecked(false);
  Window().sldFastDraw->setValue(3);
  EXPECT_GT(Count(Frame(false)).leafGreen, 400);
  // The one leaf sits in leaf list 1, which fast frames leave out.
  EXPECT_EQ(Count(Frame(true)).leafGreen, 0);
  // A skeleton build after the leaves hides them.
  ClickPreviewButton(tree, Ui(), 0);
  EXPECT_FALSE(OpenGLPreview().LeavesShown);
  EXPECT_EQ(Count(Frame(false)).leafGreen, 0);
}

TEST_F(PreviewGL, LeavesAfterSkeletonAreDrawnWithTheLines) {
  tree.Variations[0].Materials[4].TextureLoaded = false;
  ClickPreviewButton(tree, Ui(), 0);
  ClickPreviewButton(tree, Ui(), 2);
  ResizeWindow(600, 500);
  Window().SetBackColour(0);
  Window().tckGrid->setChecked(false);
  const PixelCounts counts = Count(Frame());
  EXPECT_GT(counts.leafGreen, 400);
  EXPECT_GT(counts.yellow, 50);
}

TEST_F(PreviewGL, ResetClosesTheWindowAndTheNextPreviewStartsAfresh) {
  ClickPreviewButton(tree, Ui(), 1);
  Window().tckSilhouette->setChecked(true);
  Window().tckGrid->setChecked(false);
  ResetPreview();
  EXPECT_FALSE(PreviewOpen());
  EXPECT_FALSE(OpenGLPreview().GLReady);
  EXPECT_EQ(OpenGLPreview().BranchBlockSize, 0);
  ClickPreviewButton(tree, Ui(), 1);
  ASSERT_TRUE(PreviewOpen());
  EXPECT_FALSE(Window().tckSilhouette->isChecked());
  EXPECT_TRUE(Window().tckGrid->isChecked());
  EXPECT_TRUE(Window().tckAxes->isChecked());
  ResizeWindow(600, 500);
  const QRgb trunk = Centre(Frame());
  EXPECT_NEAR(static_cast<double>(qGreen(trunk)) / std::max(1, qRed(trunk)), 0.5, 0.1);
}

TEST_F(PreviewGL, RefreshPreviewDrawsOnScreen) {
  ClickPreviewButton(tree, Ui(), 0);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
  const struct {
    bool fast;
    int32_t colour;
    QRgb shown;
  } frames[] = {{false, 255, qRgb(255, 0, 0)}, {true, 255 * 256, qRgb(0, 255, 0)}};
  for (const auto& f : frames) {
    Window().SetBackColour(f.colour);
    RefreshPreview(f.fast);
    EXPECT_FALSE(OpenGLPreview().Drawing);
    const QImage shown = OnScreen();
    EXPECT_EQ(shown.pixel(3, shown.height() - 3) & 0xFFFFFF, f.shown & 0xFFFFFF) << f.fast;
  }
}

// An exposure with nothing new to show (the window uncovered, or exposed twice as it opens)
// shows the full frame on the screen again from its copy, without drawing it; a fast frame
// is not shown again.
TEST_F(PreviewGL, AnExposureWithNothingNewShowsTheFrameAgainWithoutDrawingIt) {
  ClickPreviewButton(tree, Ui(), 2);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
  PreviewSurface* surface = Window().Surface();
  RefreshPreview(false);
  const QImage shown = OnScreen();
  int drawn = 0;
  PreviewFrameObserver().Drawn = [&](int64_t, int64_t) { ++drawn; };

  const int kept = surface->KeptFramesShown();
  ExposeAgain(true);
  EXPECT_EQ(drawn, 0);
  EXPECT_GT(surface->KeptFramesShown(), kept);
  EXPECT_EQ(OnScreen(), shown);
  RefreshPreview(false);
  EXPECT_EQ(OnScreen(), shown) << "the copy is what a frame drawn now shows";

  // A fast frame on the screen is not shown again: the exposure draws the full one.
  RefreshPreview(true);
  drawn = 0;
  ExposeAgain(true);
  EXPECT_GT(drawn, 0);
  EXPECT_FALSE(surface->ShowsFastFrame());
  PreviewFrameObserver() = {};
}

// A dear frame drawn a part at a time between the window's events shows, once complete, what
// the frame drawn at once shows; a frame asked for meanwhile replaces it.
TEST_F(PreviewGL, AFrameDrawnInPartsShowsWhatTheFrameDrawnAtOnceShows) {
  main->NewFromPreset("English_Oak");
  for (int step = 0; step < 3; ++step) {
    main->Controller()->findChild<QPushButton*>(QString("btnCtrl%1").arg(step))->click();
  }
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
  PreviewSurface* surface = Window().Surface();
  RefreshPreview(false);
  const QImage atOnce = OnScreen();
  int parts = 0;
  PreviewFrameObserver().Drawn = [&](int64_t, int64_t) { ++parts; };
  surface->DrawInParts(false);
  EXPECT_TRUE(surface->DrawingInParts());
  for (int wait = 0; wait < 400 && surface->DrawingInParts(); ++wait) QTest::qWait(10);
  PreviewFrameObserver() = {};
  EXPECT_FALSE(surface->DrawingInParts());
  EXPECT_GT(parts, 2) << "a tree of 600,000 triangles is drawn in several parts";
  EXPECT_EQ(OnScreen(), atOnce);

  // New contents (here a new background) being drawn in parts when the window is exposed:
  // the screen shows them, not the copy of the frame before.
  Window().SetBackColour(255);
  surface->DrawInParts(false);
  ASSERT_TRUE(surface->DrawingInParts());
  ExposeAgain(false);
  const QImage red = OnScreen();
  EXPECT_EQ(red.pixel(3, red.height() - 3) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);

  surface->DrawInParts(false);
  RefreshPreview(true);
  EXPECT_FALSE(surface->DrawingInParts());
}

// Where a model point lands in a frame of the given size with the current camera.
QPoint Project(const Vector3& p, int width, int height) {
  const PreviewCamera& c = Camera();
  QMatrix4x4 m;
  m.perspective(50 / c.Zoom, static_cast<float>(width) / height, 0.1f, c.Distance + 4);
  m.scale(-1, 1, 1);
  m.translate(0, 0, -c.Distance);
  m.rotate(c.Pitch, 1, 0, 0);
  m.rotate(c.Yaw, 0, 1, 0);
  m.translate(0, -c.LookHeight, 0);
  const QVector3D ndc =
      m.map(QVector3D(static_cast<float>(p.X), static_cast<float>(p.Y), static_cast<float>(p.Z)));
  return QPoint(static_cast<int>((ndc.x() + 1) / 2 * width),
                static_cast<int>((1 - ndc.y()) / 2 * height));
}

using PreviewDefaultTree = DesktopShell;

TEST_F(PreviewDefaultTree, SkeletonMeshAndLeavesOfTheDefaultTree) {
  UserInterface& ui = Ui();
  Tree tree;
  BuildDefaultTree(tree);
  tree.TreeSeed = 1;
  ASSERT_TRUE(CreateSkeleton(tree, ui));
  const int n = tree.IterationCount;

  ClickPreviewButton(tree, Ui(), 0);
  frmPreview* window = PreviewWindow();
  ASSERT_NE(window, nullptr);
  // a drawing area of 640 x 544 below the strips
  ResizeWindow(640, 544 + window->frmSettings->height() + window->frmWind->height());
  window->SetBackColour(0);
  window->tckGrid->setChecked(false);
  window->tckAxes->setChecked(false);
  EXPECT_EQ(OpenGLPreview().BranchBlockSize, n + 1);
  const QImage lines = window->Surface()->GrabFrame(false);
  EXPECT_GT(Count(lines).distinct, 10);
  EXPECT_GT(Count(lines).yellow, 30);  // the trunk line

  SkinBranches(tree, ui);
  ClickPreviewButton(tree, Ui(), 1);
  window->SetBackColour(196 + 256 * 225 + 65536 * 255);
  const QImage mesh = window->Surface()->GrabFrame(false);
  // A quarter up the trunk, above the flutes and below the crown: the trunk's plain colour
  // (red 0.5, green 0.45, blue 0.3) scaled by the light.
  const SkelBranch& trunk = tree.Branches[1];
  int node = 1;
  for (int k = 1; k <= trunk.NodeCount(); ++k) {
    if (std::abs(trunk.Nodes[k].T - 0.25) < std::abs(trunk.Nodes[node].T - 0.25)) node = k;
  }
  const Vector3 low = trunk.Nodes[node].Position;
  const QPoint at = Project(low, mesh.width(), mesh.height());
  ASSERT_TRUE(mesh.rect().contains(at));
  const QRgb colour = mesh.pixel(at);
  const std::array<double, 3>& bgr = tree.Variations[0].Materials[0].PlainColour;
  ASSERT_GT(qRed(colour), 10);
  EXPECT_NEAR(static_cast<double>(qGreen(colour)) / qRed(colour), bgr[1] / bgr[2], 0.12);
  EXPECT_NEAR(static_cast<double>(qBlue(colour)) / qRed(colour), bgr[0] / bgr[2], 0.12);

  GenerateLeaves(tree, ui);
  BuildLeafMeshes(tree, ui);
  ASSERT_GT(tree.LeafCount(), 0);
  ClickPreviewButton(tree, Ui(), 2);
  EXPECT_TRUE(OpenGLPreview().LeavesShown);
  EXPECT_EQ(OpenGLPreview().LeafBlockSize, n + 1);
  const QImage leaves = window->Surface()->GrabFrame(false);
  int leafPixels = 0;  // leaf plain colour: red 0.25, green 0.5, blue 0
  for (int y = 0; y < leaves.height(); ++y) {
    for (int x = 0; x < leaves.width(); ++x) {
      const QRgb p = leaves.pixel(x, y);
      if (qGreen(p) > 20 && qGreen(p) * 10 > qRed(p) * 16 && qBlue(p) * 4 < qGreen(p) + 12) {
        ++leafPixels;
      }
    }
  }
  EXPECT_GT(leafPixels, 2000);
  ResetPreview();
}

// The wind through the real window, on the grown default tree: off by default, and then two
// frames a quarter second apart are the same and no frame is drawn meanwhile; on (kept in
// the settings for the next window), the timer draws frames and two frames a quarter second
// apart differ in the crown but not at the trunk's foot.
TEST_F(PreviewDefaultTree, WindSwaysTheCrownAndLeavesTheTrunkFootStill) {
  UserInterface& ui = Ui();
  Tree tree;
  BuildDefaultTree(tree);
  tree.TreeSeed = 1;
  ASSERT_TRUE(CreateSkeleton(tree, ui));
  SkinBranches(tree, ui);
  GenerateLeaves(tree, ui);
  BuildLeafMeshes(tree, ui);
  ClickPreviewButton(tree, ui, 1);
  ClickPreviewButton(tree, ui, 2);
  frmPreview* window = PreviewWindow();
  ASSERT_NE(window, nullptr);
  ResizeWindow(640, 560);
  window->tckGrid->setChecked(false);
  window->tckAxes->setChecked(false);
  PreviewSurface* surface = window->Surface();
  int swaps = 0;
  QObject::connect(surface, &PreviewSurface::frameSwapped, window, [&] { ++swaps; });
  const auto framesApart = [&] {
    const QImage first = surface->GrabFrame(false);
    QTest::qWait(250);
    return std::pair{first, surface->GrabFrame(false)};
  };

  EXPECT_FALSE(window->tckWind->isChecked());
  // The window settles first: the frames its resizing and the builds asked for are drawn (on
  // a busy machine some come late).
  for (int settle = 0; settle < 20; ++settle) {
    swaps = 0;
    QTest::qWait(300);
    if (swaps == 0) break;
  }
  swaps = 0;
  const auto [still1, still2] = framesApart();
  EXPECT_EQ(still1, still2);
  EXPECT_EQ(swaps, 0) << "frames drawn with the wind off";

  window->tckWind->click();
  EXPECT_TRUE(desktop::ReadPreviewWind().On);
  swaps = 0;
  const auto [a, b] = framesApart();
  EXPECT_GT(swaps, 0) << "no frames drawn with the wind on";
  // The crown: everything above half the tree's height; the foot: the trunk's lowest
  // twentieth, across its width and a little more.
  const int crownBottom = Project({0, tree.MaxY / 2, 0}, a.width(), a.height()).y();
  const QPoint foot = Project({0, 0, 0}, a.width(), a.height());
  const int footTop = Project({0, tree.MaxY / 20, 0}, a.width(), a.height()).y();
  const int footHalfWidth = std::max(8, foot.y() - footTop);
  int crownChanges = 0, footChanges = 0, footPixels = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const bool changed = a.pixel(x, y) != b.pixel(x, y);
      if (y < crownBottom) crownChanges += changed;
      if (y >= footTop && y <= foot.y() && std::abs(x - foot.x()) <= footHalfWidth) {
        footChanges += changed;
        ++footPixels;
      }
    }
  }
  EXPECT_GT(crownChanges, 500);
  EXPECT_GT(footPixels, 50);
  EXPECT_EQ(footChanges, 0);

  // Off again: the animation stops.
  window->tckWind->click();
  EXPECT_FALSE(desktop::ReadPreviewWind().On);
  QTest::qWait(100);
  swaps = 0;
  QTest::qWait(300);
  EXPECT_EQ(swaps, 0);

  // The next window starts as the settings say.
  window->tckWind->click();
  ResetPreview();
  ClickPreviewButton(tree, ui, 1);
  ASSERT_NE(PreviewWindow(), nullptr);
  EXPECT_TRUE(PreviewWindow()->tckWind->isChecked());
  PreviewWindow()->tckWind->click();
}

}  // namespace
}  // namespace grove
