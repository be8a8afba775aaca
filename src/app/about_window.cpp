/*
 * Builds the about window as a modal dialog with a black background: the program logo, the version
 * text and white credit lines in one column, then a white rule and a Close button on the right
 * that accepts the dialog. WhiteLabel makes each centred label with its own palette, so white
 * lettering shows on the black. The window is held at its contents' size and beeps each time it is
 * shown.
 */
#include "app/about_window.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/program_art.h"
#include "app/program_identity.h"
#include "app/twips.h"

namespace grove::desktop {
namespace {

// Returns a label with no parent; it gets one when added to a layout installed on the window.
QLabel* WhiteLabel(const QString& text, double points, const char* name) {
  auto* label = new QLabel(text);
  label->setObjectName(name);
  label->setFont(ScaledFont(points));
  label->setAlignment(Qt::AlignCenter);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  label->setPalette(palette);
  return label;
}

}  // namespace

FrmSplash::FrmSplash(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("frmSplash");
  setWindowTitle(ProgramTitle);
  setModal(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::black);
  setPalette(palette);
  // Without auto-fill the black Window colour would not be painted behind the children.
  setAutoFillBackground(true);

  auto* layout = new QVBoxLayout(this);
  const QSize logoSize = TwipsSize(4800, 1200);
  auto* logo = new QLabel;
  logo->setObjectName("picLogo");
  logo->setPixmap(ProgramLogo(logoSize.width(), logoSize.height()));
  logo->setAlignment(Qt::AlignCenter);
  layout->addWidget(logo);
  auto* version = WhiteLabel(QString(), 9, "lblVersion");
  version->setText(VersionText);
  layout->addWidget(version);
  layout->addWidget(WhiteLabel("Written by the Grovecraft developers", 6.75, "lblAuthor"));
  layout->addWidget(WhiteLabel("Questions and reports: through the Grovecraft project pages", 6.75,
                               "lblContact"));
  layout->addWidget(WhiteLabel(
      "Exports render with POV-Ray, the Persistence of Vision Raytracer (www.povray.org)", 6.75,
      "lblPovRay"));
  auto* rule = new QFrame;
  rule->setFixedHeight(2);
  // The rule is a bare frame two pixels high; its white comes from filling its background with the
  // Window colour.
  rule->setAutoFillBackground(true);
  QPalette white = rule->palette();
  white.setColor(QPalette::Window, Qt::white);
  rule->setPalette(white);
  layout->addWidget(rule);
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* close = new QPushButton("Close");
  close->setObjectName("cmdClose");
  close->setFont(ScaledFont(6.75));
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  row->addWidget(close);
  layout->addLayout(row);
  // SetFixedSize holds the dialog at its layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void FrmSplash::showEvent(QShowEvent* event) {
  // The base handler runs first; the beep sounds on every showing, not only the first.
  QDialog::showEvent(event);
  QApplication::beep();
}

}  // namespace grove::desktop
