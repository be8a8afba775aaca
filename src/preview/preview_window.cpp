/*
 * Keeps the preview's process-wide state (renderer choice, host hooks, the open window, the shown
 * tree's scale and an outline worked out ahead) in function-local statics, builds the window with
 * its option and wind strips, and turns mouse, wheel and F-key events on the drawing surface into
 * camera moves. A build (ClickPreviewButton, ShowLivePreview, ShowFilledPreview) fills the preview
 * model, lifts the Fast Draw slider, then NoteShownTree records what is shown and frames the
 * camera while AutoFrame holds, and a frame is drawn whole or a part at a time. While the wind is
 * on, each frame swap starts a 15 ms timer whose timeout draws the next frame, until the wind is
 * switched off or the window unloads.
 */
#include "preview/preview_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <utility>

#include "generation/world_scale.h"
#include "preview/prelit_renderer.h"
#include "preview/preview_overlay.h"
#include "preview/preview_surface.h"
#include "preview/shown_tree_box.h"

namespace grove {

namespace {

// The renderer choice starts as the display-list renderer and holds for every window until
// SetUseOpenGL changes it.
bool& UseOpenGLFlag() {
  static bool useOpenGL = true;
  return useOpenGL;
}

// A default host has empty hooks; every call site tests a hook before calling it, so the window
// can open and run without a host.
PreviewHost& Host() {
  static PreviewHost host;
  return host;
}

// A QPointer becomes null when the window object is destroyed, so PreviewOpen turns false even
// when the window goes without Unload clearing it.
QPointer<frmPreview>& OpenWindow() {
  static QPointer<frmPreview> window;
  return window;
}

// The user interface of the open window.
UserInterface*& WindowUi() {
  // Set by OpenPreviewWindow and cleared by Unload of the registered window.
  static UserInterface* ui = nullptr;
  return ui;
}

// Written by NoteShownTree; read for Frame Tree, the zoom and pan limits and the ruler overlay.
ShownTreeScale& Shown() {
  static ShownTreeScale shown;
  return shown;
}

// Window and control geometry is given in twips, converted as the host's other windows are.
int Px(int twips) {
  // With the default 1/15 pixels per twip, Px(240) is lround(16) = 16 pixels and Px(5205) is
  // lround(347) = 347.
  return static_cast<int>(std::lround(twips * Host().PixelsPerTwip));
}

// A full frame expected to take longer than this is drawn a part at a time after a build.
constexpr double DearFrameSeconds = 0.1;

// Red takes the low byte: PackRgb(196, 225, 255) = 196 + 57600 + 16711680 = 16769476, and ToQColor
// unpacks the bytes in the same order. Components above 255 would spill into the next byte.
constexpr int32_t PackRgb(int red, int green, int blue) {
  return red + 256 * green + 65536 * blue;
}

QColor ToQColor(int32_t packed) {
  return QColor(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF);
}

// Shift with Ctrl gives ModShift + ModCtrl; any other modifier is not counted.
int16_t ModifierCode(Qt::KeyboardModifiers modifiers) {
  int16_t code = 0;
  if (modifiers & Qt::ShiftModifier) code += ModShift;
  if (modifiers & Qt::ControlModifier) code += ModCtrl;
  if (modifiers & Qt::AltModifier) code += ModAlt;
  return code;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* caption, bool ticked) {
  auto* box = new QCheckBox(caption, parent);
  box->setLayoutDirection(Qt::RightToLeft);  // the box right of its caption
  box->setChecked(ticked);
  return box;
}

}  // namespace

bool UseOpenGL() {
  return UseOpenGLFlag();
}
// A change of renderer also puts the camera back at that renderer's start values and lets the next
// build frame the tree again.
void SetUseOpenGL(bool useOpenGL) {
  UseOpenGLFlag() = useOpenGL;
  Camera() = StartCamera(useOpenGL);
  AutoFrame() = true;
}

const ShownTreeScale& ShownScale() {
  return Shown();
}

// The constructor reads PixelsPerTwip, FontScale and LoadWind, so the host has to be set before
// the window opens.
void SetPreviewHost(PreviewHost host) {
  Host() = std::move(host);
}

QString PreviewBoxTitle() {
  return Host().BoxTitle;
}

// WA_DeleteOnClose makes a close delete the window; closeEvent has then run Unload(true), so the
// destructor's Unload(false) returns at once.
frmPreview::frmPreview(Tree& tree) : QWidget(nullptr, PreviewWindowFlags) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName("frmPreview");
  setWindowTitle("3D Preview");
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(32, 0, 64));
  setPalette(palette);
  setMinimumSize(Px(2500), Px(2000));
  resize(Px(5205), Px(3135));

  // A native drawing window of its own: the rest of the program paints without OpenGL.
  surface_ = new PreviewSurface;
  // The surface calls back for the options and the overlay at each frame, so both follow the
  // controls as they stand at drawing time.
  surface_->SetOptionSource([this] { return Options(); });
  surface_->SetOverlaySource([this](QSize size) { return ScaleOverlay(size); });
  // Each wheel notch restarts this single-shot timer; 150 ms after the last notch one full frame
  // replaces the fast frames of the zoom.
  wheelSettle_.setSingleShot(true);
  wheelSettle_.setInterval(150);
  connect(&wheelSettle_, &QTimer::timeout, this, [] { RefreshPreview(false); });
  // The filter sends the surface's mouse, wheel and key events to eventFilter, where they become
  // camera moves.
  surface_->installEventFilter(this);
  holder_ = QWidget::createWindowContainer(surface_, this);
  holder_->setObjectName("previewSurface");
  holder_->setFocusPolicy(Qt::NoFocus);

  frmSettings = new QWidget(this);
  frmSettings->setObjectName("frmSettings");
  frmSettings->setAutoFillBackground(true);
  // The strips take the application's colours for these roles instead of the window's dark purple.
  QPalette strip = QApplication::palette();  // not the window's dark background
  for (QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Button,
                                   QPalette::ButtonText, QPalette::Base, QPalette::Text}) {
    strip.setColor(role, QApplication::palette().color(role));
  }
  frmSettings->setPalette(strip);
  frmSettings->setGeometry(0, 0, Px(5175), Px(240));
  QFont small("Small Fonts");
  small.setPointSizeF(6.75 * Host().FontScale);
  frmSettings->setFont(small);

  btnBackColour = new QPushButton(frmSettings);
  // The negative origin puts the button's edge just outside the strip's top-left corner.
  btnBackColour->setGeometry(Px(-20), Px(-20), Px(255), Px(280));
  // SetBackColour styles btnBackColour, so it can only run once the button exists.
  SetBackColour(PackRgb(196, 225, 255));
  connect(btnBackColour, &QPushButton::clicked, this, [this] { btnBackColour_Click(); });

  tckSilhouette = MakeCheckBox(frmSettings, "Silhouette", false);
  tckSilhouette->setGeometry(Px(360), 0, Px(975), Px(240));
  Label1 = new QLabel("Fast Draw:", frmSettings);
  Label1->setGeometry(Px(1560), Px(30), Px(735), Px(255));
  sldFastDraw = new QSlider(Qt::Horizontal, frmSettings);
  sldFastDraw->setGeometry(Px(2280), 0, Px(1335), Px(225));
  // A range of 1 to 5 for now; the end of the constructor stretches the maximum to the tree's
  // iteration count.
  sldFastDraw->setRange(1, 5);
  sldFastDraw->setValue(4);
  sldFastDraw->setSingleStep(1);
  sldFastDraw->setPageStep(1);
  sldFastDraw->setTickInterval(1);
  sldFastDraw->setTickPosition(QSlider::TicksBelow);
  tckGrid = MakeCheckBox(frmSettings, "Grid", true);
  tckGrid->setGeometry(Px(3840), 0, Px(615), Px(240));
  tckAxes = MakeCheckBox(frmSettings, "Axes", true);
  tckAxes->setGeometry(Px(4560), 0, Px(615), Px(240));
  for (QCheckBox* box : {tckSilhouette, tckGrid, tckAxes}) {
    // A tick draws a full frame, which reads the boxes again through Options.
    connect(box, &QCheckBox::clicked, this, [] { RefreshPreview(false); });
  }
  // The strip's controls by name, as the program's help finds them.
  btnBackColour->setObjectName("btnBackColour");
  tckSilhouette->setObjectName("tckSilhouette");
  Label1->setObjectName("Label1");
  sldFastDraw->setObjectName("sldFastDraw");
  tckGrid->setObjectName("tckGrid");
  tckAxes->setObjectName("tckAxes");

  // The wind strip: off by default, as the host kept it otherwise.
  frmWind = new QWidget(this);
  frmWind->setObjectName("frmWind");
  frmWind->setAutoFillBackground(true);
  frmWind->setPalette(strip);
  frmWind->setFont(small);
  frmWind->setGeometry(0, Px(240), Px(5175), Px(240));
  tckWind = MakeCheckBox(frmWind, "Wind", false);
  tckWind->setGeometry(Px(360), 0, Px(735), Px(240));
  lblWindStrength = new QLabel("Strength:", frmWind);
  lblWindStrength->setGeometry(Px(1260), Px(30), Px(735), Px(255));
  sldWindStrength = new QSlider(Qt::Horizontal, frmWind);
  sldWindStrength->setGeometry(Px(1980), 0, Px(1215), Px(225));
  sldWindStrength->setRange(0, WindStrengthMax);
  sldWindStrength->setPageStep(10);
  lblWindDirection = new QLabel("Direction:", frmWind);
  lblWindDirection->setGeometry(Px(3300), Px(30), Px(735), Px(255));
  sldWindDirection = new QSlider(Qt::Horizontal, frmWind);
  sldWindDirection->setGeometry(Px(4020), 0, Px(1155), Px(225));
  sldWindDirection->setRange(0, 359);
  sldWindDirection->setPageStep(45);
  tckWind->setObjectName("tckWind");
  lblWindStrength->setObjectName("lblWindStrength");
  sldWindStrength->setObjectName("sldWindStrength");
  lblWindDirection->setObjectName("lblWindDirection");
  sldWindDirection->setObjectName("sldWindDirection");
  // Without LoadWind the defaults of PreviewWindSettings stand: wind off, strength 50, direction
  // 0.
  PreviewWindSettings wind;
  if (Host().LoadWind) wind = Host().LoadWind();
  tckWind->setChecked(wind.On);
  sldWindStrength->setValue(wind.Strength);
  sldWindDirection->setValue(wind.Direction);
  tree_ = &tree;
  // Parented to the window, so it goes when the window goes; Unload stops it first.
  windTimer_ = new QTimer(this);
  windTimer_->setSingleShot(true);
  windTimer_->setInterval(15);  // at most some 60 frames a second
  connect(windTimer_, &QTimer::timeout, this, [this] {
    // A tick is dropped while the wind is off, during a left drag or while a part-by-part draw is
    // under way; it does not restart the timer, as only NextWindFrame does that.
    if (!tckWind->isChecked() || drag_.Dragging || surface_->DrawingInParts()) return;
    surface_->DrawInParts(false);
  });
  // The wind loop: a frame reaches the screen, NextWindFrame starts the 15 ms timer, its timeout
  // draws the next frame.
  connect(surface_, &PreviewSurface::frameSwapped, this, [this] { NextWindFrame(); });
  // Connected after the controls took their loaded values, so loading neither calls WindChanged
  // nor saves the settings back.
  connect(tckWind, &QCheckBox::clicked, this, [this] { WindChanged(); });
  for (QSlider* slider : {sldWindStrength, sldWindDirection})
    connect(slider, &QSlider::valueChanged, this, [this] { WindChanged(); });
  ShowPreviewWind(tree, wind.On);
  // The wind strip is disabled under the pre-lit renderer, but it still shows the loaded settings.
  frmWind->setEnabled(UseOpenGL());  // the vertex program is the OpenGL renderer's

  // Load: the anchor starts at the current camera, the slider reaches the last iteration.
  drag_.Anchor = Camera();
  // At least 1, so a tree of no iterations leaves a 1..1 range rather than an empty one.
  sldFastDraw->setMaximum(std::max(1, tree.IterationCount));
  setWindowTitle(UseOpenGL() ? "OpenGL Preview" : "DirectX Preview");
}

