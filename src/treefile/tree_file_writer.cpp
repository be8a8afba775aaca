/*
 * Builds the text of a tree file from the parameter set and writes it, either as the normal save,
 * as the backup copy or under a given path. Writer appends to one shared string. Key writes an
 * indent, a name and "=", and the value call that follows ends the line with CR LF. TreeFileText
 * writes a comment header, the tree fields, and then each iteration with its radius nodes, branch
 * definitions and curves, and leaf nodes. After that come the colour variations with their
 * material slots. WriteTreeFile passes the whole text to WriteFileReplacing and reports the
 * outcome.
 */
#include <algorithm>
#include <ctime>
#include <exception>
#include <filesystem>

#include "model/geometry.h"
#include "model/number_format.h"
#include "model/templates.h"
#include "model/user_interface.h"
#include "treefile/file_access.h"
#include "treefile/tree_file.h"
#include "treefile/tree_file_keys.h"

namespace grove {
namespace {

constexpr std::string_view LineEnd = "\r\n";

// The date line uses English month names whatever the user's language.
constexpr std::string_view MonthNames[12] = {"January",   "February", "March",    "April",
                                             "May",       "June",     "July",     "August",
                                             "September", "October",  "November", "December"};

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  void Line(std::string_view text) {
    out_.append(text);
    out_.append(LineEnd);
  }
  void Key(std::string_view indent, std::string_view name) {
    out_.append(indent);
    out_.append(name);
    out_.push_back('=');
  }
  void Number(double v) {
    AppendBlankSigned(out_, v);
    out_.append(LineEnd);
  }
  void Single(float v) {
    AppendBlankSignedSingleExact(out_, v);  // the seed must grow the same tree again
    out_.append(LineEnd);
  }
  void Flag(bool v) {
    out_.append(FormatFlag(v));
    out_.append(LineEnd);
  }
  void Text(const std::string& v) {
    out_.append(v);
    out_.append(LineEnd);
  }
  void Plain(double v) {
    AppendPlain(out_, v);
    out_.append(LineEnd);
  }

  template <class Record>
  void Fields(std::string_view indent, std::span<const FieldKey<Record>> keys, const Record& r) {
    for (const FieldKey<Record>& k : keys) {
      Key(indent, k.Name);
      switch (k.Kind) {
        case FieldKind::Number:
          Number(r.*k.Number);
          break;
        case FieldKind::Int16:
          Number(r.*k.Int16);
          break;
        case FieldKind::Single:
          Single(r.*k.Single);
          break;
        case FieldKind::Flag:
          Flag(r.*k.Flag);
          break;
        case FieldKind::Text:
          Text(r.*k.Text);
          break;
      }
    }
  }

  void Curve(std::string_view name, const ModifierCurve& curve) {
    // Points past LastIndex or past the stored values are not written; with LastIndex 10 and 11
    // values, keys M-00 to M-10 are written.
    const int last = std::min<int>(curve.LastIndex, static_cast<int>(curve.Values.size()) - 1);
    for (int k = 0; k <= last; ++k) {
      const double v = curve.Values[static_cast<std::size_t>(k)];
      // A negative value marks a point without a node, so it gets no line; the comparison also
      // skips NaN.
      if (!(v >= 0)) continue;
      out_.append(SegmentKeyIndent);
      out_.append(name);
      out_.append("M-");
      // The reader takes the index from the key's last two characters and accepts only keys from
      // M-00 to M-99.
      out_.append(FormatTwoDigits(k));
      out_.push_back('=');
      Plain(v);
    }
  }

 private:
  std::string& out_;
};

void WriteHeader(Writer& w, const FileDate& date) {
  w.Line("# VERDANIX GROVECRAFT FILE");
  w.Line("# -----------------------");
  w.Line("#");
  w.Line("# Made with Grovecraft, the tree designer of the Grovecraft developers");
  w.Line("# Web: see the Grovecraft project pages");
  w.Line("# E-mail: see the Grovecraft project pages");
  w.Line("#");
  // Clamping keeps the index inside MonthNames even for a month out of range.
  const int month = std::clamp(date.Month, 1, 12);
  w.Line("# File saved on: " + std::to_string(date.Day) + " " + std::string(MonthNames[month - 1]) +
         " " + std::to_string(date.Year));
  w.Line("#");
  w.Line("# IT IS NOT ADVISABLE TO EDIT THIS FILE");
  w.Line("# -------------------------------------");
  w.Line("#");
  w.Line("# CHANGING THE PARAMETERS IN THIS FILE COULD");
  w.Line("# RENDER IT UNREADABLE BY THE VERDANIX GROVECRAFT");
  w.Line("#");
  w.Line("#");
  w.Line("#");
  w.Line("# File parameters follow:");
  w.Line("");
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  // Any error while checking counts as absent, which makes SaveTreeFile ask for a path.
  return !path.empty() && std::filesystem::exists(std::filesystem::path(path), ec) && !ec;
}

bool WriteTreeFile(Tree& tree, UserInterface& ui, const std::string& path, bool isBackup,
                   OutputFile::StandardOutput standardOutput) {
  ui.SetBusyCursor(true);
  std::string error;
  int number = 0;
  bool written = false;
  try {
    written = WriteFileReplacing(path, TreeFileText(tree, Today()), error, standardOutput, &number);
  } catch (const std::exception& e) {
    error = "Cannot write " + path + ": " + e.what();
  }
  // This comes after the try block, so the cursor is reset even when building or writing the text
  // throws.
  ui.SetBusyCursor(false);
  if (!written) {
    ui.ReportError("SaveTreeFile", error, number);
    return false;
  }
  // A backup leaves FilePath and the message alone, so later saves still go to the user's own
  // file.
  if (!isBackup) {
    tree.FilePath = path;
    ui.NewMessage("File Saved as: " + path, true);
  }
  return true;
}

}  // namespace

