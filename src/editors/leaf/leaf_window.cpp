/*
 * Builds the leaf and bark material window and keeps its controls and the tree's colour variations
 * in step. Controls are placed in twips scaled by the window's pixelsPerTwip, and each bound
 * control carries a tag property that the binding functions map to a field of the material of
 * variation_. UpdateForm and UpdateCtrl copy fields into controls with their signals blocked; user
 * actions go through StoreControl or HandleButtonClick into the tree and are then passed to
 * report_ with a caption and a settled flag. UpdateAll, ChooseVariation and RefreshAfterEdit
 * change the shown variation, reload or recall its pictures, and ask both preview boxes to
 * repaint.
 */
#include "editors/leaf/leaf_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <cmath>

#include "editors/leaf/bark_preview_box.h"
#include "editors/leaf/colour_dialog.h"
#include "editors/leaf/leaf_bindings.h"
#include "editors/leaf/leaf_outline_box.h"
#include "help/control_help.h"
#include "help/guide_document.h"
#include "editors/text_question.h"
#include "model/geometry.h"
#include "model/material_files.h"
#include "model/user_interface.h"
#include "model/variation_edits.h"
#include "treefile/image_files.h"
#include "treefile/tree_file.h"

namespace grove::leafedit {
namespace {

// The tag text is given to TagKey to find the bound field, to ChangeCaption for the report and to
// TagDivisor for the value box.
constexpr const char* TagProperty = "tag";
// The packed colour a colour button currently shows.
constexpr const char* ColourProperty = "colour";
// Passed to the open dialog: only .jpg files are offered.
constexpr const char* ImageFilter = "JPEG Image Files (*.jpg)|*.jpg";

std::string TagOf(const QObject* control) {
  return control->property(TagProperty).toString().toStdString();
}

// UpdateForm decides by this prefix which children are bound controls.
bool NameStartsWith(const QObject* control, const char* prefix) {
  return control->objectName().startsWith(QLatin1String(prefix));
}

// A texture path box's tooltip: the box's help, then the whole path, or, for a file that is
// named but missing or unreadable, that it stays in the record.
QString PathBoxTooltip(const std::string& key, const Material& m) {
  // With no help entry the tooltip starts empty. An unloaded but named file gets the italic note,
  // a loaded one its plain path, and an empty TextureFile adds nothing.
  const help::ControlHelp* entry = help::FindHelp(help::HelpWindow::LeafEditor, key);
  std::string tip = entry ? help::TooltipHtml(entry->Tip) : std::string();
  if (!m.TextureLoaded && !m.TextureFile.empty()) {
    tip += "<p><i>Not loaded, kept in the tree file: " + help::HtmlText(m.TextureFile) + "</i></p>";
  } else if (m.TextureLoaded && !m.TextureFile.empty()) {
    tip += "<p>" + help::HtmlText(m.TextureFile) + "</p>";
  }
  return QString::fromStdString(tip);
}

}  // namespace

// BuildControls runs before setFixedSize, which takes the window size from the same twip scale as
// the controls.
frmLeaf::frmLeaf(Tree& tree, UserInterface& ui, LeafPictures& pictures, const WindowScale& scale,
                 QWidget* parent)
    : QWidget(parent), tree_(tree), ui_(ui), pictures_(pictures), scale_(scale) {
  setObjectName("frmLeaf");
  setWindowTitle("Leaf and Branch Texture");
  setFont(scale_.smallFont);
  BuildControls();
  // The client area holds every control with the design's margins.
  setFixedSize(Twips(0, 0, LeafWindowWidthTwips, LeafWindowHeightTwips).size());
}

// Each of the four values is multiplied by pixelsPerTwip and rounded on its own; at 1/15 pixel per
// twip, (120, 165, 1695, 240) becomes (8, 11, 113, 16).
QRect frmLeaf::Twips(double left, double top, double width, double height) const {
  const double k = scale_.pixelsPerTwip;
  return QRect(static_cast<int>(std::lround(left * k)), static_cast<int>(std::lround(top * k)),
               static_cast<int>(std::lround(width * k)), static_cast<int>(std::lround(height * k)));
}

QLabel* frmLeaf::AddLabel(const QString& name, const QString& caption, QRect place,
                          Qt::Alignment align) {
  auto* label = new QLabel(caption, this);
  label->setObjectName(name);
  label->setGeometry(place);
  label->setAlignment(align);
  return label;
}

// The name sldCtrl<index> lets UpdateSliderValue find the text box valBox<index>; here only slider
// 7 has one.
QSlider* frmLeaf::AddSlider(int index, const char* tag, QRect place, int minimum, int maximum,
                            int pageStep, int tickInterval) {
  auto* slider = new QSlider(Qt::Horizontal, this);
  slider->setObjectName(QString("sldCtrl%1").arg(index));
  slider->setProperty(TagProperty, tag);
  slider->setGeometry(place);
  slider->setRange(minimum, maximum);
  slider->setSingleStep(1);
  slider->setPageStep(pageStep);
  slider->setTickInterval(tickInterval);
  slider->setTickPosition(QSlider::TicksBelow);
  // The value box follows the slider while it moves; the field changes when it settles.
  connect(slider, &QSlider::valueChanged, this, [this, slider] {
    UpdateSliderValue(slider);
    if (!slider->isSliderDown()) {
      StoreControl(slider);
    } else if (followDrags_) {
      // The tree follows the drag; the change settles on release.
      const SliderField f = SliderFieldFor(tree_, TagKey(TagOf(slider)), variation_);
      // Reported with settled false, so the receiver can tell the value is not final.
      if (f.field) *f.field = slider->value() / f.scale;
      Report(ChangeCaption(TagOf(slider)), false);
    }
  });
  // The release stores the value the drag ended on, once.
  connect(slider, &QSlider::sliderReleased, this, [this, slider] { StoreControl(slider); });
  return slider;
}

QPushButton* frmLeaf::AddButton(const QString& name, const QString& caption, const char* tag,
                                QRect place) {
  auto* button = new QPushButton(caption, this);
  button->setObjectName(name);
  button->setProperty(TagProperty, tag);
  button->setGeometry(place);
  // Without auto-default, pressing Enter in the window does not click a focused button.
  button->setAutoDefault(false);
  connect(button, &QPushButton::clicked, this, [this, button] { HandleButtonClick(button); });
  return button;
}

QCheckBox* frmLeaf::AddCheck(int index, const QString& caption, const char* tag, QRect place) {
  auto* box = new QCheckBox(caption, this);
  box->setObjectName(QString("tckBox%1").arg(index));
  box->setProperty(TagProperty, tag);
  box->setGeometry(place);
  // Only the user's click stores; a refresh sets the tick without it.
  connect(box, &QCheckBox::clicked, this, [this, box] { StoreControl(box); });
  return box;
}

QLineEdit* frmLeaf::AddTextBox(const QString& name, const char* tag, QRect place) {
  auto* box = new QLineEdit(this);
  box->setObjectName(name);
  box->setProperty(TagProperty, tag);
  box->setGeometry(place);
  // The path boxes change only through the load and clear buttons.
  box->setReadOnly(true);
  return box;
}

QPushButton* frmLeaf::AddColourButton(int index, const char* tag, QRect place, QColor design) {
  QPushButton* button = AddButton(QString("colBtn%1").arg(index), QString(), tag, place);
  ShowPackedColour(button, PackedFromColour(design));
  return button;
}

// The packed colour is kept in a property and shown as the button's background.
void frmLeaf::ShowPackedColour(QPushButton* button, int32_t colour) {
  button->setProperty(ColourProperty, colour);
  button->setStyleSheet(QString("QPushButton { background-color: %1; border: 1px solid gray; }")
                            .arg(ColourFromPacked(colour).name()));
}

void frmLeaf::BuildControls() {
  AddLabel("lbl30", "Leaf Size (Base to tip)", Twips(120, 165, 1695, 240));
  // Slider 7 shares its index with valBox7, which shows its value as text.
  AddSlider(7, "lfsize,1", Twips(120, 390, 1095, 240), 20, 1000, 10, 100);
  // Named valBox, not txtBox, so UpdateForm does not treat it as bound; UpdateSliderValue fills
  // it.
  QLineEdit* size = AddTextBox("valBox7", "lfsize", Twips(1200, 390, 375, 240));
  size->setFrame(false);
  size->setStyleSheet("QLineEdit { background-color: rgb(224, 224, 224); }");
  QLabel* mm = AddLabel("Label1", "mm", Twips(1560, 390, 255, 240));
  mm->setAutoFillBackground(true);
  mm->setStyleSheet("QLabel { background-color: rgb(224, 224, 224); }");
  AddLabel("lbl31", "Variance:", Twips(1920, 390, 615, 240));
  AddSlider(8, "lfsizevar", Twips(2520, 390, 735, 240), 0, 100, 5, 20);

  auto* line1 = new QFrame(this);
  line1->setObjectName("Line1");
  line1->setFrameShape(QFrame::HLine);
  line1->setGeometry(Twips(120, 750, 3000, 15));

  AddLabel("lbl0", "Leaf Texture File:", Twips(120, 900, 1095, 240));
  AddTextBox("txtBox0", "lffilename", Twips(1200, 900, 1425, 240));
  AddButton("btn2", "...", "lfloadimage", Twips(2640, 900, 255, 240));
  AddButton("btn5", "X", "lfclearimage", Twips(2880, 900, 255, 240));
  AddLabel("lbl1", "Leaf Colour:", Twips(120, 1200, 1335, 240));
  AddColourButton(0, "lfcolour", Twips(1200, 1200, 975, 240), QColor(0, 160, 0));
  leafCalculate_ = AddButton("btn0", "<<  Calculate", "lfcalculate", Twips(2160, 1200, 975, 240));
  AddCheck(2, "Use 'Double Illuminate'", "lfdoubleilluminate", Twips(240, 1560, 1815, 240));
  usePng_ = AddCheck(1, "Use PNG", "lfusepng", Twips(2280, 1560, 975, 240));
  // Stays disabled until UpdateUsePngEnabled sees a PNG file beside the texture or a ticked box.
  usePng_->setEnabled(false);
  AddLabel("lbl7", "Topside", Twips(1080, 1935, 855, 165), Qt::AlignCenter);
  AddCheck(0, "Underside", "lfhasunderside", Twips(2280, 1905, 975, 240));
  const char* rows[] = {"Shininess", "Diffuse", "Ambient"};
  const char* topTags[] = {"lfshininesstop", "lfdiffusetop", "lfambienttop"};
  const char* bottomTags[] = {"lfshininessbottom", "lfdiffusebottom", "lfambientbottom"};
  // Three rows 300 twips apart at 2160, 2460 and 2760; top sliders are 1 to 3 and bottom sliders 4
  // to 6.
  for (int i = 0; i < 3; ++i) {
    const double y = 2160 + 300 * i;
    AddLabel(QString("lbl%1").arg(3 + i), rows[i], Twips(120, y, 975, 240));
    AddSlider(1 + i, topTags[i], Twips(960, y, 1095, 240), 0, 100, 5, 10);
    AddSlider(4 + i, bottomTags[i], Twips(2160, y, 1095, 240), 0, 100, 5, 10);
  }

  // The outline box draws the leaf holder and reports each outline change as settled.
  pctLeaf_ = new LeafOutlineBox(tree_, ui_, pictures_.leaf, this);
  connect(pctLeaf_, &LeafOutlineBox::OutlineChanged, this,
          [this] { Report(OutlineCaption, true); });
  pctLeaf_->setGeometry(Twips(3360, 75, 1920, 1920));
  QLabel* help = AddLabel("lbl6", "(Left button: Move Node, Right: Add  Shift-Left: Delete)",
                          Twips(3360, 1980, 1935, 390), Qt::AlignCenter);
  help->setWordWrap(true);
  AddLabel("lbl8", "Leaf Curvature", Twips(3360, 2760, 975, 240));
  AddSlider(13, "lfcurvature", Twips(4320, 2760, 975, 240), 0, 100, 10, 20);

  auto* line2 = new QFrame(this);
  line2->setObjectName("Line2");
  line2->setFrameShape(QFrame::HLine);
  line2->setGeometry(Twips(120, 3135, 5160, 15));

  AddLabel("lbl10", "Trunk/Branch Texture File:", Twips(120, 3285, 1815, 240));
  AddTextBox("txtBox1", "trfilename", Twips(1920, 3285, 1425, 240));
  AddButton("btn3", "...", "trloadimage", Twips(3360, 3285, 255, 240));
  AddButton("btn4", "X", "trclearimage", Twips(3600, 3285, 255, 240));
  AddLabel("lbl9", "Trunk/Branch Colour:", Twips(120, 3585, 1695, 240));
  AddColourButton(1, "trcolour", Twips(1920, 3585, 975, 240), QColor(96, 96, 64));
  trunkCalculate_ = AddButton("btn1", "<<  Calculate", "trcalculate", Twips(2880, 3585, 975, 240));
  pctTrunk_ = new BarkPreviewBox(tree_, pictures_.trunk, this);
  pctTrunk_->setGeometry(Twips(4080, 3285, 1200, 1200));
  AddLabel("lbl55", "Roughness", Twips(120, 3930, 855, 240));
  AddLabel("lbl56", "Shininess", Twips(120, 4230, 855, 240));
  AddSlider(9, "trroughness", Twips(960, 3960, 1095, 240), 0, 100, 5, 10);
  AddSlider(10, "trshininess", Twips(960, 4230, 1095, 240), 0, 100, 5, 10);
  AddLabel("lbl57", "Diffuse", Twips(2280, 3930, 615, 240));
  AddLabel("lbl58", "Ambient", Twips(2280, 4230, 615, 240));
  AddSlider(11, "trdiffuse", Twips(2880, 3930, 1095, 240), 0, 100, 5, 10);
  AddSlider(12, "trambient", Twips(2880, 4230, 1095, 240), 0, 100, 5, 10);

  // The colour variation the material controls above edit.
  auto* line3 = new QFrame(this);
  line3->setObjectName("Line3");
  line3->setFrameShape(QFrame::HLine);
  line3->setGeometry(Twips(120, 4560, 5160, 15));
  AddLabel("lblVariation", "Colour Variation:", Twips(120, 4665, 1215, 240));
  cboVariation_ = new QComboBox(this);
  cboVariation_->setObjectName("cboVariation");
  cboVariation_->setGeometry(Twips(1320, 4650, 1815, 270));
  // activated comes only from the user's choice, so filling the list in SetVariationList does not
  // switch variation.
  connect(cboVariation_, &QComboBox::activated, this, [this](int v) { ChooseVariation(v); });
  AddButton("btnVariationAdd", "Add...", "vaadd", Twips(3240, 4650, 615, 270));
  AddButton("btnVariationRename", "Rename...", "varename", Twips(3900, 4650, 735, 270));
  AddButton("btnVariationDelete", "Delete", "vadelete", Twips(4680, 4650, 600, 270));
}

void frmLeaf::UpdateAll() {
  // Keeps variation_ in range after a load or deletion; with no variations max(-1, 0) gives 0.
  variation_ = std::clamp(variation_, 0, std::max(VariationCount(tree_) - 1, 0));
  pctLeaf_->SetVariation(variation_);
  pctTrunk_->SetVariation(variation_);
  SetVariationList();
  // Any drag in progress is dropped before the outline of another tree or variation is shown.
  pctLeaf_->ResetEditor();
  // Other variations are probed before the shown one's pictures are decoded.
  ProbeTextures(tree_, variation_);
  LoadLeafImage();
  LoadBranchImage();
  UpdateForm("");
}

void frmLeaf::ShowVariation(int v) {
  variation_ = v;
  UpdateAll();
}

void frmLeaf::SetVariationList() {
  // No signal from the combo box reaches listeners while it is cleared and refilled.
  const QSignalBlocker quiet(cboVariation_);
  cboVariation_->clear();
  for (int v = 0; v < VariationCount(tree_); ++v) {
    cboVariation_->addItem(
        QString::fromStdString(tree_.Variations[static_cast<std::size_t>(v)].VariationName));
  }
  cboVariation_->setCurrentIndex(variation_);
  // Delete is offered only while more than one variation exists.
  findChild<QPushButton*>("btnVariationDelete")->setEnabled(VariationCount(tree_) > 1);
}

void frmLeaf::ChooseVariation(int v) {
  // Choosing the shown variation again, or an index out of range, does nothing.
  if (v == variation_ || v < 0 || v >= VariationCount(tree_)) return;
  // The pictures of the chosen variation load; the parameters stay as they are.
  variation_ = v;
  pctLeaf_->SetVariation(v);
  pctTrunk_->SetVariation(v);
  LoadLeafImage();
  LoadBranchImage();
  UpdateForm("");
  emit VariationChosen(v);
}

std::optional<std::string> frmLeaf::AskVariationName(const std::string& prompt,
                                                     const std::string& title, std::string initial,
                                                     int v) {
  // A cancelled or empty answer ends with nothing; a name with a problem is warned about and asked
  // for again with the typed text already in the box.
  for (;;) {
    const std::optional<std::string> answer = editors::AskText(this, prompt, title, initial);
    if (!answer || answer->empty()) return std::nullopt;
    // v is the variation being renamed, or -1 when a new one is added.
    const std::string problem = VariationNameProblem(tree_, *answer, v);
    if (problem.empty()) return answer;
    ui_.ShowWarning(problem);
    initial = *answer;
  }
}

void frmLeaf::AddVariation() {
  // The limit is checked before the user is asked for a name.
  if (VariationCount(tree_) >= MaxLoadedVariations) {
    ui_.ShowWarning("A tree holds at most " + std::to_string(MaxLoadedVariations) +
                    " colour variations.");
    return;
  }
  const std::optional<std::string> name = AskVariationName(
      "Name of the new colour variation (a copy of " +
          tree_.Variations[static_cast<std::size_t>(variation_)].VariationName + "):",
      "Add Colour Variation", NewVariationName(tree_), -1);
  if (!name) return;
  // The new variation copies the shown one, and its index becomes the shown variation.
  const int added = grove::AddVariation(tree_, variation_, *name);
  variation_ = added;
  UpdateAll();
  Report(ChangeCaption("vaadd"), true);
  emit VariationChosen(added);
}

void frmLeaf::RenameVariation() {
  const std::string& current = tree_.Variations[static_cast<std::size_t>(variation_)].VariationName;
  const std::optional<std::string> name =
      AskVariationName("New name for the colour variation " + current + ":",
                       "Rename Colour Variation", current, variation_);
  // An unchanged name is no edit and is not reported.
  if (!name || *name == current) return;
  grove::RenameVariation(tree_, variation_, *name);
  SetVariationList();
  Report(ChangeCaption("varename"), true);
}

void frmLeaf::DeleteVariation() {
  // A refused deletion changes nothing and only warns.
  if (!grove::DeleteVariation(tree_, variation_)) {
    ui_.ShowWarning("Cannot delete the only colour variation - a tree must have at least one!");
    return;
  }
  // The variation before the deleted one is shown, or the first one when index 0 was deleted.
  variation_ = std::max(variation_ - 1, 0);
  UpdateAll();
  Report(ChangeCaption("vadelete"), true);
  emit VariationChosen(variation_);
}

void frmLeaf::UpdateForm(const std::string& ctrlCode) {
  // Only direct children with a bound name prefix are updated: all of them for an empty code, else
  // those whose full tag equals it. Every slider's value box is refreshed either way.
  for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const bool bound = NameStartsWith(control, "sldCtrl") || NameStartsWith(control, "txtBox") ||
                       NameStartsWith(control, "tckBox") || NameStartsWith(control, "comboBox") ||
                       NameStartsWith(control, "colBtn");
    if (!bound) continue;
    if (ctrlCode.empty() || ctrlCode == TagOf(control)) UpdateCtrl(control);
    if (auto* slider = qobject_cast<QSlider*>(control)) UpdateSliderValue(slider);
  }
}

