// Every message box and question of the program goes through ShowMessageBox, so that tests
// can answer boxes without a modal loop.
#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

namespace grove::desktop {

struct MessageBoxRequest {
  QMessageBox::Icon icon;
  QString text;
  QMessageBox::StandardButtons buttons;
};

// Answers a box instead of showing it; an empty answerer shows boxes for real.
using MessageBoxAnswerer = std::function<QMessageBox::StandardButton(const MessageBoxRequest&)>;
void SetMessageBoxAnswerer(MessageBoxAnswerer answerer);

// A modal box titled with the program title. Line breaks may be CR, LF or CR LF.
QMessageBox::StandardButton ShowMessageBox(
    QWidget* parent, QMessageBox::Icon icon, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

}  // namespace grove::desktop
