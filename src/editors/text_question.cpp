/*
 * Asks for one line of text with a Qt input box, or hands the question to a replacement asker when
 * one is set.
 */
#include "editors/text_question.h"

#include <QInputDialog>
#include <QLineEdit>

namespace grove::editors {
namespace {

TextAsker& Asker() {
  static TextAsker asker;
  return asker;
}

}  // namespace

void SetTextAsker(TextAsker asker) {
  Asker() = std::move(asker);
}

std::optional<std::string> AskText(QWidget* parent, const std::string& prompt,
                                   const std::string& title, const std::string& initial) {
  // A set asker answers every question and the box is not shown; its empty optional stands for
  // Cancel.
  if (Asker()) return Asker()(prompt, title, initial);
  bool ok = false;
  const QString text =
      QInputDialog::getText(parent, QString::fromStdString(title), QString::fromStdString(prompt),
                            QLineEdit::Normal, QString::fromStdString(initial), &ok);
  if (!ok) return std::nullopt;
  return text.toStdString();
}

}  // namespace grove::editors
