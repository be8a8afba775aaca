/*
 * Drives the real main window through the DesktopTest fixture, and each test calls Start() first.
 * The log window is reached through main->Messages(), which is null while that window is closed,
 * and message boxes shown during a test collect in boxes. The tests cover closing and reopening
 * the log, wrapping of long lines, error boxes, and every menu caption and shortcut in their fixed
 * order.
 */
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>

#include "desktop_fixture.h"

namespace grove::desktop::test {
namespace {

using MessageWindowTest = DesktopTest;

// Closing the log window destroys it and clears the stored log text, so the next message must
// create and show a fresh window.
TEST_F(MessageWindowTest, ClosingDiscardsTheLogAndTheNextMessageOpensItAgain) {
  Start();
  main->Messages()->close();
  EXPECT_EQ(main->Messages(), nullptr);
  EXPECT_TRUE(main->Ui().Log().Text.empty());
  // The padded text is logged as plain "x", followed by a line of 48 dashes.
  main->Ui().NewMessage("  x  ", true);
  ASSERT_NE(main->Messages(), nullptr);
  EXPECT_TRUE(main->Messages()->isVisible());
  EXPECT_EQ(LogLines(), QStringList({"x", QString(48, '-')}));
}

// A 300-character name has no blank to break at, so the box must wrap inside the word for the
// horizontal scroll bar to stay hidden.
TEST_F(MessageWindowTest, LongLinesWrapWithoutAHorizontalScrollBar) {
  Start();
  const std::string path(300, 'p');  // a long file name without blanks
  main->Ui().NewMessage("File Saved as: /home/user/trees/" + path + ".gtf", true);
  auto* box = main->Messages()->findChild<QPlainTextEdit*>("MessageBox");
  ASSERT_NE(box, nullptr);
  QCoreApplication::processEvents();
  EXPECT_FALSE(box->horizontalScrollBar()->isVisible());
  EXPECT_EQ(box->horizontalScrollBar()->maximum(), 0) << "nothing hides to the right";
  // More visual lines than paragraphs shows that at least one paragraph was wrapped.
  EXPECT_GT(box->document()->lineCount(), box->document()->blockCount());
}

TEST_F(MessageWindowTest, ViewMessagesReopensAnEmptyLog) {
  Start();
  main->Messages()->close();
  for (QAction* a : main->ViewMenu()->actions()) {
    if (a->text() == "&Messages") a->trigger();
  }
  ASSERT_NE(main->Messages(), nullptr);
  // The earlier close discarded the log, so the window reopened from the menu starts empty.
  EXPECT_EQ(main->Messages()->LogText(), "");
}

TEST_F(MessageWindowTest, ReportedErrorsShowAWarningBox) {
  Start();
  main->Ui().ReportError("OutputXFile", "Disk full", 61);
  // With an empty module and a zero number, the text ends right after the description line.
  main->Ui().ReportError("", "Bad file", 0);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
  const QStringList lines = boxes[0].text.split('\n');
  ASSERT_GE(lines.size(), 6);
  EXPECT_EQ(lines[0], "An unexpected error has occured: ");
  EXPECT_EQ(lines[1], "Disk full");
  EXPECT_EQ(lines[2], "Error Number: 61");
  EXPECT_EQ(lines[3], "Module: OutputXFile");
  // No system error number: no number line.
  EXPECT_EQ(boxes[1].text, "An unexpected error has occured: \nBad file\n");
}

TEST_F(MessageWindowTest, MenusCarryTheirCaptionsAndShortcuts) {
  Start();
  QStringList captions;
  for (QAction* a : main->FileMenu()->actions()) {
    // Each item is recorded as its caption, a space and its shortcut, so an item without a
    // shortcut ends in a trailing space.
    captions << (a->isSeparator() ? "-" : a->text() + " " + a->shortcut().toString());
  }
  EXPECT_EQ(captions,
            QStringList({"&New Ctrl+N", "&Open Ctrl+O", "New from &Preset ", "&Save Ctrl+S",
                         "Save &As F12", "-", "&Export ", "-", "&Exit "}));
  captions.clear();
  for (QAction* a : main->EditMenu()->actions()) {
    QStringList keys;
    // Redo carries two shortcuts, joined with a space in the order the action lists them.
    for (const QKeySequence& k : a->shortcuts()) keys << k.toString();
    captions << a->text() + " " + keys.join(" ");
  }
  EXPECT_EQ(captions, QStringList({"&Undo Ctrl+Z", "&Redo Ctrl+Y Ctrl+Shift+Z"}));
  captions.clear();
  for (QAction* a : main->menuBar()->actions()) captions << a->text();
  EXPECT_EQ(captions, QStringList({"&File", "&Edit", "&View", "&Help"}));
  captions.clear();
  for (QAction* a : main->ExportMenu()->actions()) {
    captions << (a->isSeparator() ? "-" : a->text());
  }
  EXPECT_EQ(captions, QStringList({"&Verdanix/POV-Ray", "Direct&X (*.x)", "&Wavefront (*.OBJ)",
                                   "&glTF 2.0 (*.glb)", "-", "Verdanix &Library Folder..."}));
  captions.clear();
  for (QAction* a : main->ViewMenu()->actions()) {
    captions << (a->isSeparator() ? "-" : a->text());
  }
  EXPECT_EQ(captions, QStringList({"&Iterations", "&Leaves", "&Messages", "-", "&Frame Tree",
                                   "Reset &View", "-", "&Renderer"}));
  captions.clear();
  for (QAction* a : main->RendererMenu()->actions()) {
    if (a->isVisible()) captions << (a->isSeparator() ? "-" : a->text());
  }
  EXPECT_EQ(captions,
            QStringList({"&OpenGL", "&DirectX", "-", "(chosen in Verdanix's own settings)"}));
  captions.clear();
  for (QAction* a : main->HelpMenu()->actions()) captions << a->text();
  // F1 appears inside the Help caption after a tab, not as the action's shortcut.
  EXPECT_EQ(captions, QStringList({"&Settings Guide\tF1", "&About..."}));
  // The entries of windows that are not attached do nothing harmful.
  for (QAction* a : main->ViewMenu()->actions()) a->trigger();
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace grove::desktop::test
