// The Settings Guide window (Help > Settings Guide, and F1 on any control): the help table
// as one document with pictures, a list of its entries to jump to, and a box that narrows
// that list to the entries whose caption or text holds the words typed.
#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

namespace grove::desktop {

inline constexpr const char* GuideTitle = "Settings Guide";
// Where the guide's pictures live inside the program.
inline constexpr const char* GuidePictureFolder = "qrc:/guide/";

class FrmSettingsGuide : public QWidget {
  Q_OBJECT
 public:
  explicit FrmSettingsGuide(QWidget* parent = nullptr);

  // Scrolls to the entry (or section) with this anchor and selects it in the list; an empty
  // or unknown anchor shows the start of the guide.
  void ShowAnchor(const QString& anchor);
  QString CurrentAnchor() const { return current_; }

  QTextBrowser* Browser() const { return browser_; }
  QTreeWidget* Contents() const { return contents_; }
  QLineEdit* FindBox() const { return find_; }

 private:
  void BuildContents();
  void Filter(const QString& words);

  QLineEdit* find_ = nullptr;
  QTreeWidget* contents_ = nullptr;
  QTextBrowser* browser_ = nullptr;
  QString current_;
};

// The guide of the program's main window `owner`, made on first use and kept, shown and
// raised at `anchor`.
FrmSettingsGuide& OpenSettingsGuide(QWidget* owner, const QString& anchor);

}  // namespace grove::desktop
