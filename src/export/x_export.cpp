/*
 * Writes a tree as a DirectX text file: a header, three materials taken from the first colour
 * variation, one mesh per exported iteration from the highest level down to 1, then one mesh
 * holding every leaf. Each section states its count before its list and ends the list's last entry
 * with ";;" instead of ";,", so the vertex and face walks count down what is left of the list to
 * find that entry. The counts and each branch's or leaf's first vertex come from NumberLevel and
 * NumberLeaves, called before a section is written. Leaf texture coordinates may be formatted on
 * the work threads and still written in order.
 */
#include "export/x_export.h"

#include "export/export_checks.h"
#include "export/export_file.h"
#include "export/mesh_walk.h"
#include "export/piece_walk.h"
#include "model/material_files.h"
#include "model/number_format.h"

namespace grove {

namespace {

constexpr std::string_view ModuleName = "OutputXFile";

// Every line of this file ends with a carriage return alone.
void Line(ExportFile& f, std::string_view text) {
  f.Put(text);
  f.Put('\r');
}

// A colour component in plain form; a whole number keeps a decimal point ("1.0"), as some
// readers take a comma after a digit for a decimal comma ("1,0" read as 1.0).
std::string ColourComponent(double value) {
  std::string text = FormatPlain(value);
  // Text with neither a point nor an exponent gains ".0": a value formatted as "1" is written
  // "1.0", while "0.5" or an exponent form stays as it is.
  if (text.find_first_of(".E") == std::string::npos) text += ".0";
  return text;
}

void ColourLine(ExportFile& f, const Material& m) {
  // PlainColour is held as blue, green, red
  std::string line = " ";
  // Written red, green, blue, then an alpha fixed at 1.0.
  line.append(ColourComponent(m.PlainColour[2])).append(",");
  line.append(ColourComponent(m.PlainColour[1])).append(",");
  line.append(ColourComponent(m.PlainColour[0])).append(",1.0;;");
  Line(f, line);
}

void TextureFileBlock(ExportFile& f, const std::string& path) {
  Line(f, " TextureFileName {");
  Line(f, " \"" + path + "\";");
  Line(f, " }");
}

// Three materials in a fixed order: _BPln with the trunk colour and no texture, _BTex with the
// trunk colour and the trunk texture when one is used, _LTex with the leaf colour and the leaf
// PNG, or failing that the leaf texture. Only Materials[0] and Materials[4] of variation 0 are
// read.
void WriteMaterials(const Tree& tree, ExportFile& f) {
  const std::string& t = tree.TreeName;
  const Material& trunk = tree.Variations[0].Materials[0];
  const Material& leaf = tree.Variations[0].Materials[4];
  for (int k = 0; k < 3; ++k) {
    static constexpr std::string_view Suffix[] = {"_BPln {", "_BTex {", "_LTex {"};
    Line(f, "Material " + t + std::string(Suffix[k]));
    ColourLine(f, k == 2 ? leaf : trunk);
    // After the colour come the power, then the specular and emissive colours, all zero.
    Line(f, " 0.0;");
    Line(f, " 0.0, 0.0, 0.0;;");
    Line(f, " 0.0, 0.0, 0.0;;");
    if (k == 1 && !UsedTexture(trunk).empty()) TextureFileBlock(f, UsedTexture(trunk));
    if (k == 2) {
      if (!UsedPNG(leaf).empty()) {
        TextureFileBlock(f, UsedPNG(leaf));
      } else if (!UsedTexture(leaf).empty()) {
        TextureFileBlock(f, UsedTexture(leaf));
      }
    }
    Line(f, "}");
    Line(f, "");
  }
}

// " x;y;z;" and "," or, after the last one, ";"
template <class Sink>
inline void VectorLine(Sink& f, double x, double y, double z, int decimals, bool last) {
  f.Put(' ');
  f.PlainRoundedDown(x, decimals);
  f.Put(';');
  f.PlainRoundedDown(y, decimals);
  f.Put(';');
  f.PlainRoundedDown(z, decimals);
  f.Put(last ? ";;\r" : ";,\r");
}

template <class Sink>
inline void UVLine(Sink& f, const MeshVertex& v, bool last) {
  f.Put(' ');
  f.PlainRoundedDown(static_cast<double>(v.U), 4);
  f.Put(';');
  f.PlainRoundedDown(static_cast<double>(v.V), 4);
  f.Put(last ? ";;\r" : ";,\r");
}

template <class Sink>
inline void Triangle(Sink& f, std::string_view lead, int64_t a, int64_t b, int64_t c,
                     std::string_view end) {
  f.Put(lead);
  f.Integer(a);
  f.Put(',');
  f.Integer(b);
  f.Put(',');
  f.Integer(c);
  f.Put(end);
}

void CountLine(ExportFile& f, std::string_view lead, int64_t count) {
  f.Put(lead);
  f.Integer(count);
  f.Put(";\r");
}

enum class Item { Position, Normal, UV };

void LevelItems(Tree& tree, UserInterface& ui, int level, int64_t total, Item item, double scale,
                ExportFile& f) {
  EachLevelBranch(tree, ui, level, f, [&](auto& sink, const SkelBranch& branch, int) {
    int64_t left = total - branch.FirstVertex;  // the level's vertices from this branch on
    for (const MeshVertex& v : branch.Vertices) {
      // With total 10 and a branch whose FirstVertex is 6 and which has 4 vertices, left runs 3,
      // 2, 1, 0, so only that branch's fourth vertex is marked last.
      const bool last = --left == 0;
      switch (item) {
        case Item::Position:
          VectorLine(sink, scale * v.Position.X, scale * v.Position.Y, scale * v.Position.Z, 5,
                     last);
          break;
        case Item::Normal:
          VectorLine(sink, v.Normal.X, v.Normal.Y, v.Normal.Z, 3, last);
          break;
        case Item::UV:
          UVLine(sink, v, last);
          break;
      }
    }
  });
}

void LevelFaces(Tree& tree, UserInterface& ui, int level, int64_t total, std::string_view firstLead,
                ExportFile& f) {
  // The quads of the level before each of its branches.
  std::vector<int64_t> quadsBefore(static_cast<std::size_t>(tree.BranchCount()) + 1, 0);
  // quadsBefore[i] is a running sum over the level's branches in index order; branches of other
  // levels keep 0.
  int64_t quads = 0;
  for (int i = 1; i <= tree.BranchCount(); ++i) {
    const SkelBranch& branch = tree.Branches[i];
    if (branch.IterationIndex != level) continue;
    quadsBefore[static_cast<std::size_t>(i)] = quads;
    quads += static_cast<int64_t>(QuadRows(branch)) * branch.Sides;
  }
  EachLevelBranch(tree, ui, level, f, [&](auto& sink, const SkelBranch& branch, int i) {
    // NF counts triangles, two per quad, so total / 2 is the level's quad count and left is the
    // quads from this branch on; with NF 12 there are 6 quads, and a branch with 2 quads before it
    // starts at 4.
    int64_t left = total / 2 - quadsBefore[static_cast<std::size_t>(i)];
    const int rows = QuadRows(branch);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < branch.Sides; ++c) {
        const QuadCorners q = QuadAt(branch, r, c);
        // Each quad becomes (A, B, D) and (A, A + 1, B); only the second triangle can close the
        // list, as the first is never the level's last.
        Triangle(sink, firstLead, q.A, q.B, q.D, ";,\r");
        Triangle(sink, " 3;", q.A, q.A + 1, q.B, --left == 0 ? ";;\r" : ";,\r");
      }
    }
  });
}

