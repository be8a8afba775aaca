// pctTrunk: the bark preview box, showing the bark picture stretched over the whole box or,
// without a loaded bark texture, the trunk's plain colour.
#pragma once

#include <QImage>
#include <QWidget>

#include "model/tree.h"

namespace grove::leafedit {

class BarkPreviewBox : public QWidget {
  Q_OBJECT
 public:
  BarkPreviewBox(const Tree& tree, const QImage& barkPicture, QWidget* parent);
  QImage Picture() const;
  // The colour variation whose trunk material it shows.
  void SetVariation(int variation);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Tree& tree_;
  const QImage& barkPicture_;
  int variation_ = 0;
};

}  // namespace grove::leafedit
