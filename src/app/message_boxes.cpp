/*
 * Builds and shows the program's modal message boxes, or passes them to an installed answerer
 * instead of showing them. One answerer, held in a function-local static, decides which path a
 * call takes. When it is set, ShowMessageBox and ShowMessageBoxWithCheckBox hand it a request with
 * the normalised text and return its answer without building any box. When it is empty,
 * MakeMessageBox builds a box titled with ProgramTitle and the call runs the box's modal loop. On
 * both paths line breaks become LF, and every built box keeps room for its title.
 */
#include "app/message_boxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>

#include "app/program_identity.h"

namespace grove::desktop {
namespace {

// A function-local static is created on first use, so SetMessageBoxAnswerer and both show
// functions reach the same answerer.
MessageBoxAnswerer& Answerer() {
  static MessageBoxAnswerer answerer;
  return answerer;
}

// CR LF must be replaced before lone CRs; in the other order "a\r\nb" would become "a\n\nb",
// adding an empty line.
QString WithLineFeeds(QString text) {
  text.replace("\r\n", "\n");
  text.replace('\r', '\n');
  return text;
}

}  // namespace

void SetMessageBoxAnswerer(MessageBoxAnswerer answerer) {
  Answerer() = std::move(answerer);
}

int TitleRoom(const QString& title) {
  QFont font = QApplication::font("QMdiSubWindowTitleBar");
  font.setBold(true);
  // The title bar's own buttons (close, maximise, minimise, menu) and its margins.
  return QFontMetrics(font).horizontalAdvance(title) + 160;
}

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                            const QString& text,
                                            QMessageBox::StandardButtons buttons) {
  auto box =
      std::make_unique<QMessageBox>(icon, ProgramTitle, WithLineFeeds(text), buttons, parent);
  // A message box takes the width of its text; a spanning spacer keeps room for the title.
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
    // The spacer goes in a new bottom row spanning every column, with zero height, so it widens
    // the box without making it taller.
    grid->addItem(
        new QSpacerItem(TitleRoom(ProgramTitle), 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
        grid->rowCount(), 0, 1, grid->columnCount());
  }
  return box;
}

QMessageBox::StandardButton ShowMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                           const QString& text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton) {
  if (Answerer()) {
    MessageBoxRequest request{icon, WithLineFeeds(text), buttons, QString(), nullptr};
    return Answerer()(request);
  }
  const std::unique_ptr<QMessageBox> box = MakeMessageBox(parent, icon, text, buttons);
  if (defaultButton != QMessageBox::NoButton) box->setDefaultButton(defaultButton);
  return static_cast<QMessageBox::StandardButton>(box->exec());
}

QMessageBox::StandardButton ShowMessageBoxWithCheckBox(QWidget* parent, QMessageBox::Icon icon,
                                                       const QString& text, const QString& checkBox,
                                                       bool& ticked,
                                                       QMessageBox::StandardButtons buttons,
                                                       QMessageBox::StandardButton defaultButton) {
  // The flag is cleared before either path, so the caller reads false whenever an answerer leaves
  // it untouched.
  ticked = false;
  if (Answerer()) {
    MessageBoxRequest request{icon, WithLineFeeds(text), buttons, checkBox, &ticked};
    return Answerer()(request);
  }
  const std::unique_ptr<QMessageBox> box = MakeMessageBox(parent, icon, text, buttons);
  if (defaultButton != QMessageBox::NoButton) box->setDefaultButton(defaultButton);
  // QMessageBox takes ownership of the check box, so its state must be read after exec and before
  // the unique_ptr destroys the box.
  auto* check = new QCheckBox(checkBox);
  check->setObjectName("chkDontAskAgain");
  box->setCheckBox(check);
  const auto answer = static_cast<QMessageBox::StandardButton>(box->exec());
  ticked = check->isChecked();
  return answer;
}

}  // namespace grove::desktop
