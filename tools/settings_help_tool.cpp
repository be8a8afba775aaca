// Makes what the help table feeds outside the program:
//   settings_help_tool --manual PAGE          puts the SETTINGS section into the manual page
//   settings_help_tool --check-manual PAGE    exit 0 when the page holds the current section
//   settings_help_tool --picture-trees PRESETS OUT
//       writes the tree files of the guide's pictures into OUT (one per picture, made from
//       the ready trees in PRESETS) and prints one line per picture for scripts/render-guide:
//       "<file stem> <view> <frame>", view "tree" or "foot", frame the height the camera
//       shows as a share of the tree's height (0 for the whole tree).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "help/manual_section.h"
#include "help/setting_pictures.h"
#include "model/user_interface.h"
#include "treefile/tree_file.h"

namespace {

using namespace grove;
using namespace grove::help;

bool ReadText(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

int Manual(const std::string& path, bool check) {
  std::string page;
  if (!ReadText(path, page)) {
    std::fprintf(stderr, "settings_help_tool: cannot read %s\n", path.c_str());
    return 2;
  }
  const auto updated = ReplaceManualSection(page, ManualSettingsSection());
  if (!updated) {
    std::fprintf(stderr, "settings_help_tool: %s lacks the SETTINGS marker lines\n", path.c_str());
    return 2;
  }
  if (check) {
    if (*updated == page) return 0;
    std::fprintf(stderr,
                 "settings_help_tool: the SETTINGS section of %s is not the help table's; run "
                 "settings_help_tool --manual %s\n",
                 path.c_str(), path.c_str());
    return 1;
  }
  if (*updated == page) return 0;
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << *updated;
    if (!out.flush()) {
      std::fprintf(stderr, "settings_help_tool: cannot write %s\n", temporary.c_str());
      return 2;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    std::fprintf(stderr, "settings_help_tool: cannot replace %s\n", path.c_str());
    return 2;
  }
  return 0;
}

// The share of the tree's height that shows the foot of the trunk with its flutes.
double FootFrame(const Tree& tree) {
  const double flute = tree.FluteType == 0 ? 0 : std::max(0.0, tree.FluteAmount);
  return std::clamp(5 * tree.TreeBaseRadius * (1 + flute) / tree.TreeHeight, 0.02, 1.0);
}

const char* ViewWord(PictureView view) {
  return view == PictureView::TrunkFoot ? "foot" : "tree";
}

int PictureTrees(const std::string& presets, const std::string& out) {
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  QuietUserInterface ui;
  for (const SettingPicture& picture : SettingPictures()) {
    const std::string source = presets + "/" + std::string(picture.Tree) + ".gtf";
    Tree variants[PictureCount];
    double frame = 0;
    for (int i = 0; i < PictureCount; ++i) {
      if (!OpenTreeFile(variants[i], ui, source, true)) {
        std::fprintf(stderr, "settings_help_tool: cannot load %s\n", source.c_str());
        return 2;
      }
      MakeVariant(picture, i, variants[i]);
      if (picture.View == PictureView::TrunkFoot) frame = std::max(frame, FootFrame(variants[i]));
    }
    for (int i = 0; i < PictureCount; ++i) {
      if (picture.Captions[static_cast<std::size_t>(i)].empty()) continue;
      std::string stem = PictureFileName(picture, i);
      stem.resize(stem.size() - 4);  // ".png"
      if (!SaveTreeFileAs(variants[i], ui, out + "/" + stem + ".gtf")) {
        std::fprintf(stderr, "settings_help_tool: cannot write %s/%s.gtf\n", out.c_str(),
                     stem.c_str());
        return 2;
      }
      std::printf("%s %s %.4f\n", stem.c_str(), ViewWord(picture.View), frame);
    }
  }
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: settings_help_tool --manual PAGE | --check-manual PAGE | "
               "--picture-trees PRESETS OUT\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--manual" && argc == 3) return Manual(argv[2], false);
  if (mode == "--check-manual" && argc == 3) return Manual(argv[2], true);
  if (mode == "--picture-trees" && argc == 4) return PictureTrees(argv[2], argv[3]);
  return Usage();
}
