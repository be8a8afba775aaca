// frmSplash: the about window, shown modally over the main window.
#pragma once

#include <QDialog>

namespace grove::desktop {

class FrmSplash : public QDialog {
  Q_OBJECT
 public:
  explicit FrmSplash(QWidget* owner);

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace grove::desktop
