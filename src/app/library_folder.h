// The folder "Export to Verdanix" writes into. The scene program's own entry "Filepaths" /
// "Library" wins when it names a folder; otherwise the folder kept in this program's settings
// ("GrvSettings" / "LibraryFolder") is used, asked for with a folder dialog while there is
// none (or it no longer exists), and kept for the next export. The scene program's settings
// are only ever read.
#pragma once

#include <string>

class QWidget;

namespace grove::desktop {

// The scene program's entry; empty when it names none.
std::string SceneLibraryFolder();
// This program's own entry; empty when none is kept.
std::string OwnLibraryFolder();
void WriteOwnLibraryFolder(const std::string& folder);

// The folder to export to: the scene program's, else this program's own, else the one the
// user picks now (then kept). Empty when the user cancelled the dialog.
std::string LibraryFolderForExport(QWidget* parent);

// Asks for a new folder for this program's own entry, starting at the one kept; empty when
// cancelled (nothing changes then).
std::string ChooseLibraryFolder(QWidget* parent);

}  // namespace grove::desktop
