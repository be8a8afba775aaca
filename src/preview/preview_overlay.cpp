/*
 * Paints the ruler overlay, a height label and an optional scale bar, into a premultiplied picture
 * with Qt, and copies such a picture onto the current OpenGL frame. DrawOverlay saves the program,
 * the attributes and both matrices, sets up a plain blended pixel copy, and restores everything
 * afterwards, so it can follow any frame.
 */
#include "preview/preview_overlay.h"

#include <QFont>
#include <QFontMetrics>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include <GL/gl.h>

namespace grove {

QImage PaintRulerOverlay(const RulerReading& reading, double scale) {
  // Every size follows the clamped scale: at 1.5 the font is 18 pixels and pad, gap and tick are
  // 9, 9 and 8; the font never drops below 8 pixels.
  scale = std::clamp(scale, 0.5, 4.0);
  QFont font;
  font.setPixelSize(std::max(8, static_cast<int>(std::lround(12 * scale))));
  const QFontMetrics metrics(font);
  const int pad = static_cast<int>(std::lround(6 * scale));
  const int gap = static_cast<int>(std::lround(6 * scale));
  const int tick = static_cast<int>(std::lround(5 * scale));
  const int bar = static_cast<int>(std::lround(reading.StepPixels));
  const QString height = QString::fromStdString(reading.Height);
  const QString step = QString::fromStdString(reading.StepText);
  // A bar shorter than two pixels drops the whole second row.
  const bool ruler = bar >= 2;
  const int rulerWidth = ruler ? bar + 1 + gap + metrics.horizontalAdvance(step) : 0;
  const int width = 2 * pad + std::max(metrics.horizontalAdvance(height), rulerWidth);
  const int line = metrics.height();
  // The second row is tall enough for the text or the full tick height of 2 * tick.
  const int rows = ruler ? line + gap + std::max(line, 2 * tick) : line;
  QImage picture(width, 2 * pad + rows, QImage::Format_RGBA8888_Premultiplied);
  picture.fill(Qt::transparent);

  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 150));
  p.drawRoundedRect(picture.rect(), 3 * scale, 3 * scale);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(pad, pad, width - 2 * pad, line), Qt::AlignLeft | Qt::AlignVCenter, height);
  if (ruler) {
    const int top = pad + line + gap;
    const int mid = top + std::max(line, 2 * tick) / 2;
    QPen pen(Qt::white);
    pen.setWidth(std::max(1, static_cast<int>(std::lround(scale))));
    p.setPen(pen);
    p.drawLine(pad, mid, pad + bar, mid);
    // The end ticks span the row's middle both ways; the middle tick is half as long and rises
    // only above the bar.
    p.drawLine(pad, mid - tick, pad, mid + tick);
    p.drawLine(pad + bar, mid - tick, pad + bar, mid + tick);
    p.drawLine(pad + bar / 2, mid - tick / 2, pad + bar / 2, mid);
    p.drawText(QRect(pad + bar + 1 + gap, mid - line / 2, width, line),
               Qt::AlignLeft | Qt::AlignVCenter, step);
  }
  p.end();
  return picture;
}

void DrawOverlay(const QImage& picture, QSize viewport) {
  if (picture.isNull() || viewport.width() <= 0 || viewport.height() <= 0) return;
  QOpenGLContext* context = QOpenGLContext::currentContext();
  if (!context) return;
  // Nothing the frame set may colour the picture: no program, texture, light, fog or test.
  QOpenGLFunctions* gl = context->functions();
  GLint program = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  // With program 0 the pixels go through fixed-function processing; the saved program is restored
  // at the end.
  gl->glUseProgram(0);
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_FOG);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);       // the picture's colours are premultiplied
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);  // the frame stays opaque
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelZoom(1, 1);
  // OpenGL counts rows from the bottom.
  const QImage rows = picture.mirrored(false, true);
  const int inset = OverlayInset;
  // The picture is clipped to what fits beyond the inset; the row length set below keeps the rows
  // stepping correctly when only part of each row is drawn.
  const int w = std::min(rows.width(), viewport.width() - inset);
  const int h = std::min(rows.height(), viewport.height() - inset);
  if (w > 0 && h > 0) {
    // With both matrices identity the raster position is in normalised coordinates, inset pixels
    // in from the bottom-left corner.
    glRasterPos2d(-1 + 2.0 * inset / viewport.width(), -1 + 2.0 * inset / viewport.height());
    // Four bytes per pixel, so the row length in pixels is bytesPerLine / 4.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rows.bytesPerLine() / 4);
    glDrawPixels(w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.constBits());
  }
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glPopClientAttrib();
  glPopAttrib();
  gl->glUseProgram(static_cast<GLuint>(program));
}

}  // namespace grove
