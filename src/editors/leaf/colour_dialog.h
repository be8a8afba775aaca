// The common colour dialog: opens with a preset colour and the custom colours shown.
#pragma once

#include <QColor>
#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace grove::leafedit {

// Answers the dialog instead of showing it (tests): the chosen colour, or none for Cancel.
// An empty answerer shows the dialog for real.
using ColourDialogAnswerer = std::function<std::optional<QColor>(const QColor& start)>;
void SetColourDialogAnswerer(ColourDialogAnswerer answerer);

// The packed colour (red + 256 green + 65536 blue) chosen, starting from `colour`; Cancel
// returns `colour` unchanged.
int32_t ChooseColour(QWidget* parent, int32_t colour);

QColor ColourFromPacked(int32_t colour);
int32_t PackedFromColour(const QColor& colour);

}  // namespace grove::leafedit
