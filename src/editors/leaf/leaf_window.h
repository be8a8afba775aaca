// frmLeaf, "Leaf and Branch Texture": edits the leaf size, variance, curvature and outline of
// the first iteration and the Trunk and Leaf materials of one colour variation (the first
// unless another is chosen in its variation row, where variations are also added, renamed
// and deleted), with their textures and colours. Every control writes its field at once.
#pragma once

#include <QFont>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "editors/leaf/leaf_pictures.h"
#include "model/tree.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace grove {
class UserInterface;
}

namespace grove::leafedit {

// The size of the window's client area in twips, inside its frame.
inline constexpr int LeafWindowWidthTwips = 5400;
inline constexpr int LeafWindowHeightTwips = 5010;

class BarkPreviewBox;
class LeafOutlineBox;

// How the window's twips and points become pixels on this screen.
struct WindowScale {
  double pixelsPerTwip = 96.0 / 1440;
  QFont smallFont;  // "Small Fonts" 6.75 point, as the screen shows it
};

// Tells whoever keeps the edit history that the window changed the tree's parameters: the
// change is named by its control ("Leaf Size"); settled is false while a drag goes on and
// true once the change is complete.
using ChangeReport = std::function<void(const std::string& caption, bool settled)>;

class frmLeaf : public QWidget {
  Q_OBJECT
 public:
  frmLeaf(Tree& tree, UserInterface& ui, LeafPictures& pictures, const WindowScale& scale,
          QWidget* parent = nullptr);

  void SetChangeReport(ChangeReport report) { report_ = std::move(report); }
  // While set, a slider that is dragged writes its field as it moves; otherwise the field
  // changes when the slider settles.
  void SetFollowDrags(bool follow) { followDrags_ = follow; }

  // Reloads both pictures and refreshes every control (on load and after a file was loaded).
  void UpdateAll();
  // After an undo or a redo: every control shows the tree's colour variation `shown` again;
  // the pictures come from those read lately, without reading their files.
  void RefreshAfterEdit(int shown);
  // Refreshes the controls whose whole tag is `ctrlCode` (all for ""); every slider's value
  // box too.
  void UpdateForm(const std::string& ctrlCode);
  void UpdateCtrl(QWidget* control);
  void StoreControl(QWidget* control);
  void UpdateSliderValue(QSlider* slider);
  void HandleButtonClick(QAbstractButton* button);
  void LoadLeafImage();
  void LoadBranchImage();
  void ShowLeafImage(const TextureLoad& load);
  void ShowBranchImage(const TextureLoad& load);
  void DrawBranchPreview();
  void DrawLeafPreview();

  LeafOutlineBox* OutlineBox() const { return pctLeaf_; }
  BarkPreviewBox* BarkBox() const { return pctTrunk_; }

  // The colour variation the material controls edit.
  int Variation() const { return variation_; }
  // Edits variation v (kept inside the tree's variations) from the next UpdateAll on.
  void SetVariation(int v) { variation_ = v; }
  // Edits variation v from now on: the chooser, the pictures and every material control
  // follow at once (UpdateAll). Announces nothing.
  void ShowVariation(int v);

 signals:
  // The user chose another variation to edit (picked, added or deleted one).
  void VariationChosen(int variation);

 private:
  QRect Twips(double left, double top, double width, double height) const;
  QLabel* AddLabel(const QString& name, const QString& caption, QRect place,
                   Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
  QSlider* AddSlider(int index, const char* tag, QRect place, int minimum, int maximum,
                     int pageStep, int tickInterval);
  QPushButton* AddButton(const QString& name, const QString& caption, const char* tag, QRect place);
  QCheckBox* AddCheck(int index, const QString& caption, const char* tag, QRect place);
  QLineEdit* AddTextBox(const QString& name, const char* tag, QRect place);
  QPushButton* AddColourButton(int index, const char* tag, QRect place, QColor design);
  void BuildControls();
  void ChooseTexture(int slot);
  void ChoosePlainColour(int slot, QPushButton* button);
  void ShowPackedColour(QPushButton* button, int32_t colour);
  void Report(std::string_view caption, bool settled);
  void UpdateUsePngEnabled();
  void SetVariationList();
  void ChooseVariation(int v);
  void AddVariation();
  void RenameVariation();
  void DeleteVariation();
  // Asks for a name until it is one variation v (-1: a new one) may take; nothing for
  // Cancel or an empty answer.
  std::optional<std::string> AskVariationName(const std::string& prompt, const std::string& title,
                                              std::string initial, int v);

  Tree& tree_;
  UserInterface& ui_;
  LeafPictures& pictures_;
  WindowScale scale_;
  LeafOutlineBox* pctLeaf_ = nullptr;
  BarkPreviewBox* pctTrunk_ = nullptr;
  QPushButton* leafCalculate_ = nullptr;
  QPushButton* trunkCalculate_ = nullptr;
  QCheckBox* usePng_ = nullptr;
  // The last texture loaded has a PNG file of the same name beside it.
  bool pngBesideTexture_ = false;
  QComboBox* cboVariation_ = nullptr;
  int variation_ = 0;
  bool followDrags_ = false;
  ChangeReport report_;
};

}  // namespace grove::leafedit