void frmLeaf::UpdateCtrl(QWidget* control) {
  // An out-of-range variation leaves every control as it is.
  if (static_cast<std::size_t>(variation_) >= tree_.Variations.size()) return;
  const std::string key = TagKey(TagOf(control));
  // Signals stay blocked while the value is set, so a refresh never runs StoreControl.
  const QSignalBlocker quiet(control);
  if (auto* slider = qobject_cast<QSlider*>(control)) {
    const SliderField f = SliderFieldFor(tree_, key, variation_);
    if (f.field) {
      // The field is turned into a position through its scale and the slider's range.
      slider->setValue(SliderPosition(*f.field, f.scale, slider->minimum(), slider->maximum()));
    }
  } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
    if (bool* flag = CheckFieldFor(tree_, key, variation_)) {
      box->setChecked(*flag);
    } else if (key == "lfusepng") {
      // Use PNG has no flag of its own: it is ticked exactly when the leaf material names a PNG
      // file.
      box->setChecked(!LeafMaterial(tree_, variation_).PNGFile.empty());
      UpdateUsePngEnabled();
    }
  } else if (auto* text = qobject_cast<QLineEdit*>(control)) {
    const Material* m = key == "lffilename"   ? &LeafMaterial(tree_, variation_)
                        : key == "trfilename" ? &TrunkMaterial(tree_, variation_)
                                              : nullptr;
    if (m) {
      text->setText(QString::fromStdString(TextureFileText(*m)));
      // The end of a long path, with the file's name, stays in view.
      text->setCursorPosition(static_cast<int>(text->text().size()));
      text->setToolTip(PathBoxTooltip(key, *m));
    }
  } else if (auto* button = qobject_cast<QPushButton*>(control)) {
    if (key == "lfcolour") {
      ShowPackedColour(button, PackColour(LeafMaterial(tree_, variation_).PlainColour));
    }
    if (key == "trcolour") {
      ShowPackedColour(button, PackColour(TrunkMaterial(tree_, variation_).PlainColour));
    }
  }
}