void WriteLevel(Tree& tree, UserInterface& ui, int level, const LevelStats& stats, double scale,
                ExportFile& f) {
  const Iteration& it = tree.It(level);
  const std::string& t = tree.TreeName;
  char digits[24];
  // WriteInteger writes the level's digits into the buffer and returns their count.
  const std::string levelText(digits, WriteInteger(digits, level));
  Line(f, "Mesh " + t + "_" + levelText + " {");
  CountLine(f, "  ", stats.NV);
  StartLevelSection(ui, level, " Vertices...");
  LevelItems(tree, ui, level, stats.NV, Item::Position, scale, f);
  Line(f, "");
  CountLine(f, " ", stats.NF);
  StartLevelSection(ui, level, " Faces Indices...");
  LevelFaces(tree, ui, level, stats.NF, " 3;", f);
  // A material list of one material with a single face index 0, followed by a reference to _BTex
  // when UVs are exported, else _BPln.
  Line(f, "MeshMaterialList {");
  Line(f, " 1;");
  Line(f, " 1;");
  Line(f, " 0;;");
  Line(f, " {" + t + "_B" + (it.ExportUV ? "Tex" : "Pln") + "}");
  Line(f, "}");
  // Normals are one per vertex, in vertex order, so their face list repeats the mesh's face
  // indices.
  if (it.ExportNormals) {
    Line(f, "MeshNormals {");
    CountLine(f, "  ", stats.NV);
    StartLevelSection(ui, level, " Normals...");
    LevelItems(tree, ui, level, stats.NV, Item::Normal, scale, f);
    CountLine(f, " ", stats.NF);
    StartLevelSection(ui, level, " Faces Indices...");
    LevelFaces(tree, ui, level, stats.NF, "   3;", f);
    Line(f, "  }");
  }
  if (it.ExportUV) {
    Line(f, "MeshTextureCoords {");
    CountLine(f, " ", stats.NV);
    StartLevelSection(ui, level, " UV Coords...");
    LevelItems(tree, ui, level, stats.NV, Item::UV, scale, f);
    Line(f, "}");
  }
  Line(f, "}");
}

