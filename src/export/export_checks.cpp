/*
 * Decides whether a grown tree may be exported. ModelComplete checks that the generation stages
 * have left consistent data. ExportNameProblem checks the tree and variation names used in file
 * and POV-Ray names, returning the first problem as a message or an empty string. ExportAllowed
 * runs both in that order and shows at most one warning through the user interface.
 */
#include "export/export_checks.h"

#include <cctype>
#include <cmath>

#include "model/number_format.h"

namespace grove {

namespace {

std::string Whole(long long value) {
  std::string s;
  AppendInteger(s, value);
  return s;
}

bool SkinComplete(const SkelBranch& branch) {
  // A skin holds Sides + 1 vertices per ring: Sides 6 with RingCount 10 needs 70. Negative counts
  // are rejected before the multiplication.
  if (branch.Sides < 0 || branch.RingCount < 0) return false;
  return branch.Vertices.size() ==
         static_cast<std::size_t>(branch.Sides + 1) * static_cast<std::size_t>(branch.RingCount);
}

bool NameCharacter(char c) {
  // Only ASCII letters, digits and the underscore pass, so every byte of a multibyte character
  // fails.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The name as it can be shown in one line: control characters become "?".
std::string Shown(std::string_view name) {
  std::string shown;
  // Bytes from 128 up are kept as they are; only bytes below 32 are replaced.
  for (char c : name) shown.push_back(static_cast<unsigned char>(c) < 32 ? '?' : c);
  return shown;
}

std::string CharacterProblem(std::string_view what, std::string_view name) {
  if (name.empty()) return "Cannot export: " + std::string(what) + " is empty.";
  // Only the first offending character is reported, and an acceptable name gives an empty string.
  for (char c : name) {
    if (NameCharacter(c)) continue;
    std::string shownChar;
    if (static_cast<unsigned char>(c) < 32)
      shownChar = "a control character";
    else if (c == ' ')
      shownChar = "a blank";
    else
      shownChar.append(1, '"').append(1, c).append(1, '"');
    std::string message = "Cannot export: ";
    message.append(what).append(" \"").append(Shown(name)).append("\" contains ");
    message.append(shownChar).append(
        " - names can only contain letters (A-Z, a-z), numbers (0-9) and the underscore "
        "character (_).");
    return message;
  }
  return {};
}

std::string Lower(std::string_view s) {
  std::string l(s);
  // The unsigned cast keeps bytes from 128 up in the range std::tolower accepts.
  for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return l;
}

}  // namespace

bool ModelComplete(const Tree& tree) {
  // A tree with no branches, a top not above 0 or a non-finite height is not ready to export.
  if (tree.BranchCount() == 0 || !(tree.MaxY > 0) || !std::isfinite(tree.TreeHeight)) {
    return false;
  }
  if (tree.IterationCount < 1 || tree.IterationCount > tree.Iterations.size()) return false;
  bool anySkin = false;
  bool anyMeshLevel = false;
  for (const SkelBranch& branch : tree.Branches) {
    if (!SkinComplete(branch)) return false;
    // A branch whose iteration index is out of range must still have a complete skin, but it does
    // not count toward the mesh check.
    if (branch.IterationIndex < 1 || branch.IterationIndex > tree.IterationCount) continue;
    if (tree.It(branch.IterationIndex).ExportMesh) {
      anyMeshLevel = true;
      if (branch.RingCount > 0) anySkin = true;
    }
  }
  if (anyMeshLevel && !anySkin) return false;  // the skin stage has not run
  int lastVertex = -1;
  for (const Leaf& leaf : tree.Leaves) {
    // A tree without leaves passes this loop.
    if (leaf.LastVertex < 0 ||
        leaf.Vertices.size() != static_cast<std::size_t>(leaf.LastVertex) + 1)
      return false;
    // every leaf shares the first leaf's outline and texture coordinates
    if (lastVertex >= 0 && leaf.LastVertex != lastVertex) return false;
    lastVertex = leaf.LastVertex;
  }
  return true;
}

std::string ExportNameProblem(const Tree& tree, bool withVariations) {
  if (std::string p = CharacterProblem("the tree name", tree.TreeName); !p.empty()) return p;
  // The name is not empty here, because CharacterProblem rejected that case first.
  if (tree.TreeName[0] >= '0' && tree.TreeName[0] <= '9') {
    return "Cannot export: the tree name \"" + tree.TreeName +
           "\" starts with a number - it must start with a letter or the underscore character "
           "(_), as it begins the POV-Ray names of the tree.";
  }
  if (!withVariations) return {};
  const int last = tree.LastVariation;
  // Variations 0 to LastVariation must all exist.
  if (last < 0 || static_cast<std::size_t>(last) >= tree.Variations.size()) {
    return "Cannot export: the tree has no colour variation.";
  }
  for (int v = 0; v <= last; ++v) {
    const std::string what = "the name of variation " + Whole(v);
    if (std::string p =
            CharacterProblem(what, tree.Variations[static_cast<std::size_t>(v)].VariationName);
        !p.empty())
      return p;
    const std::string& name = tree.Variations[static_cast<std::size_t>(v)].VariationName;
    // The comparison ignores case, so "Mesh" or "MESH" also clash.
    if (Lower(name) == "mesh") {
      return "Cannot export: " + what + " \"" + name + "\" is taken by the tree's mesh file (" +
             tree.TreeName + "_mesh.inc), which it would overwrite - choose another name.";
    }
    // Each name is compared, ignoring case, with every earlier one, so the reported pair is the
    // first clash found by later index.
    for (int w = 0; w < v; ++w) {
      if (Lower(tree.Variations[static_cast<std::size_t>(w)].VariationName) ==
          Lower(tree.Variations[static_cast<std::size_t>(v)].VariationName)) {
        return "Cannot export: variations " + Whole(w) + " and " + Whole(v) +
               " have the same name \"" +
               tree.Variations[static_cast<std::size_t>(v)].VariationName +
               "\" - their files would overwrite each other.";
      }
    }
  }
  return {};
}

bool ExportAllowed(const Tree& tree, UserInterface& ui, bool withVariations) {
  // Completeness is checked first, so name problems are reported only for a complete model.
  if (!ModelComplete(tree)) {
    ui.ShowWarning(std::string(ModelIncompleteMessage));
    return false;
  }
  if (std::string problem = ExportNameProblem(tree, withVariations); !problem.empty()) {
    ui.ShowWarning(problem);
    return false;
  }
  return true;
}

}  // namespace grove
