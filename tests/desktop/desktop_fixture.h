// A started desktop program on a private settings store, with message boxes and file
// dialogs answered by the test.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "app/file_dialogs.h"
#include "app/main_window.h"
#include "app/message_boxes.h"
#include "app/settings_store.h"
#include "app/startup.h"
#include "model/tree.h"

namespace grove::desktop::test {

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(settingsDir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    WriteStoreValue("Verdanix", "Options", "OpenGL", "1");
    SetMessageBoxAnswerer([this](const MessageBoxRequest& request) {
      boxes.push_back(request);
      // The unsaved-changes question: the test's answer, else Discard.
      if (request.buttons.testFlag(QMessageBox::Discard)) return discardAnswer;
      return request.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    });
    SetFileDialogAnswerer([this](const FileDialogRequest& request) {
      dialogs.push_back(request);
      return dialogAnswer;
    });
  }

  void TearDown() override {
    main.reset();
    SetMessageBoxAnswerer({});
    SetFileDialogAnswerer({});
  }

  FrmMain& Start() {
    main.reset();
    main = StartProgram(tree);
    return *main;
  }

  QPushButton* Button(const char* name) const {
    return main->Controller()->findChild<QPushButton*>(name);
  }

  // Triggers the menu entry with this caption (access key marks included).
  void TriggerMenu(QMenu* menu, const QString& caption) {
    for (QAction* a : menu->actions()) {
      if (a->text() == caption) {
        a->trigger();
        return;
      }
    }
    FAIL() << caption.toStdString();
  }

  // The message window's lines, newest first.
  QStringList LogLines() const { return main->OpenMessages().LogText().split('\n'); }

  QTemporaryDir settingsDir;
  grove::Tree tree;
  std::unique_ptr<FrmMain> main;
  std::vector<MessageBoxRequest> boxes;
  std::vector<FileDialogRequest> dialogs;
  QString dialogAnswer;
  QMessageBox::StandardButton discardAnswer = QMessageBox::Discard;
};

}  // namespace grove::desktop::test