frmPreview::~frmPreview() {
  // Destroyed without closing (the program ends through File > Exit): nothing is written.
  Unload(false);
}

// Built afresh from the controls on each call, so a frame always draws with the current strip
// settings.
FrameOptions frmPreview::Options() const {
  FrameOptions options;
  options.Silhouette = tckSilhouette->isChecked();
  options.BackColour = backColour_;
  options.FastDraw = sldFastDraw->value();
  options.Grid = tckGrid->isChecked();
  options.Axes = tckAxes->isChecked();
  options.Wind = WindSettings();
  return options;
}

PreviewWindSettings frmPreview::WindSettings() const {
  return {tckWind->isChecked(), sldWindStrength->value(), sldWindDirection->value()};
}

// The setting is saved first and the wind data changed next, then the timer stops when the wind is
// off; a full frame follows, and while the wind is on its swap starts the loop again.
void frmPreview::WindChanged() {
  const PreviewWindSettings wind = WindSettings();
  if (Host().SaveWind) Host().SaveWind(wind);
  ShowPreviewWind(*tree_, wind.On);
  if (!wind.On) windTimer_->stop();
  // Moving or still, the next frame shows the change (and, moving, asks for the next).
  RefreshPreview(false);
}

// unloaded_ keeps a frame swapped after Unload from restarting the timer that Unload stopped.
void frmPreview::NextWindFrame() {
  if (tckWind->isChecked() && UseOpenGL() && !unloaded_) windTimer_->start();
}

