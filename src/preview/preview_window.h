// The preview window frmPreview: the drawing surface, the option strip along its top edge
// (background colour, silhouette, fast-draw depth, grid, axes), the mouse camera, and the
// redraw entry points the rest of the program calls.
#pragma once

#include <cstdint>
#include <functional>

#include <QTimer>
#include <QWidget>

#include "model/tree.h"
#include "model/user_interface.h"
#include "preview/camera_steering.h"
#include "preview/gl_preview.h"
#include "preview/preview_camera.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;

namespace grove {

class PreviewSurface;

// The renderer chosen at start-up for the whole run (yes: the display-list renderer; no: the
// pre-lit renderer). Choosing it also gives the camera that renderer's start values.
bool UseOpenGL();
void SetUseOpenGL(bool useOpenGL);

// How the main window hosts the preview window: shows it (for example as a child window of
// its work area) and restores and saves its placement with its size. Without a host the
// window opens on its own.
struct PreviewHost {
  std::function<void(QWidget*)> Show;
  std::function<void(QWidget*)> RestorePlacement;
  std::function<void(QWidget*)> SavePlacement;
  // How the window's twips and points become pixels and drawn points, as in the host's other
  // windows; and the title of the window's message boxes.
  double PixelsPerTwip = 1.0 / 15;
  double FontScale = 1;
  QString BoxTitle;
  // Where the Wind controls are kept between runs: read when the window opens, written at
  // every change. Without them the window starts with the wind off.
  std::function<PreviewWindSettings()> LoadWind;
  std::function<void(const PreviewWindSettings&)> SaveWind;
};
void SetPreviewHost(PreviewHost host);
// The title of the preview's message boxes.
QString PreviewBoxTitle();

// The window's frame: no minimise and maximise buttons.
inline constexpr Qt::WindowFlags PreviewWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowCloseButtonHint;

class frmPreview : public QWidget {
  Q_OBJECT

 public:
  explicit frmPreview(Tree& tree);
  ~frmPreview() override;

  FrameOptions Options() const;
  PreviewSurface* Surface() const { return surface_; }
  // The widget that holds the drawing surface below the option strip.
  QWidget* SurfaceHolder() const { return holder_; }

  QPushButton* btnBackColour = nullptr;
  QCheckBox* tckSilhouette = nullptr;
  QLabel* Label1 = nullptr;
  QSlider* sldFastDraw = nullptr;
  QCheckBox* tckGrid = nullptr;
  QCheckBox* tckAxes = nullptr;
  QWidget* frmSettings = nullptr;
  // The wind strip below the option strip: the Wind box, its strength and its direction.
  QWidget* frmWind = nullptr;
  QCheckBox* tckWind = nullptr;
  QLabel* lblWindStrength = nullptr;
  QSlider* sldWindStrength = nullptr;
  QLabel* lblWindDirection = nullptr;
  QSlider* sldWindDirection = nullptr;
  PreviewWindSettings WindSettings() const;

  int32_t BackColour() const { return backColour_; }
  void SetBackColour(int32_t colour);
  const CameraDrag& Drag() const { return drag_; }

  // The drawing area as the mouse sees it (device-independent pixels).
  Viewport MouseViewport() const;
  // Frame Tree: the whole shown tree in the view, as large as it fits with a small margin.
  void FrameTree();
  // The camera was set anew from outside a drag: drags start from it.
  void CameraReplaced();
  // The picture of the tree's height and ground ruler for a frame of this size in pixels
  // (null while no tree is shown).
  QImage ScaleOverlay(QSize framePixels);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void btnBackColour_Click();
  // A Wind control changed: the wind data comes or goes, the setting is kept, and the frames
  // follow.
  void WindChanged();
  // After a frame reached the screen: while the wind is on, the next one is asked for.
  void NextWindFrame();
  // The unload steps; a window closed normally saves its placement first.
  void Unload(bool savePlacement);

