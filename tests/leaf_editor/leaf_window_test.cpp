// The leaf and bark editor in the started program: its controls, textures, colours and the
// refresh after a tree file was opened. Dialogs are answered by the test.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "app/program_identity.h"
#include "desktop/desktop_fixture.h"
#include "editors/leaf/bark_preview_box.h"
#include "editors/leaf/colour_dialog.h"
#include "editors/leaf/leaf_bindings.h"
#include "editors/leaf/leaf_outline_box.h"
#include "editors/leaf/leaf_window.h"
#include "export/x_export.h"
#include "generation/leaves.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "help/control_help.h"
#include "help/guide_document.h"
#include "model/geometry.h"
#include "model/material_files.h"
#include "model/templates.h"
#include "treefile/image_files.h"
#include "treefile/tree_file.h"

namespace grove::desktop::test {
namespace {

using leafedit::frmLeaf;
using leafedit::LeafMaterial;
using leafedit::TrunkMaterial;

class LeafWindowTest : public DesktopTest {
 protected:
  // Every test starts the program afresh, and the leaf window must already exist as a child of the
  // main window, since each test reads its controls through this pointer.
  void SetUp() override {
    DesktopTest::SetUp();
    // The temporary folder has to exist before any test writes pictures or tree files into it.
    ASSERT_TRUE(files.isValid());
    Start();
    window = main->findChild<frmLeaf*>("frmLeaf");
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    // The colour dialog answerer is reset before the base teardown because a test can install a
    // lambda that captures its locals by reference, and those locals must not be reached once the
    // test has ended.
    leafedit::SetColourDialogAnswerer({});
    DesktopTest::TearDown();
  }

  template <typename T>
  T* Control(const char* name) const {
    // Controls are found by object name anywhere under the leaf window. A missing name is reported
    // with the name itself, so a renamed control shows up in the failure text.
    T* control = window->findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  QString Text(const char* name) const { return Control<QLineEdit>(name)->text(); }
  void Click(const char* name) const {
    QTest::mouseClick(Control<QAbstractButton>(name), Qt::LeftButton);
  }
  // A picture of one colour, saved as the file `name` in the test's folder.
  QString MakePicture(const QString& name, QColor colour, const char* format = nullptr) const {
    // A 24 by 16 single-colour image is large enough for the preview boxes to sample a pixel well
    // inside it. JPEG callers compare with a tolerance or a threshold because the format is lossy.
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(colour);
    const QString path = QDir(files.path()).filePath(name);
    EXPECT_TRUE(picture.save(path, format));
    return path;
  }
  // The outline box maps a point in leaf coordinates (x across, z up the leaf) to a pixel of its
  // rendered picture through ToPixels. The point is converted with toPoint, so it rounds to the
  // nearest pixel.
  QRgb OutlinePixel(double x, double z) const {
    const auto* box = window->OutlineBox();
    return box->Picture().pixel(box->ToPixels(x, z).toPoint());
  }
  bool LogHas(const QString& line) const { return LogLines().contains(line); }

  QTemporaryDir files;
  frmLeaf* window = nullptr;
};

// The table below fixes, for each slider, its tag, range, page step and tick interval. The
// slider's position is checked against the bound field multiplied by the scale: a scale of 1 for
// the leaf size in millimetres, and 100 for fractions shown as percentages.
TEST_F(LeafWindowTest, OpensWithEveryControlBoundToTheDefaultTree) {
  EXPECT_EQ(window->windowTitle(), "Leaf and Branch Texture");
  const Material& leaf = LeafMaterial(tree);
  struct Case {
    const char* name;
    const char* tag;
    int minimum, maximum, pageStep, tick;
    double field, scale;
  };
  const Material& trunk = TrunkMaterial(tree);
  const Iteration& first = tree.It(1);
  const Case cases[] = {
      {"sldCtrl7", "lfsize,1", 20, 1000, 10, 100, first.LeafScale, 1},
      {"sldCtrl8", "lfsizevar", 0, 100, 5, 20, first.LeafScaleVar, 100},
      {"sldCtrl13", "lfcurvature", 0, 100, 10, 20, first.LeafCurvature, 100},
      {"sldCtrl1", "lfshininesstop", 0, 100, 5, 10, leaf.Shininess, 100},
      {"sldCtrl2", "lfdiffusetop", 0, 100, 5, 10, leaf.Diffuse, 100},
      {"sldCtrl3", "lfambienttop", 0, 100, 5, 10, leaf.Ambient, 100},
      {"sldCtrl4", "lfshininessbottom", 0, 100, 5, 10, leaf.Shininess2, 100},
      {"sldCtrl5", "lfdiffusebottom", 0, 100, 5, 10, leaf.Diffuse2, 100},
      {"sldCtrl6", "lfambientbottom", 0, 100, 5, 10, leaf.Ambient2, 100},
      {"sldCtrl9", "trroughness", 0, 100, 5, 10, trunk.NormalAmount, 100},
      {"sldCtrl10", "trshininess", 0, 100, 5, 10, trunk.Shininess, 100},
      {"sldCtrl11", "trdiffuse", 0, 100, 5, 10, trunk.Diffuse, 100},
      {"sldCtrl12", "trambient", 0, 100, 5, 10, trunk.Ambient, 100},
  };
  // SCOPED_TRACE labels any failure inside the loop with the slider's name, because all thirteen
  // cases share the same lines.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QSlider* s = Control<QSlider>(c.name);
    EXPECT_EQ(s->property("tag").toString(), c.tag);
    EXPECT_EQ(s->minimum(), c.minimum);
    EXPECT_EQ(s->maximum(), c.maximum);
    EXPECT_EQ(s->pageStep(), c.pageStep);
    EXPECT_EQ(s->tickInterval(), c.tick);
    // The expected position comes from SliderPosition, the same conversion the window uses, so the
    // check does not depend on how it rounds or limits the value.
    EXPECT_EQ(s->value(), leafedit::SliderPosition(c.field, c.scale, c.minimum, c.maximum));
  }
  EXPECT_EQ(Text("valBox7"), QString::number(Control<QSlider>("sldCtrl7")->value()));
  // With a new tree neither material has a texture. Both path boxes show the placeholder, and
  // Calculate (btn0 and btn1) and the PNG tick box stay disabled until a picture is loaded.
  EXPECT_EQ(Text("txtBox0"), "(Use plain colour)");
  EXPECT_EQ(Text("txtBox1"), "(Use plain colour)");
  EXPECT_FALSE(Control<QPushButton>("btn0")->isEnabled());
  EXPECT_FALSE(Control<QPushButton>("btn1")->isEnabled());
  EXPECT_FALSE(Control<QCheckBox>("tckBox1")->isEnabled());
  EXPECT_EQ(Control<QCheckBox>("tckBox0")->isChecked(), leaf.HasUnderside);
  EXPECT_EQ(Control<QCheckBox>("tckBox2")->isChecked(), leaf.DoubleIlluminate);
  EXPECT_EQ(Control<QPushButton>("colBtn0")->property("colour").toInt(),
            PackColour(leaf.PlainColour));
  EXPECT_EQ(Control<QPushButton>("colBtn1")->property("colour").toInt(),
            PackColour(trunk.PlainColour));
  EXPECT_EQ(Control<QPushButton>("btn0")->text(), "<<  Calculate");