void frmPreview::SetBackColour(int32_t colour) {
  backColour_ = colour;
  btnBackColour->setStyleSheet(
      QString("background-color: %1; border: 1px solid gray;").arg(ToQColor(colour).name()));
}

// A cancelled dialog gives an invalid colour, which keeps the old one; a full frame is drawn
// either way.
void frmPreview::btnBackColour_Click() {
  const QColor chosen = QColorDialog::getColor(ToQColor(backColour_), this);
  if (chosen.isValid()) SetBackColour(PackRgb(chosen.red(), chosen.green(), chosen.blue()));
  RefreshPreview(false);
}

// The strips span the width and the holder takes the rest: at 1/15 pixels per twip each strip is
// 16 pixels high, so a 300-pixel window gives the holder 268 pixels; max(1, ...) keeps its height
// positive in a tiny window.
void frmPreview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  frmSettings->resize(width(), frmSettings->height());
  // Under the pre-lit renderer each resize marks its device as lost.
  if (!UseOpenGL()) MarkDirectXDeviceLost();
  frmWind->resize(width(), frmWind->height());
  const int top = frmSettings->height() + frmWind->height();
  holder_->setGeometry(0, top, width(), std::max(1, height() - top));
  // Until the user moves the camera the tree stays framed, whatever the window's shape.
  if (AutoFrame() && !Shown().Box.Empty) FrameTree();
}

