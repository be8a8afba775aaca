// The outline box of the leaf editor driven by mouse events: a table of presses, moves and
// releases on the real window, each checked against the outline it leaves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "editors/leaf/leaf_outline_box.h"
#include "editors/leaf/leaf_window.h"
#include "model/templates.h"
#include "support/recording_ui.h"

namespace grove::leafedit {
namespace {

// A real leaf window over the default tree, shown, with box pointing at its outline box; the tests
// drive the box through Send and Gesture and read the outcome back from tree.
class LeafOutlineMouse : public testing::Test {
 protected:
  void SetUp() override {
    BuildDefaultTree(tree);
    WindowScale scale;
    scale.pixelsPerTwip = 0.1;  // a 192-pixel outline box
    window = std::make_unique<frmLeaf>(tree, ui, pictures, scale);
    window->show();
    window->UpdateAll();
    box = window->OutlineBox();
  }

  // Positions are given in leaf units and turned into box pixels by ToPixels; sendEvent delivers
  // the event synchronously, so the tree reflects it as soon as Send returns.
  void Send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
            Qt::KeyboardModifiers modifiers, double x, double z) {
    const QPointF local = box->ToPixels(x, z);
    QMouseEvent event(type, local, box->mapToGlobal(local), button, buttons, modifiers);
    QApplication::sendEvent(box, &event);
  }
  // Press at (x1, z1), move to (x2, z2) with the button held, release there.
  void Gesture(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, double x1, double z1,
               double x2, double z2) {
    // In Qt's convention, button is the one that changed (none on a move) and buttons those held
    // afterwards, so the move carries the held button and the release holds none.
    Send(QEvent::MouseButtonPress, button, button, modifiers, x1, z1);
    Send(QEvent::MouseMove, Qt::NoButton, button, modifiers, x2, z2);
    Send(QEvent::MouseButtonRelease, button, Qt::NoButton, modifiers, x2, z2);
  }

