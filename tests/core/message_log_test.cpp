#include <gtest/gtest.h>

#include "model/message_log.h"
#include "support/recording_ui.h"

namespace grove {
namespace {

const std::string Sep(SeparatorLine);

TEST(MessageLog, NewestOnTopSeparatorsNeverDoubled) {
  MessageLog log;
  AddMessage(log, "A", true);
  AddMessage(log, "B", true);
  EXPECT_EQ(log.Text, "B\r\n" + Sep + "\r\nA\r\n" + Sep + "\r\n");
  MessageLog l2;
  AddMessage(l2, "", true);
  const std::string before = l2.Text;
  EXPECT_TRUE(AddMessage(l2, "", true).empty());
  EXPECT_EQ(l2.Text, before);
}

TEST(MessageLog, TrimsBlanksAndKeepsBlankLines) {
  MessageLog log;
  const auto added = AddMessage(log, "   x  ", false);
  EXPECT_EQ(log.Text, "x\r\n");
  EXPECT_EQ(added, std::vector<std::string>{"x"});
  AddMessage(log, "   ", false);
  EXPECT_EQ(log.Text, "\r\nx\r\n");
  AddMessage(log, "", false);  // an empty text adds nothing
  EXPECT_EQ(log.Text, "\r\nx\r\n");
}

TEST(MessageLog, CutsAtFirstLineBreakAfter4000OrAt4095) {
  MessageLog log;
  log.Text = std::string(4009, 'a') + "\r\n" + std::string(5000 - 4011, 'b');
  AddMessage(log, "new", false);
  EXPECT_EQ(log.Text, "new\r\n" + std::string(4009, 'a'));

  MessageLog noBreak;
  noBreak.Text = std::string(5000, 'c');
  AddMessage(noBreak, "new", false);
  EXPECT_EQ(noBreak.Text, "new\r\n" + std::string(4095, 'c'));
}

TEST(MessageLog, CutOnlyAbove4095Characters) {
  // A log of `length` characters, with its one line break (CR at the 1-based position
  // `breakAt`, LF after it) or none (0), keeps its first `kept` characters when a line is
  // added. Worked by hand: up to 4095 characters nothing is cut; above, the cut falls before a
  // CR at 4000 (keeping 3999) and otherwise at 4095; a CR at 3999 is before the search start.
  struct Row {
    std::size_t length, breakAt, kept;
  };
  const Row rows[] = {
      {4094, 0, 4094},    {4095, 0, 4095},    {4096, 0, 4095},    {4097, 0, 4095},
      {4094, 4000, 4094}, {4095, 4000, 4095}, {4096, 4000, 3999}, {4097, 4000, 3999},
      {4096, 3999, 4095}, {4097, 3999, 4095},
  };
  for (const Row& row : rows) {
    std::string old(row.length, 'a');
    if (row.breakAt > 0) old.replace(row.breakAt - 1, 2, "\r\n");
    MessageLog log;
    log.Text = old;
    AddMessage(log, "new", false);
    EXPECT_EQ(log.Text, "new\r\n" + old.substr(0, row.kept))
        << row.length << " characters, line break at " << row.breakAt;
  }
}

TEST(Progress, ShowsAdvancesAndHides) {
  test::RecordingUi ui;
  ui.SetProgress(0, "Generating Leaf Mesh...");
  ui.SetProgress(50, "");
  ui.SetProgress(-1, "");
  ASSERT_EQ(ui.progress.size(), 3u);
  EXPECT_TRUE(ui.progress[0].visible);
  EXPECT_EQ(ui.progress[0].text, "Generating Leaf Mesh...");
  EXPECT_EQ(ui.progress[1].value, 50);
  EXPECT_EQ(ui.progress[1].text, "Generating Leaf Mesh...");
  EXPECT_FALSE(ui.progress[2].visible);
  EXPECT_EQ(ui.progress[2].text, "");
  EXPECT_EQ(ui.eventRuns, 1);  // only the call with a text lets events run
}

TEST(ErrorReport, ModuleLinesOnlyWithAName) {
  const std::string full = ErrorReportText("FindFile", "Disk full", 61);
  EXPECT_EQ(full.rfind("An unexpected error has occured: \rDisk full\rError Number: 61\r"
                       "Module: FindFile\r\r",
                       0),
            0u);
  EXPECT_EQ(ErrorReportText("", "Disk full", 61),
            "An unexpected error has occured: \rDisk full\rError Number: 61\r");
}

}  // namespace
}  // namespace grove
