// The growth settings window's layout with the fonts the user sees: this test runs on an X
// display, where captions are as wide as on a desktop (the offscreen platform's are
// narrower).
#include <QFrame>
#include <QLabel>
#include <QStringList>

#include "desktop_fixture.h"
#include "editors/growth/growth_window.h"

namespace grove::desktop::test {
namespace {

using growth::FrmIterations;

class GrowthLayoutTest : public DesktopTest {};

// Nothing on a page covers anything else: the drawings, the controls and the text of every
// caption each have their own room, and no caption is cut off by its own box.
TEST_F(GrowthLayoutTest, NothingOnAPageOverlaps) {
  Start();
  auto* found = main->findChild<FrmIterations*>("frmIterations");
  ASSERT_NE(found, nullptr);
  FrmIterations& w = *found;
  for (int page = 1; page <= 4; ++page) {
    SCOPED_TRACE(page);
    w.SetVisibleTab(page);
    QStringList overlaps;
    struct Item {
      QString name;
      QRect room;
    };
    std::vector<Item> items;
    for (QWidget* c : w.Page(page)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!c->isVisible()) continue;
      if (auto* frame = qobject_cast<QFrame*>(c); frame && (frame->frameShape() == QFrame::HLine)) {
        continue;  // the rules between the groups
      }
      QRect room = c->geometry();
      QString name = c->objectName();
      if (auto* label = qobject_cast<QLabel*>(c)) {
        if (label->text().isEmpty() || label->wordWrap()) continue;
        // A caption takes the room of its text, from where its alignment puts it.
        const QRect text = label->fontMetrics().boundingRect(label->text());
        const int width = text.width();
        const int left = label->alignment() & Qt::AlignRight     ? room.right() - width
                         : label->alignment() & Qt::AlignHCenter ? room.center().x() - width / 2
                                                                 : room.left() + label->margin();
        // ... and a few pixels after it, so that the text does not touch what follows.
        room =
            QRect(left, room.top() + (room.height() - text.height()) / 2, width + 4, text.height());
        name = label->text();
        // A caption wider than its own box is cut off.
        if (width > label->contentsRect().width()) overlaps << "cut off: " + name;
      }
      items.push_back({name, room});
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
      for (std::size_t j = i + 1; j < items.size(); ++j) {
        if (items[i].room.intersects(items[j].room))
          overlaps << items[i].name + " / " + items[j].name;
      }
    }
    EXPECT_EQ(overlaps.join("; ").toStdString(), "");
  }
}

}  // namespace
}  // namespace grove::desktop::test