  test::RecordingUi ui;
  Tree tree;
  LeafPictures pictures;
  std::unique_ptr<frmLeaf> window;
  LeafOutlineBox* box = nullptr;
};

// The six-node outline that the default tree starts with, as the first assertion of the test below
// checks.
std::vector<LeafNode> Hexagon() {
  return {{0.5, 0, 0}, {0.8, 0, 0.3}, {0.8, 0, 0.7}, {0.5, 0, 1}, {0.2, 0, 0.7}, {0.2, 0, 0.3}};
}

TEST_F(LeafOutlineMouse, GesturesOnTheOutline) {
  ASSERT_EQ(tree.It(1).LeafNodes, Hexagon());
  // The box spans 1.04 leaf units over its width, so with a 192-pixel box the tolerance is about
  // 0.0054.
  const double pixel = 1.04 / box->width();  // one pixel in leaf units
  struct Case {
    const char* name;
    std::vector<LeafNode> before;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    double x1, z1, x2, z2;
    std::vector<LeafNode> after;  // nodes compared within a pixel
    int beeps;
  };
  const std::vector<LeafNode> four = {{0.5, 0, 0}, {1, 0, 0.5}, {0.5, 0, 1}, {0, 0, 0.5}};
  const std::vector<LeafNode> triangle = {{0.5, 0, 0}, {1, 0, 1}, {0, 0, 1}};
  auto with = [](std::vector<LeafNode> n, std::size_t i, double x, double z) {
    n[i].X = x;
    n[i].Z = z;
    return n;
  };
  // Drags clamp into 0..1, so (1.3, 1.4) puts node 2 at (1, 1). Shift refuses with a beep on node
  // 0 and on a three-node outline and deletes otherwise; a press or right click far from the
  // outline changes nothing.
  const Case cases[] = {
      {"drag past the top right corner", Hexagon(), Qt::LeftButton, Qt::NoModifier, 0.8, 0.7, 1.3,
       1.4, with(Hexagon(), 2, 1, 1), 0},
      {"drag past the bottom left corner", Hexagon(), Qt::LeftButton, Qt::NoModifier, 0.2, 0.3,
       -0.3, -0.2, with(Hexagon(), 5, 0, 0), 0},
      {"click without moving", Hexagon(), Qt::LeftButton, Qt::NoModifier, 0.53, 0.97, 0.53, 0.97,
       with(Hexagon(), 3, 0.53, 0.97), 0},
      {"press far from every node", Hexagon(), Qt::LeftButton, Qt::NoModifier, 0.5, 0.5, 0.9, 0.9,
       Hexagon(), 0},
      {"right click on the closing edge", Hexagon(), Qt::RightButton, Qt::NoModifier, 0.35, 0.15,
       0.35, 0.15,
       [] {
         // Node 5 at (0.2, 0.3) and node 0 at (0.5, 0) have the midpoint (0.35, 0.15), which a
         // right click there appends after the last node.
         auto n = Hexagon();
         n.push_back({0.35, 0, 0.15});
         return n;
       }(),
       0},
      {"right click far from every edge", Hexagon(), Qt::RightButton, Qt::NoModifier, 0.5, 0.5, 0.5,
       0.5, Hexagon(), 0},
      {"shift click on node 0", Hexagon(), Qt::LeftButton, Qt::ShiftModifier, 0.5, 0.0, 0.5, 0.0,
       Hexagon(), 1},
      {"shift click on a triangle", triangle, Qt::LeftButton, Qt::ShiftModifier, 1, 1, 1, 1,
       triangle, 1},
      {"shift click on node 2 of four",
       four,
       Qt::LeftButton,
       Qt::ShiftModifier,
       0.5,
       1,
       0.5,
       1,
       {four[0], four[1], four[3]},
       0},
      {"ctrl click does nothing", Hexagon(), Qt::LeftButton, Qt::ControlModifier, 0.8, 0.3, 0.1,
       0.1, Hexagon(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case resets the outline and calls UpdateAll so the box works on it, and clears the beep
    // count.
    tree.It(1).LeafNodes = c.before;
    window->UpdateAll();
    ui.beeps = 0;
    Gesture(c.button, c.modifiers, c.x1, c.z1, c.x2, c.z2);
    const auto& nodes = tree.It(1).LeafNodes;
    // ASSERT stops the case before the loop below could index past the shorter list.
    ASSERT_EQ(nodes.size(), c.after.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      EXPECT_NEAR(nodes[i].X, c.after[i].X, pixel) << i;
      EXPECT_NEAR(nodes[i].Z, c.after[i].Z, pixel) << i;
      // Whatever the gesture, no node ends with X below 0 or Z above 1.
      EXPECT_GE(nodes[i].X, 0);
      EXPECT_LE(nodes[i].Z, 1);
    }
    EXPECT_EQ(ui.beeps, c.beeps);
    // Every gesture ends with nothing selected.
    EXPECT_EQ(box->Editor().SelectedNode(), -1);
  }
}

TEST_F(LeafOutlineMouse, DragShowsDottedGuidesUntilTheRelease) {
  // Colour of the box picture at a point given in leaf units.
  const auto guide = [this](double x, double z) {
    return QColor(box->Picture().pixel(box->ToPixels(x, z).toPoint()));
  };
  const QColor blue(128, 128, 255);
  Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, 0.8, 0.3);
  EXPECT_EQ(box->Editor().SelectedNode(), 1);
  // Dragged to the top left corner: guides to node 0 (0.5, 0) and node 2 (0.8, 0.7).
  Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, Qt::NoModifier, -0.5, 1.5);
  // Until the release only the guides follow the drag; the node keeps its X of 0.8.
  EXPECT_EQ(tree.It(1).LeafNodes[1].X, 0.8);  // not moved yet
  int guidePixels = 0;
  const QImage picture = box->Picture();
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) guidePixels += QColor(picture.pixel(x, y)) == blue;
  }
  EXPECT_GT(guidePixels, 40);
  // The release commits the drag, clamped: (-0.5, 1.5) becomes (0, 1).
  Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Qt::NoModifier, -0.5, 1.5);
  EXPECT_EQ(tree.It(1).LeafNodes[1].X, 0);
  EXPECT_EQ(tree.It(1).LeafNodes[1].Z, 1);
  // (0.25, 0.5) lies halfway along the guide from the clamped point (0, 1) to node 0 at (0.5, 0),
  // so it stops being blue once the release hides the guides.
  EXPECT_NE(guide(0.25, 0.5), blue);
  // Node 0 is drawn red over the halo, the others black; the lines cross their centres.
  const auto near = [this](double x, double z, int dx, int dy) {
    return QColor(box->Picture().pixel(box->ToPixels(x, z).toPoint() + QPoint(dx, dy)));
  };
  EXPECT_EQ(near(0.5, 0, 0, 3), QColor(255, 0, 0));
  EXPECT_EQ(near(0.2, 0.7, -2, 0), QColor(0, 0, 0));
}

}  // namespace
}  // namespace grove::leafedit
