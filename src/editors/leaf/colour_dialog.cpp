/*
 * Converts between packed integer colours and QColor, and runs the colour choice. An answerer
 * installed through SetColourDialogAnswerer replaces the real dialog.
 */
#include "editors/leaf/colour_dialog.h"

#include <QColorDialog>

namespace grove::leafedit {
namespace {

ColourDialogAnswerer& Answerer() {
  // A function-local static, so one answerer is shared by all callers.
  static ColourDialogAnswerer answerer;
  return answerer;
}

}  // namespace

void SetColourDialogAnswerer(ColourDialogAnswerer answerer) {
  Answerer() = std::move(answerer);
}

QColor ColourFromPacked(int32_t colour) {
  const auto c = static_cast<uint32_t>(colour);
  // Red sits in the low byte. For example, 65280 unpacks to pure green, and the top byte is
  // ignored.
  return QColor(static_cast<int>(c & 0xFFu), static_cast<int>((c >> 8) & 0xFFu),
                static_cast<int>((c >> 16) & 0xFFu));
}

int32_t PackedFromColour(const QColor& colour) {
  return colour.red() + 256 * colour.green() + 65536 * colour.blue();
}

int32_t ChooseColour(QWidget* parent, int32_t colour) {
  const QColor start = ColourFromPacked(colour);
  std::optional<QColor> chosen;
  if (Answerer()) {
    chosen = Answerer()(start);
  } else {
    // The custom colour part of this dialog is always open.
    QColorDialog dialog(start, parent);
    if (dialog.exec() == QDialog::Accepted) chosen = dialog.selectedColor();
  }
  // Cancel, no answer, or an invalid colour all keep the colour passed in.
  if (!chosen || !chosen->isValid()) return colour;
  return PackedFromColour(*chosen);
}

}  // namespace grove::leafedit
