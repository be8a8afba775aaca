/*
 * Passes the generation code's user-interface calls to the main window: the log goes to the
 * message window, progress to the controller, and dialogs and settings to their helpers.
 * HoldEvents nests a counter. While any hold is active, log and progress updates are only flagged
 * and event processing is skipped. The final release replays each flagged update once, with the
 * current state.
 */
#include "app/desktop_user_interface.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <utility>

#include "app/controller_window.h"
#include "app/file_dialogs.h"
#include "app/main_window.h"
#include "app/message_boxes.h"
#include "app/message_window.h"
#include "app/settings_store.h"

namespace grove::desktop {

// Releases every override cursor this object still holds, so the application is not left showing a
// busy cursor.
DesktopUserInterface::~DesktopUserInterface() {
  while (busyCursors_ > 0) SetBusyCursor(false);
}

void DesktopUserInterface::ShowLog(const MessageLog& log, const std::vector<std::string>&) {
  if (heldEvents_ > 0) {
    logBehind_ = true;
    return;
  }
  main_.OpenMessages().ShowLogText(log.Text);
}

void DesktopUserInterface::ShowProgress(const ProgressState& progress) {
  if (heldEvents_ > 0) {
    progressBehind_ = true;
    return;
  }
  if (FrmControl* controller = main_.Controller()) controller->ShowProgress(progress);
}

void DesktopUserInterface::HoldEvents(bool hold) {
  heldEvents_ += hold ? 1 : -1;
  if (heldEvents_ > 0) return;
  // Clamps an unmatched release back to zero. Only the release that ends the last hold gets past
  // the return above and replays.
  heldEvents_ = 0;
  // std::exchange clears each flag before its replay, so many held updates produce one replay of
  // the latest Log() or Progress().
  if (std::exchange(logBehind_, false)) ShowLog(Log(), {});
  if (std::exchange(progressBehind_, false)) ShowProgress(Progress());
}

void DesktopUserInterface::ShowErrorBox(const std::string& text) {
  ShowMessageBox(&main_, QMessageBox::Warning, QString::fromStdString(text));
}

void DesktopUserInterface::ShowWarning(const std::string& text) {
  ShowMessageBox(&main_, QMessageBox::Warning, QString::fromStdString(text));
}

void DesktopUserInterface::ProcessPendingEvents() {
  if (heldEvents_ > 0) return;
  QCoreApplication::processEvents();
}

void DesktopUserInterface::Beep() {
  QApplication::beep();
}

// Each busy call pushes one override cursor and counts it. A release without a counted push is
// ignored, which keeps Qt's cursor stack balanced.
void DesktopUserInterface::SetBusyCursor(bool busy) {
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++busyCursors_;
  } else if (busyCursors_ > 0) {
    QApplication::restoreOverrideCursor();
    --busyCursors_;
  }
}

std::string DesktopUserInterface::ShowSaveDialog(const std::string& initialName,
                                                 const std::string& filter) {
  // A tree without a file of its own (and every export) suggests the tree's name.
  const std::string name = initialName.empty()
                               ? SuggestedFileName(main_.Tree().TreeName, filter).toStdString()
                               : initialName;
  return RunFileDialog(&main_, true, name, filter);
}

std::string DesktopUserInterface::ShowOpenDialog(const std::string& initialName,
                                                 const std::string& filter) {
  return RunFileDialog(&main_, false, initialName, filter);
}

std::string DesktopUserInterface::ReadSetting(const std::string& application,
                                              const std::string& section, const std::string& key,
                                              const std::string& def) {
  return ReadStoreValue(application, section, key, def);
}

void DesktopUserInterface::RefreshAfterLoad() {
  main_.RefreshAfterLoad();
}

std::string DesktopUserInterface::DataFolder() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (dir.isEmpty()) dir = QDir::tempPath() + "/Verdanix/Grovecraft";
  QDir().mkpath(dir);
  while (dir.size() > 1 && dir.endsWith('/')) dir.chop(1);
  return dir.toStdString();
}

}  // namespace grove::desktop