// The control's value goes into the field of the shown variation; a slider's position is divided
// by the field's scale.
void frmLeaf::StoreControl(QWidget* control) {
  const std::string key = TagKey(TagOf(control));
  if (auto* slider = qobject_cast<QSlider*>(control)) {
    const SliderField f = SliderFieldFor(tree_, key, variation_);
    if (f.field) *f.field = slider->value() / f.scale;
  } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
    if (bool* flag = CheckFieldFor(tree_, key, variation_)) {
      *flag = box->isChecked();
    } else if (key == "lfusepng" &&
               static_cast<std::size_t>(variation_) < tree_.Variations.size()) {
      // Unticking clears PNGFile. Ticking sets it to the PNG file found beside the texture, else
      // to the name PngFileFor gives; when PngFileFor gives none, nothing is set.
      Material& leaf = LeafMaterial(tree_, variation_);
      if (!box->isChecked()) {
        // Also a PNG file that has gone since: the exports stop using it.
        SetPNGFile(leaf, {});
      } else if (const auto png = PngFileFor(leaf.TextureFile)) {
        // The file as it lies beside the texture, whatever the letter case of its ending.
        SetPNGFile(leaf, ExistingPngFileFor(leaf.TextureFile).value_or(*png));
      }
      UpdateUsePngEnabled();
    }
  }
  // Every store is reported as settled, also when no field matched the tag.
  Report(ChangeCaption(TagOf(control)), true);
}

