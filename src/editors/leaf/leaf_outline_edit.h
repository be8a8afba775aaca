// The leaf outline editor without a window: which node or edge a mouse position hits, the
// rules for moving, adding and deleting outline nodes, and what the outline box draws.
// Positions are in leaf units: X across the leaf, Z from base (0) to tip (1).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/tree.h"

namespace grove::leafedit {

// A press farther than this from every node (left) or edge midpoint (right) is ignored.
inline constexpr double HitRadius = 0.05;
// The box shows the unit square with this margin on every side.
inline constexpr double BoxMargin = 0.02;

double ClampUnit(double value);

struct Hit {
  int index = -1;  // -1: the outline is empty
  double distance = 0;
};

// The node nearest to (x, z) in the leaf plane; on equal distances the lower index wins.
Hit NearestNode(const std::vector<LeafNode>& nodes, double x, double z);
// The edge i -> i + 1 (the last edge closes the outline back to node 0) whose midpoint, taken
// in all three coordinates, lies nearest to (x, Y of node i, z); lower i on ties.
Hit NearestEdge(const std::vector<LeafNode>& nodes, double x, double z);

enum class DeleteRefusal { None, BaseNode, Triangle };
// Node 0 is the base and fan centre of the leaf mesh and stays; three nodes are the least.
DeleteRefusal DeleteRefusalFor(const std::vector<LeafNode>& nodes, int node);

// Inserts the midpoint of edge i -> i + 1 as the new node i + 1.
void InsertAfter(std::vector<LeafNode>& nodes, int i);

// The mouse rules of the outline box over the first iteration's outline. Buttons: 1 left,
// 2 right; modifiers: 1 Shift, 2 Ctrl, 4 Alt.
class OutlineEditor {
 public:
  struct Outcome {
    bool changed = false;  // the outline changed: redraw
    bool beep = false;     // a refused deletion
  };
  struct GuideLine {
    bool visible = false;
    double x1 = 0, z1 = 0, x2 = 0, z2 = 0;
  };

  // A left press selects the nearest node within reach (no modifier) or deletes it (Shift
  // alone); a right press inserts a node on the nearest edge within reach.
  Outcome MouseDown(std::vector<LeafNode>& nodes, int button, int modifiers, double x, double z);
  // While the left button drags a node: the two guide lines from the clamped mouse position
  // to the neighbours of the node. The node itself stays until the release.
  void MouseMove(const std::vector<LeafNode>& nodes, bool leftDown, double x, double z);
  // Releasing the left button puts the dragged node at the clamped position.
  Outcome MouseUp(std::vector<LeafNode>& nodes, int button, double x, double z);

  int SelectedNode() const { return selected_; }
  const std::array<GuideLine, 2>& Guides() const { return guides_; }
  // The window opens with nothing selected; a refresh from a loaded file drops a drag.
  void Reset();

 private:
  int selected_ = -1;
  std::array<GuideLine, 2> guides_{};
};

// What the outline box draws, in order, over the white box.
struct OutlineStroke {
  enum class Mode { Copy, Merge };  // Merge: the pen colour OR-ed with the picture
  // Fill: the unit square with the leaf picture or the plain colour (OutlinePicture).
  enum class Shape { Line, Dot, Fill };
  Mode mode = Mode::Copy;
  Shape shape = Shape::Line;
  double x1 = 0, z1 = 0, x2 = 0, z2 = 0;  // a dot sits at (x1, z1)
  int width = 1;                          // pen width or dot diameter, pixels
  int32_t colour = 0;                     // packed red + 256 green + 65536 blue
};

struct OutlinePicture {
  bool texture = false;                // the fill is the leaf picture, upright, its top at Z = 1
  int32_t plainColour = 0;             // else the fill is this packed colour
  std::vector<OutlineStroke> strokes;  // in drawing order
};

// The grey left edge line, the fill, then the halo pass and the outline pass: for
// every node a line from node 0, a dot (node 0 larger, red in the outline pass), and from
// node 2 on the chain line from the node before.
OutlinePicture DrawLeafPreviewPlan(const std::vector<LeafNode>& nodes, bool textureLoaded,
                                   int32_t plainColour);

}  // namespace grove::leafedit