void WriteLeaves(Tree& tree, UserInterface& ui, const LeafStats& stats, double scale,
                 ExportFile& f) {
  const std::string& t = tree.TreeName;
  Line(f, "Mesh " + t + "_Leaves {");
  CountLine(f, "", stats.NVL);
  ui.SetProgress(0, "Exporting Leaf Vertices...");
  EachLeaf(tree, ui, f, [&](auto& sink, const Leaf& leaf, int) {
    int64_t left = stats.NVL - leaf.FirstVertex;
    for (const MeshVertex& v : leaf.Vertices) {
      VectorLine(sink, scale * v.Position.X, scale * v.Position.Y, scale * v.Position.Z, 5,
                 --left == 0);
    }
  });
  CountLine(f, "   ", stats.NFL);
  ui.SetProgress(0, "Exporting Leaf Face Indices...");
  std::vector<int64_t> facesBefore(static_cast<std::size_t>(tree.LeafCount()) + 1, 0);
  // facesBefore[i] holds the triangles of leaves 1 to i - 1; the loop stops at LeafCount - 1
  // because no entry after the last leaf is needed.
  for (int i = 1; i < tree.LeafCount(); ++i) {
    facesBefore[static_cast<std::size_t>(i) + 1] =
        facesBefore[static_cast<std::size_t>(i)] + LeafTriangles(tree.Leaves[i]);
  }
  EachLeaf(tree, ui, f, [&](auto& sink, const Leaf& leaf, int i) {
    int64_t left = stats.NFL - facesBefore[static_cast<std::size_t>(i)];
    const int64_t first = leaf.FirstVertex;
    const int triangles = LeafTriangles(leaf);
    for (int l = 1; l <= triangles; ++l) {
      // A fan around the leaf's first vertex: triangle l joins it to vertices l + 1 and l, so a
      // leaf with T triangles uses T + 2 vertices.
      Triangle(sink, " 3;", first, first + l + 1, first + l, --left == 0 ? ";;\r" : ";,\r");
    }
  });
  Line(f, "MeshMaterialList {");
  Line(f, " 1;");
  Line(f, " 1;");
  Line(f, " 0;;");
  Line(f, " {" + t + "_LTex}");
  Line(f, "}");
  Line(f, "MeshTextureCoords { ");
  CountLine(f, "   ", stats.NVL);
  // Every leaf is given leaf 1's texture coordinates, so leaf i's block starts at (i - 1) times
  // the outline's size; with 4-vertex outlines and NVL 12, leaf 3 starts with left 4.
  const std::vector<MeshVertex>& outline = tree.Leaves[1].Vertices;
  // Leaf i's texture coordinates, with what is left of the list after them.
  auto leafUV = [&](auto& sink, int i) {
    int64_t left = stats.NVL - static_cast<int64_t>(i - 1) * static_cast<int64_t>(outline.size());
    for (const MeshVertex& v : outline) UVLine(sink, v, --left == 0);
  };
  // With one work thread the coordinates go straight into the file; otherwise the leaves are cut
  // into pieces of LeavesPerPiece (weight 1 each) and formatted in parallel, piece item k being
  // leaf k + 1 since leaves count from 1.
  if (WorkThreads() == 1) {
    for (int i = 1; i <= tree.LeafCount(); ++i) leafUV(f, i);
  } else {
    WritePiecesInOrder(
        f,
        CutIntoPieces(
            tree.LeafCount(), [](int64_t) { return 1; }, LeavesPerPiece),
        [&](TextPiece& piece, int64_t from, int64_t to) {
          for (int64_t k = from; k < to; ++k) leafUV(piece, static_cast<int>(k) + 1);
        },
        [](int64_t) {});
  }
  Line(f, "}");
  Line(f, "}");
}

}  // namespace