// With no report callback set, changes are not passed on.
void frmLeaf::Report(std::string_view caption, bool settled) {
  if (report_) report_(std::string(caption), settled);
}

void frmLeaf::UpdateSliderValue(QSlider* slider) {
  // Sliders with no divisor for their tag have no value box to fill.
  const auto divisor = TagDivisor(TagOf(slider));
  if (!divisor) return;
  // The text after "sldCtrl" is the index: "sldCtrl7" gives "7" and so "valBox7".
  const QString index = slider->objectName().mid(int(std::string_view("sldCtrl").size()));
  if (auto* box = findChild<QLineEdit*>("valBox" + index)) {
    box->setText(QString::fromStdString(SliderValueText(slider->value(), *divisor)));
  }
}

void frmLeaf::HandleButtonClick(QAbstractButton* button) {
  // With the shown variation out of range, a click does nothing.
  if (static_cast<std::size_t>(variation_) >= tree_.Variations.size()) return;
  const std::string tag = TagOf(button);
  // The variation row reports its own changes.
  if (tag == "vaadd") return AddVariation();
  if (tag == "varename") return RenameVariation();
  if (tag == "vadelete") return DeleteVariation();
  if (tag == "lfloadimage") {
    ChooseTexture(LeafSlot);
  } else if (tag == "trloadimage") {
    ChooseTexture(TrunkSlot);
  } else if (tag == "lfclearimage") {
    // LoadTexture then finds an empty path and clears TextureLoaded; the holder keeps its old
    // picture.
    LeafMaterial(tree_, variation_).TextureFile.clear();
    LoadLeafImage();
  } else if (tag == "trclearimage") {
    TrunkMaterial(tree_, variation_).TextureFile.clear();
    LoadBranchImage();
  } else if (tag == "lfcolour") {
    ChoosePlainColour(LeafSlot, static_cast<QPushButton*>(button));
  } else if (tag == "trcolour") {
    ChoosePlainColour(TrunkSlot, static_cast<QPushButton*>(button));
  } else if (tag == "lfcalculate" || tag == "trcalculate") {
    const bool leaf = tag == "lfcalculate";
    Material& m = leaf ? LeafMaterial(tree_, variation_) : TrunkMaterial(tree_, variation_);
    // Without a loaded picture Calculate returns before any report.
    if (!m.TextureLoaded) return;
    m.PlainColour =
        AverageColour(ui_, ToPixelImage(leaf ? pictures_.leaf : pictures_.trunk), leaf ? 0.1 : 0);
    UpdateForm(leaf ? "lfcolour" : "trcolour");
    if (leaf) {
      DrawLeafPreview();
    } else {
      DrawBranchPreview();
    }
  }
  // Every click that reaches here is reported as settled under its own tag.
  Report(ChangeCaption(tag), true);
}