FileDate Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_mon counts from 0 and tm_year from 1900.
  return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

std::string TreeFileText(const Tree& tree, const FileDate& savedOn) {
  std::string out;
  out.reserve(8192 + static_cast<std::size_t>(tree.IterationCount) * 4096);
  Writer w(out);
  WriteHeader(w, savedOn);
  w.Fields<Tree>("", TreeKeys(), tree);

  const int iterations = std::min(tree.IterationCount, tree.Iterations.size());
  for (int i = 1; i <= iterations; ++i) {
    const Iteration& it = tree.Iterations[i];
    w.Key("", "Iteration");
    w.Number(i);
    w.Fields<Iteration>(IterationKeyIndent, IterationKeys(), it);
    // The reader ignores the number after "Radius=", "Segment=" and "LeafNode=" and appends one
    // element per line. The order of these lines is therefore what places each element, and its X,
    // Y and Z lines must come before the next element line.
    for (int n = 1; n <= it.RadiusNodeCount(); ++n) {
      const RadiusNode& node = it.RadiusNodes[static_cast<std::size_t>(n - 1)];
      w.Key("  ", "Radius");
      w.Number(n);
      w.Key("    ", "RadiusX");
      w.Number(node.X);
      w.Key("    ", "RadiusY");
      w.Number(node.Y);
    }
    for (int s = 1; s <= it.BranchSpecCount(); ++s) {
      const BranchSpec& spec = it.BranchSpecs[s];
      w.Key("  ", "Segment");
      w.Number(s);
      w.Fields<BranchSpec>(SegmentKeyIndent, SegmentKeys(), spec);
      w.Curve("Length", spec.LengthModifier);
      w.Curve("Radius", spec.RadiusModifier);
    }
    for (int j = 0; j <= it.LastLeafNode(); ++j) {
      const LeafNode& node = it.LeafNodes[static_cast<std::size_t>(j)];
      w.Key("  ", "LeafNode");
      w.Plain(j);
      w.Key("    ", "LeafNodeX");
      w.Number(node.X);
      w.Key("    ", "LeafNodeY");
      w.Number(node.Y);
      w.Key("    ", "LeafNodeZ");
      w.Number(node.Z);
    }
  }

  // Bounding LastVariation by the stored variations keeps a larger count from indexing past the
  // vector.
  const int lastVariation =
      std::min(tree.LastVariation, static_cast<int32_t>(tree.Variations.size()) - 1);
  for (int v = 0; v <= lastVariation; ++v) {
    const Variation& variation = tree.Variations[static_cast<std::size_t>(v)];
    w.Key("", "Variation");
    w.Number(v);
    w.Key("", "VariationName");
    w.Text(variation.VariationName);
    for (int t = 0; t < MaterialSlotCount; ++t) {
      const Material& m = variation.Materials[static_cast<std::size_t>(t)];
      // The reader sends material keys to the slot named by the last "VariationType=" line, so
      // each slot's number must come before its fields.
      w.Key("", "VariationType");
      w.Number(t);
      w.Fields<Material>(MaterialKeyPrefix, MaterialKeys(), m);
      w.Key("", "VariationPlainColour");
      // The colour is written packed into one number; the reader splits it again with SplitColour.
      w.Number(PackColour(m.PlainColour));
    }
  }
  return out;
}

std::string BackupFilePath(UserInterface& ui) {
  const std::string folder = ui.DataFolder();
  // Without a data folder the path is empty, which SaveTreeFile reports as an error.
  if (folder.empty()) return {};
  return folder + "/" + std::string(BackupFileName);
}

bool SaveTreeFile(Tree& tree, UserInterface& ui, bool forceDialog, bool isBackup) {
  std::string path;
  if (isBackup) {
    path = BackupFilePath(ui);
    if (path.empty()) {
      ui.ReportError("SaveTreeFile", "No data folder for the backup copy");
      return false;
    }
  } else {
    path = tree.FilePath;
    // The dialog is shown for a tree never saved, on request, or when its file no longer exists;
    // an empty answer writes nothing and returns false.
    if (path.empty() || forceDialog || !FileExists(path)) {
      path = ui.ShowSaveDialog(path, std::string(TreeFileFilter));
    }
    if (path.empty()) return false;
  }
  return WriteTreeFile(tree, ui, path, isBackup, OutputFile::StandardOutput::Refused);
}

bool SaveTreeFileAs(Tree& tree, UserInterface& ui, const std::string& path) {
  if (path.empty()) return false;
  return WriteTreeFile(tree, ui, path, false, OutputFile::StandardOutput::Allowed);
}

}  // namespace grove
