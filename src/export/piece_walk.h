// The mesh walks of the exports on several threads: the same visits as ForEachLevelBranch
// and ForEachLeaf, but with more than one work thread the text of each run of branches (or
// leaves) is formatted into a piece of its own and the pieces are written in order, so the
// file is the same for every number of threads. The body is called as body(sink, item,
// index) with a sink that takes ExportFile's calls (the file itself, or a TextPiece).
#pragma once

#include <cstdint>
#include <vector>

#include "export/export_file.h"
#include "export/mesh_walk.h"
#include "export/text_pieces.h"
#include "model/tree.h"
#include "model/user_interface.h"
#include "model/work_threads.h"

namespace grove {

// About this many vertices (or leaves) go into one piece formatted by one thread.
inline constexpr int64_t VerticesPerPiece = 16384;
inline constexpr int64_t LeavesPerPiece = 4096;

// Writes body(sink, branch, record index) for every branch of the level in record order: on one
// thread straight into the file, or in pieces formatted by the work threads and written in order.
template <class Body>
void EachLevelBranch(Tree& tree, UserInterface& ui, int level, ExportFile& f, const Body& body) {
  if (WorkThreads() == 1) {
    ForEachLevelBranch(tree, ui, level,
                       [&](const SkelBranch& branch, int i) { body(f, branch, i); });
    return;
  }
  std::vector<int> branches;
  for (int i = 1; i <= tree.BranchCount(); ++i) {
    if (tree.Branches[i].IterationIndex == level) branches.push_back(i);
  }
  auto at = [&](int64_t k) -> const SkelBranch& {
    return tree.Branches[branches[static_cast<std::size_t>(k)]];
  };
  const std::vector<int64_t> starts = CutIntoPieces(
      static_cast<int64_t>(branches.size()),
      [&](int64_t k) { return static_cast<int64_t>(at(k).Vertices.size()) + 1; }, VerticesPerPiece);
  WritePiecesInOrder(
      f, starts,
      [&](TextPiece& piece, int64_t from, int64_t to) {
        for (int64_t k = from; k < to; ++k) {
          const int i = branches[static_cast<std::size_t>(k)];
          body(piece, tree.Branches[i], i);
        }
      },
      [&](int64_t k) {
        if (k < static_cast<int64_t>(branches.size()))
          ReportBranchProgress(tree, ui, branches[static_cast<std::size_t>(k)]);
      });
}

// Writes body(sink, leaf, leaf index) for every leaf in record order, as EachLevelBranch does.
template <class Body>
void EachLeaf(Tree& tree, UserInterface& ui, ExportFile& f, const Body& body) {
  if (WorkThreads() == 1) {
    ForEachLeaf(tree, ui, [&](const Leaf& leaf, int i) { body(f, leaf, i); });
    return;
  }
  const int64_t count = tree.LeafCount();
  const std::vector<int64_t> starts = CutIntoPieces(
      count, [](int64_t) { return 1; }, LeavesPerPiece);
  WritePiecesInOrder(
      f, starts,
      [&](TextPiece& piece, int64_t from, int64_t to) {
        for (int64_t k = from; k < to; ++k) {
          const int i = static_cast<int>(k) + 1;
          body(piece, tree.Leaves[i], i);
        }
      },
      [&](int64_t k) {
        if (k < count) {
          ui.SetProgress(static_cast<float>(static_cast<double>(k + 1) * 100.0 / count), "");
          ui.ProcessPendingEvents();
        }
      });
}

}  // namespace grove