void frmLeaf::ChooseTexture(int slot) {
  Material& m = tree_.Variations[static_cast<std::size_t>(variation_)]
                    .Materials[static_cast<std::size_t>(slot)];
  // The dialog starts at the current file; an empty result means it was cancelled.
  const std::string path = ui_.ShowOpenDialog(m.TextureFile, ImageFilter);
  if (path.empty()) return;
  // A file that is no picture is reported and changes nothing: the old texture stays.
  QImage probe;
  std::string reason;
  // The file is decoded here only to check it; the picture is dropped and LoadLeafImage or
  // LoadBranchImage reads it again.
  if (!ReadPicture(path, probe, reason)) {
    ReportUnreadablePicture(ui_, path, reason);
    return;
  }
  SetTextureFile(m, path);
  if (slot == LeafSlot) {
    LoadLeafImage();
  } else {
    LoadBranchImage();
  }
}

void frmLeaf::ChoosePlainColour(int slot, QPushButton* button) {
  Material& m = tree_.Variations[static_cast<std::size_t>(variation_)]
                    .Materials[static_cast<std::size_t>(slot)];
  const int32_t start = PackColour(m.PlainColour);
  const int32_t chosen = ChooseColour(this, start);
  // A cancelled dialog returns the start colour: the field keeps its exact fractions.
  if (chosen != start) m.PlainColour = SplitColour(chosen);
  // The button is refreshed either way; the report is made by HandleButtonClick afterwards.
  UpdateCtrl(button);
  if (slot == LeafSlot) {
    DrawLeafPreview();
  } else {
    DrawBranchPreview();
  }
}

