// How the level builders ask for pictures of the tree without knowing who draws them: a list
// of meshes with their materials, and views, each an orthographic camera drawing into its own
// rectangle of one target picture. The headless renderer (src/headless) answers it on the
// command line, in the tests and in the desktop program alike.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine_mesh.h"

namespace grove {

// A picture, rows from the top, four bytes a pixel (red, green, blue, alpha; colour not
// multiplied by alpha).
struct Picture {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Rgba;
  Picture() = default;
  Picture(int w, int h) : Width(w), Height(h), Rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
  uint8_t* At(int x, int y) { return &Rgba[(static_cast<std::size_t>(y) * Width + x) * 4]; }
  const uint8_t* At(int x, int y) const {
    return &Rgba[(static_cast<std::size_t>(y) * Width + x) * 4];
  }
};

// A mesh as drawn: its texture (none: the plain colour), multiplied by Colour, with texels
// below half alpha cut away when AlphaCut is set (by the full-size texture's alpha, whatever
// the size it is drawn at).
struct DrawMesh {
  const EngineMesh* Mesh = nullptr;
  const Picture* Texture = nullptr;
  std::array<float, 4> Colour{1, 1, 1, 1};
  bool AlphaCut = false;
};

// An orthographic camera looking along -Towards (Towards points from the tree to the
// camera), Up its picture's up; the box Centre ± (HalfWidth, HalfHeight) across and ± Depth
// along the view fills its rectangle. Draws meshes [FirstMesh, FirstMesh + MeshCount), each
// the index range [FirstIndex, FirstIndex + IndexCount) when IndexCount > 0, else all.
struct DrawView {
  std::array<float, 3> Centre{0, 0, 0};
  std::array<float, 3> Towards{0, 0, 1};
  std::array<float, 3> Up{0, 1, 0};
  float HalfWidth = 1, HalfHeight = 1, Depth = 1;
  int X = 0, Y = 0, Width = 0, Height = 0;  // rectangle in the target, Y from the top
  int FirstMesh = 0, MeshCount = 1;
  int64_t FirstIndex = 0, IndexCount = 0;
  bool Shaded = true;  // false: the surface colour as it is, unlit (for pictures an engine lights)
};

// What a renderer gives back: the colour picture (lit by a light from the upper front) and,
// when asked, the picture of the surface normals in each view's own frame (x right, y up,
// z toward the camera, each stored as 0.5 + 0.5 × component), alpha the coverage.
struct DrawResult {
  Picture Colour;
  Picture Normals;
};

class ViewRenderer {
 public:
  virtual ~ViewRenderer() = default;
  // Draws every view into a target of width × height, transparent where nothing is drawn.
  // False with a reason when it cannot draw.
  virtual bool Draw(const std::vector<DrawMesh>& meshes, const std::vector<DrawView>& views,
                    int width, int height, bool normals, DrawResult& result,
                    std::string& error) = 0;
};

}  // namespace grove
