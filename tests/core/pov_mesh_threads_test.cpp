// The mesh include file formatted on several threads: its lists are cut into pieces that are
// formatted apart, and each item must still know whether a separator follows it, also where
// the level's last branches (or the last leaves) add no items to a list.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "export/export_file.h"
#include "export/pov_files.h"
#include "model/work_threads.h"
#include "support/export_fixture.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"

namespace grove {
namespace {

class PovMeshThreads : public ::testing::Test {
 protected:
  void TearDown() override { SetWorkThreads(1); }
};

// A skin of `rings` rings of sides + 1 vertices.
SkelBranch Skin(int level, int sides, int rings) {
  SkelBranch branch;
  branch.IterationIndex = static_cast<int16_t>(level);
  branch.Sides = sides;
  branch.RingCount = rings;
  branch.Radius = 0.01;
  for (int k = 0; k < (sides + 1) * rings; ++k) {
    branch.Vertices.push_back(
        test::Vertex(k * 0.001, rings * 0.01, sides, 0, 1, 0, static_cast<float>(k % 7) / 7, 0.5f));
  }
  return branch;
}

// A leaf of `points` vertices (points - 2 triangles; none below three points).
Leaf LeafOf(int points, double x) {
  Leaf leaf;
  leaf.IterationIndex = 2;
  leaf.LastVertex = points - 1;
  for (int k = 0; k < points; ++k) leaf.Vertices.push_back(test::Vertex(x, k, 0, 0, 0, 0, 0, 1));
  return leaf;
}

// The tiny export tree grown so that level 1 and the leaves are cut into several pieces, with
// the lists' last items away from the last records: level 1 ends with a branch of one ring (no
// quads) and two without a skin, level 2 with a branch of single-vertex rings (no quads), the
// leaves with fans of two points (no triangles) and one leaf without any vertex.
void GrowForPieces(Tree& tree) {
  for (int k = 0; k < 12; ++k) tree.Branches.push_back(Skin(1, 15, 120));
  tree.Branches.push_back(Skin(1, 15, 1));
  tree.Branches.push_back(Skin(1, 0, 0));
  tree.Branches.push_back(Skin(1, 0, 0));
  tree.Branches.push_back(Skin(2, 0, 3));
  for (int k = 0; k < 9000; ++k) tree.Leaves.push_back(LeafOf(3, k * 0.01));
  for (int k = 0; k < 5; ++k) tree.Leaves.push_back(LeafOf(2, k));
  tree.Leaves.push_back(LeafOf(0, 0));
}

std::string MeshFileWith(Tree& tree, int threads, const std::string& path) {
  SetWorkThreads(threads);
  test::RecordingUi ui;
  ExportFile file(path);
  WritePovMeshFile(tree, ui, file);
  file.Finish();
  return test::ReadAll(path);
}

// Checks every list "name {count,\r...}" of the mesh text: `count` items "<...>", one ','
// between each two and none after the last (line breaks aside). Returns how many lists it
// checked.
int CheckLists(const std::string& text) {
  int lists = 0;
  for (std::size_t open = text.find(" {"); open != std::string::npos;
       open = text.find(" {", open + 2)) {
    std::size_t from = open + 2;
    while (from < text.size() && text[from] >= '0' && text[from] <= '9') ++from;
    if (from == open + 2 || text.compare(from, 2, ",\r") != 0) continue;  // not a list
    ++lists;
    const std::size_t line = text.rfind('\r', open) + 1;  // 0 on the first line
    const std::string name = text.substr(line, open - line);
    const long long count = std::stoll(text.substr(open + 2, from - open - 2));
    from += 2;
    const std::size_t end = text.find('}', from);
    EXPECT_NE(end, std::string::npos) << name;
    if (end == std::string::npos) break;
    std::string body;
    for (std::size_t k = from; k < end; ++k) {
      if (text[k] != '\r') body.push_back(text[k]);
    }
    long long items = 0;
    std::size_t at = 0;  // after the last whole item, with its separator before it
    for (;;) {
      std::size_t item = at;
      if (items > 0) {
        if (item >= body.size() || body[item] != ',') break;
        ++item;
      }
      if (item >= body.size() || body[item] != '<') break;
      const std::size_t close = body.find('>', item);
      if (close == std::string::npos) break;
      ++items;
      at = close + 1;
    }
    EXPECT_EQ(at, body.size()) << name << ": after item " << items << " of " << count << " comes \""
                               << body.substr(at, 40) << "\"";
    EXPECT_EQ(items, count) << name;
  }
  return lists;
}

TEST_F(PovMeshThreads, ListsSeparateTheirItemsAndMatchOneThread) {
  struct Case {
    const char* name;
    std::function<void(Tree&)> change;
    int lists;  // level 2: vertices, faces; level 1 also normals, UV; leaves: four
  };
  const Case cases[] = {
      {"last branches and leaves without items", [](Tree&) {}, 10},
      {"no leaves", [](Tree& tree) { tree.Leaves.clear(); }, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder folder;
    Tree tree;
    test::BuildTinyExportTree(tree, folder.Path());
    GrowForPieces(tree);
    c.change(tree);
    const std::string one = MeshFileWith(tree, 1, folder.File("one.inc"));
    EXPECT_EQ(CheckLists(one), c.lists);
    for (int threads : {2, 3}) {
      SCOPED_TRACE(threads);
      const std::string many =
          MeshFileWith(tree, threads, folder.File("many" + std::to_string(threads) + ".inc"));
      EXPECT_TRUE(many == one) << "sizes " << many.size() << " and " << one.size();
    }
  }
}

}  // namespace
}  // namespace grove