Viewport frmPreview::MouseViewport() const {
  // The surface follows the holder; before it is shown the holder's size is the one to come.
  const QSize size = surface_->width() > 1 ? surface_->size() : holder_->size();
  return Viewport{std::max(1, size.width()), std::max(1, size.height())};
}

void frmPreview::FrameTree() {
  if (!UseOpenGL() || Shown().Box.Empty) return;
  // CameraReplaced then makes the next drag or pan start from the framed camera instead of the old
  // one.
  Camera() = FramePoints(Camera(), MouseViewport(), Shown().Outline, Shown().Box, FrameMargin);
  CameraReplaced();
}

void frmPreview::CameraReplaced() {
  drag_.Anchor = Camera();
  panAnchor_ = Camera();
}

void frmPreview::UserMovedCamera() {
  AutoFrame() = false;
}

// A null image is returned under the pre-lit renderer, with no shown tree, or with no height above
// zero.
QImage frmPreview::ScaleOverlay(QSize framePixels) {
  const ShownTreeScale& shown = Shown();
  if (!UseOpenGL() || shown.Box.Empty || !(shown.HeightMetres > 0)) return {};
  const Viewport frame{std::max(1, framePixels.width()), std::max(1, framePixels.height())};
  const PreviewCamera& camera = Camera();
  // The ruler lies on the ground below the middle of the tree.
  const Point3 centre = shown.Box.Centre();
  // The ruler's depth is that of the ground point under the box centre; behind the eye, within 0.1
  // of it or not a number, the box's depth is used instead.
  double depth = -EyeCoordinates(camera, {centre[0], 0, centre[2]})[2];
  if (!(depth > 0.1)) depth = DepthOfBox(camera, shown.Box);
  // At least 0.5, so a small device ratio or font scale still leaves a readable ruler.
  const double scale = std::max(0.5, devicePixelRatio() * Host().FontScale);
  const RulerReading reading =
      ReadRuler(shown.HeightMetres, UnitsPerPixelAt(camera, frame, depth) * shown.MetresPerUnit,
                std::min(frame.Width * 0.25, 160 * scale));
  // The overlay is repainted only when the height text, the rounded step width, the step text or
  // the scale changes; otherwise the cached image is returned.
  const QString key = QString("%1|%2|%3|%4")
                          .arg(QString::fromStdString(reading.Height))
                          .arg(std::lround(reading.StepPixels))
                          .arg(QString::fromStdString(reading.StepText))
                          .arg(scale);
  if (key != overlayKey_) {
    overlay_ = PaintRulerOverlay(reading, scale);
    overlayKey_ = key;
  }
  return overlay_;
}