  // View > Leaves brings the window back after it was closed, and locking disables it.
  // Closing keeps the position (not the size) for the next opening.
  QWidget* frame = window->parentWidget();
  frame->move(123, 45);
  ASSERT_TRUE(frame->close());
  // Closing stores the frame's left position under GrvSettings, but no width, so a size read later
  // would come from the default instead.
  EXPECT_NE(ReadStoreValue(ProgramTitle, "GrvSettings", "frmLeafLeft", "none"), "none");
  EXPECT_EQ(ReadStoreValue(ProgramTitle, "GrvSettings", "frmLeafWidth", "none"), "none");
  // Pending deletes are flushed so that the closed window is really gone before View > Leaves
  // runs. The findChild call below must then return the window the menu brings back, not the old
  // one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (QAction* a : main->ViewMenu()->actions()) {
    if (a->text() == "&Leaves") a->trigger();
  }
  window = main->findChild<frmLeaf*>("frmLeaf");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  // The reopened frame takes the saved position of 123, 45.
  EXPECT_EQ(window->parentWidget()->pos(), QPoint(123, 45));
  // While RunExclusive runs its callback the leaf window is disabled, and it is enabled again as
  // soon as the call returns.
  main->RunExclusive("test", [this] { EXPECT_FALSE(window->isEnabled()); });
  EXPECT_TRUE(window->isEnabled());
}

TEST_F(LeafWindowTest, UsePngNamesThePngBesideTheTexture) {
  Material& leaf = LeafMaterial(tree);
  QCheckBox* usePng = Control<QCheckBox>("tckBox1");
  // A texture with a PNG of the same name beside it enables the box.
  dialogAnswer = MakePicture("oak.jpg", QColor(0, 120, 0), "JPG");
  // The sibling PNG is saved with an upper-case extension to show that the lookup finds it beside
  // oak.jpg even though its letter case differs.
  MakePicture("oak.PNG", QColor(0, 120, 0), "PNG");
  // btn2 opens the leaf texture file dialog, which the fixture answers with dialogAnswer.
  Click("btn2");
  ASSERT_TRUE(leaf.TextureLoaded);
  ASSERT_TRUE(usePng->isEnabled());
  // Loading a texture only enables the tick box. Nothing is stored in PNGFile until the user ticks
  // it.
  EXPECT_TRUE(leaf.PNGFile.empty());
  Click("tckBox1");
  EXPECT_EQ(QString::fromStdString(leaf.PNGFile), QDir(files.path()).filePath("oak.PNG"));

  struct Case {
    const char* texture;
    bool tick;
    const char* pngBefore;
    const char* pngAfter;
  };
  // Ticking with a texture name that has an extension swaps it for .PNG, for example C:\t\oak.jpg
  // gives C:\t\oak.PNG, without needing the file on disk. A name without an extension such as abc
  // yields nothing, and an existing PNG name survives the tick. Unticking empties the name.
  const Case cases[] = {
      {"C:\\t\\oak.jpg", true, "", "C:\\t\\oak.PNG"},
      {"C:\\t\\oak.jpg", false, "C:\\t\\oak.PNG", ""},
      {"abc", true, "", ""},
      {"abc", true, "kept.PNG", "kept.PNG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texture);
    leaf.TextureFile = c.texture;
    leaf.PNGFile = c.pngBefore;
    // The box is set to the opposite state first, so the click lands on c.tick.
    usePng->setChecked(!c.tick);
    Click("tckBox1");
    EXPECT_EQ(usePng->isChecked(), c.tick);
    EXPECT_EQ(leaf.PNGFile, c.pngAfter);
  }

  // Showing the box never rewrites the PNG file, and the leaf slider's refresh never rounds.
  leaf.TextureFile.clear();
  leaf.PNGFile = "/elsewhere/other.PNG";
  // 0.123 times 100 is 12.3, which the slider shows as 12. The stored 0.123 must stay exact, which
  // shows that refreshing the controls does not write slider values back into the tree.
  tree.It(1).LeafScaleVar = 0.123;
  tree.It(1).LeafCurvature = 0.456;
  // Even with no texture, a non-empty PNGFile is shown as ticked and its path is left unchanged.
  window->UpdateAll();
  EXPECT_TRUE(usePng->isChecked());
  EXPECT_EQ(leaf.PNGFile, "/elsewhere/other.PNG");
  EXPECT_EQ(Control<QSlider>("sldCtrl8")->value(), 12);
  EXPECT_EQ(tree.It(1).LeafScaleVar, 0.123);
  EXPECT_EQ(tree.It(1).LeafCurvature, 0.456);
}

TEST_F(LeafWindowTest, ClearingTheLeafImageFallsBackToThePlainColour) {
  Material& leaf = LeafMaterial(tree);
  dialogAnswer = MakePicture("maple.jpg", QColor(250, 10, 10), "JPG");
  MakePicture("maple.PNG", QColor(250, 10, 10), "PNG");
  Click("btn2");
  // Choosing the leaf texture asks exactly once, and the dialog offers only JPEG files.
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].filter, "JPEG Image Files (*.jpg)");
  ASSERT_TRUE(leaf.TextureLoaded);
  EXPECT_EQ(Text("txtBox0"), dialogAnswer);
  EXPECT_TRUE(Control<QPushButton>("btn0")->isEnabled());
  // The channel is compared with a threshold rather than exactly because JPEG is lossy.
  EXPECT_GT(qRed(OutlinePixel(0.9, 0.9)), 200);  // the picture fills the unit square
  Click("tckBox1");
  const std::string png = leaf.PNGFile;
  ASSERT_FALSE(png.empty());

