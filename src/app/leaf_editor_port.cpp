#include "app/leaf_editor_port.h"

#include <QMdiArea>
#include <QPointer>
#include <memory>
#include <utility>

#include "app/child_window.h"
#include "app/editor_reports.h"
#include "app/main_window.h"
#include "app/twips.h"
#include "editors/leaf/leaf_bindings.h"
#include "editors/leaf/leaf_pictures.h"
#include "editors/leaf/leaf_window.h"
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
    std::weak_ptr<leafedit::LeafPictures> pictures = pictures_;
    SetPreviewPictureSource([pictures](const grove::Tree& tree, int slot) -> QImage {
      const auto held = pictures.lock();
      if (!held || tree.Variations.empty()) return {};
      const Material& m = tree.Variations[0].Materials[static_cast<std::size_t>(slot)];
      if (!m.TextureLoaded) return {};
      return held->ForSlot(slot);
    });
  }
  ~LeafEditorPort() override {
    SetPreviewPictureSource({});
    // The window draws from the pictures held here.
    delete window_.data();
  }

  void Show() override {
    if (window_) {
      window_->showNormal();
      main_.MdiArea()->setActiveSubWindow(window_);
      return;
    }
    window_ = new ChildWindow(PlacementName, false, true);
    leafedit::WindowScale scale;
    scale.pixelsPerTwip = TwipsToPixels(14400) / 14400.0;
    // "Small Fonts" 6.75 point was a narrow font; the interface font is wider, so a smaller
    // size keeps every caption inside its design width.
    scale.smallFont = ScaledFont(5.75);
    form_ = new leafedit::frmLeaf(main_.Tree(), main_.Ui(), *pictures_, scale);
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
    if (form_) {
      form_->UpdateAll();
      return;
    }
    // Closed: the pictures still follow the new tree for the preview.
    leafedit::LoadTexture(main_.Tree(), main_.Ui(), leafedit::LeafSlot, *pictures_);
    leafedit::LoadTexture(main_.Tree(), main_.Ui(), leafedit::TrunkSlot, *pictures_);
  }

  void RefreshAfterEdit() override {
    if (form_) {
      form_->RefreshAfterEdit();
      return;
    }
    leafedit::RecallTexture(main_.Tree(), main_.Ui(), leafedit::LeafSlot, *pictures_);
    leafedit::RecallTexture(main_.Tree(), main_.Ui(), leafedit::TrunkSlot, *pictures_);
  }

  void SetLocked(bool locked) override {
    if (window_) window_->setEnabled(!locked);
  }

 private:
  FrmMain& main_;
  std::shared_ptr<leafedit::LeafPictures> pictures_;
  QPointer<ChildWindow> window_;
  QPointer<leafedit::frmLeaf> form_;
  EditorReports reports_;
};

}  // namespace

void AttachLeafEditor(FrmMain& main) {
  main.SetLeafEditor(std::make_unique<LeafEditorPort>(main));
}

}  // namespace grove::desktop
