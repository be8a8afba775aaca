/*
 * A square Qt widget over the first iteration's leaf outline. Render draws the outline plan from
 * DrawLeafPreviewPlan in box pixels, then the editor's guide lines. The mouse handlers turn pixels
 * into leaf units and Qt buttons and modifiers into the OutlineEditor's numbers, pass the tree's
 * node list to it, and repaint or emit OutlineChanged as its outcome says. Every paint rebuilds
 * the whole picture.
 */
#include "editors/leaf/leaf_outline_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "editors/leaf/colour_dialog.h"
#include "editors/leaf/leaf_bindings.h"
#include "model/geometry.h"
#include "model/user_interface.h"

namespace grove::leafedit {
namespace {

// Leaf units covered by each side of the box, the unit square plus a margin at both ends.
constexpr double Span = 1 + 2 * BoxMargin;

// Middle and other buttons map to 0, which the editor ignores.
int ButtonNumber(Qt::MouseButton button) {
  if (button == Qt::LeftButton) return 1;
  if (button == Qt::RightButton) return 2;
  return 0;
}

// The editor selects on 0 and deletes on exactly 1 (Shift alone), so Shift with Ctrl or Alt does
// nothing on a left click.
int ModifierBits(Qt::KeyboardModifiers modifiers) {
  int bits = 0;
  if (modifiers & Qt::ShiftModifier) bits |= 1;
  if (modifiers & Qt::ControlModifier) bits |= 2;
  if (modifiers & Qt::AltModifier) bits |= 4;
  return bits;
}

}  // namespace

LeafOutlineBox::LeafOutlineBox(Tree& tree, UserInterface& ui, const QImage& leafPicture,
                               QWidget* parent)
    : QWidget(parent), tree_(tree), ui_(ui), leafPicture_(leafPicture) {
  setObjectName("pctLeaf");
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QPointF LeafOutlineBox::ToUnits(QPointF pixel) const {
  // Pixel 0 maps to −BoxMargin and the full width to 1 + BoxMargin. The y axis is flipped so that
  // Z grows upward.
  return {-BoxMargin + pixel.x() / width() * Span, 1 + BoxMargin - pixel.y() / height() * Span};
}

QPointF LeafOutlineBox::ToPixels(double x, double z) const {
  return {(x + BoxMargin) / Span * width(), (1 + BoxMargin - z) / Span * height()};
}

void LeafOutlineBox::ResetEditor() {
  editor_.Reset();
  update();
}

std::vector<LeafNode>* LeafOutlineBox::Nodes() {
  // Null when the tree has no iterations. Every mouse handler then does nothing.
  if (tree_.IterationCount < 1) return nullptr;
  return &tree_.It(1).LeafNodes;
}

void LeafOutlineBox::SetVariation(int variation) {
  variation_ = std::max(variation, 0);
  update();
}

QImage LeafOutlineBox::Picture() const {
  QImage picture(size(), QImage::Format_RGB32);
  Render(picture);
  return picture;
}

void LeafOutlineBox::Render(QImage& target) const {
  target.fill(Qt::white);
  if (tree_.IterationCount < 1 || static_cast<std::size_t>(variation_) >= tree_.Variations.size()) {
    return;
  }
  const Material& leaf = LeafMaterial(tree_, variation_);
  const OutlinePicture plan =
      DrawLeafPreviewPlan(tree_.It(1).LeafNodes, leaf.TextureLoaded && !leafPicture_.isNull(),
                          PackColour(leaf.PlainColour));
  QPainter p(&target);
  p.setRenderHint(QPainter::Antialiasing, false);
  for (const OutlineStroke& s : plan.strokes) {
    // Merge strokes OR their colour into the pixels below, so the light halo never darkens what is
    // under it.
    p.setCompositionMode(s.mode == OutlineStroke::Mode::Merge
                             ? QPainter::RasterOp_SourceOrDestination
                             : QPainter::CompositionMode_SourceOver);
    const QColor colour = ColourFromPacked(s.colour);
    const QPointF a = ToPixels(s.x1, s.z1);
    const QPointF b = ToPixels(s.x2, s.z2);
    switch (s.shape) {
      case OutlineStroke::Shape::Fill: {
        // The leaf square runs from unit (0, 1) at the top left to (1, 0) at the bottom right.
        const QRectF square(ToPixels(0, 1), ToPixels(1, 0));
        if (plan.texture) {
          p.drawImage(square, leafPicture_);
        } else {
          p.fillRect(square, ColourFromPacked(plan.plainColour));
        }
        break;
      }
      case OutlineStroke::Shape::Line:
        p.setPen(QPen(colour, s.width));
        p.drawLine(a, b);
        break;
      case OutlineStroke::Shape::Dot:
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(a, s.width / 2.0, s.width / 2.0);
        p.setBrush(Qt::NoBrush);
        break;
    }
  }
  // Restored so the guide lines draw normally after merge strokes.
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  QPen guide(QColor(128, 128, 255), 1, Qt::DotLine);
  p.setPen(guide);
  for (const OutlineEditor::GuideLine& g : editor_.Guides()) {
    if (g.visible) p.drawLine(ToPixels(g.x1, g.z1), ToPixels(g.x2, g.z2));
  }
}

void LeafOutlineBox::paintEvent(QPaintEvent*) {
  const QImage picture = Picture();
  QPainter p(this);
  p.drawImage(0, 0, picture);
}

void LeafOutlineBox::mousePressEvent(QMouseEvent* event) {
  std::vector<LeafNode>* nodes = Nodes();
  if (!nodes) return;
  const QPointF u = ToUnits(event->position());
  const OutlineEditor::Outcome out = editor_.MouseDown(
      *nodes, ButtonNumber(event->button()), ModifierBits(event->modifiers()), u.x(), u.y());
  if (out.beep) ui_.Beep();
  if (out.changed) {
    update();
    emit OutlineChanged();
  }
}

void LeafOutlineBox::mouseMoveEvent(QMouseEvent* event) {
  std::vector<LeafNode>* nodes = Nodes();
  if (!nodes) return;
  const QPointF u = ToUnits(event->position());
  // Read before MouseMove so that only a drag in progress repaints its guide lines.
  const bool dragging = editor_.SelectedNode() >= 0;
  editor_.MouseMove(*nodes, (event->buttons() & Qt::LeftButton) != 0, u.x(), u.y());
  if (dragging) update();
}

void LeafOutlineBox::mouseReleaseEvent(QMouseEvent* event) {
  std::vector<LeafNode>* nodes = Nodes();
  if (!nodes) return;
  const QPointF u = ToUnits(event->position());
  // Captured before MouseUp because MouseUp clears the selection. A finished drag repaints even
  // without a change, so its guides disappear.
  const bool dragging = editor_.SelectedNode() >= 0;
  const OutlineEditor::Outcome out =
      editor_.MouseUp(*nodes, ButtonNumber(event->button()), u.x(), u.y());
  if (out.changed || dragging) update();
  if (out.changed) emit OutlineChanged();
}

}  // namespace grove::leafedit
