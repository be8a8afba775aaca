// Child windows remember where the user put them: position (and for some windows size) in
// twips under "Verdanix Grovecraft" / "GrvSettings" / window name + "Left", "Top", "Width",
// "Height".
#pragma once

#include <string>

class QWidget;

namespace grove::desktop {

// Sets the window's left and top (and, with size, its outer width and height) from the
// store; missing keys give 0, a text that is not a number counts by its leading number.
void RestoreWindowPlacement(QWidget& window, const std::string& name, bool withSize);
// Whether the store holds a placement (a left or top edge) for the window.
bool HasStoredPlacement(const std::string& name);
// Writes the window's current placement; a minimised window writes nothing.
void SaveWindowPlacement(const QWidget& window, const std::string& name, bool withSize);

}  // namespace grove::desktop
