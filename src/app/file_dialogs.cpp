/*
 * Turns filters of the form "Description|patterns|..." into Qt's name-filter text, a dialog title
 * and a suggested file name, and runs the open, save and folder dialogs with them. A test can
 * install an answerer, held in a function-local static, which receives the translated request and
 * answers in place of any dialog. With no answerer installed, RunFileDialog builds a QFileDialog
 * from that same request.
 */
#include "app/file_dialogs.h"

#include <QFileDialog>
#include <QRegularExpression>
#include <QStringList>

namespace grove::desktop {
namespace {

// Function-local statics exist from the first call and are shared by every later call, so an
// answerer set once stays in force until it is replaced.
FileDialogAnswerer& Answerer() {
  static FileDialogAnswerer answerer;
  return answerer;
}

FolderDialogAnswerer& FolderAnswerer() {
  static FolderDialogAnswerer answerer;
  return answerer;
}

// Example: "*.gtf; *.*;*.gtf" gives "*.gtf *". Blanks are trimmed, "*.*" becomes "*", repeats
// drop, and a list left empty gives "*".
QString TranslatePatterns(const QString& patterns) {
  QStringList out;
  for (QString p : patterns.split(';', Qt::SkipEmptyParts)) {
    p = p.trimmed();
    if (p == "*.*") p = "*";
    if (!p.isEmpty() && !out.contains(p)) out.push_back(p);
  }
  if (out.isEmpty()) out.push_back("*");
  return out.join(' ');
}

// The extension of the first pattern of the filter, as "gtf", or empty.
QString FirstExtension(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split('|');
  if (parts.size() < 2) return {};
  const QString first = parts[1].split(';').front().trimmed();
  // Example: "Trees|*.GTF;*.x" gives "GTF". A first pattern of "*", "*.*" or "*.g?f" gives empty,
  // since a wildcard is of no use as a suffix.
  if (!first.startsWith("*.")) return {};
  const QString ext = first.mid(2);
  return ext.contains('*') || ext.contains('?') ? QString() : ext;
}

}  // namespace

QString FileDialogTitle(bool save, const std::string& filter) {
  const QString description = QString::fromStdString(filter).section('|', 0, 0);
  struct Purpose {
    const char* starts;
    const char* open;
    const char* save;
  };
  static constexpr Purpose Purposes[] = {
      {"Grovecraft Files", "Open Tree", "Save Tree As"},   {"DirectX", "Open", "Export DirectX"},
      {"Wavefront OBJ", "Open", "Export Wavefront OBJ"},   {"glTF", "Open", "Export glTF"},
      {"JPEG Image", "Choose Picture", "Save Picture As"},
  };
  // The first description prefix that matches wins; the comparison only looks at the start and
  // keeps case as written.
  for (const Purpose& p : Purposes) {
    if (description.startsWith(QLatin1String(p.starts))) return save ? p.save : p.open;
  }
  return save ? "Save As" : "Open";
}

QString SuggestedFileName(const std::string& treeName, const std::string& filter) {
  if (treeName.empty()) return {};
  const QString ext = FirstExtension(filter).toLower();
  return QString::fromStdString(treeName) + (ext.isEmpty() ? QString() : "." + ext);
}

QString QtFileFilter(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split('|');
  // Strips a trailing parenthesised group such as " (*.gtf)" from each description, since the
  // translated patterns are appended again below.
  static const QRegularExpression trailingPatterns(R"(\s*\([^()]*\)\s*$)");
  QStringList entries;
  // Walks description and pattern pairs; a final description with no patterns after it is dropped.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    description.remove(trailingPatterns);
    description = description.trimmed();
    const QString patterns = TranslatePatterns(parts[i + 1]);
    entries.push_back(description.isEmpty() ? patterns : description + " (" + patterns + ")");
  }
  if (entries.isEmpty()) entries.push_back("All Files (*)");
  return entries.join(";;");
}

void SetFileDialogAnswerer(FileDialogAnswerer answerer) {
  Answerer() = std::move(answerer);
}

std::string RunFileDialog(QWidget* parent, bool save, const std::string& initialName,
                          const std::string& filter) {
  const FileDialogRequest request{save, QString::fromStdString(initialName), QtFileFilter(filter),
                                  FileDialogTitle(save, filter)};
  // With an answerer installed, no dialog is shown and the answerer alone decides the returned
  // path.
  if (Answerer()) return Answerer()(request).toStdString();
  QFileDialog dialog(parent, request.title);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilter(request.filter);
  // Only the save dialog gets a default suffix; an empty extension from FirstExtension leaves
  // typed names as they are.
  if (save) dialog.setDefaultSuffix(FirstExtension(filter));
  if (!request.initialName.isEmpty()) dialog.selectFile(request.initialName);
  // Cancelling returns an empty path, and so does an accepted dialog that reports no selected
  // file.
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? std::string() : files.front().toStdString();
}

void SetFolderDialogAnswerer(FolderDialogAnswerer answerer) {
  FolderAnswerer() = std::move(answerer);
}

std::string RunFolderDialog(QWidget* parent, const QString& title,
                            const std::string& initialFolder) {
  const FolderDialogRequest request{title, QString::fromStdString(initialFolder)};
  // The folder dialog follows the same rule: an installed answerer replaces the real dialog.
  if (FolderAnswerer()) return FolderAnswerer()(request).toStdString();
  return QFileDialog::getExistingDirectory(parent, title, request.initialFolder).toStdString();
}

}  // namespace grove::desktop
