/*
 * Holds the editing rules for a leaf outline, kept free of Qt and treated as a closed ring of
 * nodes. A left click selects the nearest node, or with Shift deletes it, unless the outline is a
 * triangle or the node is the base. A right click inserts a midpoint after the nearest edge. A
 * drag only draws guides until release writes the clamped position. DrawLeafPreviewPlan turns the
 * nodes into strokes for the box to paint.
 */
#include "editors/leaf/leaf_outline_edit.h"

#include <algorithm>
#include <cmath>

#include "model/tree_limits.h"

namespace grove::leafedit {
namespace {

int Next(const std::vector<LeafNode>& nodes, int i) {
  // Next and Previous wrap around, so the last node's edge leads back to node 0.
  return i + 1 < static_cast<int>(nodes.size()) ? i + 1 : 0;
}

int Previous(const std::vector<LeafNode>& nodes, int i) {
  return i > 0 ? i - 1 : static_cast<int>(nodes.size()) - 1;
}

LeafNode Midpoint(const LeafNode& a, const LeafNode& b) {
  return {(a.X + b.X) / 2, (a.Y + b.Y) / 2, (a.Z + b.Z) / 2};
}

constexpr int32_t Rgb(int r, int g, int b) {
  return r + 256 * g + 65536 * b;
}

}  // namespace

double ClampUnit(double value) {
  // NaN becomes 0 and other values clamp to 0..1, so a drag outside the box pins the node to an
  // edge.
  if (std::isnan(value)) return 0;
  return std::clamp(value, 0.0, 1.0);
}

Hit NearestNode(const std::vector<LeafNode>& nodes, double x, double z) {
  Hit best;
  for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
    const double d = std::hypot(nodes[static_cast<std::size_t>(i)].X - x,
                                nodes[static_cast<std::size_t>(i)].Z - z);
    // The strict comparison keeps the earliest node on ties. An empty list returns the default
    // hit, which callers reject by its negative index.
    if (best.index < 0 || d < best.distance) best = {i, d};
  }
  return best;
}

Hit NearestEdge(const std::vector<LeafNode>& nodes, double x, double z) {
  Hit best;
  for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
    const LeafNode& a = nodes[static_cast<std::size_t>(i)];
    const LeafNode m = Midpoint(a, nodes[static_cast<std::size_t>(Next(nodes, i))]);
    const double dx = m.X - x, dy = m.Y - a.Y, dz = m.Z - z;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (best.index < 0 || d < best.distance) best = {i, d};
  }
  return best;
}

DeleteRefusal DeleteRefusalFor(const std::vector<LeafNode>& nodes, int node) {
  // The triangle check comes first, so with three nodes even the base reports Triangle.
  if (nodes.size() <= 3) return DeleteRefusal::Triangle;
  if (node == 0) return DeleteRefusal::BaseNode;
  return DeleteRefusal::None;
}

void InsertAfter(std::vector<LeafNode>& nodes, int i) {
  const LeafNode m =
      Midpoint(nodes[static_cast<std::size_t>(i)], nodes[static_cast<std::size_t>(Next(nodes, i))]);
  // After the last node the midpoint is taken with node 0 and appended at the end.
  nodes.insert(nodes.begin() + i + 1, m);
}

OutlineEditor::Outcome OutlineEditor::MouseDown(std::vector<LeafNode>& nodes, int button,
                                                int modifiers, double x, double z) {
  Outcome out;
  if (button == 1) {
    const Hit hit = NearestNode(nodes, x, z);
    // The click must fall strictly within HitRadius of the node. A NaN distance fails the test.
    if (hit.index < 0 || !(hit.distance < HitRadius)) return out;
    if (modifiers == 0) {
      selected_ = hit.index;
    } else if (modifiers == 1) {
      if (DeleteRefusalFor(nodes, hit.index) != DeleteRefusal::None) {
        out.beep = true;
        return out;
      }
      nodes.erase(nodes.begin() + hit.index);
      selected_ = -1;
      out.changed = true;
    }
  } else if (button == 2) {
    const Hit hit = NearestEdge(nodes, x, z);
    if (hit.index < 0 || !(hit.distance < HitRadius)) return out;
    if (nodes.size() >= MaxLeafNodesPerIteration) {
      out.beep = true;  // as many points as a leaf outline may have
      return out;
    }
    InsertAfter(nodes, hit.index);
    // A node being dragged keeps its place in the outline.
    if (selected_ > hit.index) ++selected_;
    out.changed = true;
  }
  return out;
}

