#include "app/message_window.h"

#include <QPlainTextEdit>

#include "app/twips.h"

namespace grove::desktop {

FrmMessages::FrmMessages() : ChildWindow("frmMessages", true, true) {
  setWindowTitle("Messages");
  messageBox_ = new QPlainTextEdit;
  messageBox_->setObjectName("MessageBox");
  messageBox_->setReadOnly(true);
  // A vertical scroll bar only: long lines wrap at the window's width.
  messageBox_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  messageBox_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  messageBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  messageBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  messageBox_->setFont(ScaledFont(6.75));
  QPalette palette = messageBox_->palette();
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Text, QColor(0, 0, 192));
  messageBox_->setPalette(palette);
  setWidget(messageBox_);
  // The smallest size the window may take; a stored size of 0 opens it at this size.
  setMinimumSize(TwipsSize(MessagesMinWidthTwips, MessagesMinHeightTwips));
}

void FrmMessages::ShowLogText(const std::string& text) {
  QString shown = QString::fromStdString(text);
  shown.replace("\r\n", "\n");
  if (shown.endsWith('\n')) shown.chop(1);
  messageBox_->setPlainText(shown);
}

QString FrmMessages::LogText() const {
  return messageBox_->toPlainText();
}

}  // namespace grove::desktop
