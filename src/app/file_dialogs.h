// The open and save dialogs. Filters come in the form "Description|*.ext|Description|*.*".
#pragma once

#include <QString>
#include <functional>
#include <string>

class QWidget;

namespace grove::desktop {

// "Grovecraft Files (*.gtf)|*.gtf|All Files (*.*)|*.*" becomes
// "Grovecraft Files (*.gtf);;All Files (*)": each description keeps its words, its patterns
// (";"-separated in the input) follow in parentheses, and "*.*" matches every file.
QString QtFileFilter(const std::string& filter);

struct FileDialogRequest {
  bool save;  // false: open
  QString initialName;
  QString filter;  // translated
  QString title;   // what the dialog is for ("Save Tree As", "Export glTF")
};

// The dialog's title, by what its filter offers: "Open Tree" and "Save Tree As" for tree
// files, "Export DirectX", "Export Wavefront OBJ" and "Export glTF" for the exports,
// "Choose Picture" for textures; "Open" and "Save As" for anything else.
QString FileDialogTitle(bool save, const std::string& filter);

// The name a save dialog suggests for a tree that has no file yet: the tree's name with the
// first extension of the filter in lower case ("GRV_Tree01.gtf", "GRV_Tree01.glb"); empty
// without a name.
QString SuggestedFileName(const std::string& treeName, const std::string& filter);

// Answers a dialog instead of showing it (tests); empty shows dialogs for real.
using FileDialogAnswerer = std::function<QString(const FileDialogRequest&)>;
void SetFileDialogAnswerer(FileDialogAnswerer answerer);

// The chosen full path, or empty when the user cancels. The save dialog asks before it
// replaces a file and adds the first filter's extension to a name without one.
std::string RunFileDialog(QWidget* parent, bool save, const std::string& initialName,
                          const std::string& filter);

// The folder dialog, answered by tests as the file dialogs are.
struct FolderDialogRequest {
  QString title;
  QString initialFolder;
};
using FolderDialogAnswerer = std::function<QString(const FolderDialogRequest&)>;
void SetFolderDialogAnswerer(FolderDialogAnswerer answerer);
// The chosen folder, or empty when the user cancels.
std::string RunFolderDialog(QWidget* parent, const QString& title,
                            const std::string& initialFolder);

}  // namespace grove::desktop
