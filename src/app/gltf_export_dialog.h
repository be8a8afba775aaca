// The glTF export's options, asked before its save dialog: the colour variation whose
// materials are written and whether the bark's lower levels of detail are added.
#pragma once

#include <optional>

#include "export/gltf_export.h"
#include "model/tree.h"

class QWidget;

namespace grove::desktop {

// Shows the modal "glTF 2.0 Export" dialog: the combo box "cboVariation" lists the tree's
// colour variations (the first chosen), the check box "chkLevelsOfDetail" starts cleared.
// Empty when the user cancels.
std::optional<GltfOptions> AskGltfOptions(QWidget* parent, const Tree& tree);

}  // namespace grove::desktop
