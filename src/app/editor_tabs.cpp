/*
 * Holds the editor pages as tabs of one child window; each page carries its order as a Qt
 * property, so a page added later still lands in sorted place.
 */
#include "app/editor_tabs.h"

#include <QTabWidget>
#include <QVariant>

namespace grove::desktop {
namespace {

constexpr const char* OrderProperty = "editorOrder";

}  // namespace

EditorTabs::EditorTabs() : ChildWindow("frmEditors", false, true), tabs_(new QTabWidget) {
  setWindowTitle("Growth Settings / Leaf and Branch Texture");
  tabs_->setObjectName("tabEditors");
  tabs_->setDocumentMode(false);
  setWidget(tabs_);
}

void EditorTabs::ShowPage(QWidget* page, const QString& title, int order) {
  if (tabs_->indexOf(page) < 0) {
    page->setProperty(OrderProperty, order);
    int at = 0;
    // Skips every page of equal or lower order, so a page whose order is already present goes
    // after it.
    while (at < tabs_->count() && tabs_->widget(at)->property(OrderProperty).toInt() <= order) {
      ++at;
    }
    tabs_->insertTab(at, page, title);
  }
  tabs_->setCurrentWidget(page);
}

}  // namespace grove::desktop
