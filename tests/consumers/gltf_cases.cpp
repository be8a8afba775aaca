// Writes the glTF files the real readers check: the default tree (default.glb), a textured
// tree with two colour variations whose leaf has a PNG image, exported in its second
// variation as one binary file and as a .gltf with files beside it (textured.glb,
// textured/textured.gltf), a tree without leaves (leafless.glb), the default tree with its
// levels of detail (lod.glb), the level chain for engines as MSFT_lod levels and, with a
// budget, as sibling nodes in a .gltf (engine.glb, engine/engine.gltf) and, when a tree file
// is given, that tree (large.glb). Prints one line per file: its name, then the vertices and
// triangles assimp must read (the tree's totals; for the chain, LOD0's, or every level's
// when they are sibling nodes).
// Usage: gltf_cases WORK_FOLDER TEXTURE_FOLDER [TREE.gtf]
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/engine_materials.h"
#include "engine/level_chain.h"
#include "export/gltf_export.h"
#include "generation/leaves.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "headless/headless_renderer.h"
#include "model/templates.h"
#include "support/recording_ui.h"
#include "treefile/tree_file.h"

namespace fs = std::filesystem;

namespace {

bool Generate(grove::Tree& tree, grove::test::RecordingUi& ui) {
  if (!grove::CreateSkeleton(tree, ui)) return false;
  grove::SkinBranches(tree, ui);
  if (grove::TreeHasLeaves(tree)) {
    grove::GenerateLeaves(tree, ui);
    grove::BuildLeafMeshes(tree, ui);
  }
  return true;
}

bool Write(grove::Tree& tree, const fs::path& file, grove::GltfOptions options = {}) {
  grove::test::RecordingUi ui;
  const bool ok = grove::OutputGLTFFileTo(tree, ui, file.string(), options);
  for (const std::string& box : ui.errorBoxes) std::fprintf(stderr, "%s\n", box.c_str());
  for (const std::string& w : ui.warnings) std::fprintf(stderr, "%s\n", w.c_str());
  long long vertices = tree.Iterations[1].LeafVertexTotal;
  long long triangles = tree.Iterations[1].LeafFaceTotal;
  for (int i = 1; i <= tree.IterationCount; ++i) {
    if (!tree.It(i).ExportMesh) continue;
    vertices += tree.It(i).VertexTotal;
    triangles += tree.It(i).PolygonTotal;
  }
  std::printf("%s %lld %lld\n", file.filename().string().c_str(), vertices, triangles);
  return ok;
}

// The level chain: assimp reads the scene's nodes, so LOD0 alone behind MSFT_lod and every
// level as sibling nodes; the counts come from the chain built the same way.
bool WriteEngine(grove::Tree& tree, const fs::path& file, grove::GltfOptions options) {
  grove::test::RecordingUi ui;
  std::string error;
  options.EngineLevels = true;
  options.Renderer = grove::HeadlessRenderer(error);
  if (options.Renderer == nullptr) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  const bool ok = grove::OutputGLTFFileTo(tree, ui, file.string(), options);
  for (const std::string& box : ui.errorBoxes) std::fprintf(stderr, "%s\n", box.c_str());
  std::string notes;
  const grove::EngineMaterials materials =
      grove::LoadEngineMaterials(tree, options.Variation, notes);
  grove::LevelChain chain;
  if (!grove::BuildLevelChain(tree, materials, {options.TriangleBudget}, *options.Renderer, chain,
                              error))
    return false;
  long long vertices = 0, triangles = 0;
  for (int k = 0; k < grove::MeshLevels; ++k) {
    const grove::EngineLevel& l = chain.Levels[static_cast<std::size_t>(k)];
    if (k > 0 && !options.LevelNodes) break;
    vertices += static_cast<long long>(l.Bark.Vertices.size() + l.Foliage.Vertices.size());
    triangles += l.Triangles();
  }
  if (options.LevelNodes) {
    vertices += static_cast<long long>(chain.Last.Crossed.Vertices.size());
    triangles += chain.Last.Crossed.Triangles();
  }
  std::printf("%s %lld %lld\n", file.filename().string().c_str(), vertices, triangles);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: gltf_cases WORK_FOLDER TEXTURE_FOLDER [TREE.gtf]\n");
    return 1;
  }
  const fs::path work = fs::absolute(argv[1]);
  const fs::path textures = fs::absolute(argv[2]);
  fs::create_directories(work / "textured");
  grove::test::RecordingUi ui;
  bool ok = true;

  grove::Tree tree;
  grove::BuildDefaultTree(tree);
  tree.TreeSeed = 1;
  if (!Generate(tree, ui)) return 2;
  ok &= Write(tree, work / "default.glb");
  ok &= Write(tree, work / "lod.glb", {0, true});
  ok &= WriteEngine(tree, work / "engine.glb", {});
  fs::create_directories(work / "engine");
  grove::GltfOptions nodes;
  nodes.TriangleBudget = 5000;
  nodes.LevelNodes = true;
  ok &= WriteEngine(tree, work / "engine" / "engine.gltf", nodes);

  grove::Variation autumn = tree.Variations[0];
  autumn.VariationName = "Autumn";
  autumn.Materials[4].PlainColour = {0.1, 0.4, 0.8};
  autumn.Materials[0].TextureFile = (textures / "bark.jpg").string();
  autumn.Materials[4].TextureFile = (textures / "leaf.jpg").string();
  autumn.Materials[4].PNGFile = (textures / "leaf.png").string();
  tree.Variations.resize(1);
  tree.Variations.push_back(autumn);
  tree.LastVariation = 1;
  ok &= Write(tree, work / "textured.glb", {1, false});
  ok &= Write(tree, work / "textured" / "textured.gltf", {1, false});

  grove::Tree bare;
  grove::BuildDefaultTree(bare);
  bare.TreeSeed = 1;
  for (int i = 1; i <= bare.IterationCount; ++i)
    bare.It(i).LeafTipCount = bare.It(i).LeafSideCount = 0;
  if (!Generate(bare, ui)) return 2;
  ok &= Write(bare, work / "leafless.glb");

  if (argc > 3) {
    grove::Tree large;
    grove::BuildDefaultTree(large);
    if (!grove::OpenTreeFile(large, ui, argv[3]) || !Generate(large, ui)) return 2;
    ok &= Write(large, work / "large.glb");
  }
  return ok ? 0 : 3;
}
