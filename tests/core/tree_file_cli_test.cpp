// Tree files on the command line: loading before the stages, --save after them, and bad
// files or failed saves reported on standard error with exit status 2.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace grove {
namespace {

struct Result {
  int status = -1;
  std::string out, err;
};

// `shellSetup` runs in the shell before the program starts (limits, ignored signals).
Result RunCli(const test::TempFolder& folder, const std::string& args,
              const std::string& shellSetup = "") {
  // The program path is wrapped in single quotes, but `args` is pasted in as given, so callers
  // quote any path themselves. Standard output and standard error go to out.txt and err.txt in the
  // folder, which each run overwrites. Standard input comes from /dev/null, so the program never
  // waits on the terminal.
  const std::string command = shellSetup + "'" + GROVECRAFT_CLI + "' " + args + " >'" +
                              folder.File("out.txt") + "' 2>'" + folder.File("err.txt") +
                              "' </dev/null";
  // std::system returns a wait status, not the exit code, so the WIFEXITED and WEXITSTATUS macros
  // from sys/wait.h decode it.
  const int raw = std::system(command.c_str());
  Result r;
  // A run ended by a signal, such as a file-size signal that was not ignored, reports -1 here,
  // which no test takes for success.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  // Both files are read only after the process has finished, so they hold the whole output of this
  // run.
  r.out = test::ReadFile(folder.File("out.txt"));
  r.err = test::ReadFile(folder.File("err.txt"));
  return r;
}

// Drops the line that starts with "# File saved on: ", up to and including its newline, so two
// saves differ only where the writer stamps the time. Without the marker, `at` is npos: the first
// part is the whole text, find from npos gives npos, and npos + 1 wraps to 0. The text comes back
// doubled, which still compares equal for equal inputs.
std::string WithoutDate(const std::string& text) {
  const std::size_t at = text.find("# File saved on: ");
  return text.substr(0, at) + text.substr(text.find('\n', at) + 1);
}

// The fixture is opened, run through zero stages and saved again. Both log lines go to standard
// output, and the saved text must match the fixture except for the date line.
TEST(TreeFileCli, LoadsAndSavesWithoutChangingTheFile) {
  test::TempFolder folder;
  const std::string fixture = std::string(GROVECRAFT_TEST_DATA) + "/treefile/default_tree.gtf";
  const std::string saved = folder.File("saved.gtf");
  const Result r = RunCli(folder, "'" + fixture + "' --stages 0 --save '" + saved + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("File Opened: " + fixture), std::string::npos);
  EXPECT_NE(r.out.find("File Saved as: " + saved), std::string::npos);
  EXPECT_EQ(WithoutDate(test::ReadFile(saved)), WithoutDate(test::ReadFile(fixture)));
}

// Three unreadable inputs are tried: a file that is not a tree file, a path that does not exist,
// and a folder. Each must exit with 2 and write exactly one line to standard error, beginning with
// the program's prefix.
TEST(TreeFileCli, BadFilesAndFailedSavesExitWithTwo) {
  test::TempFolder folder;
  const std::string notATree = std::string(GROVECRAFT_TEST_DATA) + "/treefile/not_a_tree.gtf";
  for (const std::string& file : {notATree, folder.File("missing.gtf"), folder.Path()}) {
    const Result r = RunCli(folder, "'" + file + "' --stages 0");
    EXPECT_EQ(r.status, 2) << file;
    // Counting newlines checks that each failure gives one message line, not a message plus a
    // trail of follow-up errors.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("grovecraft-cli: ", 0), 0u) << r.err;
  }
  // Saving into folders that do not exist also exits with 2. No "File Saved as" line may appear,
  // since nothing was saved.
  const Result r = RunCli(folder, "--stages 0 --save '" + folder.File("no/such/t.gtf") + "'");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out.find("File Saved as: "), std::string::npos);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;

