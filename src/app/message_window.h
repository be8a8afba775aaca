// frmMessages: the message log, newest line on top, in a read-only text box that fills the
// window. The window is never smaller than 2000 x 1500 twips; closing it discards the log.
#pragma once

#include <string>

#include "app/child_window.h"

class QPlainTextEdit;

namespace grove::desktop {

inline constexpr double MessagesMinWidthTwips = 2000;
inline constexpr double MessagesMinHeightTwips = 1500;

class FrmMessages : public ChildWindow {
  Q_OBJECT
 public:
  FrmMessages();

  // Shows the log's text (lines ended by CR LF).
  void ShowLogText(const std::string& text);
  QString LogText() const;

 private:
  QPlainTextEdit* messageBox_;
};

}  // namespace grove::desktop
