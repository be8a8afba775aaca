// Preview timings on the large benchmark tree or a tree file, on a real OpenGL context (run it
// on an X display: scripts/with-display build/release/bench/preview_bench [TREE.gtf]). Prints
// the time to fill each part of the preview's model from the tree, to build each preview (fill
// and upload), and to draw a full frame and the fast frame of every Fast Draw level.
#include <QApplication>
#include <QCheckBox>
#include <QSlider>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "generation/leaves.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "preview/gl_preview.h"
#include "preview/preview_geometry.h"
#include "preview/preview_lists.h"
#include "preview/preview_surface.h"
#include "preview/preview_textures.h"
#include "preview/preview_window.h"
#include "preview/shown_tree_box.h"
#include "support/large_tree.h"
#include "support/null_ui.h"
#include "treefile/tree_file.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(const std::function<void()>& f) {
  const auto start = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The median of several runs, in milliseconds.
double MedianMs(int runs, const std::function<void()>& f) {
  std::vector<double> times;
  for (int k = 0; k < runs; ++k) times.push_back(Seconds(f) * 1000);
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  grove::bench::NullUi ui;
  grove::Tree tree;
  if (argc > 1) {
    if (!grove::OpenTreeFile(tree, ui, argv[1], true)) {
      std::fprintf(stderr, "cannot read %s\n", argv[1]);
      return 2;
    }
    // Its pictures, as the leaf and bark editor loads them.
    for (int slot : {grove::TrunkSlot, grove::LeafSlot}) {
      grove::Material& m = tree.Variations[0].Materials[static_cast<std::size_t>(slot)];
      m.TextureLoaded = !grove::PreviewPicture(tree, slot).isNull();
    }
  } else {
    grove::bench::BuildLargeBenchmarkTree(tree);
  }
  std::printf("Generating the tree...\n");
  std::fflush(stdout);
  const double generate = Seconds([&] {
    grove::CreateSkeleton(tree, ui);
    grove::SkinBranches(tree, ui);
    grove::GenerateLeaves(tree, ui);
    grove::BuildLeafMeshes(tree, ui);
  });
  long long meshVertices = 0;
  for (const grove::SkelBranch& b : tree.Branches)
    meshVertices += static_cast<long long>(b.Vertices.size());
  std::printf("tree: %d iterations, %d branches, %lld branch-mesh vertices, %d leaves (%.1f s)\n",
              tree.IterationCount, tree.BranchCount(), meshVertices, tree.LeafCount(), generate);

  const int runs = 5;
  grove::PreviewPart part;
  const double fillLines = MedianMs(runs, [&] { grove::FillSkeletonPart(tree, part, {}); });
  const double fillMesh = MedianMs(runs, [&] { grove::FillMeshPart(tree, part, {}); });
  const std::size_t meshTriangles = part.Indices.size() / 3;
  const double fillLeaves = MedianMs(runs, [&] { grove::FillLeafPart(tree, part, {}); });
  // What framing the tree costs each build: the outline of the skin and leaves, and the fit.
  grove::Outline outline;
  const double outlineMs =
      MedianMs(runs, [&] { outline = grove::ShownTreeOutline(tree, true, true); });
  const double frameMs = MedianMs(runs, [&] {
    grove::FramePoints(grove::StartCamera(true), {800, 560}, outline.Corners, outline.Box, 0.05);
  });
  const std::size_t leafTriangles = part.Indices.size() / 3;

  grove::OpenPreviewWindow(tree, ui);
  grove::frmPreview* window = grove::PreviewWindow();
  window->resize(800, 600);
  grove::PreviewSurface* surface = window->Surface();
  surface->GrabFrame(false);  // the context exists from here on

  const double buildSkeleton = Seconds([&] { grove::BuildSkeletonPreview(tree, ui); });
  const double buildMesh = Seconds([&] { grove::BuildMeshPreview(tree, ui); });
  const double buildLeaves = Seconds([&] { grove::BuildLeafPreview(tree, ui); });
  window->tckGrid->setChecked(false);
  window->tckAxes->setChecked(false);
  const double full = MedianMs(runs, [&] { surface->GrabFrame(false); });
  std::vector<double> fast;
  for (int level = 1; level <= window->sldFastDraw->maximum(); ++level) {
    window->sldFastDraw->setValue(level);
    fast.push_back(MedianMs(runs, [&] { surface->GrabFrame(true); }));
  }

  std::printf("%-44s %10s\n", "preview (this machine's OpenGL)", "time");
  std::printf("%-44s %8.1f ms\n", "fill skeleton lines", fillLines);
  std::printf("%-44s %8.1f ms   (%zu triangles)\n", "fill skin", fillMesh, meshTriangles);
  std::printf("%-44s %8.1f ms   (%zu triangles)\n", "fill leaves", fillLeaves, leafTriangles);
  std::printf("%-44s %8.1f ms   (%zu outline corners)\n", "outline of skin and leaves", outlineMs,
              outline.Corners.size());
  std::printf("%-44s %8.2f ms\n", "frame the outline", frameMs);
  std::printf("%-44s %8.1f ms\n", "build skeleton (fill and upload)", buildSkeleton * 1000);
  std::printf("%-44s %8.1f ms\n", "build skin (fill and upload)", buildMesh * 1000);
  std::printf("%-44s %8.1f ms\n", "build leaves (fill and upload)", buildLeaves * 1000);
  const QSize size = surface->PixelSize();
  std::printf("%-44s %8.1f ms   (%d x %d)\n", "full frame (skin + leaves)", full, size.width(),
              size.height());
  for (std::size_t k = 0; k < fast.size(); ++k) {
    std::printf("fast frame, Fast Draw %-22zu %8.1f ms\n", k + 1, fast[k]);
  }
  return 0;
}