  // btn5 clears the leaf texture. The PNG name and its ticked, enabled box are kept, so clearing
  // the texture does not drop the PNG choice.
  Click("btn5");
  EXPECT_TRUE(leaf.TextureFile.empty());
  EXPECT_FALSE(leaf.TextureLoaded);
  EXPECT_EQ(Text("txtBox0"), "(Use plain colour)");
  EXPECT_FALSE(Control<QPushButton>("btn0")->isEnabled());
  EXPECT_TRUE(Control<QCheckBox>("tckBox1")->isChecked());
  EXPECT_TRUE(Control<QCheckBox>("tckBox1")->isEnabled());
  EXPECT_EQ(leaf.PNGFile, png);
  // The plain colour goes through packing and back before the comparison, because the preview can
  // only show 8-bit channels.
  const QColor plain = leafedit::ColourFromPacked(PackColour(leaf.PlainColour));
  EXPECT_EQ(QColor(OutlinePixel(0.9, 0.9)), plain);
  // Outside the unit square the box stays white.
  EXPECT_EQ(QColor(OutlinePixel(1.01, 0.5)), QColor(Qt::white));

  // The bark: picked, shown in the bark box, cleared back to its plain colour.
  Material& trunk = TrunkMaterial(tree);
  dialogAnswer = MakePicture("bark.png", QColor(90, 60, 30), "PNG");
  Click("btn3");
  ASSERT_TRUE(trunk.TextureLoaded);
  EXPECT_EQ(Text("txtBox1"), dialogAnswer);
  // btn3 loads the bark texture, and the bark box shows it directly, so any pixel away from the
  // edge has the picture's colour. btn4 clears it again.
  EXPECT_EQ(QColor(window->BarkBox()->Picture().pixel(3, 3)), QColor(90, 60, 30));
  Click("btn4");
  EXPECT_FALSE(trunk.TextureLoaded);
  EXPECT_EQ(Text("txtBox1"), "(Use plain colour)");
  EXPECT_EQ(QColor(window->BarkBox()->Picture().pixel(3, 3)),
            leafedit::ColourFromPacked(PackColour(trunk.PlainColour)));
  // A cancelled file dialog changes nothing.
  dialogAnswer.clear();
  // The empty answer set above stands for Cancel. The bark texture was cleared just before, so it
  // must still be empty afterwards.
  Click("btn3");
  EXPECT_TRUE(trunk.TextureFile.empty());
}

