// Where an editor window reports its edits and whether it reports drags as they go: set by the
// shell whether the window is open or not, kept while it is closed and handed to it whenever it
// opens.
#pragma once

#include <functional>
#include <string>
#include <utility>

namespace grove::desktop {

class EditorReports {
 public:
  using Report = std::function<void(const std::string& caption, bool settled)>;

  template <class Form>
  void SetChangeReport(Report report, Form* open) {
    report_ = std::move(report);
    if (open) open->SetChangeReport(report_);
  }
  template <class Form>
  void SetFollowDrags(bool follow, Form* open) {
    followDrags_ = follow;
    if (open) open->SetFollowDrags(follow);
  }
  // A window just opened takes both.
  template <class Form>
  void HandTo(Form& form) const {
    form.SetChangeReport(report_);
    form.SetFollowDrags(followDrags_);
  }

 private:
  Report report_;
  bool followDrags_ = false;
};

}  // namespace grove::desktop
