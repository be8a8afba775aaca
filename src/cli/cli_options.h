// The command line's options: what the user asked for, read from argv.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/templates.h"

namespace grove::cli {

// The seed of the default tree when none is given, so that every run repeats exactly.
inline constexpr float DefaultSeed = DefaultTreeSeed;

// The triangle budgets --gltf-budget takes.
inline constexpr long long MinTriangleBudget = 100;
inline constexpr long long MaxTriangleBudget = 2000000000;

struct Options {
  std::string treeFile;       // empty: the default tree
  std::optional<float> seed;  // empty: the file's own seed, or DefaultSeed for the default tree
  int stages = 3;             // 0 none, 1 skeleton, 2 + skin, 3 + leaves
  bool quiet = false;
  bool help = false;
  // After the stages, in this order.
  std::string savePath;    // the parameter set as a tree file
  std::string objPath;     // Wavefront OBJ
  std::string xPath;       // DirectX .x
  std::string povLibrary;  // the Verdanix object library folder
  std::string gltfPath;    // glTF 2.0: .glb, or .gltf with its .bin and images beside it
  bool gltfLevelsOfDetail = false;
  bool gltfEngine = false;      // the level chain for real-time engines
  long long gltfBudget = 0;     // LOD0's most triangles (turns the chain on); 0: the full tree
  bool gltfLevelNodes = false;  // the chain's levels as sibling nodes (turns the chain on)
  std::string variation;        // the colour variation the glTF export uses; empty: the first
  std::string preset;           // a ready tree by name, in place of a tree file
  bool listPresets = false;
  int threads = 0;  // 0: one per processor core
  // "-" or "/dev/stdout" as --save, --obj, --x or --gltf: that file goes to standard output.
  bool WritesStandardOutput() const;
  bool WantsEngineLevels() const { return gltfEngine || gltfBudget > 0 || gltfLevelNodes; }
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line is fine
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);

std::string UsageText();

}  // namespace grove::cli
