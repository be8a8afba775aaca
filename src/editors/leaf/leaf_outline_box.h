// pctLeaf: the square box that shows the first iteration's leaf outline over the leaf
// picture or plain colour and forwards the mouse to the outline editor's rules.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "editors/leaf/leaf_outline_edit.h"
#include "model/tree.h"

namespace grove {
class UserInterface;
}

namespace grove::leafedit {

class LeafOutlineBox : public QWidget {
  Q_OBJECT
 public:
  LeafOutlineBox(Tree& tree, UserInterface& ui, const QImage& leafPicture, QWidget* parent);

  // Box pixels to leaf units and back: the box shows -0.02 .. 1.02 in both directions, Z
  // upwards.
  QPointF ToUnits(QPointF pixel) const;
  QPointF ToPixels(double x, double z) const;

  const OutlineEditor& Editor() const { return editor_; }
  // A new tree: nothing selected, no guide lines.
  void ResetEditor();
  // The picture of the box as drawn now (tests and screenshots).
  QImage Picture() const;
  // The colour variation whose leaf material it shows.
  void SetVariation(int variation);

 signals:
  // A node was moved, added or deleted.
  void OutlineChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::vector<LeafNode>* Nodes();
  void Render(QImage& target) const;

  Tree& tree_;
  UserInterface& ui_;
  const QImage& leafPicture_;
  OutlineEditor editor_;
  int variation_ = 0;
};

}  // namespace grove::leafedit
