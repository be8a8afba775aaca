// The help table itself: every entry belongs to a section of its window, anchors are unique,
// tips are single lines, and the guide's document carries an anchor for every entry.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "help/control_help.h"
#include "help/guide_document.h"

namespace grove::help {
namespace {

TEST(HelpTable, EntriesBelongToSectionsOfTheirWindowWithUniqueAnchors) {
  std::set<std::string> anchors;
  for (const ControlHelp& entry : ControlHelpTable()) {
    SCOPED_TRACE(std::string(entry.Key));
    const HelpSection* section = FindSection(entry.Section);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->Window, entry.Window);
    EXPECT_TRUE(anchors.insert(AnchorOf(entry)).second) << "a second entry " << AnchorOf(entry);
    // Every name that leads to the entry leads to this entry and no other.
    EXPECT_EQ(FindHelp(entry.Window, entry.Key), &entry);
    std::string_view also = entry.Also;
    while (!also.empty()) {
      const std::size_t blank = also.find(' ');
      const std::string_view word = also.substr(0, blank);
      EXPECT_EQ(FindHelp(entry.Window, word), &entry) << word;
      also = blank == std::string_view::npos ? std::string_view() : also.substr(blank + 1);
    }
  }
  EXPECT_EQ(FindHelp(HelpWindow::GrowthSettings, "nosuchcontrol"), nullptr);
  EXPECT_EQ(FindHelp(HelpWindow::GrowthSettings, ""), nullptr);
  // Keys are per window: the leaf editor's names do not reach the growth settings window.
  EXPECT_EQ(FindHelp(HelpWindow::GrowthSettings, "lfsize"), nullptr);
  EXPECT_NE(FindHelp(HelpWindow::LeafEditor, "lfsize"), nullptr);
}

TEST(HelpTable, TipsAreSingleLinesAndParagraphsAreSentences) {
  for (const ControlHelp& entry : ControlHelpTable()) {
    SCOPED_TRACE(std::string(entry.Key));
    EXPECT_FALSE(entry.Caption.empty());
    EXPECT_FALSE(entry.Tip.empty());
    EXPECT_EQ(entry.Tip.find('\n'), std::string_view::npos);
    EXPECT_LE(entry.Tip.size(), 150u) << "a tip longer than a tooltip's line or two";
    EXPECT_NE(entry.Tip.back(), '.') << "tips are lines, not sentences";
    ASSERT_FALSE(entry.Guide.empty());
    EXPECT_EQ(entry.Guide.back(), '.');
    EXPECT_EQ(entry.DialTip.find('\n'), std::string_view::npos);
  }
  for (const HelpSection& section : HelpSections()) {
    EXPECT_FALSE(section.Tip.empty()) << section.Id;
    EXPECT_FALSE(section.Intro.empty()) << section.Id;
  }
}

TEST(GuideDocument, HoldsEveryEntryUnderItsAnchorWithEscapedText) {
  const std::string html = GuideHtml("qrc:/guide/");
  for (const HelpSection& section : HelpSections()) {
    EXPECT_NE(html.find("<a name=\"" + std::string(section.Id) + "\">"), std::string::npos);
  }
  for (const ControlHelp& entry : ControlHelpTable()) {
    EXPECT_NE(html.find("<a name=\"" + AnchorOf(entry) + "\">"), std::string::npos)
        << AnchorOf(entry);
    EXPECT_NE(html.find(HtmlText(entry.Tip)), std::string::npos) << entry.Key;
  }
  // Captions and values that look like markup are text.
  EXPECT_NE(html.find("&lt;&lt;  Calculate"), std::string::npos);
  EXPECT_NE(html.find("&lt;Auto&gt;"), std::string::npos);
  EXPECT_EQ(html.find("<Auto>"), std::string::npos);
  EXPECT_NE(html.find("src=\"qrc:/guide/growth-brlangle-low.png\""), std::string::npos);

  struct Case {
    std::string_view caption, heading;
  };
  for (const Case& c : {Case{"L-Angle:", "L-Angle"}, Case{"Base Length: ", "Base Length"},
                        Case{"Leaf Count", "Leaf Count"}, Case{":", ""}}) {
    EXPECT_EQ(HeadingOf(c.caption), c.heading);
  }
  EXPECT_EQ(TooltipHtml("a < b & \"c\""), "<p>a &lt; b &amp; &quot;c&quot;</p>");
}

}  // namespace
}  // namespace grove::help
