#include <QAction>
#include <QApplication>
#include <QMenu>

#include "app/program_identity.h"
#include "desktop_fixture.h"
#include "preview/preview_window.h"

namespace grove::desktop::test {
namespace {

using StartupTest = DesktopTest;

TEST_F(StartupTest, LogShowsTheStartupLinesNewestOnTop) {
  Start();
  const QStringList lines = LogLines();
  ASSERT_EQ(lines.size(), 6) << main->OpenMessages().LogText().toStdString();
  const QString separator(48, '-');
  EXPECT_EQ(lines[0], "V E R D A N I X   G R O V E C R A F T");
  EXPECT_EQ(lines[1], "version 1.2 (BETA)");
  EXPECT_TRUE(lines[2].endsWith(QString::number(QDate::currentDate().year())))
      << lines[2].toStdString();
  EXPECT_EQ(lines[3], separator);
  EXPECT_TRUE(lines[4].startsWith("Grovecraft started: ")) << lines[4].toStdString();
  EXPECT_EQ(lines[5], separator);
  // The program title, then the tree's name; an asterisk would mark unsaved changes.
  EXPECT_EQ(main->windowTitle(), "Verdanix Grovecraft - GRV_Tree01");
  EXPECT_TRUE(main->isMaximized() || main->isVisible());
}

TEST_F(StartupTest, StartedLineFormatsTimeAndDate) {
  const QDateTime when(QDate(2002, 3, 3), QTime(9, 5));
  EXPECT_EQ(StartedLine(when, QLocale::c()), "Grovecraft started: 09:05 3-Mar-2002");
  EXPECT_EQ(StartedLine(QDateTime(QDate(2026, 12, 24), QTime(23, 59)), QLocale::c()),
            "Grovecraft started: 23:59 24-Dec-2026");
}

TEST_F(StartupTest, RendererSettingDecidesOrAsks) {
  const struct {
    const char* setting;  // nullptr: key missing
    bool asks;
    bool openGL;  // the answer to the question is Yes
  } cases[] = {{"1", false, true},  {"0", false, false},   {nullptr, true, true},
               {"2", true, true},   {"yes", false, false}, {"", false, false},
               {" 1", false, true}, {"-1", true, true}};
  for (const auto& c : cases) {
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Verdanix", "Verdanix");
    if (c.setting) {
      store.setValue("Options/OpenGL", c.setting);
    } else {
      store.remove("Options/OpenGL");
    }
    store.sync();
    boxes.clear();
    EXPECT_EQ(ChooseRenderer(), c.openGL) << (c.setting ? c.setting : "(missing)");
    ASSERT_EQ(boxes.size(), c.asks ? 1u : 0u) << (c.setting ? c.setting : "(missing)");
    if (c.asks) {
      EXPECT_EQ(boxes[0].icon, QMessageBox::Question);
      EXPECT_EQ(boxes[0].text, "Use OpenGL View?\n(Click No to use DirectX)");
    }
  }
  // The answer is never written back.
  EXPECT_EQ(ReadStoreValue("Verdanix", "Options", "OpenGL", "none"), "-1");
}

TEST_F(StartupTest, NoAnswerSelectsDirectX) {
  QSettings(QSettings::NativeFormat, QSettings::UserScope, "Verdanix", "Verdanix")
      .remove("Options/OpenGL");
  SetMessageBoxAnswerer([](const MessageBoxRequest&) { return QMessageBox::No; });
  FrmMain& m = Start();
  EXPECT_FALSE(m.UseOpenGL());
  EXPECT_FALSE(StoreHasKey("Verdanix", "Options", "OpenGL"));
}

void RemoveSceneRenderer() {
  QSettings(QSettings::NativeFormat, QSettings::UserScope, "Verdanix", "Verdanix")
      .remove("Options/OpenGL");
}

// The renderer question with "Don't ask again" ticked, answered No: the second start of the
// program with the same settings asks nothing and keeps the answer; the scene program's own
// entry is never written and still wins when it names a renderer.
TEST_F(StartupTest, DontAskAgainSurvivesARestart) {
  RemoveSceneRenderer();
  SetMessageBoxAnswerer([this](const MessageBoxRequest& request) {
    boxes.push_back(request);
    if (request.checkBoxTicked) *request.checkBoxTicked = true;
    return QMessageBox::No;
  });
  EXPECT_FALSE(Start().UseOpenGL());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Use OpenGL View?\n(Click No to use DirectX)");
  EXPECT_EQ(boxes[0].checkBox, "Don't ask again");
  EXPECT_EQ(ReadStoreValue(ProgramTitle, PlacementSection, "Renderer", ""), "DirectX");

  main.reset();
  boxes.clear();
  EXPECT_FALSE(Start().UseOpenGL());
  EXPECT_FALSE(UseOpenGL()) << "the preview draws with the kept choice";
  EXPECT_TRUE(boxes.empty()) << "the second start asks nothing";
  EXPECT_FALSE(StoreHasKey("Verdanix", "Options", "OpenGL"));

  WriteStoreValue("Verdanix", "Options", "OpenGL", "1");
  main.reset();
  EXPECT_TRUE(Start().UseOpenGL()) << "the scene program's entry wins";
  EXPECT_TRUE(boxes.empty());
}

TEST_F(StartupTest, AnAnswerWithoutTheTickIsAskedAgain) {
  RemoveSceneRenderer();
  Start();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_FALSE(StoreHasKey(ProgramTitle, PlacementSection, "Renderer"));
  main.reset();
  Start();
  EXPECT_EQ(boxes.size(), 2u);
}

// View > Renderer changes the kept choice and the renderer of this run; the items are
// disabled while the scene program's entry decides.
TEST_F(StartupTest, ViewRendererChangesTheChoice) {
  RemoveSceneRenderer();
  WriteOwnRendererChoice(true);
  Start();
  EXPECT_TRUE(boxes.empty());
  auto* openGL = main->RendererMenu()->findChild<QAction*>("actRendererOpenGL");
  auto* directX = main->RendererMenu()->findChild<QAction*>("actRendererDirectX");
  ASSERT_TRUE(openGL && directX);
  EXPECT_TRUE(openGL->isEnabled() && openGL->isChecked());
  EXPECT_FALSE(directX->isChecked());
  directX->trigger();
  EXPECT_FALSE(main->UseOpenGL());
  EXPECT_FALSE(UseOpenGL());
  EXPECT_EQ(OwnRendererChoice(), std::optional<bool>(false));
  main.reset();
  EXPECT_FALSE(Start().UseOpenGL());
  EXPECT_TRUE(boxes.empty());

  WriteStoreValue("Verdanix", "Options", "OpenGL", "1");
  Start();
  for (QAction* a : main->RendererMenu()->actions()) EXPECT_FALSE(a->isEnabled());
  EXPECT_TRUE(main->RendererMenu()->findChild<QAction*>("actRendererNote")->isVisible());
  EXPECT_TRUE(main->RendererMenu()->findChild<QAction*>("actRendererOpenGL")->isChecked());
}

// However short its text, a box is wide enough to show the program title in its title bar.
TEST_F(StartupTest, TheQuestionsTitleIsNotCut) {
  const auto box =
      MakeMessageBox(nullptr, QMessageBox::Question, "Use OpenGL View?\n(Click No to use DirectX)",
                     QMessageBox::Yes | QMessageBox::No);
  box->show();
  QApplication::processEvents();
  EXPECT_GE(box->width(), TitleRoom(ProgramTitle));
  EXPECT_GT(TitleRoom(ProgramTitle),
            QFontMetrics(QApplication::font()).horizontalAdvance(ProgramTitle));
  box->hide();
}

}  // namespace
}  // namespace grove::desktop::test
