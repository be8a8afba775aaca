/*
 * Builds a help window with a find box and a tree of entries on the left and the guide document on
 * the right. The tree is filled once from the section and control help tables, and each item
 * carries its anchor and a lower-cased search text in data roles. Typing filters the tree by those
 * texts, and picking an item scrolls the document to its anchor. ShowAnchor works the other way
 * round, selecting the item without letting its change signal run again. One window per owner is
 * kept and reused.
 */
#include "app/settings_guide.h"

#include <algorithm>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/program_art.h"
#include "help/control_help.h"
#include "help/guide_document.h"

namespace grove::desktop {

namespace {

// Column-0 data roles: the anchor the document scrolls to, and the lower-cased text the find box
// is matched against.
constexpr int AnchorRole = Qt::UserRole;
constexpr int SearchRole = Qt::UserRole + 1;

// A string_view need not end in a zero, so its length is passed explicitly.
QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

FrmSettingsGuide::FrmSettingsGuide(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("frmSettingsGuide");
  setWindowTitle(GuideTitle);
  setWindowIcon(ProgramIcon());

  find_ = new QLineEdit;
  find_->setObjectName("txtFind");
  find_->setPlaceholderText("Find a setting");
  find_->setClearButtonEnabled(true);
  find_->setToolTip("Lists only the entries whose caption or text holds all the words typed");
  contents_ = new QTreeWidget;
  contents_->setObjectName("lstContents");
  contents_->setHeaderHidden(true);
  contents_->setRootIsDecorated(true);
  browser_ = new QTextBrowser;
  browser_->setObjectName("txtGuide");
  browser_->setOpenLinks(true);
  browser_->setHtml(QString::fromStdString(help::GuideHtml(GuidePictureFolder)));

  auto* left = new QWidget;
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(find_);
  leftLayout->addWidget(contents_);
  auto* splitter = new QSplitter;
  splitter->addWidget(left);
  splitter->addWidget(browser_);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(splitter);
  BuildContents();

  connect(find_, &QLineEdit::textChanged, this, &FrmSettingsGuide::Filter);
  connect(contents_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item) ShowAnchor(item->data(0, AnchorRole).toString());
  });

  // Room for the list and a row of three pictures beside it, most of the screen's height.
  QSize size(760, 760);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect room = screen->availableGeometry();
    // The window takes half the work area's width and four fifths of its height. Each is capped at
    // 1000 and raised to 760 and 360 unless the work area itself is smaller: 1920 x 1080 gives 960
    // x 864, and 1366 x 768 gives 760 x 614.
    size = QSize(std::clamp(room.width() / 2, std::min(760, room.width()), 1000),
                 std::clamp(room.height() * 4 / 5, std::min(360, room.height()), 1000));
  }
  resize(size);
  // The list gets a quarter of the width but never more than 220 pixels, so a width of 960 splits
  // into 220 and 740.
  const int list = std::min(220, size.width() / 4);
  splitter->setSizes({list, size.width() - list});
}

void FrmSettingsGuide::BuildContents() {
  auto* top = new QTreeWidgetItem(contents_, {"How a tree grows"});
  top->setData(0, AnchorRole, QString("top"));
  top->setData(0, SearchRole, FromView(help::GuideIntroduction()).toLower());
  for (const help::HelpSection& section : help::HelpSections()) {
    auto* item = new QTreeWidgetItem(contents_, {FromView(section.Title)});
    item->setData(0, AnchorRole, FromView(section.Id));
    item->setData(0, SearchRole,
                  (FromView(section.Title) + ' ' + FromView(section.Intro)).toLower());
    for (const help::ControlHelp& entry : help::ControlHelpTable()) {
      // Each section scans the whole table and keeps the entries that name its id, so within a
      // section the entries keep the table's order.
      if (entry.Section != section.Id) continue;
      auto* child = new QTreeWidgetItem(item, {FromView(help::HeadingOf(entry.Caption))});
      child->setData(0, AnchorRole, QString::fromStdString(help::AnchorOf(entry)));
      // The search text is lower-cased here because Filter lower-cases only the typed words, and
      // contains() is case-sensitive.
      child->setData(
          0, SearchRole,
          (FromView(entry.Caption) + ' ' + FromView(entry.Tip) + ' ' + FromView(entry.Guide))
              .toLower());
      child->setToolTip(0, FromView(entry.Tip));
    }
  }
}

void FrmSettingsGuide::Filter(const QString& words) {
  // "Leaf  Size" gives ["leaf", "size"], and an item must hold both. With no words every item
  // matches, so the list is shown whole and collapsed.
  const QStringList wanted = words.toLower().split(' ', Qt::SkipEmptyParts);
  const auto matches = [&wanted](const QTreeWidgetItem* item) {
    const QString text = item->data(0, SearchRole).toString();
    for (const QString& word : wanted) {
      if (!text.contains(word)) return false;
    }
    return true;
  };
  for (int i = 0; i < contents_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* section = contents_->topLevelItem(i);
    // A section stays visible when its own text matches or when any child does. It is expanded
    // only while words are typed and something in it is shown.
    bool any = matches(section);
    for (int j = 0; j < section->childCount(); ++j) {
      QTreeWidgetItem* child = section->child(j);
      const bool shown = matches(child);
      child->setHidden(!shown);
      any = any || shown;
    }
    section->setHidden(!any);
    section->setExpanded(!wanted.isEmpty() && any);
  }
}

void FrmSettingsGuide::ShowAnchor(const QString& anchor) {
  const QString target = anchor.isEmpty() ? QString("top") : anchor;
  // An empty pattern with MatchContains matches every item, and MatchRecursive includes the
  // children, so this lists the whole tree. If two items share an anchor, the last one wins.
  const QList<QTreeWidgetItem*> found =
      contents_->findItems(QString(), Qt::MatchContains | Qt::MatchRecursive);
  QTreeWidgetItem* item = nullptr;
  for (QTreeWidgetItem* candidate : found) {
    if (candidate->data(0, AnchorRole).toString() == target) item = candidate;
  }
  // For an unknown anchor the list's selection is left as it was.
  if (!item) {
    current_ = "top";
    browser_->scrollToAnchor("top");
    return;
  }
  current_ = target;
  if (contents_->currentItem() != item) {
    // Blocking stops currentItemChanged from calling ShowAnchor again for the same item.
    const QSignalBlocker quiet(contents_);
    contents_->setCurrentItem(item);
  }
  contents_->scrollToItem(item);
  browser_->scrollToAnchor(target);
}

FrmSettingsGuide& OpenSettingsGuide(QWidget* owner, const QString& anchor) {
  // The guide is made with the owner as its parent, so a direct child with this object name is the
  // one made earlier. With no owner, each call makes a new window.
  auto* guide =
      owner ? owner->findChild<FrmSettingsGuide*>("frmSettingsGuide", Qt::FindDirectChildrenOnly)
            : nullptr;
  if (!guide) guide = new FrmSettingsGuide(owner);
  guide->show();
  guide->raise();
  guide->activateWindow();
  guide->ShowAnchor(anchor);
  return *guide;
}

}  // namespace grove::desktop
