// The desktop program's own options, run as a user runs them: each finishes its work, then
// captures, then ends.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace grove::desktop::test {
namespace {

class ProgramOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    // A private, empty settings store with the first renderer chosen.
    QDir(home.path()).mkpath("config/Verdanix");
    QDir(home.path()).mkpath("data");
    QFile scene(home.filePath("config/Verdanix/Verdanix.conf"));
    ASSERT_TRUE(scene.open(QIODevice::WriteOnly));
    scene.write("[Options]\nOpenGL=1\n");
  }

  // Runs the program; false when it did not end within the time.
  bool Run(const QStringList& arguments, int milliseconds) {
    return RunCommand(QStringList{GROVECRAFT_DESKTOP_PROGRAM} + arguments, milliseconds);
  }
  bool RunCommand(const QStringList& command, int milliseconds) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("QT_QPA_PLATFORM", "xcb");
    program.setProcessEnvironment(env);
    // On a screen of its own: its screenshots show its own windows only.
    program.start(GROVECRAFT_WITH_DISPLAY, QStringList{"--private"} + command);
    if (!program.waitForStarted(10000)) return false;
    if (program.waitForFinished(milliseconds)) return true;
    program.kill();
    program.waitForFinished(5000);
    return false;
  }

  QTemporaryDir home;
  QProcess program;
};

TEST_F(ProgramOptionsTest, StartupTimePrintsItsFigureAndEnds) {
  ASSERT_TRUE(Run({"--startup-time"}, 20000)) << "the program did not end";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_TRUE(program.readAllStandardError().contains("main window shown"));
}

// Pixels of the default tree's leaves (plain colour red 0.25 : green 0.5 : blue 0, lit).
int LeafPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      n += qGreen(p) > 20 && qBlue(p) * 5 < qGreen(p) && qRed(p) * 10 < qGreen(p) * 8 &&
                   qRed(p) * 10 > qGreen(p) * 2
               ? 1
               : 0;
    }
  }
  return n;
}

TEST_F(ProgramOptionsTest, ScreenshotsAfterADemoRunShowTheGrownTreeThenTheProgramEnds) {
  const QString out = home.filePath("pictures");
  ASSERT_TRUE(Run({"--demo-run", "--screenshot", out}, 240000)) << "the program did not end";
  EXPECT_EQ(program.exitCode(), 0);
  for (const char* name : {"grovecraft-main.png", "grovecraft-menu-file.png",
                           "grovecraft-menu-view.png", "grovecraft-menu-edit.png"}) {
    EXPECT_TRUE(QFile::exists(QDir(out).filePath(name))) << name;
  }
  // The stages had finished when the picture was taken: the preview shows the leaves.
  EXPECT_GT(LeafPixels(QImage(QDir(out).filePath("grovecraft-main.png"))), 2000);
}

TEST_F(ProgramOptionsTest, StartedWithItsStandardDescriptorsClosedItOpensThemOntoNull) {
  // As a careless launcher starts it: standard input, output and error closed. Its first
  // files (the display's connection) must not take their numbers, where what the program
  // prints would land.
  const char* script =
      "\"$0\" <&- >&- 2>&- & p=$!;"
      "for i in $(seq 200); do [ -e /proc/$p/fd/6 ] && break; sleep 0.1; done;"
      "readlink /proc/$p/fd/0 /proc/$p/fd/1 /proc/$p/fd/2; kill $p; wait $p";
  ASSERT_TRUE(RunCommand({"/bin/sh", "-c", script, GROVECRAFT_DESKTOP_PROGRAM}, 60000))
      << "the program did not end";
  EXPECT_EQ(QString::fromLocal8Bit(program.readAllStandardOutput()),
            "/dev/null\n/dev/null\n/dev/null\n");
}

}  // namespace
}  // namespace grove::desktop::test
