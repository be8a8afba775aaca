// The preview shows the colour variation chosen in the leaf and bark editor: a second
// variation with red leaves, chosen in the editor's chooser, turns the leaves the preview
// draws red; choosing the first again turns them green. Read back from the screen.
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "app/controller_window.h"
#include "desktop_fixture.h"
#include "editors/leaf/colour_dialog.h"
#include "editors/leaf/leaf_window.h"
#include "editors/text_question.h"
#include "preview/preview_window.h"
#include "shown_preview.h"

namespace grove::desktop::test {
namespace {

bool RedLeaf(QRgb p) {  // pure red leaves, lit
  return qRed(p) > 40 && qGreen(p) * 4 < qRed(p) && qBlue(p) * 4 < qRed(p);
}

class VariationPreviewTest : public DesktopTest {
 protected:
  void TearDown() override {
    editors::SetTextAsker({});
    leafedit::SetColourDialogAnswerer({});
    DesktopTest::TearDown();
  }
};

TEST_F(VariationPreviewTest, TheChooserChangesThePreviewsLeafColour) {
  Start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
  auto* leaf = main->findChild<leafedit::frmLeaf*>("frmLeaf");
  ASSERT_NE(leaf, nullptr);
  auto* chooser = leaf->findChild<QComboBox*>("cboVariation");
  // A second variation with red leaves, made in the editor.
  editors::SetTextAsker([](const std::string&, const std::string&, const std::string&) {
    return std::optional<std::string>("Autumn");
  });
  QTest::mouseClick(leaf->findChild<QPushButton*>("btnVariationAdd"), Qt::LeftButton);
  ASSERT_EQ(chooser->count(), 2);
  ASSERT_EQ(chooser->currentIndex(), 1);
  leafedit::SetColourDialogAnswerer([](const QColor&) { return QColor(255, 0, 0); });
  QTest::mouseClick(leaf->findChild<QPushButton*>("colBtn0"), Qt::LeftButton);
  ASSERT_EQ(tree.Variations[1].Materials[4].PlainColour, (std::array<double, 3>{0, 0, 1}));
  ASSERT_NE(tree.Variations[0].Materials[4].PlainColour,
            tree.Variations[1].Materials[4].PlainColour);

  // The first variation chosen, the tree grown: green leaves.
  chooser->setFocus();
  QTest::keyClick(chooser, Qt::Key_Up);
  ASSERT_EQ(chooser->currentIndex(), 0);
  Button("btnGrow")->click();
  ASSERT_TRUE(PreviewOpen());
  QImage shown = ShownPreview(main.get());
  const int green = CountPixels(shown, DefaultLeaf);
  EXPECT_GE(green, 150);
  EXPECT_LT(CountPixels(shown, RedLeaf), green / 20);

  // Autumn chosen: the open preview is built again with its red leaves.
  QTest::keyClick(chooser, Qt::Key_Down);
  ASSERT_EQ(chooser->currentIndex(), 1);
  shown = ShownPreview(main.get());
  const int red = CountPixels(shown, RedLeaf);
  EXPECT_GE(red, 150);
  EXPECT_LT(CountPixels(shown, DefaultLeaf), red / 20);
  EXPECT_EQ(main->Controller()->Step(), 3) << "the tree itself stays";

  // And back.
  QTest::keyClick(chooser, Qt::Key_Up);
  shown = ShownPreview(main.get());
  EXPECT_GE(CountPixels(shown, DefaultLeaf), 150);
  EXPECT_LT(CountPixels(shown, RedLeaf), green / 20);
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace grove::desktop::test
