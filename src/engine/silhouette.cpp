#include "engine/silhouette.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/picture_files.h"

namespace grove {

double SilhouetteAzimuth(int k) {
  return 11.25 + 45.0 * k;
}

double SwitchElevation(double treeMetres, double coverage) {
  constexpr double EyeHeight = 1.7, HalfFieldOfView = 30 * 3.14159265358979 / 180;
  const double distance = treeMetres / (coverage * 2 * std::tan(HalfFieldOfView));
  return std::atan2(treeMetres / 2 - EyeHeight, distance) * 180 / 3.14159265358979;
}

std::array<float, 3> SilhouetteDirection(int k, double elevation) {
  const double a = SilhouetteAzimuth(k) * 3.14159265358979 / 180;
  const double e = elevation * 3.14159265358979 / 180;
  return {static_cast<float>(std::sin(a) * std::cos(e)), static_cast<float>(std::sin(e)),
          static_cast<float>(std::cos(a) * std::cos(e))};
}

DrawView ViewToward(const std::array<float, 3>& centre, const std::array<float, 3>& towards,
                    float half) {
  DrawView v;
  v.Centre = centre;
  v.Towards = towards;
  const float d = towards[1];
  std::array<float, 3> up{-d * towards[0], 1 - d * d, -d * towards[2]};
  const float l = std::sqrt(up[0] * up[0] + up[1] * up[1] + up[2] * up[2]);
  if (l > 1e-6f)
    for (float& c : up) c /= l;
  else
    up = {0, 0, -1};  // looking straight down: the picture's up runs along -Z
  v.Up = up;
  v.HalfWidth = v.HalfHeight = half;
  v.Depth = 2 * half;
  return v;
}

namespace {

struct Frame {
  float Reach = 0, Bottom = 0, Top = 0;
};

Frame FrameOf(const std::vector<DrawMesh>& meshes) {
  Frame f;
  bool any = false;
  for (const DrawMesh& m : meshes) {
    if (m.Mesh == nullptr) continue;
    for (const EngineVertex& v : m.Mesh->Vertices) {
      f.Reach = std::max(f.Reach, std::hypot(v.Position[0], v.Position[2]));
      f.Bottom = any ? std::min(f.Bottom, v.Position[1]) : v.Position[1];
      f.Top = any ? std::max(f.Top, v.Position[1]) : v.Position[1];
      any = true;
    }
  }
  return f;
}

// Each pixel's covered share: drawn `factor` times as large, then shrunk; views side by side
// in two rows of four.
bool DrawMasks(const DirectionalMeshes& meshesFor, bool directional, double elevation,
               const Frame& f, int side, int factor, ViewRenderer& r, Picture& out,
               std::string& error) {
  const float half = std::max(f.Reach, (f.Top - f.Bottom) / 2) * 1.05f;
  const int drawn = factor * side;
  out = Picture(4 * side, 2 * side);
  // Large drawings go one view at a time.
  const int batch = drawn > 1024 || directional ? 1 : SilhouetteDirections;
  for (int first = 0; first < SilhouetteDirections; first += batch) {
    const std::vector<DrawMesh> meshes = meshesFor(first);
    std::vector<DrawView> views;
    for (int k = first; k < first + batch; ++k) {
      DrawView v =
          ViewToward({0, (f.Top + f.Bottom) / 2, 0}, SilhouetteDirection(k, elevation), half);
      v.Depth = half * 1.5f;
      v.X = batch == 1 ? 0 : (k % 4) * drawn;
      v.Y = batch == 1 ? 0 : (k / 4) * drawn;
      v.Width = v.Height = drawn;
      v.MeshCount = static_cast<int>(meshes.size());
      views.push_back(v);
    }
    DrawResult result;
    if (!r.Draw(meshes, views, batch == 1 ? drawn : 4 * drawn, batch == 1 ? drawn : 2 * drawn,
                false, result, error))
      return false;
    const Picture shrunk = ShrinkDrawn(result.Colour, factor);
    for (int k = first; k < first + batch; ++k) {
      const int from = batch == 1 ? 0 : k;
      for (int y = 0; y < side; ++y)
        std::memcpy(out.At((k % 4) * side, (k / 4) * side + y),
                    shrunk.At((from % 4) * side, (from / 4) * side + y),
                    static_cast<std::size_t>(side) * 4);
    }
  }
  return true;
}

}  // namespace

namespace {

double Agreement(const std::vector<DrawMesh>& reference, const DirectionalMeshes& level,
                 bool directional, int pixelsTall, double elevation, ViewRenderer& renderer,
                 std::string& error, Picture* masks) {
  const Frame f = FrameOf(reference);
  if (!(f.Top > f.Bottom)) return 1;
  const float half = std::max(f.Reach, (f.Top - f.Bottom) / 2) * 1.05f;
  const int side =
      std::max(8, static_cast<int>(std::lround(2 * half / (f.Top - f.Bottom) * pixelsTall)));
  // Drawn at least 1024 pixels a side (2 to 8 times the size), so that leaves smaller than a
  // pixel still count with the share they cover.
  const int factor = std::clamp((1024 + side - 1) / side, 2, 8);
  Picture a, b;
  if (!DrawMasks([&reference](int) { return reference; }, false, elevation, f, side, factor,
                 renderer, a, error) ||
      !DrawMasks(level, directional, elevation, f, side, factor, renderer, b, error))
    return -1;
  double both = 0, either = 0;
  // A pixel belongs to the mask when at least half of it is covered.
  for (std::size_t i = 3; i < a.Rgba.size(); i += 4) {
    const bool inA = a.Rgba[i] >= 128, inB = b.Rgba[i] >= 128;
    both += inA && inB;
    either += inA || inB;
  }
  if (masks != nullptr) {
    *masks = Picture(a.Width, 3 * a.Height);
    std::memcpy(masks->Rgba.data(), a.Rgba.data(), a.Rgba.size());
    std::memcpy(masks->Rgba.data() + a.Rgba.size(), b.Rgba.data(), b.Rgba.size());
    // Below both: grey where both masks hold the pixel, red only the reference's, blue only
    // the level's.
    uint8_t* d = masks->Rgba.data() + 2 * a.Rgba.size();
    for (std::size_t i = 0; i < a.Rgba.size(); i += 4) {
      const bool inA = a.Rgba[i + 3] >= 128, inB = b.Rgba[i + 3] >= 128;
      const uint8_t shade = inA && inB ? 120 : 255;
      d[i] = inA && !inB ? 220 : (inB && !inA ? 40 : shade);
      d[i + 1] = inA != inB ? 40 : shade;
      d[i + 2] = inB && !inA ? 220 : (inA && !inB ? 40 : shade);
      d[i + 3] = 255;
    }
  }
  return either > 0 ? both / either : 1;
}

}  // namespace

double SilhouetteAgreement(const std::vector<DrawMesh>& reference,
                           const std::vector<DrawMesh>& level, int pixelsTall, double elevation,
                           ViewRenderer& renderer, std::string& error, Picture* masks) {
  return Agreement(
      reference, [&level](int) { return level; }, false, pixelsTall, elevation, renderer, error,
      masks);
}

double SilhouetteAgreement(const std::vector<DrawMesh>& reference, const DirectionalMeshes& level,
                           int pixelsTall, double elevation, ViewRenderer& renderer,
                           std::string& error, Picture* masks) {
  return Agreement(reference, level, true, pixelsTall, elevation, renderer, error, masks);
}

}  // namespace grove
