// Generates the default tree with a fixed seed, exports it in all three formats into a work
// folder, and writes a POV-Ray scene that places the tree from the Verdanix export (scene.pov)
// and the same scene without the tree (empty.pov). Prints
// the counts the exported files must show to a reader:
//   triangles <branch and leaf triangles of the tree's totals>
//   meshes <exported iterations + 1 for the leaves>
// Usage: export_scene WORK_FOLDER [TEXTURE_FOLDER | --bare]
// --bare: a tree without leaves whose tip iteration is exported but was never skinned.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "export/obj_export.h"
#include "export/pov_export.h"
#include "export/x_export.h"
#include "generation/leaves.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "model/number_format.h"
#include "model/templates.h"
#include "support/recording_ui.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: export_scene WORK_FOLDER [TEXTURE_FOLDER]\n");
    return 1;
  }
  const fs::path work = fs::absolute(argv[1]);
  fs::remove_all(work);
  fs::create_directories(work / "library");

  grove::Tree tree;
  grove::BuildDefaultTree(tree);
  tree.TreeSeed = 1;
  grove::test::RecordingUi ui;
  const bool bare = argc > 2 && std::string(argv[2]) == "--bare";
  if (bare) tree.It(tree.IterationCount).ExportMesh = false;
  if (!grove::CreateSkeleton(tree, ui)) return 2;
  grove::SkinBranches(tree, ui);
  grove::GenerateLeaves(tree, ui);
  grove::BuildLeafMeshes(tree, ui);
  if (bare) {
    tree.It(tree.IterationCount).ExportMesh = true;  // a level without a skin
    tree.Leaves.clear();
    tree.It(1).LeafFaceTotal = 0;
  }

  if (argc > 2 && !bare) {
    const fs::path textures = fs::absolute(argv[2]);
    grove::Variation& v = tree.Variations[0];
    v.Materials[0].TextureFile = (textures / "bark.jpg").string();
    v.Materials[4].TextureFile = (textures / "leaf.jpg").string();
    v.Materials[4].PNGFile = (textures / "leaf.png").string();
  }

  const bool ok = grove::OutputPOVFileTo(tree, ui, (work / "library").string()) &&
                  grove::OutputXFileTo(tree, ui, (work / "tree.x").string()) &&
                  grove::OutputOBJFileTo(tree, ui, (work / "tree.obj").string());
  for (const std::string& box : ui.errorBoxes) std::fprintf(stderr, "%s\n", box.c_str());
  for (const std::string& w : ui.warnings) std::fprintf(stderr, "%s\n", w.c_str());
  if (!ok) return 3;

  long long triangles = tree.It(1).LeafFaceTotal;
  int meshes = tree.LeafCount() > 0 ? 1 : 0;  // levels without triangles are left out
  for (int i = 1; i <= tree.IterationCount; ++i) {
    if (!tree.It(i).ExportMesh || tree.It(i).PolygonTotal == 0) continue;
    triangles += tree.It(i).PolygonTotal;
    ++meshes;
  }

  // The scene: the names the Verdanix program provides, the tree include file, the tree
  // standing on the ground (TreeHeight / 10 units tall), seen from the side.
  const fs::path folder = work / "library" / "trees" / tree.TreeName;
  std::string height;
  grove::AppendPlain(height, tree.TreeHeight / 10);
  // empty.pov is the same scene without the tree, to tell the tree's pixels from the rest.
  std::string setting;
  setting += "#version 3.7;\n";
  setting += "global_settings { assumed_gamma 1.0 }\n";
  setting += "#declare H = " + height + ";\n";
  setting += "camera { location <0, 0.5 * H, -2.2 * H> look_at <0, 0.5 * H, 0> }\n";
  setting += "light_source { <-3 * H, 4 * H, -5 * H> colour rgb 1 }\n";
  setting += "background { colour rgb <0.75, 0.85, 1> }\n";
  setting += "plane { y, 0 pigment { colour rgb <0.45, 0.4, 0.3> } }\n";
  std::ofstream(work / "empty.pov", std::ios::binary) << setting;
  std::ofstream scene(work / "scene.pov", std::ios::binary);
  scene << setting << "#declare Verdanix_RedObjects = false;\n"
        << "#declare Verdanix_AllRedTexture = texture { pigment { colour rgb <1,0,0> } }\n"
        << "#declare " << tree.TreeName << "_Folder = \"" << folder.string() << "/\";\n"
        << "#include concat(" << tree.TreeName << "_Folder, \"" << tree.TreeName << ".inc\")\n"
        << "object { " << tree.TreeName << "_EntireTreeLOD1 }\n";
  std::printf("triangles %lld\nmeshes %d\n", triangles, meshes);
  return scene ? 0 : 4;
}
