/*
 * Produces the roff SETTINGS section of the manual page from the same help table the guide uses,
 * and splices it into an existing page. ManualSettingsSection writes the begin marker and the
 * introduction. Then, for each HelpSection, it writes an .SS heading, the section intro and one
 * .TP entry per matching control, and closes with the end marker. All table text is passed through
 * RoffText. ReplaceManualSection swaps the old marked block of a page for that output.
 */
#include "help/manual_section.h"

#include <cstdio>

#include "help/control_help.h"

namespace grove::help {

namespace {

// The code point of the UTF-8 sequence at `i`, advancing `i` past it; U+FFFD for a broken one.
unsigned NextCodePoint(std::string_view s, std::size_t& i) {
  // The lead byte sets how many continuation bytes follow: 0xF0 and above takes three, 0xE0 two,
  // 0xC0 one. A lead below 0xC0 is a stray continuation byte. For example, "é" is C3 A9: more is
  // 1, cp starts at 0x03, and (0x03 << 6) | 0x29 gives 0xE9.
  const unsigned char c = static_cast<unsigned char>(s[i++]);
  int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  unsigned cp = more == 3 ? c & 0x07u : more == 2 ? c & 0x0Fu : c & 0x1Fu;
  if (more == 0) return 0xFFFD;
  for (; more > 0; --more) {
    // On a missing or wrong continuation byte, i is left on that byte, so the next call reads it
    // as a new lead.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3Fu);
  }
  return cp;
}

void Line(std::string& out, std::string_view line) {
  out += line;
  out += '\n';
}

// A caption as the bold tag of a .TP entry: quoted, so that blanks stay inside it.
std::string BoldCaption(std::string_view caption) {
  std::string text = RoffText(caption);
  std::string quoted;
  for (char c : text) {
    // A double quote inside a quoted macro argument is written twice.
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return ".B \"" + quoted + "\"";
}

}  // namespace

std::string RoffText(std::string_view text) {
  std::string out;
  bool lineStart = true;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    // The zero-width escape \& keeps a leading dot or apostrophe from starting a control line.
    // lineStart follows the newlines inside the text itself.
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    lineStart = c == '\n';
    if (static_cast<unsigned char>(c) < 0x80) {
      ++i;
      if (c == '\\') {
        // \e is roff's printable backslash.
        out += "\\e";
      } else {
        out += c;
      }
      continue;
    }
    char name[16];
    // Writes at least four hex digits, so U+00E9 becomes \[u00E9] and a broken sequence \[uFFFD].
    // A 4-byte lead gives at most six digits, which fits in 16 bytes with the brackets and the
    // terminator.
    std::snprintf(name, sizeof name, "\\[u%04X]", NextCodePoint(text, i));
    out += name;
  }
  return out;
}

std::string ManualSettingsSection() {
  std::string out;
  Line(out, ManualBeginMarker);
  Line(out, ".SH SETTINGS");
  Line(out, RoffText(GuideIntroduction()));
  Line(out, ".PP");
  Line(out,
       "The same texts are the tooltips of the controls and the Settings Guide of the Help "
       "menu, where F1 on a control opens its entry and pictures show what each setting "
       "does to a tree.");
  for (const HelpSection& section : HelpSections()) {
    Line(out, ".SS " + RoffText(section.Title));
    Line(out, RoffText(section.Intro));
    for (const ControlHelp& entry : ControlHelpTable()) {
      if (entry.Section != section.Id) continue;
      Line(out, ".TP");
      Line(out, BoldCaption(entry.Caption));
      Line(out, RoffText(entry.Guide));
    }
  }
  Line(out, ManualEndMarker);
  return out;
}

std::optional<std::string> ReplaceManualSection(std::string_view page, std::string_view section) {
  const std::size_t begin = page.find(ManualBeginMarker);
  if (begin == std::string_view::npos) return std::nullopt;
  // The end marker is searched only from the begin marker on. An end marker placed before the
  // begin therefore counts as missing.
  const std::size_t end = page.find(ManualEndMarker, begin);
  if (end == std::string_view::npos) return std::nullopt;
  std::size_t after = end + ManualEndMarker.size();
  // The newline after the end marker is dropped because the generated section already ends with
  // its own.
  if (after < page.size() && page[after] == '\n') ++after;
  std::string out(page.substr(0, begin));
  out += section;
  out += page.substr(after);
  return out;
}

}  // namespace grove::help
