/*
 * Measures how closely a level of detail's outline matches a reference, by drawing both as
 * coverage masks and taking their intersection over union. SilhouetteAgreement sizes one frame
 * from the reference alone with FrameOf, then picks the switch elevation and the pixel side. It
 * then calls DrawMasks twice with that same frame, so the two pictures line up pixel for pixel.
 * DrawMasks builds each direction's view with SilhouetteDirection and ViewToward and hands the
 * views to the ViewRenderer. MeasureChain repeats this for each mesh level, for cards built per
 * direction's azimuth and for the crossed impostor cards, and stops at the first renderer failure.
 */
#include "engine/silhouette.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/picture_files.h"

namespace grove {
namespace {

constexpr double Pi = 3.14159265358979;

// Reach is the largest horizontal distance of a vertex from the Y axis; Bottom and Top are the
// lowest and highest Y.
struct Frame {
  float Reach = 0, Bottom = 0, Top = 0;
};

Frame FrameOf(const std::vector<DrawMesh>& meshes) {
  Frame f;
  // Meshes without an EngineMesh are skipped, and with no vertices every field stays 0. The first
  // vertex seeds Bottom and Top, so a tree lying wholly above or below Y = 0 is not stretched to
  // 0.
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

// Each displayed pixel's covered share, the views side by side in two rows of four: drawn
// SilhouetteSamples times as large, then shrunk.
bool DrawMasks(const DirectionalMeshes& meshesFor, double elevation, const Frame& f, float half,
               int side, ViewRenderer& r, Picture& out, std::string& error) {
  // drawn is one view's rendered side. With side 100 it is 400, so all eight views share one 1600
  // × 800 render shrunk to 400 × 200. With side 200 it is 800, above 512, so each view gets its
  // own 800 × 800 render shrunk to 200 × 200.
  const int drawn = SilhouetteSamples * side;
  out = Picture(4 * side, 2 * side);
  // Large drawings go one view at a time.
  const int batch = drawn > 512 ? 1 : SilhouetteDirections;
  for (int first = 0; first < SilhouetteDirections; first += batch) {
    std::vector<DrawMesh> meshes;
    std::vector<DrawView> views;
    for (int k = first; k < first + batch; ++k) {
      const std::vector<DrawMesh> own = meshesFor(k);
      DrawView v =
          ViewToward({0, (f.Top + f.Bottom) / 2, 0}, SilhouetteDirection(k, elevation), half);
      v.Depth = half * 1.5f;
      // In a shared render, view k sits in column k % 4 and row k / 4; alone, it fills the render
      // from its origin.
      v.X = batch == 1 ? 0 : (k % 4) * drawn;
      v.Y = batch == 1 ? 0 : (k / 4) * drawn;
      v.Width = v.Height = drawn;
      // Each view names its slice of the concatenated mesh list by its start and count.
      v.FirstMesh = static_cast<int>(meshes.size());
      v.MeshCount = static_cast<int>(own.size());
      meshes.insert(meshes.end(), own.begin(), own.end());
      views.push_back(v);
    }
    DrawResult result;
    if (!r.Draw(meshes, views, batch == 1 ? drawn : 4 * drawn, batch == 1 ? drawn : 2 * drawn,
                false, result, error))
      return false;
    const Picture shrunk = ShrinkDrawn(result.Colour, SilhouetteSamples);
    for (int k = first; k < first + batch; ++k) {
      // A single-view render holds its view at the origin, so it is read from cell 0 while being
      // written to cell k. Each row copies side pixels of 4 bytes.
      const int from = batch == 1 ? 0 : k;
      for (int y = 0; y < side; ++y)
        std::memcpy(out.At((k % 4) * side, (k / 4) * side + y),
                    shrunk.At((from % 4) * side, (from / 4) * side + y),
                    static_cast<std::size_t>(side) * 4);
    }
  }
  return true;
}

// A pixel belongs to the mask when at least half of its samples are covered.
bool InMask(const Picture& p, std::size_t i) {
  // i is the offset of a pixel's first RGBA byte, so i + 3 is its alpha.
  return p.Rgba[i + 3] >= 128;
}

}  // namespace

double SwitchElevation(double treeMetres, double coverage) {
  constexpr double EyeHeight = 1.7, HalfFieldOfView = 30 * Pi / 180;
  // distance is how far away a tree of this height fills `coverage` of a 60-degree view. A 10 m
  // tree at 0.5 gives 10 / (0.5 × 1.1547) ≈ 17.3 m, and its middle, 3.3 m above the eye, gives an
  // elevation of about -10.8 degrees.
  const double distance = treeMetres / (coverage * 2 * std::tan(HalfFieldOfView));
  return -std::atan2(treeMetres / 2 - EyeHeight, distance) * 180 / Pi;
}

double SilhouetteAzimuth(int k) {
  // Direction 0 lies half an impostor step past +Z, and each following direction turns a further
  // 45 degrees.
  return 180.0 / ImpostorViews + 360.0 / SilhouetteDirections * k;
}

std::array<float, 3> SilhouetteDirection(int k, double elevation) {
  const double a = SilhouetteAzimuth(k) * Pi / 180;
  const double e = elevation * Pi / 180;
  // Azimuth 0 gives +Z and azimuth 90 gives +X. A negative elevation gives a negative Y, putting
  // the camera below the tree's middle, and the vector has unit length.
  return {static_cast<float>(std::sin(a) * std::cos(e)), static_cast<float>(std::sin(e)),
          static_cast<float>(std::cos(a) * std::cos(e))};
}

DrawView ViewToward(const std::array<float, 3>& centre, const std::array<float, 3>& towards,
                    float half) {
  DrawView v;
  v.Centre = centre;
  v.Towards = towards;
  const float d = towards[1];
  // This is the world's up minus its part along towards, where d, the Y component, is that part.
  // Its length falls to zero only when looking straight up or down.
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

double SilhouetteAgreement(const std::vector<DrawMesh>& reference, const DirectionalMeshes& level,
                           double coverage, double treeMetres, ViewRenderer& renderer,
                           std::string& error, Picture* masks) {
  const Frame f = FrameOf(reference);
  // An empty reference, or one without height (NaN bounds included), counts as full agreement.
  if (!(f.Top > f.Bottom)) return 1;
  // The frame spans the larger of the widest reach and half the height, with a 5 % margin.
  const float half = std::max(f.Reach, (f.Top - f.Bottom) / 2) * 1.05f;
  const double pixelsTall = ReferenceScreenHeight * coverage;
  // side makes the tree's height span pixelsTall pixels. Reach 3 and height 10 give half 5.25, so
  // 540 pixels tall gives side = round(1.05 × 540) = 567. It never drops below 8.
  const int side =
      std::max(8, static_cast<int>(std::lround(2 * half / (f.Top - f.Bottom) * pixelsTall)));
  const double elevation = SwitchElevation(treeMetres, coverage);
  Picture a, b;
  if (!DrawMasks([&reference](int) { return reference; }, elevation, f, half, side, renderer, a,
                 error) ||
      !DrawMasks(level, elevation, f, half, side, renderer, b, error))
    return -1;
  // The counts run over all eight views pooled, not averaged per view.
  double both = 0, either = 0;
  for (std::size_t i = 0; i < a.Rgba.size(); i += 4) {
    const bool inA = InMask(a, i), inB = InMask(b, i);
    both += inA && inB;
    either += inA || inB;
  }
  if (masks != nullptr) {
    *masks = Picture(a.Width, 3 * a.Height);
    std::memcpy(masks->Rgba.data(), a.Rgba.data(), a.Rgba.size());
    std::memcpy(masks->Rgba.data() + a.Rgba.size(), b.Rgba.data(), b.Rgba.size());
    uint8_t* d = masks->Rgba.data() + 2 * a.Rgba.size();
    for (std::size_t i = 0; i < a.Rgba.size(); i += 4) {
      const bool inA = InMask(a, i), inB = InMask(b, i);
      // In the difference panel, both covered is grey 120, neither is white, only the reference is
      // (220, 40, 40), and only the level is (40, 40, 220).
      const uint8_t shade = inA && inB ? 120 : 255;
      d[i] = inA && !inB ? 220 : (inB && !inA ? 40 : shade);
      d[i + 1] = inA != inB ? 40 : shade;
      d[i + 2] = inB && !inA ? 220 : (inA && !inB ? 40 : shade);
      d[i + 3] = 255;
    }
  }
  // When neither mask covers any pixel, the result is full agreement rather than a division by
  // zero.
  return either > 0 ? both / either : 1;
}

bool MeasureChain(const std::vector<DrawMesh>& reference, bool referenceIsLod0,
                  const LevelChain& chain, const EngineMaterials& materials, double treeMetres,
                  ViewRenderer& renderer, ChainAgreement& out, std::string& error,
                  std::vector<Picture>* masks) {
  // Every entry starts at 1, so a level that is not drawn reads as matching.
  out = ChainAgreement();
  // One picture per mesh level, plus the facing card and the crossed cards; entries that are not
  // drawn stay empty pictures.
  if (masks != nullptr) masks->assign(MeshLevels + 2, Picture());
  auto picture = [masks](int k) {
    return masks != nullptr ? &(*masks)[static_cast<std::size_t>(k)] : nullptr;
  };
  // When the reference is LOD0 itself, level 0 is not drawn.
  for (int k = referenceIsLod0 ? 1 : 0; k < MeshLevels; ++k) {
    const std::vector<DrawMesh> list =
        LevelDrawList(chain.Levels[static_cast<std::size_t>(k)], materials);
    const double a = SilhouetteAgreement(
        reference, [&list](int) { return list; }, SwitchCoverage(k), treeMetres, renderer, error,
        picture(k));
    if (a < 0) return false;
    out.Level[static_cast<std::size_t>(k)] = a;
  }
  std::vector<EngineMesh> facing;
  // Every card is built before the lambda takes addresses into the vector, so it does not grow
  // while those addresses are used. Card d is built for direction d's azimuth.
  for (int d = 0; d < SilhouetteDirections; ++d)
    facing.push_back(FacingCard(chain.Last, static_cast<float>(SilhouetteAzimuth(d))));
  const double card = SilhouetteAgreement(
      reference,
      [&](int d) {
        return std::vector<DrawMesh>{
            {&facing[static_cast<std::size_t>(d)], &chain.Last.Colour, {1, 1, 1, 1}, true}};
      },
      SwitchCoverage(MeshLevels), treeMetres, renderer, error, picture(MeshLevels));
  if (card < 0) return false;
  out.Level[MeshLevels] = card;
  const std::vector<DrawMesh> crossed = ImpostorDrawList(chain.Last, false);
  out.Crossed = SilhouetteAgreement(
      reference, [&crossed](int) { return crossed; }, SwitchCoverage(MeshLevels), treeMetres,
      renderer, error, picture(MeshLevels + 1));
  // On failure, Crossed holds -1 and error holds the renderer's reason.
  return out.Crossed >= 0;
}

}  // namespace grove