TEST_F(LeafWindowTest, LeafSizeSliderStoresWhenItSettles) {
  QSlider* size = Control<QSlider>("sldCtrl7");
  // A value change made while the slider is not held down is stored in the tree at once.
  size->setValue(250);
  EXPECT_EQ(tree.It(1).LeafScale, 250);
  EXPECT_EQ(Text("valBox7"), "250");
  // While the slider is dragged only the millimetre box follows.
  size->setSliderDown(true);
  // While the slider is held down only the millimetre box follows. The tree takes the value on
  // release, here 300.
  size->setValue(300);
  EXPECT_EQ(Text("valBox7"), "300");
  EXPECT_EQ(tree.It(1).LeafScale, 250);
  size->setSliderDown(false);
  EXPECT_EQ(tree.It(1).LeafScale, 300);
  // Keys move it like the mouse: a page up adds the large change of 10.
  size->setFocus();
  // PageUp moves by the page step of 10 from the table, so 300 becomes 310, and the key stores the
  // value like a release does.
  QTest::keyClick(size, Qt::Key_PageUp);
  EXPECT_EQ(tree.It(1).LeafScale, 310);
  EXPECT_EQ(Text("valBox7"), "310");

  QSlider* ambient = Control<QSlider>("sldCtrl12");
  ambient->setValue(37);
  // 37 on a slider with a scale of 100 stores 0.37.
  EXPECT_DOUBLE_EQ(TrunkMaterial(tree).Ambient, 0.37);
  Click("tckBox0");
  EXPECT_EQ(LeafMaterial(tree).HasUnderside, Control<QCheckBox>("tckBox0")->isChecked());
}

