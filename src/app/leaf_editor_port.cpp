#include "app/leaf_editor_port.h"

#include <QMdiArea>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <utility>

#include "app/child_window.h"
#include "app/editor_reports.h"
#include "app/main_window.h"
#include "app/twips.h"
#include "editors/leaf/leaf_bindings.h"
#include "editors/leaf/leaf_pictures.h"
#include "editors/leaf/leaf_window.h"
#include "model/variation_edits.h"
#include "preview/preview_lists.h"
#include "preview/preview_textures.h"

namespace grove::desktop {
namespace {

constexpr const char* PlacementName = "frmLeaf";

class LeafEditorPort : public EditorPort {
 public:
  explicit LeafEditorPort(FrmMain& main)
      : main_(main), pictures_(std::make_shared<leafedit::LeafPictures>()) {
    // The preview takes the pictures the editor loaded, so that a texture picked here shows
    // in the next preview build without saving the tree.
    // They are the pictures of the variation the preview shows, as the editor edits it.
    std::weak_ptr<leafedit::LeafPictures> pictures = pictures_;
    SetPreviewPictureSource([pictures](const grove::Tree& tree, int slot) -> QImage {
      const auto held = pictures.lock();
      const Material* m = PreviewMaterial(tree, slot);
      if (!held || !m || !m->TextureLoaded) return {};
      return held->ForSlot(slot);
    });
    SetPreviewVariation(0);
  }
  ~LeafEditorPort() override {
    SetPreviewPictureSource({});
    // The window draws from the pictures held here.
    delete window_.data();
    delete form_.data();
  }

  void Show() override {
    if (form_) {
      if (window_) {
        window_->showNormal();
        main_.MdiArea()->setActiveSubWindow(window_);
      } else {
        main_.ShowEditorPage(form_, form_->windowTitle(), LayoutWindow::LeafEditor);
      }
      return;
    }
    leafedit::WindowScale scale;
    scale.pixelsPerTwip = TwipsToPixels(14400) / 14400.0;
    // "Small Fonts" 6.75 point was a narrow font; the interface font is wider, so a smaller
    // size keeps every caption inside its design width.
    scale.smallFont = ScaledFont(5.75);
    form_ = new leafedit::frmLeaf(main_.Tree(), main_.Ui(), *pictures_, scale);
    form_->setEnabled(!locked_);
    form_->SetVariation(shown_);
    QObject::connect(form_, &leafedit::frmLeaf::VariationChosen, form_,
                     [this](int v) { ShowInPreview(v); });
    if (main_.TabbedEditors()) {
      main_.ShowEditorPage(form_, form_->windowTitle(), LayoutWindow::LeafEditor);
      form_->UpdateAll();
      reports_.HandTo(*form_);
      return;
    }
    window_ = new ChildWindow(PlacementName, false, true);
    window_->setWidget(form_);
    window_->setWindowTitle(form_->windowTitle());
    main_.MdiArea()->addSubWindow(window_);
    // Fixed single border: the size is the form's.
    window_->setFixedSize(window_->sizeHint());
    main_.PlaceChildWindow(*window_, LayoutWindow::LeafEditor, false);
    form_->UpdateAll();
    reports_.HandTo(*form_);
    window_->show();
  }

  void SetChangeReport(std::function<void(const std::string&, bool)> report) override {
    reports_.SetChangeReport(std::move(report), form_.data());
  }

  void SetFollowDrags(bool follow) override { reports_.SetFollowDrags(follow, form_.data()); }

  void RefreshAfterLoad() override {
    // A new tree shows its first variation.
    shown_ = 0;
    SetPreviewVariation(0);
    if (form_) {
      form_->ShowVariation(0);
      return;
    }
    // Closed: the pictures still follow the new tree for the preview.
    grove::Tree& tree = main_.Tree();
    leafedit::ProbeTextures(tree, 0);
    leafedit::LoadTexture(tree, main_.Ui(), leafedit::LeafSlot, *pictures_, 0);
    leafedit::LoadTexture(tree, main_.Ui(), leafedit::TrunkSlot, *pictures_, 0);
  }

  void RefreshAfterEdit() override {
    // The variation shown stays while it exists (an undone addition takes it away); the
    // pictures come from those read lately, without reading a file again.
    const int shown = std::min(shown_, std::max(VariationCount(main_.Tree()) - 1, 0));
    if (form_) {
      form_->RefreshAfterEdit(shown);
    } else {
      leafedit::RecallTexture(main_.Tree(), main_.Ui(), leafedit::LeafSlot, *pictures_, shown);
      leafedit::RecallTexture(main_.Tree(), main_.Ui(), leafedit::TrunkSlot, *pictures_, shown);
    }
    if (shown != shown_) ShowInPreview(shown);
  }

  // The preview shows variation v from now on; an open preview is built again with it.
  void ShowInPreview(int v) {
    shown_ = v;
    SetPreviewVariation(v);
    QTimer::singleShot(0, &main_, [&main = main_] {
      if (PreviewPort* preview = main.Preview(); preview && preview->IsOpen()) {
        main.RunExclusive("ShowVariation", [preview] { preview->ShowAgain(); });
      }
    });
  }

  void SetLocked(bool locked) override {
    locked_ = locked;
    if (window_) window_->setEnabled(!locked);
    if (form_) form_->setEnabled(!locked);
  }

 private:
  FrmMain& main_;
  std::shared_ptr<leafedit::LeafPictures> pictures_;
  QPointer<ChildWindow> window_;
  QPointer<leafedit::frmLeaf> form_;
  EditorReports reports_;
  bool locked_ = false;
  int shown_ = 0;  // the colour variation the editor edits and the preview shows
};

}  // namespace

void AttachLeafEditor(FrmMain& main) {
  main.SetLeafEditor(std::make_unique<LeafEditorPort>(main));
}

}  // namespace grove::desktop