  // The disk fills up while the tree file is written over an existing one: the old file
  // stays as it was and no partial file is left behind.
  const std::string target = folder.Write("keep.gtf", "old");
  // `trap '' XFSZ` makes the shell and the program it starts ignore the file-size signal, so an
  // oversized write fails with an error instead of killing the process. `ulimit -f 1` caps every
  // file written at a single block, so the tree file cannot be written in full.
  const Result full =
      RunCli(folder, "--stages 0 --save '" + target + "'", "trap '' XFSZ; ulimit -f 1; ");
  EXPECT_EQ(full.status, 2);
  EXPECT_EQ(full.out.find("File Saved as: "), std::string::npos);
  EXPECT_NE(full.err.find("Cannot write " + target), std::string::npos) << full.err;
  // The old three-byte content is still there, so the failed save never truncated or replaced the
  // existing file.
  EXPECT_EQ(test::ReadFile(target), "old");
  // Listing the folder catches any temporary or partial file the writer left behind.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder.Path())) {
    names.push_back(e.path().filename().string());
  }
  // Sorting makes the comparison independent of the order the directory returns its entries in.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"err.txt", "keep.gtf", "out.txt"}));
}

// One file carries every number key with a value of fifteen significant digits. It is loaded and
// saved, and each key must come back in exactly the expected written form.
TEST(TreeFileCli, EveryNumberKeyIsWrittenWithAllFifteenDigits) {
  // Each key read with a value that needs all 15 significant digits, and the line the writer
  // must make of it (blank-signed: a blank before a non-negative number, no zero before the
  // point, exponent form below 0.0001; curve values in plain form).
  struct Case {
    const char* read;
    const char* written;
  };
  // The indentation in `written` is the writer's nesting: none for tree-wide and variation keys,
  // two blanks for iteration keys, four for keys inside a radius node, segment or leaf node.
  const Case cases[] = {
      {"TreeHeight=12.3456789012345", "TreeHeight= 12.3456789012345"},
      {"TreeBaseRadius=0.234567890123456", "TreeBaseRadius= .234567890123456"},
      {"TreeTipRadius=0.0345678901234567", "TreeTipRadius= .0345678901234567"},
      {"TreeSeed=1234.567", "TreeSeed= 1234.567"},
      {"FluteAmount=4.56789012345678", "FluteAmount= 4.56789012345678"},
      {"FlutePower=5.67890123456789", "FlutePower= 5.67890123456789"},
      {"FluteStart=0.987654321098765", "FluteStart= .987654321098765"},
      {"GrowthBelowGround=0.123456789012345", "GrowthBelowGround= .123456789012345"},
      {"MeshDeviation=0.876543210987654", "MeshDeviation= .876543210987654"},
      {"Iteration=1", "Iteration= 1"},
      {"ITFractalAmount=0.765432109876543", "  ITFractalAmount= .765432109876543"},
      {"ITFractalLimit=0.0654321098765432", "  ITFractalLimit= .0654321098765432"},
      {"ITFractalVertDir=0.543210987654321", "  ITFractalVertDir= .543210987654321"},
      {"ITFractalBalance=0.432109876543211", "  ITFractalBalance= .432109876543211"},
      {"ITLeafScale=123456789012.345", "  ITLeafScale= 123456789012.345"},
      {"ITLeafScaleVar=0.321098765432101", "  ITLeafScaleVar= .321098765432101"},
      {"ITLeafCurvature=0.210987654321012", "  ITLeafCurvature= .210987654321012"},
      {"ITLeafDirection=-23.4567890123456", "  ITLeafDirection=-23.4567890123456"},
      {"ITLeafDirectionVar=0.109876543210123", "  ITLeafDirectionVar= .109876543210123"},
      {"ITLeafStartPos=0.198765432101234", "  ITLeafStartPos= .198765432101234"},
      {"ITLeafTilt=34.5678901234567", "  ITLeafTilt= 34.5678901234567"},
      {"ITLeafTiltVar=0.287654321012345", "  ITLeafTiltVar= .287654321012345"},
      {"ITLeafDroop=-45.6789012345678", "  ITLeafDroop=-45.6789012345678"},
      {"ITLeafDroopVar=0.376543210123456", "  ITLeafDroopVar= .376543210123456"},
      {"Radius=1", "  Radius= 1"},
      {"RadiusX=0.0123456789012345", "    RadiusX= .0123456789012345"},
      {"RadiusY=0.998877665544332", "    RadiusY= .998877665544332"},
      {"Radius=2", "  Radius= 2"},
      {"Segment=1", "  Segment= 1"},
      {"SegmentLAngleMin=12.3456789012346", "    SegmentLAngleMin= 12.3456789012346"},
      {"SegmentLAngleMax=123.456789012346", "    SegmentLAngleMax= 123.456789012346"},
      {"SegmentNAngleMin=-13.4567890123457", "    SegmentNAngleMin=-13.4567890123457"},
      {"SegmentNAngleMax=134.567890123457", "    SegmentNAngleMax= 134.567890123457"},
      {"SegmentRAngleMin=14.5678901234568", "    SegmentRAngleMin= 14.5678901234568"},
      {"SegmentRAngleMax=345.678901234568", "    SegmentRAngleMax= 345.678901234568"},
      {"SegmentRadius=1.23456789012346", "    SegmentRadius= 1.23456789012346"},
      {"SegmentLength=0.456789012345679", "    SegmentLength= .456789012345679"},
      {"SegmentSizeVar=0.567890123456789", "    SegmentSizeVar= .567890123456789"},
      {"SegmentStartPosMin=0.111111111111112", "    SegmentStartPosMin= .111111111111112"},
      {"SegmentStartPosMax=0.888888888888889", "    SegmentStartPosMax= .888888888888889"},
      {"SegmentStartVar=0.222222222222223", "    SegmentStartVar= .222222222222223"},
      {"SegmentVerticalPull=-0.333333333333334", "    SegmentVerticalPull=-.333333333333334"},
      {"SegmentLengthM-05=0.444444444444445", "    SegmentLengthM-05=0.444444444444445"},
      {"SegmentRadiusM-03=0.555555555555556", "    SegmentRadiusM-03=0.555555555555556"},
      {"LeafNode=0", "  LeafNode=0"},
      {"LeafNodeX=0.666666666666667", "    LeafNodeX= .666666666666667"},
      {"LeafNodeY=-0.0777777777777778", "    LeafNodeY=-.0777777777777778"},
      {"LeafNodeZ=0.999999999999999", "    LeafNodeZ= .999999999999999"},
      {"Variation=0", "Variation= 0"},
      {"VariationName=Fifteen", "VariationName=Fifteen"},
      {"VariationType=0", "VariationType= 0"},
      {"VariationAmbient=0.135791357913579", "VariationAmbient= .135791357913579"},
      {"VariationDiffuse=0.246802468024681", "VariationDiffuse= .246802468024681"},
      {"VariationAmbient2=0.357913579135791", "VariationAmbient2= .357913579135791"},
      {"VariationDiffuse2=0.468024680246802", "VariationDiffuse2= .468024680246802"},
      {"VariationNormalAmount=0.579135791357913", "VariationNormalAmount= .579135791357913"},
      {"VariationScaling=0.0000123456789012345", "VariationScaling= 1.23456789012345E-05"},
      {"VariationShininess=0.680246802468024", "VariationShininess= .680246802468024"},
      {"VariationShininess2=0.791357913579135", "VariationShininess2= .791357913579135"},
  };
  test::TempFolder folder;
  std::string text;
  // Lines are joined with CRLF, the same line end the writer is expected to use.
  for (const Case& c : cases) text += std::string(c.read) + "\r\n";
  const std::string in = folder.Write("fifteen.gtf", text);
  const std::string saved = folder.File("saved.gtf");
  const Result r = RunCli(folder, "'" + in + "' --stages 0 --save '" + saved + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string written = test::ReadFile(saved);
  for (const Case& c : cases) {
    // The expected line is searched for with a newline before it and CRLF after it. A match must
    // then be a whole line, so "  Radius= 1" cannot match inside a longer line such as "
    // RadiusX= ...".
    std::string line = "\n";
    line.append(c.written).append("\r\n");
    EXPECT_NE(written.find(line), std::string::npos)
        << c.read << " should be written as \"" << c.written << "\"";
  }
}

}  // namespace
}  // namespace grove