void frmPreview::closeEvent(QCloseEvent* event) {
  Unload(true);
  event->accept();
}

// Runs once: closeEvent calls it and the destructor calls it again, and unloaded_ turns the second
// call into a return.
void frmPreview::Unload(bool savePlacement) {
  if (unloaded_) return;
  unloaded_ = true;
  // A minimised window's placement is not saved.
  if (savePlacement && !isMinimized() && Host().SavePlacement) Host().SavePlacement(this);
  // Only the registered window clears the globals, so an older window unloading late cannot wipe
  // the record of a newer one.
  if (OpenWindow() == this) {
    OpenWindow() = nullptr;
    WindowUi() = nullptr;
  }
  if (pointerSet_) {
    QApplication::restoreOverrideCursor();
    pointerSet_ = false;
  }
  windTimer_->stop();
  ReleaseOpenGL();
}

bool frmPreview::eventFilter(QObject* watched, QEvent* event) {
  // Returning true consumes the event, so the surface never sees the events the camera used.
  if (watched == surface_ && (SurfaceMouse(event) || SurfaceWheel(event))) return true;
  return QWidget::eventFilter(watched, event);
}

bool frmPreview::SurfaceWheel(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // F frames the tree while the drawing surface has the keyboard.
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F || key->modifiers() != Qt::NoModifier) return false;
    FramePreviewTree();
    return true;
  }
  if (event->type() != QEvent::Wheel || !UseOpenGL()) return false;
  auto* wheel = static_cast<QWheelEvent*>(event);
  // 120 angle units make a notch; a high-resolution wheel's 60 is half a notch. A purely
  // horizontal scroll gives 0 and is consumed without a move.
  const double notches = wheel->angleDelta().y() / 120.0;
  if (notches == 0) return true;
  const QPointF p = wheel->position();
  ZoomTowardPixel(Camera(), MouseViewport(), p.x(), p.y(), WheelFactor(notches),
                  LimitsFor(Shown().Box));
  // The drag anchor follows the zoomed camera, so a later left drag starts from it.
  drag_.Anchor = Camera();
  UserMovedCamera();
  // A fast frame now; wheelSettle_ brings the full frame once the wheel rests.
  RefreshPreview(true);
  wheelSettle_.start();
  return true;
}

