// frmControl: the seed, one button per generation step in pipeline order, a "Preview"
// button beside each step, the "Auto" switch, and the progress text and bar. A step becomes
// available only after the step before it has run; running an earlier step withdraws the
// later ones.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QSizeF>
#include <array>

#include "app/child_window.h"
#include "app/live_status.h"
#include "model/message_log.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace grove::desktop {

class FrmMain;

inline constexpr int ProgressPaintMs = 100;

// Whether a line edit shows the whole of its text in its font.
bool TextFitsBox(const QLineEdit* box);

class FrmControl : public ChildWindow {
  Q_OBJECT
 public:
  explicit FrmControl(FrmMain& main);
  ~FrmControl() override;

  // The size of the window's client area in twips, inside its frame.
  static QSizeF ClientSizeTwips();

  // Step 0 nothing generated, 1 skeleton, 2 skinned, 3 leaves: step button i is enabled
  // when the step is at least i, preview button i - 1 when it is at least i, and the main
  // window's File > Export submenu follows the export button.
  void SetControllerEnabled(int buttonPressed);
  int Step() const { return step_; }
  // While a stage, a preview build or an export runs every control that could start work
  // or change the tree is disabled; unlocking restores the step's enabled states.
  void SetLocked(bool locked);

  // Draws a new seed from the clock and shows it.
  void NewSeed();
  // Shows the seed as text in its shortest form (which stores it again).
  void ShowSeed(float seed);
  // The progress follows every call at once; the bar and text are painted at most every
  // ProgressPaintMs (showing and hiding them at once), so that a long run of small steps
  // costs few paints.
  void ShowProgress(const ProgressState& progress);
  void ClickPreviewButton(int index);
  // Runs the steps in turn up to step `upTo` (3: skeleton, skin and leaves) through the same
  // code as the step buttons, then (when `preview`) shows the result in the preview once.
  // It stops where a step is refused; a tree without leaves grows up to its skin, without
  // the warning its "Generate Leaves" gives. Call it inside FrmMain::RunExclusive.
  void Grow(int upTo, bool preview);
  // The Grow button, pressed when it is enabled (Ctrl+G).
  void ClickGrow();
  bool AutoTicked() const;
  // The "Live" box: each change of the parameters runs the steps again (kept in the
  // settings); beside it, whether the preview follows.
  bool LiveTicked() const;
  void ShowLiveStatus(LiveStatus status);

 signals:
  void StepChanged(int step);
  void LiveToggled(bool live);

 private:
  void btnCtrl_Click(int index);
  void btnPreview_Click(int index);
  void btnGrow_Click();
  void txtTreeSeed_Change(const QString& text);
  // One step, with its preview when `preview`; false when the step was refused.
  bool RunStep(int index, bool preview);
  void ApplyEnabledStates();

  FrmMain& main_;
  int step_ = 0;
  bool locked_ = false;
  QLineEdit* txtTreeSeed_;
  QPushButton* btnRandomSeed_;
  QCheckBox* tckAutoPreview_;
  QSpinBox* spnThreads_;  // the threads of the stages and exports, kept in the settings
  QCheckBox* tckLive_;
  QLabel* lblLiveStatus_;
  std::array<QPushButton*, 4> btnCtrl_{};
  std::array<QPushButton*, 3> btnPreview_{};
  QPushButton* btnGrow_;
  QLineEdit* txtProgress_;
  QProgressBar* barProgress_;
  QElapsedTimer sincePaint_;  // since the progress was last painted
  QTimer paintTimer_;         // paints progress that waited
};

}  // namespace grove::desktop