TEST_F(LeafWindowTest, ColourButtonsUseTheColourDialog) {
  Material& leaf = LeafMaterial(tree);
  // These channels do not fall on whole 1/255 steps, so a cancelled dialog must leave them exact
  // instead of round-tripping them through the packed colour.
  leaf.PlainColour = {0.1234, 0.5678, 0.9012};
  // UpdateForm refreshes only the controls bound to the given tag, here the leaf colour button.
  window->UpdateForm("lfcolour");
  const int32_t start = PackColour(leaf.PlainColour);
  std::vector<QColor> starts;
  std::optional<QColor> answer;
  // The answerer records the colour the dialog opens with and returns the current answer. An empty
  // optional stands for Cancel.
  leafedit::SetColourDialogAnswerer([&](const QColor& s) {
    starts.push_back(s);
    return answer;
  });
  Click("colBtn0");  // cancelled
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(leafedit::PackedFromColour(starts[0]), start);
  EXPECT_EQ(leaf.PlainColour, (std::array<double, 3>{0.1234, 0.5678, 0.9012}));
  EXPECT_EQ(Control<QPushButton>("colBtn0")->property("colour").toInt(), start);

  answer = QColor(64, 255, 128);
  Click("colBtn0");
  // The packed form is red + 256 × green + 65536 × blue, so QColor(64, 255, 128) gives 64 + 65280
  // + 8388608 = 8453952. The stored colour is that value split back into channels.
  EXPECT_EQ(leaf.PlainColour, SplitColour(8453952));
  EXPECT_EQ(Control<QPushButton>("colBtn0")->property("colour").toInt(), 8453952);
  EXPECT_EQ(QColor(OutlinePixel(0.9, 0.9)), QColor(64, 255, 128));

  answer = QColor(10, 20, 30);
  Click("colBtn1");
  // The bark colour button follows the same packing: 10 + 256 × 20 + 65536 × 30.
  EXPECT_EQ(TrunkMaterial(tree).PlainColour, SplitColour(10 + 256 * 20 + 65536 * 30));
  EXPECT_EQ(QColor(window->BarkBox()->Picture().pixel(5, 5)), QColor(10, 20, 30));
}

TEST_F(LeafWindowTest, CalculateAveragesThePictureWithProgress) {
  // Half black, half (200, 100, 0).
  QImage picture(20, 10, QImage::Format_RGB32);
  picture.fill(Qt::black);
  for (int y = 0; y < 10; ++y) {
    for (int x = 10; x < 20; ++x) picture.setPixel(x, y, qRgb(200, 100, 0));
  }
  dialogAnswer = QDir(files.path()).filePath("half.png");
  ASSERT_TRUE(picture.save(dialogAnswer));
  Click("btn2");
  // btn0 computes an average colour from the loaded leaf picture and stores it as the plain
  // colour.
  Click("btn0");
  const auto average = LeafMaterial(tree).PlainColour;
  // The expectations match the coloured half alone, (200, 100, 0), not half of it. This means
  // black pixels are left out of the average.
  EXPECT_EQ(average[0], 0);
  EXPECT_NEAR(average[1], 100.0 / 255, 1e-12);
  EXPECT_NEAR(average[2], 200.0 / 255, 1e-12);
  EXPECT_EQ(Control<QPushButton>("colBtn0")->property("colour").toInt(), 200 + 256 * 100);
  // The progress indicator shown during the calculation must be hidden again once it ends.
  EXPECT_FALSE(main->Ui().Progress().Visible);

  // An all-black bark picture gives black, without a division by zero.
  QImage dark(8, 8, QImage::Format_RGB32);
  dark.fill(Qt::black);
  dialogAnswer = QDir(files.path()).filePath("dark.png");
  ASSERT_TRUE(dark.save(dialogAnswer));
  Click("btn3");
  // With every pixel black nothing is counted, and the result must still be black rather than a
  // division by zero.
  Click("btn1");
  EXPECT_EQ(TrunkMaterial(tree).PlainColour, (std::array<double, 3>{0, 0, 0}));
}

