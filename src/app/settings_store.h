// The per-user settings store: text values addressed by application, section and key.
//
// Application A is the QSettings store of organisation "Verdanix" and application A, in the
// native format and user scope, and the section is its group: on Linux the window placements are
// in ~/.config/Verdanix/Verdanix Grovecraft.conf under [GrvSettings], and the scene
// program's own entries, which this program only reads, in ~/.config/Verdanix/Verdanix.conf
// under [Options] and [Filepaths].
#pragma once

#include <string>

#include "preview/preview_wind.h"

namespace grove::desktop {

inline constexpr const char* SettingsOrganisation = "Verdanix";

std::string ReadStoreValue(const std::string& application, const std::string& section,
                           const std::string& key, const std::string& def);
void WriteStoreValue(const std::string& application, const std::string& section,
                     const std::string& key, const std::string& value);
bool StoreHasKey(const std::string& application, const std::string& section,
                 const std::string& key);

// The program's "Threads" setting (section "GrvSettings" of its own store): how many threads
// the stages and exports use. Missing, unreadable or out of range, it is one per processor
// core.
int ReadThreadSetting();
void WriteThreadSetting(int threads);

// The controller's "Live" box: "GrvSettings" / "LiveRegeneration", "1" ticked; unticked
// while the key is missing or holds anything else.
bool ReadLiveRegeneration();
void WriteLiveRegeneration(bool live);

// The preview's Wind controls: "GrvSettings" / "PreviewWind" ("1" on; off otherwise),
// "PreviewWindStrength" (0..100) and "PreviewWindDirection" (0..359 degrees); a missing or
// unreadable number keeps its default (50, 0).
PreviewWindSettings ReadPreviewWind();
void WritePreviewWind(const PreviewWindSettings& wind);

}  // namespace grove::desktop
