// Every message box and question of the program goes through ShowMessageBox, so that tests
// can answer boxes without a modal loop.
#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>
#include <memory>

namespace grove::desktop {

struct MessageBoxRequest {
  QMessageBox::Icon icon;
  QString text;
  QMessageBox::StandardButtons buttons;
  // A box with a check box under its text: its caption, and where its tick goes (an
  // answerer may set it).
  QString checkBox;
  bool* checkBoxTicked = nullptr;
};

// Answers a box instead of showing it; an empty answerer shows boxes for real.
using MessageBoxAnswerer = std::function<QMessageBox::StandardButton(const MessageBoxRequest&)>;
void SetMessageBoxAnswerer(MessageBoxAnswerer answerer);

// A modal box titled with the program title. Line breaks may be CR, LF or CR LF.
QMessageBox::StandardButton ShowMessageBox(
    QWidget* parent, QMessageBox::Icon icon, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// The same with a check box under the text (as "Don't ask again"); `ticked` says whether the
// user left it ticked (it starts unticked).
QMessageBox::StandardButton ShowMessageBoxWithCheckBox(QWidget* parent, QMessageBox::Icon icon,
                                                       const QString& text, const QString& checkBox,
                                                       bool& ticked,
                                                       QMessageBox::StandardButtons buttons,
                                                       QMessageBox::StandardButton defaultButton);

// The box as ShowMessageBox shows it, not yet shown: wide enough that the window's title
// is not cut however short its text.
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                            const QString& text,
                                            QMessageBox::StandardButtons buttons);
// The width a box keeps for its title: the title in the title bar's font and room for the
// title bar's buttons.
int TitleRoom(const QString& title);

}  // namespace grove::desktop
