#include "engine/impostor.h"

#include <algorithm>
#include <cmath>

#include "engine/picture_files.h"
#include "model/work_threads.h"

namespace grove {

std::array<float, 3> ImpostorDirection(int view) {
  const double a = 2 * 3.14159265358979 * view / ImpostorViews;
  return {static_cast<float>(std::sin(a)), 0.0f, static_cast<float>(std::cos(a))};
}

namespace {

// Appends the card of view `view` in the upright plane facing its direction.
void AppendCard(const Impostor& imp, int view, const std::array<float, 3>& towards,
                EngineMesh& mesh) {
  const std::array<float, 3> right{towards[2], 0, -towards[0]};  // up × towards
  const int rows = ImpostorViews / ImpostorColumns;
  const float tile = 1.0f / ImpostorColumns, tileV = 1.0f / static_cast<float>(rows);
  const float half = 0.5f / static_cast<float>(imp.Colour.Width);
  const float halfV = 0.5f / static_cast<float>(imp.Colour.Height);
  const float u0 = static_cast<float>(view % ImpostorColumns) * tile + half;
  const float v0 = static_cast<float>(view / ImpostorColumns) * tileV + halfV;
  const float u1 = u0 + tile - 2 * half, v1 = v0 + tileV - 2 * halfV;
  const float su[4] = {-1, 1, 1, -1};
  const float ys[4] = {imp.Bottom, imp.Bottom, imp.Top, imp.Top};
  const float tu[4] = {u0, u1, u1, u0}, tv[4] = {v1, v1, v0, v0};
  const uint32_t first = static_cast<uint32_t>(mesh.Vertices.size());
  for (int c = 0; c < 4; ++c) {
    EngineVertex e;
    e.Position[0] = right[0] * su[c] * imp.Reach;
    e.Position[1] = ys[c];
    e.Position[2] = right[2] * su[c] * imp.Reach;
    std::copy(towards.begin(), towards.end(), e.Normal);
    e.UV[0] = tu[c];
    e.UV[1] = tv[c];
    mesh.Vertices.push_back(e);
    mesh.Sources.push_back({SourceKind::Impostor, view, c});
  }
  mesh.Indices.insert(mesh.Indices.end(),
                      {first, first + 1, first + 2, first, first + 2, first + 3});
}

}  // namespace

bool BuildImpostor(const std::vector<DrawMesh>& meshes, ViewRenderer& renderer, Impostor& out,
                   std::string& error) {
  out = Impostor();
  bool any = false;
  for (const DrawMesh& m : meshes) {
    if (m.Mesh == nullptr) continue;
    for (const EngineVertex& v : m.Mesh->Vertices) {
      out.Reach = std::max(out.Reach, std::hypot(v.Position[0], v.Position[2]));
      out.Bottom = any ? std::min(out.Bottom, v.Position[1]) : v.Position[1];
      out.Top = any ? std::max(out.Top, v.Position[1]) : v.Position[1];
      any = true;
    }
  }
  if (!any) return true;
  out.Reach = std::max(out.Reach, 1e-3f);
  if (out.Top - out.Bottom < 1e-3f) out.Top = out.Bottom + 1e-3f;
  const int rows = ImpostorViews / ImpostorColumns;
  const int drawn = 2 * ImpostorTile;  // drawn at twice the size, then halved
  std::vector<DrawView> views;
  for (int k = 0; k < ImpostorViews; ++k) {
    DrawView v;
    v.Centre = {0, (out.Bottom + out.Top) / 2, 0};
    v.Towards = ImpostorDirection(k);
    v.HalfWidth = out.Reach;
    v.HalfHeight = (out.Top - out.Bottom) / 2;
    v.Depth = out.Reach * 1.01f;
    v.X = (k % ImpostorColumns) * drawn;
    v.Y = (k / ImpostorColumns) * drawn;
    v.Width = v.Height = drawn;
    v.Shaded = false;
    v.MeshCount = static_cast<int>(meshes.size());
    views.push_back(v);
  }
  DrawResult result;
  if (!renderer.Draw(meshes, views, ImpostorColumns * drawn, rows * drawn, true, result, error))
    return false;
  // The colour and the normal picture, each on its own thread where there are two.
  RunParts(2, [&](int part) {
    if (part == 0) {
      // Alpha keeps each texel's covered share, undithered: where the impostor is first shown
      // a screen pixel spans about two texels, and a texel cut at half shows, as the tree
      // does, what is at least half covered, while dithered texels fall on or off at random
      // along every edge. Farther away, filtered texels average to the same share either way.
      out.Colour = HalveDrawn(result.Colour);
      BleedColour(out.Colour, 4);
      return;
    }
    out.Normals = HalveDrawn(result.Normals);
    BleedColour(out.Normals, 4);
    // The normal picture carries no alpha of its own: unused texels point at the camera.
    for (std::size_t i = 0; i < out.Normals.Rgba.size(); i += 4) {
      if (out.Normals.Rgba[i + 3] == 0 && out.Normals.Rgba[i] == 0) {
        out.Normals.Rgba[i] = out.Normals.Rgba[i + 1] = 128;
        out.Normals.Rgba[i + 2] = 255;
      }
      out.Normals.Rgba[i + 3] = 255;
    }
  });

  // Crossed cards: planes every 45 degrees, each with the view from its front and, on the
  // back card, the view from behind.
  for (int k = 0; k < ImpostorViews / 2; k += ImpostorViews / 8) {
    AppendCard(out, k, ImpostorDirection(k), out.Crossed);
    AppendCard(out, k + ImpostorViews / 2, ImpostorDirection(k + ImpostorViews / 2), out.Crossed);
  }
  AppendCard(out, 0, ImpostorDirection(0), out.Billboard);
  return true;
}

EngineMesh FacingCard(const Impostor& impostor, float azimuthDegrees) {
  const double step = 360.0 / ImpostorViews;
  int view = static_cast<int>(std::lround(azimuthDegrees / step)) % ImpostorViews;
  if (view < 0) view += ImpostorViews;
  const double a = azimuthDegrees * 3.14159265358979 / 180;
  EngineMesh mesh;
  AppendCard(impostor, view, {static_cast<float>(std::sin(a)), 0, static_cast<float>(std::cos(a))},
             mesh);
  return mesh;
}

}  // namespace grove