void frmLeaf::LoadLeafImage() {
  ShowLeafImage(LoadTexture(tree_, ui_, LeafSlot, pictures_, variation_));
}

void frmLeaf::ShowLeafImage(const TextureLoad& load) {
  // Calculate needs a loaded picture to average.
  leafCalculate_->setEnabled(load.loaded);
  // Remembered so that UpdateUsePngEnabled, also called from UpdateCtrl and StoreControl, can
  // decide without reading the disk.
  pngBesideTexture_ = load.loaded && load.pngExists;
  UpdateUsePngEnabled();
  // The path box and its tooltip show the new TextureLoaded state before the preview repaints.
  UpdateForm("lffilename");
  DrawLeafPreview();
}

void frmLeaf::UpdateUsePngEnabled() {
  // Ticking needs the PNG file beside the texture; a ticked box can always be unticked, also
  // when its file has gone.
  const bool ticked = static_cast<std::size_t>(variation_) < tree_.Variations.size() &&
                      !LeafMaterial(tree_, variation_).PNGFile.empty();
  // Example: no PNG beside the texture but PNGFile set keeps the box enabled, so it can be
  // unticked.
  usePng_->setEnabled(pngBesideTexture_ || ticked);
}

void frmLeaf::LoadBranchImage() {
  ShowBranchImage(LoadTexture(tree_, ui_, TrunkSlot, pictures_, variation_));
}

void frmLeaf::ShowBranchImage(const TextureLoad& load) {
  trunkCalculate_->setEnabled(load.loaded);
  DrawBranchPreview();
  UpdateForm("trfilename");
}

// Used after undo and redo: pictures are recalled from the recent list rather than read again, and
// other variations are not probed, so the tree stays as the undo left it.
void frmLeaf::RefreshAfterEdit(int shown) {
  variation_ = std::clamp(shown, 0, std::max(VariationCount(tree_) - 1, 0));
  pctLeaf_->SetVariation(variation_);
  pctTrunk_->SetVariation(variation_);
  SetVariationList();
  pctLeaf_->ResetEditor();
  ShowLeafImage(RecallTexture(tree_, ui_, LeafSlot, pictures_, variation_));
  ShowBranchImage(RecallTexture(tree_, ui_, TrunkSlot, pictures_, variation_));
  UpdateForm("");
}

void frmLeaf::DrawBranchPreview() {
  // update only schedules a repaint of the box.
  pctTrunk_->update();
}

void frmLeaf::DrawLeafPreview() {
  pctLeaf_->update();
}

}  // namespace grove::leafedit
