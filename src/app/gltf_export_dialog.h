// The glTF export's options, asked before its save dialog: the colour variation whose
// materials are written, whether the bark's lower levels of detail are added, and the level
// chain for real-time engines with its triangle budget and node layout.
#pragma once

#include <optional>

#include "export/gltf_export.h"
#include "model/tree.h"

class QWidget;

namespace grove::desktop {

// Largest triangle budget the dialog's box takes.
inline constexpr int MaxDialogTriangleBudget = 100000000;

// Shows the modal "glTF 2.0 Export" dialog: the combo box "cboVariation" lists the tree's
// colour variations (the first chosen), the check box "chkLevelsOfDetail" starts cleared;
// "chkEngineLevels" (cleared) turns on the level chain, "spnTriangleBudget" (0, "Full tree")
// and "chkLevelNodes" (cleared) apply to it and are enabled only while it is ticked, which
// also disables "chkLevelsOfDetail". Empty when the user cancels. The renderer is left for
// the caller to set.
std::optional<GltfOptions> AskGltfOptions(QWidget* parent, const Tree& tree);

}  // namespace grove::desktop