bool OutputXFile(Tree& tree, UserInterface& ui) {
  // The same check is repeated in OutputXFileTo, which is also public and skips the dialog.
  if (!ExportAllowed(tree, ui, false)) return false;
  const std::string path = ui.ShowSaveDialog("", "DirectX File (*.X)|*.X");
  // An empty path is taken as a cancelled dialog: nothing is written and false is returned.
  if (path.empty()) return false;
  return OutputXFileTo(tree, ui, path);
}

bool OutputXFileTo(Tree& tree, UserInterface& ui, const std::string& path) {
  if (!ExportAllowed(tree, ui, false)) return false;
  return WriteReportingFailures(ui, ModuleName, path, [&] {
    ExportFile f(path);
    // The DirectX signature: format version 0302, text encoding, 64-bit floats, then a Header of
    // major 1, minor 0, flags 1.
    Line(f, "xof 0302txt 0064");
    Line(f, "Header {");
    Line(f, " 1;");
    Line(f, " 0;");
    Line(f, " 1;");
    Line(f, "}");
    Line(f, "");
    WriteMaterials(tree, f);
    const double scale = ExportScale(tree);
    // Levels are written from the highest iteration down to level 1.
    for (int level = tree.IterationCount; level >= 1; --level) {
      const LevelStats stats = NumberLevel(tree, level);
      // a mesh without triangles is not a valid mesh for the readers of this format
      if (!tree.It(level).ExportMesh || stats.NF == 0) continue;
      WriteLevel(tree, ui, level, stats, scale, f);
    }
    const LeafStats leaves = NumberLeaves(tree);
    // The leaf mesh is left out when there are no leaf triangles.
    if (leaves.NFL > 0) WriteLeaves(tree, ui, leaves, scale, f);
    ui.SetProgress(-1, "");
    // The file is finished before its final size is reported.
    f.Finish();
    ReportExportSize(ui, f.FinalSize());
    return true;
  });
}

}  // namespace grove
