// frmIterations, "Growth Settings": the window where the user edits the tree-wide values,
// the list of growth iterations and, per iteration, its branch definitions, leaf
// distribution, fractal settings, export switches and radius curve. Every edit goes
// straight into the one tree record; there is no apply or cancel. Controls are bound to
// fields by the tags of the binding table; the drawings and dials are plain functions that
// this window paints.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editors/growth/control_binding.h"
#include "editors/growth/copy_switches.h"
#include "editors/growth/dials.h"
#include "editors/text_question.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QTabBar;

namespace grove {
class UserInterface;
struct Tree;
}  // namespace grove

namespace grove::growth {

// The window's outer size in twips, its frame included.
inline constexpr int GrowthWindowWidthTwips = 7000;
inline constexpr int GrowthWindowHeightTwips = 5250;

class DrawingArea;

// The window's sizes: pixels per twip and the factor for point sizes of captions, taken
// from the program's interface scale.
struct WindowScale {
  double PixelsPerTwip = 0.1;
  double FontScale = 1.5;
};

// The input box of the tree name (text_question.h); tests answer it.
using editors::SetTextAsker;
using editors::TextAsker;

// Tells whoever keeps the edit history that the window changed the tree's parameters: the
// change is named by its control's caption ("Leaf Density"); settled is false while a drag
// goes on and true once the change is complete.
using ChangeReport = std::function<void(const std::string& caption, bool settled)>;

// The name may hold only letters A-Z, a-z, digits and "_"; the empty name is valid.
bool IsValidTreeName(std::string_view name);

class FrmIterations : public QWidget {
  Q_OBJECT
 public:
  FrmIterations(Tree& tree, UserInterface& ui, WindowScale scale, QWidget* parent = nullptr);
  ~FrmIterations() override;

  void SetChangeReport(ChangeReport report) { report_ = std::move(report); }
  // While set, a slider that is dragged writes its field as it moves, so that the tree
  // follows it; otherwise only its value box follows and the field changes on release.
  void SetFollowDrags(bool follow) { followDrags_ = follow; }

  // Rebuilds the iteration and branch lists and selects the first iteration.
  void SetLists();
  void SetIterationList();
  void SetBranchesList();
  void SetVisibleTab(int vTab);
  void AddNewBranch();
  void DeleteBranch();
  void HandleButtonClick(const std::string& tag);
  // Shows the warning for an invalid name.
  bool ValidateName(const std::string& name);

  // CtrlCode empty: every control; otherwise a group code in upper case ("GL", "BR", ...).
  void UpdateForm(const std::string& ctrlCode);
  void UpdateCtrl(QWidget* control);
  void StoreControl(QWidget* control);
  void UpdateSliderValue(QSlider* slider);
  void SetBranchEnabled(bool enable);
  void SetLeafDistEnabled(bool enable);
  void SetFractalEnabled(bool enable);

  void DrawRadiusPreview();
  void DrawBranchPreview();
  void DrawLeafDistPreview();
  void DrawFlutePreview();

  void OpenDial(const std::string& tag, double leftTwips, double topTwips);
  void CloseDial();
  bool DialOpen() const;
  const std::string& DialTag() const { return dialTag_; }

  int CurrentIteration() const;
  int CurrentBranch() const;
  Position At() const { return {CurrentIteration(), CurrentBranch()}; }

  // The control bound to a key, its value box, a page, the drawings and the dial.
  QWidget* Control(std::string_view key) const;
  QLineEdit* ValueBox(std::string_view key) const;
  QWidget* Page(int page) const;
  QTabBar* Tabs() const { return tabOption_; }
  QListWidget* IterationList() const { return iterationList_; }
  QListWidget* BranchList() const { return branchList_; }
  QPushButton* Button(std::string_view tag) const;
  DrawingArea* RadiusArea() const { return pctRadii_; }
  DrawingArea* BranchArea() const { return pctBranchPreview_; }
  DrawingArea* LeafArea() const { return pctLeafDistPreview_; }
  DrawingArea* FluteArea() const { return pctFlutePreview_; }
  DrawingArea* DialArea() const { return pctDial_; }
  QLabel* RadiusLabel() const { return txtBranchRad_; }
  int DraggedRadiusNode() const { return draggedNode_; }
  double Yaw() const { return yaw_; }
  double Pitch() const { return pitch_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct BoundControl {
    const Binding* Bind = nullptr;
    QWidget* Widget = nullptr;
    QLineEdit* Box = nullptr;
  };

  int Px(double twips) const;
  QRect Rect(double left, double top, double width, double height) const;
  QFont Font(double points, bool bold = false) const;
  void BuildPages();
  void BuildGlobalPage();
  void BuildBranchesPage();
  void BuildLeafPage();
  void BuildOtherPage();
  void BuildIterationPanel();
  QLabel* Label(int page, const QString& text, double left, double top, double width,
                const char* group, bool bold = false, int height = 195);
  void Rule(int page, double top);
  QWidget* Bind(int page, std::string_view key, double left, double top, double width,
                double height = 285);
  QLineEdit* AddValueBox(int page, std::string_view key, double left, double top, double width);
  QPushButton* PushButton(int page, const char* tag, const QString& caption, double left,
                          double top, double width, double height = 285, double points = 6.75);
  BoundControl* Find(const QWidget* widget);
  const BoundControl* Find(std::string_view key) const;
  bool CanShow(const Binding& b) const;
  void ApplyCopySwitch(const BoundControl& c, const CopySwitchState& state);
  void SetGroupEnabled(std::string_view group, bool enable);
  void IterationSelected();
  void ChangeTreeName();
  void Step(std::string_view key, int delta);
  void Report(std::string_view caption, bool settled);
  void SliderMoved(QSlider* slider);

  void RadiusPress(const AreaMouse& m);
  void RadiusMove(const AreaMouse& m);
  void RadiusRelease(const AreaMouse& m);
  void BranchSketchMouse(const AreaMouse& m);
  void DialMouse(const AreaMouse& m, bool press);
  void DrawDial();

  Tree& tree_;
  UserInterface& ui_;
  WindowScale scale_;
  QTabBar* tabOption_ = nullptr;
  std::array<QFrame*, 4> pages_{};
  QFrame* iterationFrame_ = nullptr;
  QListWidget* iterationList_ = nullptr;
  QListWidget* branchList_ = nullptr;
  std::vector<BoundControl> controls_;
  std::vector<std::pair<QLabel*, std::string>> groupLabels_;
  std::vector<QPushButton*> buttons_;
  DrawingArea* pctRadii_ = nullptr;
  DrawingArea* pctBranchPreview_ = nullptr;
  DrawingArea* pctLeafDistPreview_ = nullptr;
  DrawingArea* pctFlutePreview_ = nullptr;
  DrawingArea* pctDial_ = nullptr;
  QLabel* txtBranchRad_ = nullptr;
  QFrame* shpRadiusCircle_ = nullptr;
  QFrame* shpRadiusLine_ = nullptr;
  DrawList dialBuffer_;
  std::string dialTag_;
  int dialButton_ = -1;
  int draggedNode_ = -1;
  double yaw_ = 0;
  double pitch_ = 0;
  bool updating_ = false;
  bool followDrags_ = false;
  ChangeReport report_;
};

}  // namespace grove::growth
