// The manual page's settings section: roff escaping, and putting the section between its
// marker lines.
#include <gtest/gtest.h>

#include <string>

#include "help/control_help.h"
#include "help/manual_section.h"

namespace grove::help {
namespace {

// RoffText, as the cases show: a backslash becomes \e, and a dot or apostrophe that opens a line,
// including one right after a newline, gets a \& prefix while a dot mid-line stays. Each complete
// non-ASCII UTF-8 character becomes \[uXXXX] in upper-case hex, and a cut-off sequence becomes
// \[uFFFD].
TEST(ManualSection, TextIsEscapedForRoff) {
  struct Case {
    std::string_view text, roff;
  };
  const Case cases[] = {
      {"plain words", "plain words"},
      {"a\\b", "a\\eb"},
      {".starts with a dot", "\\&.starts with a dot"},
      {"line\n'quote", "line\n\\&'quote"},
      {"mid. sentence", "mid. sentence"},
      {"5\u00b0 - 10\u00b0", "5\\[u00B0] - 10\\[u00B0]"},
      {"\xe2\x82\xac", "\\[u20AC]"},
      {"broken \xe2\x82", "broken \\[uFFFD]"},
  };
  for (const Case& c : cases) EXPECT_EQ(RoffText(c.text), c.roff) << c.text;
}

// The replaced span runs from the begin marker through the end marker and its newline, so the
// replacement brings its own markers; text before and after is kept as it was.
TEST(ManualSection, ReplacesTheTextBetweenTheMarkers) {
  const std::string begin(ManualBeginMarker), end(ManualEndMarker);
  const std::string page = ".TH X 1\n" + begin + "\nold\n" + end + "\n.SH FILES\n";
  const auto replaced = ReplaceManualSection(page, begin + "\nnew\n" + end + "\n");
  ASSERT_TRUE(replaced);
  EXPECT_EQ(*replaced, ".TH X 1\n" + begin + "\nnew\n" + end + "\n.SH FILES\n");
  // Replacing with the same section changes nothing.
  EXPECT_EQ(ReplaceManualSection(*replaced, begin + "\nnew\n" + end + "\n"), *replaced);

  // Each of these gives an empty result: no markers at all, a begin marker with no end after it,
  // and an end marker that comes before the begin marker.
  EXPECT_FALSE(ReplaceManualSection(".TH X 1\n.SH FILES\n", "x"));
  EXPECT_FALSE(ReplaceManualSection(begin + "\nno end\n", "x"));
  EXPECT_FALSE(ReplaceManualSection(end + "\n" + begin + "\n", "x"));
}

TEST(ManualSection, ListsEveryControlUnderItsWindow) {
  const std::string section = ManualSettingsSection();
  // rfind with start position 0 can only match at the very start, so this checks that the section
  // opens with the begin marker.
  EXPECT_EQ(section.rfind(ManualBeginMarker, 0), 0u);
  EXPECT_NE(section.find(".SH SETTINGS\n"), std::string::npos);
  for (const HelpSection& s : HelpSections()) {
    EXPECT_NE(section.find(".SS " + RoffText(s.Title) + "\n"), std::string::npos) << s.Id;
  }
  for (const ControlHelp& entry : ControlHelpTable()) {
    // The caption goes in double quotes after .B, and the guide text follows straight after that
    // line's newline.
    EXPECT_NE(section.find(".B \"" + RoffText(entry.Caption) + "\"\n" + RoffText(entry.Guide)),
              std::string::npos)
        << entry.Key;
  }
}

}  // namespace
}  // namespace grove::help