  // The mouse over the drawing surface: the camera drags and the right-click box.
  bool SurfaceMouse(QEvent* event);
  // The wheel zooms toward the pointer; the middle button pans.
  bool SurfaceWheel(QEvent* event);
  void UserMovedCamera();

  PreviewSurface* surface_ = nullptr;
  QWidget* holder_ = nullptr;
  int32_t backColour_ = 0;
  CameraDrag drag_;
  // A middle-button pan: where it began, the camera then and the tree's depth.
  bool panning_ = false;
  QPoint panFrom_;
  PreviewCamera panAnchor_;
  double panDepth_ = 1;
  // The full frame once the wheel has rested.
  QTimer wheelSettle_;
  // The last overlay painted, kept while its reading stays.
  QImage overlay_;
  QString overlayKey_;
  Tree* tree_ = nullptr;
  QTimer* windTimer_ = nullptr;
  bool unloaded_ = false;
  bool pointerSet_ = false;
};

// The user interface the window was opened with (null while it is closed).
UserInterface* PreviewUserInterface();

// The preview window while it is open, else null.
frmPreview* PreviewWindow();
bool PreviewOpen();

// Opens (loads and shows) the preview window for this tree; does nothing when it is open.
void OpenPreviewWindow(Tree& tree, UserInterface& ui);

// The one redraw entry point: fast only for redraws during a drag.
void RefreshPreview(bool fast);

// After a tree file was loaded: closes the preview window and discards the prepared model.
void ResetPreview();

// The controller's Preview buttons: 0 skeleton, 1 trunk and branch mesh, 2 leaves. Builds
// the preview model of that stage and shows it.
void ClickPreviewButton(Tree& tree, UserInterface& ui, int btnIndex);
// The outline that the build of stage `stage` (as above) will frame the camera on, worked out
// away from the window's thread once the stage has run (the window's thread leaves the
// preview alone meanwhile); the next build takes it when it shows what it was worked out
// for, and drops it otherwise.
void NoteShownTreeAhead(const Tree& tree, int stage);

// Live regeneration, with the window open. Shows parts filled away from the window's thread
// for stage `stage` of the tree as it now stands (the branches kept when the parts hold
// none); builds a stage on the window's thread with its branches and leaves together; takes
// the colours and pictures from the tree again; in each case draws the frame (fast: the Fast
// Draw frame) a part at a time between the window's events.
void ShowFilledPreview(const Tree& tree, int stage, const PreviewGeometry& geometry, bool fast);
void ShowLivePreview(Tree& tree, UserInterface& ui, int stage, bool fast);
void RestyleOpenPreview(Tree& tree, UserInterface& ui, int stage, bool fast);
void DrawPreviewInParts(bool fast);
// How long a full frame of what the preview holds is expected to take to draw.
double PreviewFullFrameSeconds();

// The drawing surface of the open window, opening the window first when a tree is given;
// null when there is no window to draw on.
PreviewSurface* PreviewSurfaceForDrawing(Tree* tree, UserInterface* ui);

// What the preview shows now, for framing and for the scale in its corner: the box around
// it (model units), the tree's height and the metres one model unit stands for.
struct ShownTreeScale {
  Box3 Box;
  std::vector<Point3> Outline;  // the corners of the grid cells the tree takes up
  double HeightMetres = 0;
  double MetresPerUnit = 0;
};
const ShownTreeScale& ShownScale();

// The margin Frame Tree leaves on every side, a fraction of the width and of the height.
inline constexpr double FrameMargin = 0.05;

// View > Frame Tree and the F key: frames the tree in the open window (the renderer with
// display lists only). View > Reset View: the start camera, and each new build frames the
// tree again.
void FramePreviewTree();
void ResetPreviewView();

// The text of the box a right click shows.
inline constexpr const char* PreviewControlsTitle = "3D Preview Controls";
inline constexpr const char* PreviewControlsText =
    "Left-Drag: Rotate View\nShift-Left-Drag: Move In/Out\n"
    "Alt-Left-Drag: Zoom In/Out (Focal Length)\nCtrl-Left-Right: Pan Up/Down";

}  // namespace grove
