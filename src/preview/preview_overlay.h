// The scale in the corner of the preview: the tree's height and the ground ruler, painted into
// a picture once and laid over each finished frame. Works with any OpenGL 1.1 context,
// software rasterisers included.
#pragma once

#include <QImage>
#include <QSize>

#include "preview/ground_ruler.h"

namespace grove {

// The reading as a small picture: a dark, half-see-through panel with the height above a
// ruler with its length; `scale` the interface scale (1 at 96 dots per inch).
QImage PaintRulerOverlay(const RulerReading& reading, double scale);

// Lays the picture over the bottom left corner of the frame in the current context (its
// size `viewport` in pixels), leaving every state and the frame's alpha as they were.
void DrawOverlay(const QImage& picture, QSize viewport);

// How far the picture stands from the corner, in pixels at scale 1.
inline constexpr int OverlayInset = 8;

}  // namespace grove
