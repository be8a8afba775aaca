#include "app/help_tips.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QTabBar>
#include <QToolTip>
#include <QWidget>
#include <array>
#include <utility>

#include "app/main_window.h"
#include "app/settings_guide.h"
#include "editors/growth/growth_window.h"
#include "help/guide_document.h"

namespace grove::desktop {

namespace {

using help::HelpWindow;

QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The windows that carry help, by object name, and the guide section of the window as a
// whole (for F1 on its background).
struct HelpedWindow {
  const char* Name;
  HelpWindow Window;
  const char* Section;
};
constexpr std::array<HelpedWindow, 4> HelpedWindows = {{
    {"frmControl", HelpWindow::Controller, "controller"},
    {"frmIterations", HelpWindow::GrowthSettings, "growth-global"},
    {"frmLeaf", HelpWindow::LeafEditor, "leaf"},
    {"frmPreview", HelpWindow::Preview, "preview"},
}};

// The growth settings window's pages and iteration panel, by object name.
constexpr std::array<std::pair<const char*, const char*>, 5> GrowthAreas = {{
    {"TreeFrame1", "growth-global"},
    {"TreeFrame2", "growth-branches"},
    {"TreeFrame3", "growth-leaves"},
    {"TreeFrame4", "growth-other"},
    {"IterationFrame", "growth-iterations"},
}};

// The entry a control stands for: by its tag, its object name, or (for a caption) its text.
const help::ControlHelp* EntryOf(QWidget* w, HelpWindow which) {
  const QString tag = w->property("tag").toString();
  if (!tag.isEmpty()) {
    const std::string key = tag.section(',', 0, 0).trimmed().toLower().toStdString();
    if (const help::ControlHelp* entry = help::FindHelp(which, key)) return entry;
  }
  QString name = w->objectName();
  if (name.startsWith("valBox_")) name = name.mid(7);
  if (const help::ControlHelp* entry = help::FindHelp(which, name.toStdString())) return entry;
  if (auto* label = qobject_cast<QLabel*>(w)) {
    // A caption beside its control: only where no other entry of the window shares it.
    const QString text = label->text().trimmed();
    if (text.isEmpty()) return nullptr;
    const help::ControlHelp* found = nullptr;
    for (const help::ControlHelp& entry : help::ControlHelpTable()) {
      if (entry.Window != which || FromView(entry.Caption).trimmed() != text) continue;
      if (found) return nullptr;
      found = &entry;
    }
    return found;
  }
  return nullptr;
}

// The dial of the growth settings window shows how to use the dial that is open.
class DialTips : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return false;
    auto* dial = static_cast<QWidget*>(watched);
    auto* form = qobject_cast<growth::FrmIterations*>(dial->parentWidget());
    const help::ControlHelp* entry =
        form ? help::FindHelp(HelpWindow::GrowthSettings, form->DialTag()) : nullptr;
    if (!entry || entry->DialTip.empty()) {
      QToolTip::hideText();
      return true;
    }
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), FromView(entry->DialTip),
                       dial);
    return true;
  }
};

// Attaches the help to each window the first time it shows.
class HelpAttacher : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    for (const HelpedWindow& window : HelpedWindows) {
      if (watched->objectName() == QLatin1String(window.Name) &&
          !watched->property("helpAttached").toBool()) {
        AttachHelp(static_cast<QWidget*>(watched), window.Window);
      }
    }
    return false;
  }
};

}  // namespace

QString TooltipText(const help::ControlHelp& entry) {
  return QString::fromStdString(help::TooltipHtml(entry.Tip));
}

