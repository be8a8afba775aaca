/*
 * Runs a modal dialog for the glTF export options and returns them as a GltfOptions value, or
 * nothing when the user cancels. Every widget belongs to the dialog on the stack, so all values
 * are read before the function returns. One lambda sets the enabled state of the budget box, the
 * level-nodes box and the plain levels-of-detail box from the engine-levels box; it runs once for
 * the starting state and again on each toggle.
 */
#include "app/gltf_export_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QSpinBox>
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
  // Lists variations 0 to the smaller of LastVariation and the last index. With LastVariation 3
  // and two variations, last is 1 and two names are listed; with no variations, last is -1 and the
  // box stays empty.
  const int last = std::min(tree.LastVariation, static_cast<int>(tree.Variations.size()) - 1);
  for (int v = 0; v <= last; ++v)
    variation->addItem(
        QString::fromStdString(tree.Variations[static_cast<std::size_t>(v)].VariationName));
  form->addRow("Colour variation:", variation);
  layout->addLayout(form);
  auto* lod = new QCheckBox("Levels of detail (each drops one more top iteration)", &dialog);
  lod->setObjectName("chkLevelsOfDetail");
  layout->addWidget(lod);

  auto* engine = new QGroupBox("For real-time engines", &dialog);
  auto* engineLayout = new QVBoxLayout(engine);
  auto* levels = new QCheckBox("Levels LOD0 (full tree) to LOD3 and an impostor (LOD4)", engine);
  levels->setObjectName("chkEngineLevels");
  engineLayout->addWidget(levels);
  auto* engineForm = new QFormLayout;
  auto* budget = new QSpinBox(engine);
  budget->setObjectName("spnTriangleBudget");
  budget->setRange(0, MaxDialogTriangleBudget);
  budget->setSingleStep(1000);
  budget->setSpecialValueText("Full tree");
  budget->setGroupSeparatorShown(true);
  engineForm->addRow("Triangle budget of LOD0:", budget);
  engineLayout->addLayout(engineForm);
  auto* nodes = new QCheckBox("Levels as sibling nodes <tree>_LOD0 ... <tree>_LOD4", engine);
  nodes->setObjectName("chkLevelNodes");
  engineLayout->addWidget(nodes);
  layout->addWidget(engine);
  auto follow = [=](bool on) {
    budget->setEnabled(on);
    nodes->setEnabled(on);
    lod->setEnabled(!on);
  };
  // toggled fires only on a change, so the cleared starting state is applied by hand here.
  follow(false);
  QObject::connect(levels, &QCheckBox::toggled, &dialog, follow);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  GltfOptions options;
  // currentIndex is -1 for an empty box; the max turns that into variation 0.
  options.Variation = std::max(variation->currentIndex(), 0);
  options.EngineLevels = levels->isChecked();
  options.LevelsOfDetail = lod->isChecked() && !options.EngineLevels;
  // With the chain off, the budget and level-nodes fields keep the defaults of GltfOptions.
  if (options.EngineLevels) {
    options.TriangleBudget = budget->value();
    options.LevelNodes = nodes->isChecked();
  }
  return options;
}

}  // namespace grove::desktop
