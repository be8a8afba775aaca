// The preview as it was drawn while it kept its model in display lists: each build compiles
// the model into a block of lists (a set-up list and one list per iteration), a frame replays
// the set-up lists and the frame's lists. Kept as the reference that the renderer's pictures
// are held against. It draws in an OpenGL context of its own (so that its state evolves from
// frame to frame as the preview's did) into a buffer of the given size.
#pragma once

#include <memory>

#include <QImage>
#include <QSize>

#include "model/tree.h"
#include "preview/gl_preview.h"

namespace grove::test {

class ReferenceRenderer {
 public:
  ReferenceRenderer();
  ~ReferenceRenderer();
  ReferenceRenderer(const ReferenceRenderer&) = delete;
  ReferenceRenderer& operator=(const ReferenceRenderer&) = delete;

  bool Valid() const;
  // The three builds of the controller's Preview buttons; pictures and colours are taken
  // from the tree as the preview takes them.
  void BuildSkeleton(const Tree& tree);
  void BuildMesh(const Tree& tree);
  void BuildLeaves(const Tree& tree);
  // One frame with the program's camera, of the given size in pixels.
  QImage Frame(bool fast, const FrameOptions& options, QSize size);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace grove::test
