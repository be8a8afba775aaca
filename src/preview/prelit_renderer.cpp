/*
 * Draws the pre-lit chunk model through one renderer object that lives for the whole run and holds
 * the model, the device state and the grid and axis lines. A frame first passes DeviceChosen,
 * rebuilds the grid and axes when the state is not ready, and refuses to start while another frame
 * is drawing. It then clears, loads a mirrored perspective and a look-at view, draws the chosen
 * chunks from interleaved vertex arrays under linear fog, draws the grid and axes unfogged, and
 * forces the alpha channel to 1.
 */
#include "preview/prelit_renderer.h"

#include <QCoreApplication>
#include <QPointer>

#include <GL/gl.h>
#include <GL/glu.h>

#include "preview/preview_surface.h"
#include "preview/preview_window.h"
#include "treefile/image_files.h"

namespace grove {

namespace {

struct PrelitRenderer {
  PrelitModel Model;
  DirectXPreviewState State;
  std::vector<PrelitVertex> Grid;
  std::vector<PrelitVertex> Axes;
};

// A function-local static, built on first use and shared by every function here.
PrelitRenderer& Renderer() {
  static PrelitRenderer renderer;
  return renderer;
}

// The device kind is read until one is chosen; kind 0 draws nothing and is read again.
bool DeviceChosen() {
  PrelitRenderer& r = Renderer();
  if (r.State.DeviceKind > 0) return true;
  UserInterface* ui = PreviewUserInterface();
  // Without a preview user interface the kind is 2, the same as the setting's default text.
  const int kind = ui ? DeviceKindOf(ui->ReadSetting("Verdanix", "Options", "DirectX", "2")) : 2;
  if (kind == 0) return false;
  r.State.DeviceKind = kind;
  return true;
}

// Reads interleaved PrelitVertex records: positions from X and four colour floats from Red, both
// strided by the whole record, so U and V are skipped. The caller must have enabled the vertex and
// colour arrays; an empty vector returns before v[0] is touched.
void DrawVertices(const std::vector<PrelitVertex>& v, GLenum mode) {
  if (v.empty()) return;
  const GLsizei stride = sizeof(PrelitVertex);
  glVertexPointer(3, GL_FLOAT, stride, &v[0].X);
  glColorPointer(4, GL_FLOAT, stride, &v[0].Red);
  glDrawArrays(mode, 0, static_cast<GLsizei>(v.size()));
}

}  // namespace

PrelitModel& PrelitPreviewModel() {
  return Renderer().Model;
}

const DirectXPreviewState& DirectXPreview() {
  return Renderer().State;
}

void ForgetDirectXDevice() {
  // Kind -1 is not above 0, so DeviceChosen reads the setting again on the next frame.
  Renderer().State.DeviceKind = -1;
  Renderer().State.DeviceReady = false;
}

void MarkDirectXDeviceLost() {
  Renderer().State.DeviceReady = false;
}

void ResetDirectXPreview(int iterationCount) {
  PrelitRenderer& r = Renderer();
  ResetPrelitModel(r.Model, iterationCount);
  r.State.DeviceReady = false;
}

void DrawDirectXPreview(bool fast) {
  if (!DeviceChosen()) return;
  QPointer<PreviewSurface> surface = PreviewSurfaceForDrawing(nullptr, nullptr);
  if (surface) surface->DrawNow(fast);
  QCoreApplication::processEvents();
}

bool RenderDirectXFrame(bool fast, const FrameOptions& options, int width, int height) {
  PrelitRenderer& r = Renderer();
  if (!DeviceChosen()) return false;
  // The grid and axes are built on the first frame and again after the device was marked lost or
  // the preview was reset.
  if (!r.State.DeviceReady) {
    r.Grid = PrelitGrid();
    r.Axes = PrelitAxes();
    r.State.DeviceReady = true;
  }
  // A call made while a frame is still drawing returns false without touching the picture.
  if (r.State.Rendering) return false;
  r.State.Rendering = true;

  // Background and fog: white in silhouette mode, else the button's colour and half of it.
  std::array<float, 3> back{1, 1, 1};
  std::array<float, 3> fog{1, 1, 1};
  if (!options.Silhouette) {
    const std::array<double, 3> bgr = SplitColour(options.BackColour);
    // SplitColour yields blue, green, red, hence the reversed order; a background of (0.6, 0.8, 1)
    // fogs toward (0.3, 0.4, 0.5).
    back = {static_cast<float>(bgr[2]), static_cast<float>(bgr[1]), static_cast<float>(bgr[0])};
    fog = {back[0] / 2, back[1] / 2, back[2] / 2};
  }
  glClearColor(back[0], back[1], back[2], 1);
  glClearDepth(1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // A look-at view (whose x runs the other way than this interface's) and a projection that
  // keeps the horizontal field at 1 / Zoom.
  const PrelitView view = PrelitViewOf(Camera());
  const double zoom = Camera().Zoom;
  // A height of 0 is taken as 1 so the aspect stays finite.
  const double aspect = static_cast<double>(width) / std::max(height, 1);
  const double f = view.Far, n = view.Near;
  // Column-major: -zoom mirrors x and zoom * aspect scales y, so at 800 by 400 with Zoom 1.1 x is
  // scaled by -1.1 and y by 2.2; the depth entries map eye depths Near..Far to -1..1 with w = -z.
  const GLdouble projection[16] = {-zoom,
                                   0,
                                   0,
                                   0,
                                   0,
                                   zoom * aspect,
                                   0,
                                   0,
                                   0,
                                   0,
                                   -(f + n) / (f - n),
                                   -1,
                                   0,
                                   0,
                                   -2 * f * n / (f - n),
                                   0};
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(projection);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(view.Eye.X, view.Eye.Y, view.Eye.Z, view.LookAt.X, view.LookAt.Y, view.LookAt.Z, 0, 1,
            0);

  glEnable(GL_DEPTH_TEST);
  glShadeModel(GL_SMOOTH);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_LINE_SMOOTH);
  glDisable(GL_POLYGON_SMOOTH);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  // Linear fog over depth-buffer values 0.5 to 0.8, taken as the eye depths where they fall.
  const GLfloat fogColour[] = {fog[0], fog[1], fog[2], 1};
  glFogi(GL_FOG_MODE, GL_LINEAR);
  glFogfv(GL_FOG_COLOR, fogColour);
  glFogf(GL_FOG_START, static_cast<GLfloat>(EyeDepthOfDepthValue(view, 0.5)));
  glFogf(GL_FOG_END, static_cast<GLfloat>(EyeDepthOfDepthValue(view, 0.8)));
  glEnable(GL_FOG);

  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  const PrelitFrameChunks chunks =
      ChunksForFrame(r.Model, fast, options.FastDraw, static_cast<int>(r.Model.Ranges.size()) - 2);
  for (int k : chunks.Chunks) {
    DrawVertices(r.Model.Chunk(k), chunks.Lines ? GL_LINES : GL_TRIANGLES);
  }
  glDisable(GL_FOG);
  // Fog is off before these, so the grid and axes keep their colours at any distance.
  if (options.Grid) DrawVertices(r.Grid, GL_LINES);
  if (options.Axes) DrawVertices(r.Axes, GL_LINES);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);

  // The picture is opaque.
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glFinish();
  ++r.State.FramesDrawn;
  r.State.Rendering = false;
  return true;
}

}  // namespace grove
