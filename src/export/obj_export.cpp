#include "export/obj_export.h"

#include <cstring>
#include <utility>

#include "export/export_checks.h"
#include "export/export_file.h"
#include "export/mesh_walk.h"
#include "export/piece_walk.h"
#include "model/number_format.h"

namespace grove {

namespace {

// The DirectX export's label: both exports report failures the same way.
constexpr std::string_view ModuleName = "OutputXFile";

void Line(ExportFile& f, std::string_view text) {
  f.Put(text);
  f.Put("\r\n");
}

std::string Whole(long long value) {
  char digits[24];
  return std::string(digits, WriteInteger(digits, value));
}

template <class Sink>
inline void Numbers(Sink& f, std::string_view lead, const double* values, int count, int decimals) {
  f.Put(lead);
  for (int k = 0; k < count; ++k) {
    if (k > 0) f.Put(' ');
    f.PlainRoundedDown(values[k], decimals);
  }
  f.Put("\r\n");
}

template <class Sink>
inline void PositionLine(Sink& f, const MeshVertex& v, double scale) {
  const double p[3] = {scale * v.Position.X, scale * v.Position.Y, scale * v.Position.Z};
  Numbers(f, "v ", p, 3, 5);
}

template <class Sink>
inline void UVLine(Sink& f, const MeshVertex& v) {
  const double uv[2] = {static_cast<double>(v.U), static_cast<double>(v.V)};
  Numbers(f, "vt ", uv, 2, 4);
}

// Running OBJ numbers (from 1) at the start of the current block.
struct Running {
  int64_t Vertex = 1;
  int64_t Normal = 1;
  int64_t Texture = 1;
};

// The text of one face corner, "v/t/n " (without t or n where the level exports none).
struct CornerText {
  char Text[3 * 21 + 3];
  std::size_t Size = 0;
  std::string_view View() const { return {Text, Size}; }
};

struct Corner {
  bool uv;
  bool normals;
  Running at;
  // The three numbers of a corner are the same whenever the running numbers agree (every
  // level so far wrote normals and texture coordinates): one number is written, then copied.
  void Make(CornerText& t, int64_t k) const {
    char* out = t.Text;
    const char* vertex = out;
    out = WriteInteger(out, k + at.Vertex);
    const std::size_t digits = static_cast<std::size_t>(out - vertex);
    // Another number of the corner: a copy of the vertex number where the running numbers
    // agree.
    auto put = [&](int64_t running) {
      if (running == at.Vertex) {
        std::memcpy(out, vertex, digits);
        out += digits;
      } else {
        out = WriteInteger(out, k + running);
      }
    };
    *out++ = '/';
    if (uv) put(at.Texture);
    if (normals) {
      *out++ = '/';
      put(at.Normal);
    }
    *out++ = ' ';
    t.Size = static_cast<std::size_t>(out - t.Text);
  }
};

// Appends the pieces to a line buffer.
struct LineText {
  char Text[2 * (4 + 3 * sizeof(CornerText::Text))];
  std::size_t Size = 0;
  void Add(std::string_view s) {
    std::memcpy(Text + Size, s.data(), s.size());
    Size += s.size();
  }
  std::string_view View() const { return {Text, Size}; }
};

// The two triangles of each quad of a branch, (A, B, D) and (A, A + 1, B). Along a ring the
// next quad's A is this one's A + 1 and its D this one's B, so each quad formats two new
// corners and reuses the rest.
template <class Sink>
void QuadFaces(Sink& f, const SkelBranch& branch, const Corner& corner) {
  const int rows = QuadRows(branch);
  for (int r = 0; r < rows; ++r) {
    CornerText texts[4];
    CornerText* a = &texts[0];
    CornerText* d = &texts[1];
    CornerText* a1 = &texts[2];
    CornerText* b = &texts[3];
    const QuadCorners first = QuadAt(branch, r, 0);
    corner.Make(*a, first.A);
    corner.Make(*d, first.D);
    for (int c = 0; c < branch.Sides; ++c) {
      const QuadCorners q = QuadAt(branch, r, c);
      corner.Make(*a1, q.A + 1);
      corner.Make(*b, q.B);
      LineText line;
      line.Add("f ");
      line.Add(a->View());
      line.Add(b->View());
      line.Add(d->View());
      line.Add("\r\nf ");
      line.Add(a->View());
      line.Add(a1->View());
      line.Add(b->View());
      line.Add("\r\n");
      f.Put(line.View());
      std::swap(a, a1);
      std::swap(d, b);
    }
  }
}

void WriteLevel(Tree& tree, UserInterface& ui, int level, const LevelStats& stats, double scale,
                Running& run, ExportFile& f) {
  const Iteration& it = tree.It(level);
  const std::string l = Whole(level);
  StartLevelSection(ui, level, " Vertices...");
  Line(f, "# Vertices - L" + l);
  EachLevelBranch(tree, ui, level, f, [&](auto& sink, const SkelBranch& branch, int) {
    for (const MeshVertex& v : branch.Vertices) PositionLine(sink, v, scale);
  });
  Line(f, "");
  if (it.ExportNormals) {
    Line(f, "# Normals - L" + l);
    StartLevelSection(ui, level, " Normals...");
    EachLevelBranch(tree, ui, level, f, [&](auto& sink, const SkelBranch& branch, int) {
      for (const MeshVertex& v : branch.Vertices) {
        const double n[3] = {v.Normal.X, v.Normal.Y, v.Normal.Z};
        Numbers(sink, "vn ", n, 3, 2);
      }
    });
  }
  if (it.ExportUV) {
    Line(f, "# Texture Coords - L" + l);
    StartLevelSection(ui, level, " UV Coords...");
    EachLevelBranch(tree, ui, level, f, [&](auto& sink, const SkelBranch& branch, int) {
      for (const MeshVertex& v : branch.Vertices) UVLine(sink, v);
    });
  }
  Line(f, "g " + tree.TreeName + "_L" + l);
  Line(f, "usemtl " + tree.TreeName + "_M" + l);
  Line(f, "s off");
  Line(f, "# Faces - L" + l);
  StartLevelSection(ui, level, " Faces Indices...");
  const Corner corner{it.ExportUV, it.ExportNormals, run};
  EachLevelBranch(tree, ui, level, f,
                  [&](auto& f, const SkelBranch& branch, int) { QuadFaces(f, branch, corner); });
  run.Vertex += stats.NV;
  if (it.ExportNormals) run.Normal += stats.NV;
  if (it.ExportUV) run.Texture += stats.NV;
}

void WriteLeaves(Tree& tree, UserInterface& ui, double scale, const Running& run, ExportFile& f) {
  Line(f, "# Vertices - Leaves");
  ui.SetProgress(0, "Exporting Leaf Vertices...");
  EachLeaf(tree, ui, f, [&](auto& sink, const Leaf& leaf, int) {
    for (const MeshVertex& v : leaf.Vertices) PositionLine(sink, v, scale);
  });
  Line(f, "# Texture Coords - Leaves");
  for (const MeshVertex& v : tree.Leaves[1].Vertices) UVLine(f, v);
  Line(f, "g " + tree.TreeName + "_Leaves");
  Line(f, "usemtl " + tree.TreeName + "_MatLeaves");
  Line(f, "s off");
  Line(f, "# Faces - Leaves");
  ui.SetProgress(0, "Exporting Leaf Face Indices...");
  EachLeaf(tree, ui, f, [&](auto& f, const Leaf& leaf, int) {
    const int64_t first = leaf.FirstVertex;
    const int triangles = LeafTriangles(leaf);
    for (int l = 1; l <= triangles; ++l) {
      // vertex k of the leaf uses texture coordinate k of the one list
      f.Put("f ");
      f.Integer(first + run.Vertex);
      f.Put('/');
      f.Integer(run.Texture);
      f.Put(' ');
      f.Integer(first + l + run.Vertex);
      f.Put('/');
      f.Integer(l + run.Texture);
      f.Put(' ');
      f.Integer(first + l + run.Vertex + 1);
      f.Put('/');
      f.Integer(l + run.Texture + 1);
      f.Put(" \r\n");
    }
  });
}

}  // namespace

bool OutputOBJFile(Tree& tree, UserInterface& ui) {
  if (!ExportAllowed(tree, ui, false)) return false;
  const std::string path = ui.ShowSaveDialog("", "Wavefront OBJ File (*.OBJ)|*.OBJ");
  if (path.empty()) return false;
  return OutputOBJFileTo(tree, ui, path);
}

bool OutputOBJFileTo(Tree& tree, UserInterface& ui, const std::string& path) {
  if (!ExportAllowed(tree, ui, false)) return false;
  return WriteReportingFailures(ui, ModuleName, path, [&] {
    ExportFile f(path);
    Line(f, "# File Generated By Verdanix Grovecraft, Version:  " + std::string(ExportVersionText));
    Line(f, "# " + std::string(ExportCreditText));
    Line(f, "# " + std::string(ExportWebText));
    Line(f, "# " + std::string(ExportMailText));
    Line(f, "");
    Line(f, "o " + tree.TreeName);
    Line(f, "");
    const double scale = ExportScale(tree);
    Running run;
    for (int level = tree.IterationCount; level >= 1; --level) {
      const LevelStats stats = NumberLevel(tree, level);
      if (!tree.It(level).ExportMesh) continue;
      WriteLevel(tree, ui, level, stats, scale, run, f);
    }
    NumberLeaves(tree);
    if (tree.LeafCount() > 0) WriteLeaves(tree, ui, scale, run, f);
    ui.SetProgress(-1, "");
    f.Finish();
    ReportExportSize(ui, f.FinalSize());
    return true;
  });
}

}  // namespace grove