bool frmPreview::SurfaceMouse(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint p = mouse->position().toPoint();
      if (mouse->button() == Qt::LeftButton) {
        // Left starts a camera drag and middle a pan (display-list renderer only); any other press
        // is consumed with no cursor change, and a right click acts at its release.
        DragMouseDown(drag_, Camera(), p.x(), p.y());
      } else if (mouse->button() == Qt::MiddleButton && UseOpenGL()) {
        panning_ = true;
        panFrom_ = p;
        panAnchor_ = Camera();
        // The depth is fixed at the press, so the pan moves the view at one rate for its whole
        // length.
        panDepth_ = DepthOfBox(panAnchor_, Shown().Box);
      } else {
        return true;
      }
      if (!pointerSet_) {
        QApplication::setOverrideCursor(Qt::SizeAllCursor);
        pointerSet_ = true;
      }
      return true;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint p = mouse->position().toPoint();
      // The pan is measured from the press point against the camera at the press, not step by
      // step, so small moves do not pile up rounding.
      if (panning_ && (mouse->buttons() & Qt::MiddleButton)) {
        PanByPixels(Camera(), panAnchor_, MouseViewport(), p.x() - panFrom_.x(),
                    p.y() - panFrom_.y(), panDepth_, LimitsFor(Shown().Box));
        UserMovedCamera();
        RefreshPreview(true);
        return true;
      }
      // The drags that move and raise the view go as far as suits the tree.
      const DragScale scale =
          UseOpenGL() ? DragScaleFor(drag_.Anchor, MouseViewport(), Shown().Box) : DragScale{};
      const DragResult result =
          DragMouseMove(drag_, Camera(), p.x(), p.y(), mouse->buttons() & Qt::LeftButton,
                        ModifierCode(mouse->modifiers()), scale);
      if (result == DragResult::Moved) {
        UserMovedCamera();
        RefreshPreview(true);
      }
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // The modal box and processEvents run the event loop, where the window may be closed and
      // deleted; the QPointer then turns null and the handler returns without touching members.
      QPointer<frmPreview> self(this);
      drag_.Dragging = false;
      if (mouse->button() == Qt::MiddleButton) panning_ = false;
      if (mouse->button() == Qt::RightButton) {
        QMessageBox box(QMessageBox::Information, PreviewControlsTitle, PreviewControlsText,
                        QMessageBox::Ok, this);
        box.exec();
        if (!self) return true;
      }
      DragMouseUp(drag_, Camera());
      QCoreApplication::processEvents();
      if (!self) return true;
      if (pointerSet_) {
        QApplication::restoreOverrideCursor();
        pointerSet_ = false;
      }
      RefreshPreview(false);  // the full frame after the fast frames of the drag
      return true;
    }
    default:
      return false;
  }
}

// Null once the window has been destroyed, through the QPointer.
frmPreview* PreviewWindow() {
  return OpenWindow().data();
}

UserInterface* PreviewUserInterface() {
  return WindowUi();
}

bool PreviewOpen() {
  return !OpenWindow().isNull();
}

// A second call while a window is open does nothing; the new window is registered before the host
// restores its placement and shows it.
void OpenPreviewWindow(Tree& tree, UserInterface& ui) {
  if (PreviewOpen()) return;
  WindowUi() = &ui;
  auto* window = new frmPreview(tree);
  OpenWindow() = window;
  if (Host().RestorePlacement) Host().RestorePlacement(window);
  if (Host().Show) {
    Host().Show(window);
  } else {
    window->show();
  }
}

PreviewSurface* PreviewSurfaceForDrawing(Tree* tree, UserInterface* ui) {
  // A window is opened only when both the tree and the user interface are given.
  if (!PreviewOpen() && tree && ui) OpenPreviewWindow(*tree, *ui);
  frmPreview* window = PreviewWindow();
  return window ? window->Surface() : nullptr;
}

void RefreshPreview(bool fast) {
  if (UseOpenGL()) {
    DrawOpenGLPreview(fast);
  } else {
    DrawDirectXPreview(fast);
  }
}

// A window hosted in an MDI sub-window closes that frame, so the frame goes with it.
void ResetPreview() {
  if (frmPreview* window = PreviewWindow()) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
      sub->close();
    } else {
      window->close();
    }
  }
  // The next build sizes the ranges for its tree.
  ResetDirectXPreview(std::max(0, static_cast<int>(PrelitPreviewModel().Ranges.size()) - 2));
}

namespace {

// After a skeleton build: the fast-draw slider reaches the last iteration and stands below it.
void StepFastDrawBelowTheTop(const Tree& tree) {
  frmPreview* window = PreviewWindow();
  if (!window) return;
  QSlider* slider = window->sldFastDraw;
  slider->setMaximum(std::max(1, tree.IterationCount));
  // With 6 iterations and the slider at 6, it drops to 5; at 3 it stays at 3.
  if (slider->value() == slider->maximum()) slider->setValue(slider->maximum() - 1);
}

}  // namespace

