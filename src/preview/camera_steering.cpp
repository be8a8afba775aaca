#include "preview/camera_steering.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace grove {

namespace {

constexpr double Radians = std::numbers::pi / 180;
// The renderer's near plane, and how far in front of it a framed tree stays.
constexpr double NearPlane = 0.1;
constexpr double NearRoom = 0.05;

Point3 Plus(const Point3& a, const Point3& b) {
  return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
Point3 Minus(const Point3& a, const Point3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Point3 Times(const Point3& a, double k) {
  return {a[0] * k, a[1] * k, a[2] * k};
}

// The turn of the view, model to eye: pitch about x after yaw about y, then the mirror in x.
Point3 TurnToEye(const PreviewCamera& c, const Point3& v) {
  const double cy = std::cos(c.Yaw * Radians), sy = std::sin(c.Yaw * Radians);
  const double cp = std::cos(c.Pitch * Radians), sp = std::sin(c.Pitch * Radians);
  const double x = cy * v[0] + sy * v[2];
  const double z = -sy * v[0] + cy * v[2];
  const double y = v[1];
  return {-x, cp * y - sp * z, sp * y + cp * z};
}

// The reverse: a direction in eye coordinates as a direction in the model.
Point3 TurnToModel(const PreviewCamera& c, const Point3& e) {
  const double cy = std::cos(c.Yaw * Radians), sy = std::sin(c.Yaw * Radians);
  const double cp = std::cos(c.Pitch * Radians), sp = std::sin(c.Pitch * Radians);
  const double x = -e[0];
  const double y = cp * e[1] + sp * e[2];
  const double z = -sp * e[1] + cp * e[2];
  return {cy * x - sy * z, y, sy * x + cy * z};
}

// The focal factor of the vertical field, and of the horizontal one.
double FocalY(const PreviewCamera& c) {
  return 1 / std::tan(50.0 / std::max(c.Zoom, 1e-3f) / 2 * Radians);
}
double Aspect(const Viewport& v) {
  return static_cast<double>(std::max(v.Width, 1)) / std::max(v.Height, 1);
}

void SetLookPoint(PreviewCamera& c, const Point3& look, const Box3& limits) {
  Point3 p = look;
  if (!limits.Empty) {
    for (int k = 0; k < 3; ++k) p[k] = std::clamp(p[k], limits.Min[k], limits.Max[k]);
  }
  c.LookX = static_cast<float>(p[0]);
  c.LookHeight = static_cast<float>(p[1]);
  c.LookZ = static_cast<float>(p[2]);
}

// The smallest distance at which the points (in eye axes about the box's centre) fit between
// -t and t of one screen axis (`axis` 0: x with focal factor f, 1: y), and the offset of the
// look point along that axis that centres them there. Every pair of points must fit:
// f (a - b) / t + za + zb <= 2 d, which the largest of each half gives at once.
double FitDistance(const std::vector<Point3>& r, int axis, double f, double t) {
  double plus = -1e300, minus = -1e300;
  for (const Point3& a : r) {
    plus = std::max(plus, f * a[axis] / t + a[2]);
    minus = std::max(minus, -f * a[axis] / t + a[2]);
  }
  return (plus + minus) / 2;
}
double CentreOffset(const std::vector<Point3>& r, int axis, double f, double t, double d) {
  double low = -1e300, high = 1e300;
  for (const Point3& a : r) {
    low = std::max(low, a[axis] - t * (d - a[2]) / f);
    high = std::min(high, a[axis] + t * (d - a[2]) / f);
  }
  // Anywhere in [low, high] the points fit; the offset where their outermost ones stand
  // equally far from the middle, found by halving (the sum falls as the offset grows).
  const auto sum = [&](double offset) {
    double lowest = 1e300, highest = -1e300;
    for (const Point3& a : r) {
      const double n = f * (a[axis] - offset) / (d - a[2]);
      lowest = std::min(lowest, n);
      highest = std::max(highest, n);
    }
    return lowest + highest;
  };
  if (!(low <= high)) return (low + high) / 2;
  for (int i = 0; i < 40; ++i) {
    const double mid = (low + high) / 2;
    (sum(mid) > 0 ? low : high) = mid;
  }
  return (low + high) / 2;
}

}  // namespace

void Box3::Add(const Point3& p) {
  if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return;
  if (Empty) {
    Min = Max = p;
    Empty = false;
    return;
  }
  for (int k = 0; k < 3; ++k) {
    Min[k] = std::min(Min[k], p[k]);
    Max[k] = std::max(Max[k], p[k]);
  }
}

Point3 Box3::Centre() const {
  return Times(Plus(Min, Max), 0.5);
}

double Box3::Diagonal() const {
  if (Empty) return 0;
  const Point3 d = Minus(Max, Min);
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

Point3 LookPoint(const PreviewCamera& c) {
  return {c.LookX, c.LookHeight, c.LookZ};
}

Point3 EyePoint(const PreviewCamera& c) {
  return Plus(LookPoint(c), TurnToModel(c, {0, 0, c.Distance}));
}

Point3 EyeCoordinates(const PreviewCamera& c, const Point3& model) {
  const Point3 e = TurnToEye(c, Minus(model, LookPoint(c)));
  return {e[0], e[1], e[2] - c.Distance};
}

std::optional<std::array<double, 2>> ProjectToPixel(const PreviewCamera& c, const Viewport& v,
                                                    const Point3& model) {
  const Point3 e = EyeCoordinates(c, model);
  if (!(e[2] < 0)) return std::nullopt;
  const double f = FocalY(c);
  const double nx = f / Aspect(v) * e[0] / -e[2];
  const double ny = f * e[1] / -e[2];
  return std::array<double, 2>{(nx + 1) / 2 * v.Width, (1 - ny) / 2 * v.Height};
}

double UnitsPerPixelAt(const PreviewCamera& c, const Viewport& v, double depth) {
  return 2 * depth / FocalY(c) / std::max(v.Height, 1);
}

double DepthOfBox(const PreviewCamera& c, const Box3& box) {
  if (box.Empty) return c.Distance;
  const double depth = -EyeCoordinates(c, box.Centre())[2];
  return depth > NearPlane ? depth : c.Distance;
}

CameraLimits LimitsFor(const Box3& box) {
  CameraLimits limits;
  limits.Look.Add({-1, 0, -1});
  limits.Look.Add({1, 1, 1});
  if (box.Empty) return limits;
  const double size = std::max(box.Diagonal(), 1e-3);
  limits.DistanceMin = std::min(0.5, size * 0.05);
  limits.DistanceMax = std::max(10.0, size * 20);
  limits.Look.Add(Minus(box.Min, {size, size, size}));
  limits.Look.Add(Plus(box.Max, {size, size, size}));
  return limits;
}

DragScale DragScaleFor(const PreviewCamera& c, const Viewport& v, const Box3& box) {
  DragScale scale;
  if (box.Empty) return scale;
  const CameraLimits limits = LimitsFor(box);
  scale.DistancePerPixel = static_cast<float>(std::max(box.Diagonal(), 1e-3) / 300);
  scale.LookHeightPerPixel = static_cast<float>(UnitsPerPixelAt(c, v, DepthOfBox(c, box)));
  scale.DistanceMin = static_cast<float>(limits.DistanceMin);
  scale.DistanceMax = static_cast<float>(limits.DistanceMax);
  scale.LookHeightMin = static_cast<float>(limits.Look.Min[1]);
  scale.LookHeightMax = static_cast<float>(limits.Look.Max[1]);
  return scale;
}

void ZoomTowardPixel(PreviewCamera& c, const Viewport& v, double x, double y, double factor,
                     const CameraLimits& limits) {
  if (!(factor > 0) || !(c.Distance > 0)) return;
  const double distance = std::clamp(c.Distance * factor, limits.DistanceMin, limits.DistanceMax);
  const double k = distance / c.Distance;
  // The point of the line under the pointer at the look point's depth: everything on that
  // line stays under the pointer when the camera is scaled about it.
  const double f = FocalY(c);
  const double nx = 2 * x / std::max(v.Width, 1) - 1;
  const double ny = 1 - 2 * y / std::max(v.Height, 1);
  const Point3 ray = TurnToModel(c, {nx * Aspect(v) / f, ny / f, -1});
  const Point3 centre = Plus(EyePoint(c), Times(ray, c.Distance));
  const Point3 look = Plus(centre, Times(Minus(LookPoint(c), centre), k));
  c.Distance = static_cast<float>(distance);
  SetLookPoint(c, look, limits.Look);
}

double WheelFactor(double notches) {
  return std::pow(0.85, notches);
}

void PanByPixels(PreviewCamera& c, const PreviewCamera& anchor, const Viewport& v, double dx,
                 double dy, double depth, const CameraLimits& limits) {
  const double s = UnitsPerPixelAt(anchor, v, depth);
  // The model moves right and down on the screen with the pointer: the look point the other
  // way.
  const Point3 move = TurnToModel(anchor, {dx * s, -dy * s, 0});
  SetLookPoint(c, Minus(LookPoint(anchor), move), limits.Look);
}

PreviewCamera FrameBox(const PreviewCamera& camera, const Viewport& v, const Box3& box,
                       double margin) {
  std::vector<Point3> corners;
  if (!box.Empty) {
    for (int i = 0; i < 8; ++i) {
      corners.push_back({(i & 1) ? box.Max[0] : box.Min[0], (i & 2) ? box.Max[1] : box.Min[1],
                         (i & 4) ? box.Max[2] : box.Min[2]});
    }
  }
  return FramePoints(camera, v, corners, box, margin);
}

PreviewCamera FramePoints(const PreviewCamera& camera, const Viewport& v,
                          std::span<const Point3> points, const Box3& box, double margin) {
  if (points.empty() || box.Empty) return camera;
  PreviewCamera c = camera;
  const Point3 centre = box.Centre();
  std::vector<Point3> r;
  r.reserve(points.size());
  for (const Point3& p : points) r.push_back(TurnToEye(c, Minus(p, centre)));
  const double t = std::clamp(1 - 2 * margin, 0.05, 1.0);
  const double fy = FocalY(c);
  const double fx = fy / Aspect(v);
  double nearest = -1e300;
  for (const Point3& a : r) nearest = std::max(nearest, a[2]);
  const CameraLimits limits = LimitsFor(box);
  const double distance = std::clamp(std::max({FitDistance(r, 0, fx, t), FitDistance(r, 1, fy, t),
                                               nearest + NearPlane + NearRoom}),
                                     limits.DistanceMin, limits.DistanceMax);
  const double a = CentreOffset(r, 0, fx, t, distance);
  const double b = CentreOffset(r, 1, fy, t, distance);
  c.Distance = static_cast<float>(distance);
  SetLookPoint(c, Plus(centre, TurnToModel(c, {a, b, 0})), limits.Look);
  return c;
}

}  // namespace grove

namespace grove {

OutlineBuilder::OutlineBuilder(const Box3& grid, int cells)
    : box_(grid), cells_(std::clamp(cells, 1, 64)) {
  const auto n = static_cast<std::size_t>(cells_);
  cells_taken_.assign(n * n * n, 0);
  for (std::size_t k = 0; k < 3; ++k) {
    const double size = box_.Max[k] - box_.Min[k];
    scale_[k] = size > 0 ? cells_ / size : 0;
  }
}

void OutlineBuilder::Add(const Point3& p) {
  exact_.Add(p);
  if (box_.Empty) return;
  // A point outside the grid (or not a number) falls into the nearest cell; the outline's
  // outer corners then stand on the exact box around all points.
  const auto cell = [&](std::size_t k) {
    const double at = (p[k] - box_.Min[k]) * scale_[k];
    return at >= 1 ? std::min(static_cast<std::size_t>(at), static_cast<std::size_t>(cells_ - 1))
                   : std::size_t{0};
  };
  const auto n = static_cast<std::size_t>(cells_);
  cells_taken_[(cell(2) * n + cell(1)) * n + cell(0)] = 1;
}

Outline OutlineBuilder::Finish() const {
  Outline outline;
  outline.Box = exact_;
  if (exact_.Empty) return outline;
  if (box_.Empty) {
    // No grid: the box's corners.
    for (int i = 0; i < 8; ++i) {
      outline.Corners.push_back({(i & 1) ? exact_.Max[0] : exact_.Min[0],
                                 (i & 2) ? exact_.Max[1] : exact_.Min[1],
                                 (i & 4) ? exact_.Max[2] : exact_.Min[2]});
    }
    return outline;
  }
  // The corners of the cells taken, each once.
  const auto n = static_cast<std::size_t>(cells_);
  const std::size_t m = n + 1;
  std::vector<uint8_t> corners(m * m * m, 0);
  for (std::size_t z = 0; z < n; ++z) {
    for (std::size_t y = 0; y < n; ++y) {
      for (std::size_t x = 0; x < n; ++x) {
        if (!cells_taken_[(z * n + y) * n + x]) continue;
        for (std::size_t i = 0; i < 8; ++i) {
          corners[((z + (i >> 2)) * m + y + ((i >> 1) & 1)) * m + x + (i & 1)] = 1;
        }
      }
    }
  }
  const auto coordinate = [&](std::size_t k, std::size_t i) {
    if (i == 0) return exact_.Min[k];
    if (i == n) return exact_.Max[k];
    const double at = box_.Min[k] + (box_.Max[k] - box_.Min[k]) * static_cast<double>(i) / cells_;
    return std::clamp(at, exact_.Min[k], exact_.Max[k]);
  };
  for (std::size_t z = 0; z < m; ++z) {
    for (std::size_t y = 0; y < m; ++y) {
      for (std::size_t x = 0; x < m; ++x) {
        if (corners[(z * m + y) * m + x]) {
          outline.Corners.push_back({coordinate(0, x), coordinate(1, y), coordinate(2, z)});
        }
      }
    }
  }
  return outline;
}

}  // namespace grove
