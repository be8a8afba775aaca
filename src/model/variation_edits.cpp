/*
 * Edits the list of colour variations, where only indices 0..LastVariation are in use and later
 * slots may hold stale contents. VariationCount decides how many are live, edits that change the
 * list drop the stale slots first, and names are checked without regard to letter case.
 */
#include "model/variation_edits.h"

#include <algorithm>
#include <cctype>

namespace grove {
namespace {

// ASCII letters, digits and underscore only, independent of the locale.
bool NameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Drops the slots beyond the ones in use, which may hold old contents.
void DropStaleSlots(Tree& tree) {
  tree.Variations.resize(static_cast<std::size_t>(VariationCount(tree)));
}

}  // namespace

int VariationCount(const Tree& tree) {
  const int held = static_cast<int>(tree.Variations.size());
  // Example: with 3 slots held, LastVariation 5 gives 3, -4 gives 1, and an empty record gives 0.
  return std::clamp(tree.LastVariation + 1, held > 0 ? 1 : 0, held);
}

std::string VariationNameProblem(const Tree& tree, std::string_view name, int v) {
  if (name.empty() || !std::all_of(name.begin(), name.end(), NameCharacter)) {
    return "Name can only contain letters (A-Z, a-z) numbers (0-9) and the Underscore "
           "character(_)";
  }
  if (SameIgnoringCase(name, "mesh")) {
    return "The name \"" + std::string(name) +
           "\" is taken by the tree's mesh file - choose another name.";
  }
  for (int w = 0; w < VariationCount(tree); ++w) {
    if (w == v) continue;
    if (SameIgnoringCase(tree.Variations[static_cast<std::size_t>(w)].VariationName, name)) {
      return "There is already a colour variation called \"" +
             tree.Variations[static_cast<std::size_t>(w)].VariationName + "\".";
    }
  }
  return {};
}

std::string NewVariationName(const Tree& tree) {
  // Ends after at most one more try than there are variations in use, since each can block only
  // one number.
  for (int n = 2;; ++n) {
    std::string name = "Variation" + std::to_string(n);
    if (VariationNameProblem(tree, name, -1).empty()) return name;
  }
}

int AddVariation(Tree& tree, int from, const std::string& name) {
  // Stale slots go first so the new one lands right after those in use: 2 in use and 5 held gives
  // index 2.
  DropStaleSlots(tree);
  const int count = static_cast<int>(tree.Variations.size());
  Variation copy = count > 0
                       ? tree.Variations[static_cast<std::size_t>(std::clamp(from, 0, count - 1))]
                       : Variation{};
  copy.VariationName = name;
  tree.Variations.push_back(std::move(copy));
  tree.LastVariation = count;
  return count;
}

void RenameVariation(Tree& tree, int v, const std::string& name) {
  if (v < 0 || v >= VariationCount(tree)) return;
  tree.Variations[static_cast<std::size_t>(v)].VariationName = name;
}

bool DeleteVariation(Tree& tree, int v) {
  const int count = VariationCount(tree);
  if (count < 2 || v < 0 || v >= count) return false;
  DropStaleSlots(tree);
  tree.Variations.erase(tree.Variations.begin() + v);
  // The new last index: deleting one of 3 leaves LastVariation 1.
  tree.LastVariation = count - 2;
  return true;
}

}  // namespace grove
