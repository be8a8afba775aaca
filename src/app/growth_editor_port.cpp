/*
 * Connects the growth settings form to the main window's editor interface. The form is built on
 * the first Show and hosted either as a tabbed editor page or in a fixed-size MDI child window;
 * load, edit, lock and report calls reach it only while it exists. Both pointers are QPointer, so
 * each becomes null once Qt deletes its widget, which is why every method checks form_ first. The
 * lock state is kept in locked_, so a form built later starts with it.
 */
#include "app/growth_editor_port.h"

#include <QListWidget>
#include <QMdiArea>
#include <QPointer>
#include <memory>
#include <utility>

#include "app/child_window.h"
#include "app/editor_reports.h"
#include "app/main_window.h"
#include "app/twips.h"
#include "app/window_ports.h"
#include "editors/growth/growth_window.h"

namespace grove::desktop {

namespace {

constexpr const char* Title = "Growth Settings";

class GrowthEditorPort : public EditorPort {
 public:
  explicit GrowthEditorPort(FrmMain& main) : main_(main) {}

  void Show() override {
    if (form_) {
      // frame_ is null when the form lives on a tabbed page, so that page is shown again instead.
      if (frame_) {
        frame_->showNormal();
        main_.MdiArea()->setActiveSubWindow(frame_);
      } else {
        main_.ShowEditorPage(form_, Title, LayoutWindow::GrowthSettings);
      }
      return;
    }
    // While closed the window keeps nothing: it is built anew from the tree.
    const growth::WindowScale scale{PixelsPerTwip(), InterfaceScale()};
    form_ = new growth::FrmIterations(main_.Tree(), main_.Ui(), scale);
    form_->setEnabled(!locked_);
    reports_.HandTo(*form_);
    if (main_.TabbedEditors()) {
      main_.ShowEditorPage(form_, Title, LayoutWindow::GrowthSettings);
      return;
    }
    frame_ = new ChildWindow("frmIterations", true, true);
    frame_->setWindowTitle(Title);
    frame_->setWidget(form_);
    main_.MdiArea()->addSubWindow(frame_);
    main_.PlaceChildWindow(*frame_, LayoutWindow::GrowthSettings, true);
    frame_->setFixedSize(
        TwipsSize(growth::GrowthWindowWidthTwips, growth::GrowthWindowHeightTwips));
    frame_->show();
  }

  void RefreshAfterLoad() override {
    if (!form_) return;
    form_->CloseDial();
    form_->SetLists();
  }

  void RefreshAfterEdit() override {
    if (!form_) return;
    // The rows are read before SetLists refills the lists and are put back only when still in
    // range. A saved row of 0 or -1 is left as SetLists sets it.
    const int iteration = form_->IterationList()->currentRow();
    const int branch = form_->BranchList()->currentRow();
    form_->CloseDial();
    form_->SetLists();
    if (iteration > 0 && iteration < form_->IterationList()->count()) {
      form_->IterationList()->setCurrentRow(iteration);
    }
    if (branch > 0 && branch < form_->BranchList()->count()) {
      form_->BranchList()->setCurrentRow(branch);
    }
  }

  void SetChangeReport(std::function<void(const std::string&, bool)> report) override {
    // form_.data() is null while the window is closed, and the report is still handed on.
    reports_.SetChangeReport(std::move(report), form_.data());
  }

  void SetFollowDrags(bool follow) override { reports_.SetFollowDrags(follow, form_.data()); }

  void SetLocked(bool locked) override {
    locked_ = locked;
    if (form_) {
      if (locked) form_->CloseDial();
      form_->setEnabled(!locked);
    }
  }

 private:
  FrmMain& main_;
  QPointer<ChildWindow> frame_;
  QPointer<growth::FrmIterations> form_;
  bool locked_ = false;
  EditorReports reports_;
};

}  // namespace

void AttachGrowthEditor(FrmMain& main) {
  main.SetGrowthEditor(std::make_unique<GrowthEditorPort>(main));
}

}  // namespace grove::desktop
