// What a drawing of the growth settings window consists of, in the drawing's own user
// coordinates (y grows upwards): lines, dots, boxes, discs and texts. The drawings and dials
// are plain functions returning these; the window only paints them.
#pragma once

#include <string>
#include <vector>

namespace grove::growth {

struct Rgb {
  int R = 0;
  int G = 0;
  int B = 0;
  bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb Black{0, 0, 0};
inline constexpr Rgb White{255, 255, 255};

// Colours the system decides (3-D highlight and shadows, the window face): the painter
// takes them from the style.
enum class SystemColour { None, Highlight3D, DarkShadow3D, ButtonShadow, WindowFace };

enum class ShapeKind {
  Line,  // (X1, Y1) to (X2, Y2), Width pixels, optionally dotted
  Dot,   // a round point of Width pixels at (X1, Y1)
  Box,   // filled rectangle between (X1, Y1) and (X2, Y2)
  Disc,  // circle of Radius (x units) at (X1, Y1), filled with Fill, outlined with Colour
  Text,  // Text placed at (X1, Y1) by Anchor
};

enum class Anchor { TopLeft, TopCentre, Centre, BottomLeft };

struct Shape {
  ShapeKind Kind = ShapeKind::Line;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  double Radius = 0;
  Rgb Colour = Black;
  SystemColour System = SystemColour::None;  // replaces Colour when set
  Rgb Fill = White;
  SystemColour SystemFill = SystemColour::None;  // replaces Fill when set
  int Width = 1;
  bool Dotted = false;
  bool Filled = true;  // discs: false for a bare circle
  std::string Text;
  Anchor Place = Anchor::TopLeft;
};

using DrawList = std::vector<Shape>;

// The user coordinates at the area's left, top, right and bottom edges.
struct UserFrame {
  double Left = 0;
  double Top = 1;
  double Right = 1;
  double Bottom = 0;
};

inline Shape LineShape(double x1, double y1, double x2, double y2, Rgb colour, int width = 1) {
  Shape s;
  s.X1 = x1;
  s.Y1 = y1;
  s.X2 = x2;
  s.Y2 = y2;
  s.Colour = colour;
  s.Width = width;
  return s;
}

inline Shape DotShape(double x, double y, Rgb colour, int width) {
  Shape s = LineShape(x, y, x, y, colour, width);
  s.Kind = ShapeKind::Dot;
  return s;
}

inline Shape BoxShape(double x1, double y1, double x2, double y2, Rgb fill) {
  Shape s = LineShape(x1, y1, x2, y2, fill);
  s.Kind = ShapeKind::Box;
  s.Fill = fill;
  return s;
}

inline Shape DiscShape(double x, double y, double radius, Rgb fill, Rgb outline) {
  Shape s = LineShape(x, y, x, y, outline);
  s.Kind = ShapeKind::Disc;
  s.Radius = radius;
  s.Fill = fill;
  return s;
}

inline Shape TextShape(double x, double y, std::string text, Rgb colour, Anchor place) {
  Shape s = LineShape(x, y, x, y, colour);
  s.Kind = ShapeKind::Text;
  s.Text = std::move(text);
  s.Place = place;
  return s;
}

// The mouse as the drawings see it: the position in user coordinates, the buttons held or
// pressed (1 left, 2 right, 4 middle) and whether Shift, Ctrl or Alt is held.
struct AreaMouse {
  double X = 0;
  double Y = 0;
  int Button = 0;
  bool ShiftCtrlAlt = false;
};

}  // namespace grove::growth