namespace {

// An outline worked out ahead of the build that shows it (NoteShownTreeAhead).
struct OutlineAhead {
  // Ready marks a usable result for tree Of, shown with Skin and Leaves as they were when it was
  // worked out.
  bool Ready = false;
  const Tree* Of = nullptr;
  bool Skin = false;
  bool Leaves = false;
  Outline Result;
};

OutlineAhead& Ahead() {
  static OutlineAhead ahead;
  return ahead;
}

// After a build: what the window shows now, and the camera framed on it until the user
// moves the camera.
// `filled`: parts filled away from the window's thread, with the outline when it was worked
// out there.
void NoteShownTree(const Tree& tree, const PreviewGeometry* filled = nullptr) {
  // Whether the skin is shown comes from the branch kind under the display-list renderer and from
  // whether the pre-lit mesh was built otherwise.
  const bool skin =
      UseOpenGL() ? PreviewBranchKind() == PreviewPartKind::Mesh : PrelitPreviewModel().MeshBuilt;
  const bool leaves = UseOpenGL() ? OpenGLPreview().LeavesShown : tree.LeafCount() > 0;
  OutlineAhead& ahead = Ahead();
  // The outline worked out ahead counts only for the same tree object with the same skin and
  // leaves; Ready is cleared either way, so it is taken at most once.
  const bool takenAhead =
      ahead.Ready && ahead.Of == &tree && ahead.Skin == skin && ahead.Leaves == leaves;
  ahead.Ready = false;
  const bool takenFilled = filled && filled->HasOutline && filled->OutlineSkin == skin &&
                           filled->OutlineLeaves == leaves;
  ShownTreeScale& shown = Shown();
  // Preference goes to the outline worked out ahead, then to the one filled with the parts, and
  // only then to one worked out here.
  Outline outline = takenAhead    ? std::move(ahead.Result)
                    : takenFilled ? filled->ShownOutline
                                  : ShownTreeOutline(tree, skin, leaves);
  shown.Box = outline.Box;
  shown.Outline = std::move(outline.Corners);
  shown.HeightMetres = tree.TreeHeight;
  const double unitsPerMetre = SkeletonUnitsPerMetre(tree);
  // A scale of zero or less gives zero metres per unit instead of a division by zero.
  shown.MetresPerUnit = unitsPerMetre > 0 ? 1 / unitsPerMetre : 0;
  // Framed only until the user moves the camera.
  if (frmPreview* window = PreviewWindow(); window && AutoFrame()) window->FrameTree();
}

}  // namespace

void FramePreviewTree() {
  frmPreview* window = PreviewWindow();
  // Nothing happens without a window, under the pre-lit renderer, or while nothing is shown.
  if (!window || !UseOpenGL() || Shown().Box.Empty) return;
  window->FrameTree();
  RefreshPreview(false);
}

void ResetPreviewView() {
  // The camera is set even with no window open; with one open, drags start from it and a full
  // frame shows it.
  Camera() = StartCamera(UseOpenGL());
  AutoFrame() = true;
  if (frmPreview* window = PreviewWindow()) {
    window->CameraReplaced();
    RefreshPreview(false);
  }
}

double PreviewFullFrameSeconds() {
  frmPreview* window = PreviewWindow();
  // Zero with no window, which under ClickPreviewButton's test means a whole frame.
  return window ? window->Surface()->FullFrameSeconds() : 0;
}

void DrawPreviewInParts(bool fast) {
  if (frmPreview* window = PreviewWindow()) window->Surface()->DrawInParts(fast);
}

void ShowFilledPreview(const Tree& tree, int stage, const PreviewGeometry& geometry, bool fast) {
  if (!PreviewOpen()) return;
  ShowPreviewGeometry(tree, geometry);
  // Stage 0 is the skeleton, so only then does the slider move up to the new last iteration.
  if (stage == 0) StepFastDrawBelowTheTop(tree);
  NoteShownTree(tree, &geometry);
  DrawPreviewInParts(fast);
}