void OutlineEditor::MouseMove(const std::vector<LeafNode>& nodes, bool leftDown, double x,
                              double z) {
  x = ClampUnit(x);
  z = ClampUnit(z);
  // Clamping happens before the checks. Nodes are not moved here, and the two guides run from the
  // pointer to the dragged node's neighbours.
  if (!leftDown || selected_ < 0 || selected_ >= static_cast<int>(nodes.size())) return;
  const LeafNode& before = nodes[static_cast<std::size_t>(Previous(nodes, selected_))];
  const LeafNode& after = nodes[static_cast<std::size_t>(Next(nodes, selected_))];
  guides_[0] = {true, x, z, before.X, before.Z};
  guides_[1] = {true, x, z, after.X, after.Z};
}

OutlineEditor::Outcome OutlineEditor::MouseUp(std::vector<LeafNode>& nodes, int button, double x,
                                              double z) {
  Outcome out;
  x = ClampUnit(x);
  z = ClampUnit(z);
  // Only a left release ends a drag. Reset then clears the selection and guides, even when the
  // index no longer fits the list.
  if (button != 1 || selected_ < 0) return out;
  if (selected_ < static_cast<int>(nodes.size())) {
    nodes[static_cast<std::size_t>(selected_)].X = x;
    nodes[static_cast<std::size_t>(selected_)].Z = z;
    out.changed = true;
  }
  Reset();
  return out;
}

void OutlineEditor::Reset() {
  selected_ = -1;
  guides_ = {};
}

OutlinePicture DrawLeafPreviewPlan(const std::vector<LeafNode>& nodes, bool textureLoaded,
                                   int32_t plainColour) {
  using S = OutlineStroke;
  OutlinePicture pic;
  pic.texture = textureLoaded;
  pic.plainColour = plainColour;
  // The background strokes are always present, so an empty outline still draws the leaf square.
  pic.strokes.push_back({S::Mode::Copy, S::Shape::Line, 0, 0, 0, 1, 1, Rgb(192, 192, 192)});
  pic.strokes.push_back({S::Mode::Copy, S::Shape::Fill, 0, 0, 1, 1, 0, plainColour});
  if (nodes.empty()) return pic;
  const LeafNode& base = nodes[0];
  // The halo pass comes first: merged, 2 px wide with bigger light dots. The solid pass follows on
  // top: black, 1 px wide, with the base node drawn as a larger red dot.
  for (const bool halo : {true, false}) {
    const S::Mode mode = halo ? S::Mode::Merge : S::Mode::Copy;
    const int32_t pen = halo ? Rgb(200, 200, 200) : 0;
    const int lineWidth = halo ? 2 : 1;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const LeafNode& n = nodes[i];
      pic.strokes.push_back({mode, S::Shape::Line, base.X, base.Z, n.X, n.Z, lineWidth, pen});
      const int dot = halo ? (i == 0 ? 12 : 8) : (i == 0 ? 9 : 5);
      const int32_t dotColour = (!halo && i == 0) ? Rgb(255, 0, 0) : pen;
      pic.strokes.push_back({mode, S::Shape::Dot, n.X, n.Z, n.X, n.Z, dot, dotColour});
      // Spokes from the base already cover the edges 0–1 and last–0, so consecutive edges start at
      // i = 2.
      if (i > 1) {
        const LeafNode& p = nodes[i - 1];
        pic.strokes.push_back({mode, S::Shape::Line, p.X, p.Z, n.X, n.Z, lineWidth, pen});
      }
    }
  }
  return pic;
}

}  // namespace grove::leafedit