int AttachHelp(QWidget* window, HelpWindow which) {
  if (!window) return 0;
  window->setProperty("helpAttached", true);
  for (const HelpedWindow& w : HelpedWindows) {
    if (w.Window == which) window->setProperty(HelpAnchorProperty, QString(w.Section));
  }
  int found = 0;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (which == HelpWindow::GrowthSettings) {
      for (const auto& [name, section] : GrowthAreas) {
        if (w->objectName() == QLatin1String(name)) w->setProperty(HelpAnchorProperty, section);
      }
      if (auto* tabs = qobject_cast<QTabBar*>(w)) {
        for (int i = 0; i < tabs->count(); ++i) {
          for (const help::HelpSection& section : help::HelpSections()) {
            if (FromView(section.Title) != tabs->tabText(i)) continue;
            tabs->setTabToolTip(i, FromView(section.Tip));
            tabs->setTabData(i, FromView(section.Id));
          }
        }
        continue;
      }
      if (w->objectName() == QLatin1String("pctDial") && !w->findChild<DialTips*>()) {
        w->installEventFilter(new DialTips(w));
      }
    }
    if (const help::ControlHelp* entry = EntryOf(w, which)) {
      // A window may add a line of its own below the help (a texture box its whole path).
      const QString tip = TooltipText(*entry);
      if (!w->toolTip().startsWith(tip)) w->setToolTip(tip);
      w->setProperty(HelpAnchorProperty, QString::fromStdString(help::AnchorOf(*entry)));
      if (!qobject_cast<QLabel*>(w)) ++found;
    }
  }
  return found;
}

QString HelpAnchorAt(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    if (w->objectName() == QLatin1String("pctDial")) {
      if (auto* form = qobject_cast<growth::FrmIterations*>(w->parentWidget())) {
        if (const help::ControlHelp* entry =
                help::FindHelp(HelpWindow::GrowthSettings, form->DialTag())) {
          return QString::fromStdString(help::AnchorOf(*entry));
        }
      }
    }
    if (auto* tabs = qobject_cast<QTabBar*>(w)) {
      const QString section = tabs->tabData(tabs->currentIndex()).toString();
      if (!section.isEmpty()) return section;
    }
    const QString anchor = w->property(HelpAnchorProperty).toString();
    if (!anchor.isEmpty()) return anchor;
    if (w->isWindow()) break;
  }
  return {};
}

QString HelpContextAnchor() {
  QWidget* hovered = QApplication::widgetAt(QCursor::pos());
  if (hovered && QToolTip::isVisible()) {
    const QString anchor = HelpAnchorAt(hovered);
    if (!anchor.isEmpty()) return anchor;
  }
  if (QWidget* focus = QApplication::focusWidget()) {
    const QString anchor = HelpAnchorAt(focus);
    if (!anchor.isEmpty()) return anchor;
  }
  return hovered ? HelpAnchorAt(hovered) : QString();
}

void InstallHelp(FrmMain& main) {
  QMenu* menu = main.HelpMenu();
  // The key is the shortcut below; the menu shows it and opens the guide where it was.
  auto* guide = new QAction(QString("&") + GuideTitle + "\tF1", &main);
  guide->setObjectName("actSettingsGuide");
  QObject::connect(guide, &QAction::triggered, &main, [&main] {
    auto* open = main.findChild<FrmSettingsGuide*>("frmSettingsGuide", Qt::FindDirectChildrenOnly);
    OpenSettingsGuide(&main, open ? open->CurrentAnchor() : QString());
  });
  const QList<QAction*> actions = menu->actions();
  menu->insertAction(actions.isEmpty() ? nullptr : actions.front(), guide);
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), &main);
  f1->setObjectName("keyHelp");
  f1->setContext(Qt::ApplicationShortcut);
  QObject::connect(f1, &QShortcut::activated, &main, [&main] {
    // A modal dialog keeps the guide from taking input; it waits until the dialog is done.
    if (QApplication::activeModalWidget()) return;
    OpenSettingsGuide(&main, HelpContextAnchor());
  });

  // The preview's entries of the View menu show their tips too.
  main.ViewMenu()->setToolTipsVisible(true);
  for (QAction* action : main.ViewMenu()->actions()) {
    const std::string name = action->objectName().toStdString();
    if (const help::ControlHelp* entry = help::FindHelp(HelpWindow::Preview, name)) {
      action->setToolTip(QString::fromStdString(std::string(entry->Tip)));
      action->setProperty(HelpAnchorProperty, QString::fromStdString(help::AnchorOf(*entry)));
    }
  }

  qApp->installEventFilter(new HelpAttacher(&main));
  // Windows that are already open.
  for (const HelpedWindow& window : HelpedWindows) {
    for (QWidget* w : main.findChildren<QWidget*>(window.Name)) AttachHelp(w, window.Window);
  }
}

}  // namespace grove::desktop