TEST_F(LeafWindowTest, OpeningATreeFileRefreshesEveryControlAndBothPictures) {
  // A tree saved elsewhere whose textures now lie beside the moved tree file.
  Tree saved;
  // The saved tree starts from the default tree, so only the fields changed below differ from a
  // new tree.
  BuildDefaultTree(saved);
  saved.It(1).LeafScale = 321;
  saved.It(1).LeafScaleVar = 0.25;
  saved.It(1).LeafCurvature = 0.7;
  saved.It(1).LeafNodes = {{0.5, 0, 0}, {0.9, 0, 0.5}, {0.5, 0, 1}, {0.1, 0, 0.5}};
  // Material 4 of variation 0 is read back below through LeafMaterial and material 0 through
  // TrunkMaterial, so these indexes must be the ones those helpers use.
  Material& leaf = saved.Variations[0].Materials[4];
  leaf.Shininess = 0.11;
  leaf.Diffuse = 0.22;
  leaf.Ambient = 0.33;
  leaf.Shininess2 = 0.44;
  leaf.Diffuse2 = 0.55;
  leaf.Ambient2 = 0.66;
  leaf.HasUnderside = true;
  leaf.DoubleIlluminate = true;
  leaf.PlainColour = SplitColour(8453952);
  // Both textures name a folder that does not exist. The open must find same-named files beside
  // the tree file instead and log each substitution.
  leaf.TextureFile = "/old/place/leaf.jpg";
  leaf.PNGFile = "";
  Material& trunk = saved.Variations[0].Materials[0];
  trunk.NormalAmount = 0.77;
  trunk.Ambient = 0.12;
  trunk.Diffuse = 0.34;
  trunk.Shininess = 0.56;
  trunk.PlainColour = SplitColour(10 + 256 * 20 + 65536 * 30);
  trunk.TextureFile = "/old/place/bark.jpg";
  const QString leafPath = MakePicture("leaf.jpg", QColor(20, 200, 20), "JPG");
  const QString barkPath = MakePicture("bark.jpg", QColor(120, 80, 40), "JPG");
  const QString treePath = QDir(files.path()).filePath("moved.gtf");
  {
    QFile f(treePath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The tree file is written in the program's own text format. A default FileDate is enough,
    // because only the content matters here.
    f.write(QByteArray::fromStdString(TreeFileText(saved, FileDate{})));
  }
  dialogAnswer = treePath;
  for (QAction* a : main->FileMenu()->actions()) {
    if (a->text() == "&Open") a->trigger();
  }
  // The substitution is only logged, and no message box appears.
  ASSERT_TRUE(boxes.empty());
  EXPECT_TRUE(LogHas("Using file: " + leafPath));
  EXPECT_TRUE(LogHas("Cannot find File: /old/place/leaf.jpg"));
  EXPECT_TRUE(LogHas("Using file: " + barkPath));

  const Material& l = LeafMaterial(tree);
  const Material& t = TrunkMaterial(tree);
  EXPECT_TRUE(l.TextureLoaded);
  EXPECT_TRUE(t.TextureLoaded);
  EXPECT_EQ(Text("txtBox0"), leafPath);
  EXPECT_EQ(Text("txtBox1"), barkPath);
  // Each value is the saved field times the slider's scale, for example LeafScaleVar 0.25 gives 25
  // and trunk NormalAmount 0.77 gives 77.
  const std::pair<const char*, int> sliders[] = {
      {"sldCtrl7", 321}, {"sldCtrl8", 25},  {"sldCtrl13", 70}, {"sldCtrl1", 11}, {"sldCtrl2", 22},
      {"sldCtrl3", 33},  {"sldCtrl4", 44},  {"sldCtrl5", 55},  {"sldCtrl6", 66}, {"sldCtrl9", 77},
      {"sldCtrl12", 12}, {"sldCtrl11", 34}, {"sldCtrl10", 56},
  };
  for (const auto& [name, value] : sliders) {
    EXPECT_EQ(Control<QSlider>(name)->value(), value) << name;
  }
  EXPECT_EQ(Text("valBox7"), "321");
  EXPECT_TRUE(Control<QCheckBox>("tckBox0")->isChecked());
  EXPECT_TRUE(Control<QCheckBox>("tckBox2")->isChecked());
  EXPECT_FALSE(Control<QCheckBox>("tckBox1")->isChecked());
  EXPECT_EQ(Control<QPushButton>("colBtn0")->property("colour").toInt(), 8453952);
  EXPECT_EQ(Control<QPushButton>("colBtn1")->property("colour").toInt(),
            10 + 256 * 20 + 65536 * 30);
  // Both Calculate buttons are enabled because both textures loaded.
  EXPECT_TRUE(Control<QPushButton>("btn0")->isEnabled());
  EXPECT_TRUE(Control<QPushButton>("btn1")->isEnabled());
  // Both boxes show the new pictures (JPEG is lossy: near the colours).
  const QColor bark(window->BarkBox()->Picture().pixel(10, 10));
  EXPECT_NEAR(bark.red(), 120, 8);
  EXPECT_NEAR(bark.green(), 80, 8);
  const QColor leafShown(OutlinePixel(0.95, 0.95));
  EXPECT_NEAR(leafShown.green(), 200, 8);
  EXPECT_NEAR(leafShown.red(), 20, 8);
  // The refresh stored nothing back: the record holds what the file said.
  EXPECT_EQ(tree.It(1).LeafScaleVar, 0.25);
  EXPECT_EQ(tree.It(1).LeafNodes.size(), 4u);
}

TEST_F(LeafWindowTest, AnUndecodablePictureIsReportedAndIgnored) {
  Material& leaf = LeafMaterial(tree);
  dialogAnswer = MakePicture("good.png", QColor(0, 200, 0), "PNG");
  Click("btn2");
  ASSERT_TRUE(leaf.TextureLoaded);
  // The whole material is copied, so the failed load can be shown to change no field at all.
  const Material before = leaf;

  const QString bad = QDir(files.path()).filePath("broken.jpg");
  {
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is no picture");
  }
  dialogAnswer = bad;
  Click("btn2");
  EXPECT_TRUE(boxes.empty());
  // The newest log line comes first. It begins with the failing path, followed by a reason that is
  // not checked here.
  EXPECT_TRUE(LogLines().front().startsWith("Cannot read picture: " + bad));
  EXPECT_EQ(leaf, before);
  // Calculate stays enabled because the earlier good picture is still loaded.
  EXPECT_TRUE(Control<QPushButton>("btn0")->isEnabled());

  // A file gone since the tree was loaded: logged, the name kept for the next save, the plain
  // colour shown.
  leaf.TextureFile = "/nowhere/gone.jpg";
  // Refreshing with a texture that has vanished logs the missing file, marks the texture as not
  // loaded and keeps the name in the tree. The path moves into the path box's tooltip while the
  // box shows the placeholder.
  window->UpdateAll();
  EXPECT_EQ(LogLines().front(),
            "Cannot read picture: /nowhere/gone.jpg (No such file or directory)");
  EXPECT_FALSE(leaf.TextureLoaded);
  EXPECT_EQ(leaf.TextureFile, "/nowhere/gone.jpg");
  EXPECT_EQ(Text("txtBox0"), "(Use plain colour)");
  EXPECT_TRUE(Control<QLineEdit>("txtBox0")->toolTip().contains("/nowhere/gone.jpg"));

  // Named by a tree file: the material falls back to its plain colour, the name is kept.
  leaf.TextureFile = bad.toStdString();
  // A file that exists but cannot be decoded, named by the tree rather than picked, leaves the
  // plain colour as it was. The outline box draws that plain colour and Calculate is disabled.
  window->UpdateAll();
  EXPECT_TRUE(LogLines().front().startsWith("Cannot read picture: " + bad));
  EXPECT_FALSE(leaf.TextureLoaded);
  EXPECT_EQ(leaf.TextureFile, bad.toStdString());
  EXPECT_EQ(leaf.PlainColour, before.PlainColour);
  EXPECT_EQ(Text("txtBox0"), "(Use plain colour)");
  EXPECT_FALSE(Control<QPushButton>("btn0")->isEnabled());
  EXPECT_EQ(QColor(OutlinePixel(0.9, 0.9)),
            leafedit::ColourFromPacked(PackColour(leaf.PlainColour)));
}

TEST_F(LeafWindowTest, UsePngFindsThePngInAnyLetterCase) {
  Material& leaf = LeafMaterial(tree);
  QCheckBox* usePng = Control<QCheckBox>("tckBox1");
  const char* endings[] = {"png", "PNG", "Png", "pNG"};
  int n = 0;
  for (const char* ending : endings) {
    SCOPED_TRACE(ending);
    // Each case uses its own stem (leaf0., leaf1. and so on), so PNGs left by earlier cases do not
    // sit beside the next texture.
    const QString stem = QString("leaf%1.").arg(n++);
    dialogAnswer = MakePicture(stem + "jpg", QColor(0, 120, 0), "JPG");
    const QString png = MakePicture(stem + ending, QColor(0, 120, 0), "PNG");
    Click("btn2");
    ASSERT_TRUE(leaf.TextureLoaded);
    ASSERT_TRUE(usePng->isEnabled());
    usePng->setChecked(false);
    // The stored name is the PNG's name as it is on disk, with its own letter case, not one built
    // from the texture's name.
    Click("tckBox1");
    // The exports name the file as it lies on disk.
    EXPECT_EQ(QString::fromStdString(leaf.PNGFile), png);
    Click("tckBox1");
    EXPECT_TRUE(leaf.PNGFile.empty());
  }
  // A texture without a PNG beside it cannot tick the box.
  dialogAnswer = MakePicture("alone.jpg", QColor(0, 120, 0), "JPG");
  Click("btn2");
  ASSERT_TRUE(leaf.TextureLoaded);
  // Without a sibling PNG the box is both disabled and unticked after loading.
  EXPECT_FALSE(usePng->isEnabled());
  EXPECT_FALSE(usePng->isChecked());
}

TEST_F(LeafWindowTest, AStalePngCanBeUntickedSoTheExportsStopUsingIt) {
  Material& leaf = LeafMaterial(tree);
  QCheckBox* usePng = Control<QCheckBox>("tckBox1");
  dialogAnswer = MakePicture("oak.jpg", QColor(0, 120, 0), "JPG");
  const QString png = MakePicture("oak.png", QColor(0, 120, 0), "PNG");
  Click("btn2");
  Click("tckBox1");
  ASSERT_EQ(QString::fromStdString(leaf.PNGFile), png);

  // The PNG file goes; the tree still names it, ticked, and the exports would use it.
  ASSERT_TRUE(QFile::remove(png));
  // After the PNG is deleted the refresh still shows the stored name as ticked and enabled, so the
  // user can untick it.
  window->UpdateAll();
  EXPECT_TRUE(usePng->isChecked());
  ASSERT_TRUE(usePng->isEnabled());
  // Exporting needs a built model, so the skeleton, skin, leaves and leaf meshes are generated in
  // this order first.
  ASSERT_TRUE(CreateSkeleton(tree, main->Ui()));
  SkinBranches(tree, main->Ui());
  GenerateLeaves(tree, main->Ui());
  BuildLeafMeshes(tree, main->Ui());
  // The exported .x file is read as Latin-1 text so a plain substring search can find the texture
  // name inside it.
  const auto exportedTexture = [this] {
    const QString path = QDir(files.path()).filePath("tree.x");
    EXPECT_TRUE(OutputXFileTo(tree, main->Ui(), path.toStdString()));
    QFile x(path);
    EXPECT_TRUE(x.open(QIODevice::ReadOnly));
    return QString::fromLatin1(x.readAll());
  };
  // While ticked, the export refers to the PNG even though the file is gone.
  EXPECT_TRUE(exportedTexture().contains("oak.png"));

  // Unticked: the tree forgets the file and the exports take the picture itself; with no PNG
  // beside the texture the box cannot be ticked again.
  Click("tckBox1");
  EXPECT_FALSE(usePng->isChecked());
  EXPECT_TRUE(leaf.PNGFile.empty());
  // Unticking leaves UsedPNG with nothing. The export then names the texture, oak.jpg, and no
  // longer oak.png.
  EXPECT_TRUE(UsedPNG(leaf).empty());
  EXPECT_FALSE(usePng->isEnabled());
  const QString x = exportedTexture();
  EXPECT_FALSE(x.contains("oak.png"));
  EXPECT_TRUE(x.contains("oak.jpg"));
}

TEST_F(LeafWindowTest, TexturePathBoxesShowTheFileNameAtTheirEnd) {
  // The window in full view, so that its boxes paint.
  window->parentWidget()->move(0, 0);
  // The frame is moved on screen and raised so that the line edits actually paint and report a
  // real cursor rectangle.
  window->parentWidget()->raise();
  QDir folder(files.path());
  // The nested folder makes the full path wider than either path box.
  const QString deep = "a_rather_long_folder_name/with_another_long_folder_inside/and_one_more";
  ASSERT_TRUE(folder.mkpath(deep));
  // Each row pairs a path box with its browse button, a picture name and the help key whose tip
  // opens the box's tooltip.
  for (const auto& [box, button, name, key] :
       {std::tuple{"txtBox0", "btn2", "leaf.jpg", "lffilename"},
        std::tuple{"txtBox1", "btn3", "bark.jpg", "trfilename"}}) {
    SCOPED_TRACE(box);
    dialogAnswer = MakePicture(deep + "/" + name, QColor(90, 60, 30), "JPG");
    Click(button);
    QLineEdit* path = Control<QLineEdit>(box);
    ASSERT_EQ(path->text(), dialogAnswer);
    // This is a precondition: if the path fitted inside the box, the scrolling check below would
    // prove nothing.
    ASSERT_GT(QFontMetrics(path->font()).horizontalAdvance(path->text()), path->width())
        << "the path must be longer than the box for this test";
    // The end of the path is in view: the cursor stands after the file's name, inside the
    // box.
    EXPECT_EQ(path->cursorPosition(), path->text().size());
    // Repainting first lets the line edit lay out its scrolled text, so the cursor rectangle
    // reflects what is in view.
    path->repaint();
    const QRect cursor = path->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // The cursor's centre inside the box means the end of the path, with the file name, is the
    // part that is visible.
    EXPECT_TRUE(path->rect().contains(cursor.center())) << cursor.x() << " of " << path->width();
    // The whole path is in the tooltip, under the box's help.
    const help::ControlHelp* help = help::FindHelp(help::HelpWindow::LeafEditor, key);
    ASSERT_NE(help, nullptr);
    // The tooltip starts with the control's help tip in HTML form and then carries the full path.
    EXPECT_TRUE(path->toolTip().startsWith(QString::fromStdString(help::TooltipHtml(help->Tip))));
    EXPECT_TRUE(path->toolTip().contains(dialogAnswer));
  }
}

}  // namespace
}  // namespace grove::desktop::test
