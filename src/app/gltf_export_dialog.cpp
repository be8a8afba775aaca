#include "app/gltf_export_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace grove::desktop {

std::optional<GltfOptions> AskGltfOptions(QWidget* parent, const Tree& tree) {
  QDialog dialog(parent);
  dialog.setObjectName("dlgGltfExport");
  dialog.setWindowTitle("glTF 2.0 Export");
  auto* layout = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  auto* variation = new QComboBox(&dialog);
  variation->setObjectName("cboVariation");
  const int last = std::min(tree.LastVariation, static_cast<int>(tree.Variations.size()) - 1);
  for (int v = 0; v <= last; ++v)
    variation->addItem(
        QString::fromStdString(tree.Variations[static_cast<std::size_t>(v)].VariationName));
  form->addRow("Colour variation:", variation);
  layout->addLayout(form);
  auto* lod = new QCheckBox("Levels of detail (each drops one more top iteration)", &dialog);
  lod->setObjectName("chkLevelsOfDetail");
  layout->addWidget(lod);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  GltfOptions options;
  options.Variation = std::max(variation->currentIndex(), 0);
  options.LevelsOfDetail = lod->isChecked();
  return options;
}

}  // namespace grove::desktop
