/*
 * Maps control tags to tree fields and converts values for the leaf and bark editor. The window
 * first splits a tag into its key (TagKey) and optional divisor (TagDivisor). It then asks
 * SliderFieldFor or CheckFieldFor for a pointer into the tree, and uses SliderPosition and
 * SliderValueText to show the value. The remaining functions derive texture PNG paths and
 * edit-history captions.
 */
#include "editors/leaf/leaf_bindings.h"

#include <utility>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "model/number_format.h"

namespace grove::leafedit {

Material& LeafMaterial(Tree& tree, int variation) {
  // Variations.at throws std::out_of_range for a variation outside the list. Callers below check
  // the range first.
  return tree.Variations.at(static_cast<std::size_t>(variation)).Materials[LeafSlot];
}
Material& TrunkMaterial(Tree& tree, int variation) {
  return tree.Variations.at(static_cast<std::size_t>(variation)).Materials[TrunkSlot];
}
const Material& LeafMaterial(const Tree& tree, int variation) {
  return tree.Variations.at(static_cast<std::size_t>(variation)).Materials[LeafSlot];
}
const Material& TrunkMaterial(const Tree& tree, int variation) {
  return tree.Variations.at(static_cast<std::size_t>(variation)).Materials[TrunkSlot];
}

std::string TagKey(std::string_view tag) {
  std::string key(tag.substr(0, tag.find(',')));
  for (char& c : key) {
    // Only ASCII letters are lower-cased. A tag without a comma becomes its whole key.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

std::optional<double> TagDivisor(std::string_view tag) {
  const std::size_t comma = tag.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::string rest(tag.substr(comma + 1));
  char* end = nullptr;
  const double divisor = std::strtod(rest.c_str(), &end);
  // strtod reads the leading number and ignores trailing text. No digits, zero, or an infinite or
  // NaN value all give none, so the divisor is never zero. For example, "x,2.5" gives 2.5, and
  // "x,abc" gives none.
  if (end == rest.c_str() || divisor == 0 || !std::isfinite(divisor)) return std::nullopt;
  return divisor;
}

SliderField SliderFieldFor(Tree& tree, std::string_view key, int variation) {
  // The guard makes It(1) and the material lookups below valid. Leaf scale, variance and curvature
  // come from the first iteration, and the material fields come from the chosen variation.
  if (tree.IterationCount < 1 || variation < 0 ||
      static_cast<std::size_t>(variation) >= tree.Variations.size()) {
    return {};
  }
  Iteration& first = tree.It(1);
  Material& leaf = LeafMaterial(tree, variation);
  Material& trunk = TrunkMaterial(tree, variation);
  if (key == "lfsize") return {&first.LeafScale, 1};
  if (key == "lfsizevar") return {&first.LeafScaleVar, 100};
  if (key == "lfcurvature") return {&first.LeafCurvature, 100};
  if (key == "lfshininesstop") return {&leaf.Shininess, 100};
  if (key == "lfdiffusetop") return {&leaf.Diffuse, 100};
  if (key == "lfambienttop") return {&leaf.Ambient, 100};
  if (key == "lfshininessbottom") return {&leaf.Shininess2, 100};
  if (key == "lfdiffusebottom") return {&leaf.Diffuse2, 100};
  if (key == "lfambientbottom") return {&leaf.Ambient2, 100};
  if (key == "trroughness") return {&trunk.NormalAmount, 100};
  if (key == "trambient") return {&trunk.Ambient, 100};
  if (key == "trdiffuse") return {&trunk.Diffuse, 100};
  if (key == "trshininess") return {&trunk.Shininess, 100};
  return {};
}

bool* CheckFieldFor(Tree& tree, std::string_view key, int variation) {
  if (variation < 0 || static_cast<std::size_t>(variation) >= tree.Variations.size()) {
    return nullptr;
  }
  Material& leaf = LeafMaterial(tree, variation);
  if (key == "lfhasunderside") return &leaf.HasUnderside;
  if (key == "lfdoubleilluminate") return &leaf.DoubleIlluminate;
  return nullptr;
}

int SliderPosition(double field, double scale, int minimum, int maximum) {
  const double v = field * scale;
  // NaN goes to the minimum, and out-of-range values are clamped before lround, so the int
  // conversion never overflows. For example, 0.123 × 100 gives 12, and 1.5 × 100 with maximum 100
  // gives 100.
  if (std::isnan(v)) return minimum;
  if (v <= minimum) return minimum;
  if (v >= maximum) return maximum;
  return static_cast<int>(std::lround(v));
}

std::string SliderValueText(int position, double divisor) {
  return FormatPlain(position / divisor);
}

std::optional<std::string> PngFileFor(const std::string& textureFile) {
  if (textureFile.size() < 4) return std::nullopt;
  // Only the last three characters are replaced. For example, "oak.jpg" keeps "oak." and becomes
  // "oak.PNG", and "a.tiff" would become "a.tPNG".
  return textureFile.substr(0, textureFile.size() - 3) + "PNG";
}

std::optional<std::string> ExistingPngFileFor(const std::string& textureFile) {
  const auto stem = PngFileFor(textureFile);
  if (!stem) return std::nullopt;
  const std::string base = stem->substr(0, stem->size() - 3);
  std::error_code ec;
  // The error_code overloads never throw. A file-system error counts as not found.
  for (const char* ending : {"PNG", "png"}) {
    if (std::filesystem::is_regular_file(base + ending, ec)) return base + ending;
  }
  // Any other letter case: look through the texture's folder.
  const std::filesystem::path wanted(base + "png");
  const std::filesystem::path folder = wanted.parent_path();
  // A bare file name has an empty parent path, so only the two exact spellings above are tried for
  // it.
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return std::nullopt;
  const std::string name = wanted.filename().string();
  const auto sameName = [&name](const std::string& other) {
    if (other.size() != name.size()) return false;
    const std::size_t stemLength = name.size() - 3;
    if (other.compare(0, stemLength, name, 0, stemLength) != 0) return false;
    for (std::size_t i = stemLength; i < name.size(); ++i) {
      const char c = other[i];
      // The stem must match exactly. Each ending character is matched in any letter case by
      // forcing bit 0x20 (the ASCII lower-case bit) on and comparing it with the lower-case "png".
      if ((c | 0x20) != name[i]) return false;
    }
    return true;
  };
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (sameName(it->path().filename().string()) && it->is_regular_file(ec)) {
      return it->path().string();
    }
  }
  return std::nullopt;
}

std::string TextureFileText(const Material& material) {
  return material.TextureLoaded && !material.TextureFile.empty() ? material.TextureFile
                                                                 : "(Use plain colour)";
}

std::string ChangeCaption(std::string_view tag) {
  static constexpr std::pair<std::string_view, std::string_view> Captions[] = {
      {"lfsize", "Leaf Size"},
      {"lfsizevar", "Leaf Size Variance"},
      {"lfshininesstop", "Leaf Shininess"},
      {"lfdiffusetop", "Leaf Diffuse"},
      {"lfambienttop", "Leaf Ambient"},
      {"lfshininessbottom", "Underside Shininess"},
      {"lfdiffusebottom", "Underside Diffuse"},
      {"lfambientbottom", "Underside Ambient"},
      {"lfcurvature", "Leaf Curvature"},
      {"trroughness", "Bark Roughness"},
      {"trshininess", "Bark Shininess"},
      {"trdiffuse", "Bark Diffuse"},
      {"trambient", "Bark Ambient"},
      {"lfdoubleilluminate", "Double Illuminate"},
      {"lfusepng", "Use PNG"},
      {"lfhasunderside", "Underside"},
      {"lfloadimage", "Leaf Texture File"},
      {"trloadimage", "Trunk/Branch Texture File"},
      {"lfclearimage", "Clear Leaf Texture"},
      {"trclearimage", "Clear Trunk/Branch Texture"},
      {"lfcolour", "Leaf Colour"},
      {"trcolour", "Trunk/Branch Colour"},
      {"lfcalculate", "Calculate Leaf Colour"},
      {"trcalculate", "Calculate Trunk/Branch Colour"},
      {"vaadd", "Add Colour Variation"},
      {"varename", "Rename Colour Variation"},
      {"vadelete", "Delete Colour Variation"},
  };
  const std::string key = TagKey(tag);
  // A linear scan of the table. An unknown tag returns its lower-cased key.
  for (const auto& [k, caption] : Captions) {
    if (k == key) return std::string(caption);
  }
  return key;
}

}  // namespace grove::leafedit
