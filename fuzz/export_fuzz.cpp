// libFuzzer target for the exports that write several files (a ".gltf" file with its ".bin"
// file and pictures, a ".glb" file, the Verdanix library files with their picture copies)
// while the disk runs out at any byte. The input chooses the export, the space left, whether
// the main file has a second hard link, and the bytes of the leaf texture. Every file of an
// earlier export is there beforehand; a failed export must leave each of them as it was and
// nothing else in the folder, a complete one exactly the files of an export without limit.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "export/gltf_export.h"
#include "export/pov_export.h"
#include "generation/leaves.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "model/iteration_edits.h"
#include "model/templates.h"
#include "model/work_threads.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"
#include "treefile/output_file.h"

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;  // name → bytes

Files Listing(const fs::path& folder) {
  Files files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (e.is_regular_file())
      files[e.path().lexically_relative(folder).string()] = grove::test::ReadAll(e.path());
  }
  return files;
}

[[noreturn]] void Fault(const char* what, const std::string& name = {}) {
  std::fprintf(stderr, "export fault: %s %s\n", what, name.c_str());
  std::abort();
}

grove::Tree& GrownTree() {
  static grove::Tree tree = [] {
    grove::SetWorkThreads(1);  // the exports' text is formatted here, not on other threads
    grove::Tree t;
    grove::BuildDefaultTree(t);
    grove::RemoveIteration(t);  // a smaller tree: more runs
    t.TreeSeed = 1;
    grove::QuietUserInterface ui;
    grove::CreateSkeleton(t, ui);
    grove::SkinBranches(t, ui);
    grove::GenerateLeaves(t, ui);
    grove::BuildLeafMeshes(t, ui);
    return t;
  }();
  return tree;
}

bool Export(int kind, grove::Tree& tree, const fs::path& folder) {
  grove::test::RecordingUi ui;
  if (kind == 2) return grove::OutputPOVFileTo(tree, ui, folder.string());
  return grove::OutputGLTFFileTo(tree, ui, (folder / (kind == 0 ? "m.gltf" : "m.glb")).string());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  static grove::test::TempFolder temp;
  const int kind = data[0] % 3;
  const bool secondLink = (data[0] & 4) != 0;
  const long long raw = data[1] | (data[2] << 8) | (data[3] << 16);
  const fs::path root = temp.Path(), out = root / "out", reference = root / "reference";
  fs::remove_all(out);
  fs::remove_all(reference);
  fs::create_directories(out);
  fs::create_directories(reference);

  grove::Tree& tree = GrownTree();
  const std::string texture = (root / "leaf.tex").string();
  std::ofstream(texture, std::ios::binary)
      .write(reinterpret_cast<const char*>(data + 4), static_cast<std::streamsize>(size - 4));
  grove::Material& leaf = tree.Variations[0].Materials[4];
  leaf.TextureFile = texture;
  leaf.TextureMissing = false;

  // What a complete export writes, and an earlier export's files in their place.
  grove::SimulateDiskSpace(-1);
  const bool complete = Export(kind, tree, reference);
  const Files expected = Listing(reference);
  if (!complete) Fault("export without limit failed");
  // The space left: anywhere from nothing to twice what the export writes.
  long long total = 0;
  for (const auto& [name, bytes] : expected) total += static_cast<long long>(bytes.size());
  const long long space = raw % (2 * total + 1);
  for (const auto& [name, bytes] : expected) {
    fs::create_directories((out / name).parent_path());
    std::ofstream(out / name, std::ios::binary) << "earlier " << name;
  }
  const std::string main =
      kind == 2 ? "trees/GRV_Tree01/GRV_Tree01_mesh.inc" : (kind == 0 ? "m.gltf" : "m.glb");
  const fs::path twin = root / "twin";
  fs::remove(twin);
  if (secondLink) fs::create_hard_link(out / main, twin);
  const Files before = Listing(out);

  grove::SimulateDiskSpace(space);
  const bool written = Export(kind, tree, out);
  grove::SimulateDiskSpace(-1);
  const Files after = Listing(out);
  if (written ? after != expected : after != before) Fault(written ? "written" : "failed");
  if (secondLink && grove::test::ReadAll(twin) != after.at(main)) Fault("second link differs");
  return 0;
}
