// frmEditors: on a screen too narrow for the growth settings and the leaf and bark editor
// side by side, the one child window that holds both, a tab each. Closing it closes both
// editors; View > Iterations and View > Leaves open it again at their page.
#pragma once

#include <QString>

#include "app/child_window.h"

class QTabWidget;

namespace grove::desktop {

class EditorTabs : public ChildWindow {
  Q_OBJECT
 public:
  EditorTabs();

  // Shows the page, adding it first when it is not there yet. Pages stand in the order of
  // `order` (the growth settings 0, the leaf and bark editor 1).
  void ShowPage(QWidget* page, const QString& title, int order);
  QTabWidget* Tabs() const { return tabs_; }

 private:
  QTabWidget* tabs_;
};

}  // namespace grove::desktop
