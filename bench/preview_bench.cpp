// Preview timings on the large benchmark tree, on a real OpenGL context (run it on an X
// display: scripts/with-display build/release/bench/preview_bench). Prints, side by side,
// the time to build each preview, a full and a fast display-list frame, and a plain
// vertex-array draw of the same triangles.
#include <QApplication>
#include <QCheckBox>
#include <QSlider>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "generation/leaves.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "preview/gl_preview.h"
#include "preview/preview_lists.h"
#include "preview/preview_surface.h"
#include "preview/preview_window.h"
#include "support/large_tree.h"
#include "support/null_ui.h"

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

// Collects the triangles that the mesh and leaf lists hold as one plain triangle array.
struct TriangleCollector {
  struct V {
    float u, v, nx, ny, nz, x, y, z;
  };
  std::vector<V> triangles;
  std::vector<V> primitive;
  grove::PrimitiveKind kind = grove::PrimitiveKind::TriangleStrip;

  void BeginList(int) {}
  void EndList() {}
  void Progress(float) {}
  void Texture(bool) {}
  void Colour(const std::array<float, 3>&) {}
  void Begin(grove::PrimitiveKind k) {
    kind = k;
    primitive.clear();
  }
  void Point(const grove::Vector3&) {}
  void Vertex(float u, float v, const grove::Vector3& n, const grove::Vector3& p) {
    primitive.push_back({u, v, static_cast<float>(n.X), static_cast<float>(n.Y),
                         static_cast<float>(n.Z), static_cast<float>(p.X), static_cast<float>(p.Y),
                         static_cast<float>(p.Z)});
  }
  void End() {
    for (std::size_t k = 2; k < primitive.size(); ++k) {
      if (kind == grove::PrimitiveKind::TriangleFan) {
        triangles.insert(triangles.end(), {primitive[0], primitive[k - 1], primitive[k]});
      } else if (k % 2 == 0) {
        triangles.insert(triangles.end(), {primitive[k - 2], primitive[k - 1], primitive[k]});
      } else {
        triangles.insert(triangles.end(), {primitive[k - 1], primitive[k - 2], primitive[k]});
      }
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  grove::bench::NullUi ui;
  grove::Tree tree;
  grove::bench::BuildLargeBenchmarkTree(tree);
  std::printf("Generating the large benchmark tree...\n");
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

  grove::OpenPreviewWindow(tree, ui);
  grove::frmPreview* window = grove::PreviewWindow();
  window->resize(800, 600);
  grove::PreviewSurface* surface = window->Surface();
  surface->GrabFrame(false);  // the context exists from here on

  const double buildSkeleton = Seconds([&] { grove::BuildSkeletonPreview(tree, ui); });
  const double buildMesh = Seconds([&] { grove::BuildMeshPreview(tree, ui); });
  const double buildLeaves = Seconds([&] { grove::BuildLeafPreview(tree, ui); });

  grove::FrameOptions options = window->Options();
  options.FastDraw = 2;
  options.Grid = options.Axes = false;
  surface->makeCurrent();
  const int runs = 5;
  const double full = MedianMs(runs, [&] { grove::RenderOpenGLFrame(false, options); });
  const double fast = MedianMs(runs, [&] { grove::RenderOpenGLFrame(true, options); });

  // The same triangles from one client-side array, with the same state.
  TriangleCollector collector;
  grove::WalkMeshLists(tree, false, collector);
  grove::WalkLeafLists(tree, collector);
  const auto& tri = collector.triangles;
  const auto plain = grove::PreviewMaterialColour(tree, grove::TrunkSlot);
  const double arrays = MedianMs(runs, [&] {
    // Clears and replays only the two set-up lists, so the state matches the list frame.
    grove::FrameOptions setUpOnly = options;
    setUpOnly.FastDraw = 0;
    grove::RenderOpenGLFrame(true, setUpOnly);
    const grove::PreviewCamera& c = grove::Camera();
    glPushMatrix();
    glScalef(-1, 1, 1);
    glTranslatef(0, 0, -c.Distance);
    glRotatef(c.Pitch, 1, 0, 0);
    glRotatef(c.Yaw, 0, 1, 0);
    glTranslatef(0, -c.LookHeight, 0);
    glEnable(GL_LIGHTING);
    glColor3f(plain[0], plain[1], plain[2]);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    const GLsizei stride = sizeof(TriangleCollector::V);
    glTexCoordPointer(2, GL_FLOAT, stride, &tri[0].u);
    glNormalPointer(GL_FLOAT, stride, &tri[0].nx);
    glVertexPointer(3, GL_FLOAT, stride, &tri[0].x);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(tri.size()));
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glPopMatrix();
    glFinish();
  });
  surface->doneCurrent();

  std::printf("%-44s %10s\n", "preview (Mesa software rendering)", "time");
  std::printf("%-44s %8.1f ms\n", "build skeleton lists", buildSkeleton * 1000);
  std::printf("%-44s %8.1f ms\n", "build mesh lists", buildMesh * 1000);
  std::printf("%-44s %8.1f ms\n", "build leaf lists", buildLeaves * 1000);
  std::printf("%-44s %8.1f ms\n", "full frame, display lists (mesh + leaves)", full);
  std::printf("%-44s %8.1f ms\n", "fast frame, display lists (Fast Draw 2)", fast);
  std::printf("%-44s %8.1f ms   (%zu triangles)\n", "plain vertex-array draw, same triangles",
              arrays, tri.size() / 3);
  return 0;
}
