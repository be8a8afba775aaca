// The SETTINGS section of the manual page grovecraft(1), made from the help table, and the
// rule that puts it between its two marker lines in the page.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace grove::help {

// The lines that open and close the generated part of the page.
inline constexpr std::string_view ManualBeginMarker =
    ".\\\" BEGIN SETTINGS: made from the help table by tools/settings_help_tool; do not edit";
inline constexpr std::string_view ManualEndMarker = ".\\\" END SETTINGS";

// The section in roff, markers included, ending with a line end.
std::string ManualSettingsSection();

// The page with the text between (and with) its markers replaced by `section`; nothing when
// the page lacks either marker or has them in the wrong order.
std::optional<std::string> ReplaceManualSection(std::string_view page, std::string_view section);

// Text as roff sees it: backslashes, a dot or quote at the start of a line, and characters
// outside ASCII (as \[uXXXX]) escaped.
std::string RoffText(std::string_view text);

}  // namespace grove::help
