/*
 * Shows a variation's trunk material in a widget. Each paint rebuilds a full-size image: the bark
 * picture stretched over the box when the material's texture is loaded, otherwise the plain trunk
 * colour. The widget keeps references to the tree and picture, so both must outlive it.
 */
#include "editors/leaf/bark_preview_box.h"

#include <QPainter>
#include <algorithm>

#include "editors/leaf/colour_dialog.h"
#include "editors/leaf/leaf_bindings.h"
#include "model/geometry.h"

namespace grove::leafedit {

BarkPreviewBox::BarkPreviewBox(const Tree& tree, const QImage& barkPicture, QWidget* parent)
    : QWidget(parent), tree_(tree), barkPicture_(barkPicture) {
  setObjectName("pctTrunk");
  // Picture() always fills every pixel, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QImage BarkPreviewBox::Picture() const {
  QImage picture(size(), QImage::Format_RGB32);
  picture.fill(Qt::white);
  // SetVariation only bounds the variation from below, so a too-high variation falls back to plain
  // white here instead of reaching the material lookup.
  if (static_cast<std::size_t>(variation_) >= tree_.Variations.size()) return picture;
  const Material& trunk = TrunkMaterial(tree_, variation_);
  QPainter p(&picture);
  if (trunk.TextureLoaded && !barkPicture_.isNull()) {
    p.drawImage(picture.rect(), barkPicture_);
  } else {
    p.fillRect(picture.rect(), ColourFromPacked(PackColour(trunk.PlainColour)));
  }
  return picture;
}

void BarkPreviewBox::SetVariation(int variation) {
  variation_ = std::max(variation, 0);
  update();
}

void BarkPreviewBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Picture());
}

}  // namespace grove::leafedit
