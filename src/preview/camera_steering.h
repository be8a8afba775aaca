// Steering the preview's camera: where a model point lands on the screen, zooming toward the
// point under the pointer, panning in the view plane, framing a box, and drag speeds that
// follow the size of the tree. Plain functions on the camera; the preview window only feeds
// in its events and its size.
//
// The camera sees the model as the renderer draws it: mirrored in x, pushed Distance away,
// turned by Pitch about x and Yaw about y, the look point moved to the origin, and a
// perspective of vertical field 50 / Zoom degrees.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "preview/preview_camera.h"

namespace grove {

using Point3 = std::array<double, 3>;

// An axis-aligned box in model units; empty until a point is added.
struct Box3 {
  Point3 Min{0, 0, 0};
  Point3 Max{0, 0, 0};
  bool Empty = true;
  void Add(const Point3& p);
  Point3 Centre() const;
  double Diagonal() const;  // 0 when empty
};

// The drawing area in pixels.
struct Viewport {
  int Width = 1;
  int Height = 1;
};

// The look point: on the vertical axis at LookHeight, moved sideways by a pan.
Point3 LookPoint(const PreviewCamera& camera);
// The eye's position in model units.
Point3 EyePoint(const PreviewCamera& camera);
// A model point in eye coordinates: x to the right of the screen, y up, -z straight ahead.
Point3 EyeCoordinates(const PreviewCamera& camera, const Point3& model);
// Where a model point lands, in pixels with y downward; none for a point at or behind the eye.
std::optional<std::array<double, 2>> ProjectToPixel(const PreviewCamera& camera,
                                                    const Viewport& viewport, const Point3& model);
// How many model units one pixel spans at this distance ahead of the eye.
double UnitsPerPixelAt(const PreviewCamera& camera, const Viewport& viewport, double depth);
// How far ahead of the eye the box's centre lies; the camera's Distance when the box is empty
// or behind the eye.
double DepthOfBox(const PreviewCamera& camera, const Box3& box);

// Where the look point and the distance may go for a tree in `box`: wide enough to frame it
// from far off and to come close to a twig, never so far that the tree is lost.
struct CameraLimits {
  double DistanceMin = 0.5;
  double DistanceMax = 10;
  Box3 Look;  // the look point stays in this box
};
CameraLimits LimitsFor(const Box3& box);

// The drags' speeds and stops for a tree in `box`: Shift-drag moves in or out by a fifth of
// the tree's size per 60 pixels, and Ctrl-drag raises the view at the speed of the pointer at
// the tree's depth.
DragScale DragScaleFor(const PreviewCamera& camera, const Viewport& viewport, const Box3& box);

// Moves the camera toward (factor < 1) or away from (factor > 1) the point under the pixel
// (x, y): its distance is multiplied by `factor` (within the limits) and the look point moves
// along, so that every point on the line under the pointer stays under the pointer.
void ZoomTowardPixel(PreviewCamera& camera, const Viewport& viewport, double x, double y,
                     double factor, const CameraLimits& limits);
// The distance factor of `notches` wheel steps (positive: toward the tree).
double WheelFactor(double notches);

// A middle-button drag: the view plane moves with the pointer, so that a point at `depth`
// ahead of the eye follows it; computed from the camera when the drag began.
void PanByPixels(PreviewCamera& camera, const PreviewCamera& anchor, const Viewport& viewport,
                 double dx, double dy, double depth, const CameraLimits& limits);

// The camera turned as `camera` is, with the look point and distance that show the whole box
// as large as it fits, `margin` (a fraction of the width and of the height) left free on
// every side. An empty box leaves the camera as it is.
PreviewCamera FrameBox(const PreviewCamera& camera, const Viewport& viewport, const Box3& box,
                       double margin);
// The same for the points of a tree's outline (in `box`): they fill the view as tightly as
// the box's corners would only when the tree fills its box.
PreviewCamera FramePoints(const PreviewCamera& camera, const Viewport& viewport,
                          std::span<const Point3> points, const Box3& box, double margin);

// The outline of a cloud of points: the corners of the cells of a grid of `cells` a side
// that hold at least one point, the outermost ones moved onto the exact box around the
// points. Every point lies inside the cells so stretched, so whatever fits the outline fits
// the points; the outline is at most about a cell larger.
struct Outline {
  Box3 Box;  // the exact box around the points
  std::vector<Point3> Corners;
};
class OutlineBuilder {
 public:
  // The grid's box: where the points are expected (points outside it count too).
  OutlineBuilder(const Box3& grid, int cells);
  void Add(const Point3& p);
  Outline Finish() const;

 private:
  Box3 box_;  // the grid
  Box3 exact_;
  int cells_;
  std::array<double, 3> scale_{};     // cells per model unit along each axis
  std::vector<uint8_t> cells_taken_;  // cells^3, x fastest
};

}  // namespace grove
