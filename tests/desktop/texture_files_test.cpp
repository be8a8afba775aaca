// Texture files as a tree file names them, opened through the real main window: a FIFO, a
// picture too large, a file that is no picture: each is reported once and the material falls
// back to its plain colour, at once; a missing texture is logged once per load, and undo and
// redo read no file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSlider>
#include <QTest>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "desktop_fixture.h"
#include "editors/leaf/leaf_window.h"
#include "support/pictures.h"
#include "support/temp_folder.h"

namespace grove::desktop::test {
namespace {

namespace fs = std::filesystem;
using grove::test::TempFolder;

// A copy of a ready tree in `folder` whose leaf texture is `leaf` and bark texture `bark`
// (empty: none), without PNG companions.
std::string TreeNaming(const TempFolder& folder, const std::string& leaf, const std::string& bark) {
  std::ifstream in(std::string(GROVECRAFT_TEST_DATA) + "/../../presets/Young_Sapling.gtf",
                   std::ios::binary);
  std::string text, line;
  while (std::getline(in, line)) {
    if (line.rfind("VariationTextureFile=Young_Sapling_bark", 0) == 0)
      line = "VariationTextureFile=" + bark + "\r";
    else if (line.rfind("VariationTextureFile=Young_Sapling_", 0) == 0)
      line = "VariationTextureFile=" + leaf + "\r";
    else if (line.rfind("VariationPNGFile=", 0) == 0)
      line = "VariationPNGFile=\r";
    text += line + "\n";
  }
  return folder.Write("named.gtf", text);
}

class TextureFilesTest : public DesktopTest {
 protected:
  leafedit::frmLeaf& Leaf() const { return *main->findChild<leafedit::frmLeaf*>("frmLeaf"); }
  const Material& LeafMaterial() const { return tree.Variations[0].Materials[4]; }
  const Material& BarkMaterial() const { return tree.Variations[0].Materials[0]; }
  void Open(const std::string& path) {
    dialogAnswer = QString::fromStdString(path);
    TriggerMenu(main->FileMenu(), "&Open");
  }
  int LinesStartingWith(const QString& start) const {
    int n = 0;
    for (const QString& line : LogLines()) n += line.startsWith(start) ? 1 : 0;
    return n;
  }
};

TEST_F(TextureFilesTest, TexturesThatAreNoUsablePictureAreReportedAtOnce) {
  struct Case {
    const char* name;
    std::function<std::string(const TempFolder&)> make;
    const char* why;
  };
  const Case cases[] = {
      {"a FIFO",
       [](const TempFolder& f) {
         EXPECT_EQ(::mkfifo(f.File("pipe.jpg").c_str(), 0666), 0);
         return f.File("pipe.jpg");
       },
       "not a regular file"},
      {"a PNG file of 20000 x 20000 pixels",
       [](const TempFolder& f) {
         const unsigned char header[] = {
             0x89, 'P',  'N',  'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I',  'H',  'D',  'R', 0,
             0,    0x4e, 0x20, 0,   0,    0x4e, 0x20, 8,    2, 0, 0, 0,  0x6c, 0x12, 0xd1, 0x6e};
         return f.Write("wide.png",
                        std::string(reinterpret_cast<const char*>(header), sizeof header));
       },
       "the picture is 20000 x 20000 pixels"},
      {"1 GB with a JPEG signature",
       [](const TempFolder& f) {
         std::ofstream out(f.File("huge.jpg"), std::ios::binary);
         out << "\xff\xd8\xff\xe0";
         out.seekp(std::streamoff{1} << 30);
         out.put('\0');
         return f.File("huge.jpg");
       },
       "the file is 1073741825 bytes"},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string texture = c.make(folder);
    // Should the program wait in opening a FIFO, this writer lets it go: after two seconds
    // it opens the FIFO for writing, which succeeds only while a reader has it open.
    std::atomic<bool> done{false}, released{false};
    struct stat st {};
    const bool fifo = ::stat(texture.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    std::thread writer([&] {
      if (!fifo) return;
      for (int i = 0; i < 200 && !done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      while (!done) {
        const int fd = ::open(texture.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
          released = true;
          ::close(fd);
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
    Open(TreeNaming(folder, texture, ""));
    done = true;
    writer.join();
    EXPECT_FALSE(released) << "opening the tree waited for the texture";
    EXPECT_EQ(tree.TreeName, "Young_Sapling");
    EXPECT_FALSE(LeafMaterial().TextureLoaded);
    EXPECT_EQ(
        LinesStartingWith(QString::fromStdString("Cannot read picture: " + texture + " (") + c.why),
        1)
        << LogLines().join("\n").toStdString();
  }
}

TEST_F(TextureFilesTest, AMissingTextureIsLoggedOncePerLoadAndUndoAndRedoReadNoFile) {
  Start();
  TempFolder folder;
  const std::string bark = folder.Write("bark.jpg", grove::test::PictureBytes("bark.jpg"));
  const std::string path = TreeNaming(folder, folder.File("gone.jpg"), bark);
  for (int load = 1; load <= 2; ++load) {
    Open(path);
    EXPECT_EQ(LinesStartingWith("!!! FILE NOT FOUND !!!"), load);
  }
  ASSERT_TRUE(BarkMaterial().TextureLoaded);
  EXPECT_FALSE(LeafMaterial().TextureLoaded);
  // The bark picture's file goes: undo and redo must not need it.
  fs::remove(bark);
  const QStringList before = LogLines();
  QTest::keyClick(Leaf().findChild<QSlider*>("sldCtrl9"), Qt::Key_PageUp);
  ASSERT_TRUE(main->UndoAction()->isEnabled());
  main->UndoAction()->trigger();
  main->RedoAction()->trigger();
  main->UndoAction()->trigger();
  EXPECT_EQ(LogLines(), before);
  EXPECT_TRUE(BarkMaterial().TextureLoaded);
  EXPECT_FALSE(LeafMaterial().TextureLoaded);
}

}  // namespace
}  // namespace grove::desktop::test
