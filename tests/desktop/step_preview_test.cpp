// The step buttons with the preview open: the stage's buffers are filled away from the
// window's thread, in a context that shares the preview's, and change hands with the
// buffers the preview draws from; the outline the camera frames is worked out there too.
// What the screen shows is, pixel for pixel, what the stage's Preview button builds and
// frames on the window's thread, round after round, as trees of other sizes pass through
// the same buffers.
#include <QLineEdit>
#include <QTest>

#include "app/controller_window.h"
#include "desktop_fixture.h"
#include "preview/gl_preview.h"
#include "preview/preview_window.h"
#include "shown_preview.h"

namespace grove::desktop::test {
namespace {

class StepPreviewTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    Start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
  }
};

int DifferingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height() + 1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
  }
  return n;
}

TEST_F(StepPreviewTest, StepsFilledAwayShowWhatThePreviewButtonsBuild) {
  Button("btnCtrl0")->click();  // opens the preview: there is no context to share yet
  ASSERT_TRUE(PreviewOpen());
  for (const char* seed : {"3", "11", "3"}) {
    main->Controller()->findChild<QLineEdit*>("txtTreeSeed")->setText(seed);
    const int before = OpenGLPreview().PartsFilledAway;
    for (const char* step : {"btnCtrl0", "btnCtrl1", "btnCtrl2"}) Button(step)->click();
    EXPECT_EQ(OpenGLPreview().PartsFilledAway - before, 3) << "seed " << seed;
    const QImage stepped = ShownPreview(main.get());
    for (const char* build : {"btnPreview1", "btnPreview2"}) Button(build)->click();
    const QImage rebuilt = ShownPreview(main.get());
    EXPECT_GT(CountPixels(rebuilt, DefaultLeaf), 100) << "seed " << seed;
    EXPECT_EQ(DifferingPixels(stepped, rebuilt), 0)
        << "seed " << seed << ", of " << rebuilt.width() * rebuilt.height() << " pixels";
  }
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace grove::desktop::test