void ShowLivePreview(Tree& tree, UserInterface& ui, int stage, bool fast) {
  // Stages outside 0..2 and a closed window are ignored.
  if (!PreviewOpen() || stage < 0 || stage > 2) return;
  if (UseOpenGL()) {
    // The leaves come with the branches they sit on, drawn as the preview draws them.
    if (stage == 0 || (stage == 2 && PreviewBranchKind() == PreviewPartKind::Lines)) {
      BuildSkeletonPreview(tree, ui);
    } else {
      BuildMeshPreview(tree, ui);
    }
    if (stage == 2) BuildLeafPreview(tree, ui);
  } else {
    // Safe to dereference here, as the PreviewOpen test above has returned for a closed window.
    const bool silhouette = PreviewWindow()->tckSilhouette->isChecked();
    PrelitModel& model = PrelitPreviewModel();
    if (stage == 0) BuildDirectXSkeleton(tree, ui, silhouette, model);
    // Stages 1 and 2 both rebuild the mesh under the pre-lit renderer.
    if (stage >= 1) InitGeometry(tree, ui, silhouette, model);
    if (stage == 2) {
      InitLeafGeometry(tree, ui, silhouette, model);
      InitLRLeafGeometry(tree, ui, model);
    }
  }
  if (stage == 0) StepFastDrawBelowTheTop(tree);
  NoteShownTree(tree);
  DrawPreviewInParts(fast);
}

void RestyleOpenPreview(Tree& tree, UserInterface& ui, int stage, bool fast) {
  if (!PreviewOpen()) return;
  if (!UseOpenGL()) {
    // The second renderer colours its vertices as it builds them.
    ShowLivePreview(tree, ui, stage, fast);
    return;
  }
  RestylePreview(tree);
  DrawPreviewInParts(fast);
}

void NoteShownTreeAhead(const Tree& tree, int stage) {
  OutlineAhead& ahead = Ahead();
  // Cleared first, so an early return leaves no stale result; Ready is set again only after Result
  // is filled.
  ahead.Ready = false;
  if (stage < 0 || stage > 2 || !UseOpenGL()) return;
  // The leaves are shown over the branches as they are drawn now.
  ahead.Skin = stage == 1 || (stage == 2 && PreviewBranchKind() == PreviewPartKind::Mesh);
  ahead.Leaves = stage == 2;
  ahead.Of = &tree;
  ahead.Result = ShownTreeOutline(tree, ahead.Skin, ahead.Leaves);
  ahead.Ready = true;
}

void ClickPreviewButton(Tree& tree, UserInterface& ui, int btnIndex) {
  if (btnIndex < 0 || btnIndex > 2) return;
  if (UseOpenGL()) {
    if (btnIndex == 0) BuildSkeletonPreview(tree, ui);
    if (btnIndex == 1) BuildMeshPreview(tree, ui);
    if (btnIndex == 2) BuildLeafPreview(tree, ui);
  } else {
    const bool silhouette = PreviewOpen() && PreviewWindow()->tckSilhouette->isChecked();
    PrelitModel& model = PrelitPreviewModel();
    if (btnIndex == 0) BuildDirectXSkeleton(tree, ui, silhouette, model);
    // The pre-lit leaves need the mesh, so the leaf button builds it first when it is missing.
    if (btnIndex == 1 || (btnIndex == 2 && !model.MeshBuilt)) {
      InitGeometry(tree, ui, silhouette, model);
    }
    if (btnIndex == 2) {
      InitLeafGeometry(tree, ui, silhouette, model);
      InitLRLeafGeometry(tree, ui, model);
    }
  }
  // The first renderer opens the window while it builds; the second one opens it here.
  const bool opening = !PreviewOpen();
  if (opening) OpenPreviewWindow(tree, ui);
  if (btnIndex == 0) StepFastDrawBelowTheTop(tree);
  NoteShownTree(tree);
  // A window that has just opened draws the new model when it first paints. An open one
  // draws it at once, or a part at a time when its frames have become dear, so that the
  // window keeps answering (each part costs a little more in all).
  if (opening) return;
  // Above 0.1 seconds the frame is drawn a part at a time so the window keeps answering its
  // events.
  if (PreviewFullFrameSeconds() > DearFrameSeconds) {
    DrawPreviewInParts(false);
  } else {
    RefreshPreview(false);
  }
}

}  // namespace grove
