// The program's name, version and the settings-store names it uses.
#pragma once

namespace grove::desktop {

// Caption of the main window, title of every message box, and the application name under
// which the window placements are kept.
inline constexpr const char* ProgramTitle = "Verdanix Grovecraft";
inline constexpr const char* VersionText = "1.2 (BETA)";
inline constexpr const char* PlacementSection = "GrvSettings";
// The scene program whose settings this program reads and never writes.
inline constexpr const char* SceneProgram = "Verdanix";

}  // namespace grove::desktop
