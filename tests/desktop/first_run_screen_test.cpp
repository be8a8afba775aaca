// The first run on the test's screen (1600 x 1200, or the size GROVECRAFT_TEST_SCREEN names;
// ctest runs this file once more for each common screen): with an empty settings store every
// window opens wholly inside the work area, none over another, the editors side by side or
// sharing one tabbed window, and the place the preview will take is at least a third of the
// area.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTabWidget>
#include <cstdio>

#include "app/controller_window.h"
#include "app/editor_tabs.h"
#include "app/first_run_layout.h"
#include "app/twips.h"
#include "desktop_fixture.h"
#include "editors/growth/growth_window.h"
#include "editors/leaf/leaf_window.h"

namespace grove::desktop::test {
namespace {

using FirstRunScreenTest = DesktopTest;

TEST_F(FirstRunScreenTest, EveryWindowOpensOnScreenAndThePreviewGetsAThird) {
  Start();
  const QSize area = main->MdiArea()->viewport()->size();
  const QRect whole(QPoint(0, 0), area);
  std::printf("screen %dx%d, work area %dx%d: interface scale %.2f, editors %s\n",
              main->screen()->geometry().width(), main->screen()->geometry().height(), area.width(),
              area.height(), InterfaceScale(),
              main->TabbedEditors() ? "in one tabbed window" : "side by side");
  EXPECT_GE(InterfaceScale(), MinInterfaceScale);
  EXPECT_LE(InterfaceScale(), MaxInterfaceScale);

  std::vector<QRect> windows;
  for (QMdiSubWindow* sub : main->MdiArea()->subWindowList()) {
    if (!sub->isVisible()) continue;
    EXPECT_TRUE(whole.contains(sub->geometry()))
        << sub->objectName().toStdString() << " lies outside the work area";
    for (const QRect& other : windows) {
      EXPECT_FALSE(sub->geometry().intersects(other)) << sub->objectName().toStdString();
    }
    windows.push_back(sub->geometry());
  }
  // The controller, the message window and the editors (one window or two).
  EXPECT_EQ(windows.size(), main->TabbedEditors() ? 3u : 4u);

  auto* growth = main->findChild<growth::FrmIterations*>("frmIterations");
  auto* leaf = main->findChild<leafedit::frmLeaf*>("frmLeaf");
  ASSERT_TRUE(growth && leaf);
  if (main->TabbedEditors()) {
    QTabWidget* tabs = main->SharedEditorWindow()->Tabs();
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Growth Settings");
    EXPECT_EQ(tabs->currentWidget(), growth) << "the growth settings open last, on top";
    // Each page shows its whole form.
    for (QWidget* form : {static_cast<QWidget*>(growth), static_cast<QWidget*>(leaf)}) {
      tabs->setCurrentWidget(form);
      EXPECT_GE(form->parentWidget()->width(), form->minimumWidth());
      EXPECT_GE(form->parentWidget()->height(), form->minimumHeight());
    }
  } else {
    const QRect g = growth->parentWidget()->geometry();
    const QRect l = leaf->parentWidget()->geometry();
    EXPECT_EQ(l.top(), g.top()) << "the leaf editor stands beside the growth settings";
  }

  // Where the preview opens on its first build: free of the others, a third of the area.
  const QRect preview = FirstRunPlacement(LayoutWindow::Preview, area, main->FirstRunSizes());
  EXPECT_TRUE(whole.contains(preview));
  for (const QRect& other : windows) EXPECT_FALSE(preview.intersects(other));
  EXPECT_GE(3LL * preview.width() * preview.height(), 1LL * area.width() * area.height());
}

}  // namespace
}  // namespace grove::desktop::test
