// Reading a tree file. The whole file is read into memory first and applied to a copy of the
// parameter set; the tree changes only when the copy is complete, so a file that cannot be
// read or is refused leaves the tree as it was.
//
// Rules for values a hand-edited or damaged file may hold:
//  - numbers: a text without a leading number is 0; beyond the double range the largest
//    double of that sign; never NaN or infinity;
//  - 16-bit fields: rounded (halves to even) and clamped to -32768..32767; the seed is
//    clamped to the single range;
//  - colours: rounded, negative ones read as black, bits above the third byte are ignored;
//  - curve keys whose index lies outside 0..LastIndex are ignored; a negative value at
//    either end of a curve (which must always hold a node) reads as 0;
//  - keys that arrive before the line that creates their element (an iteration key before
//    the first "Iteration=", a radius, branch or leaf-node key before its "Radius=",
//    "Segment=" or "LeafNode=" line, a material key after a "VariationType=" outside 0..4)
//    are ignored;
//  - element lines beyond the limits in tree_file.h are ignored, and so are the keys that
//    follow them up to the next element line of that kind;
//  - "PruningNodes=" never shrinks the envelope below its 25 entries; "Pruning=" lines
//    beyond the end of the envelope are ignored;
//  - what the generation stages need is restored after the lines are read: at least two
//    iterations (a missing tip is added as File > Add Iteration would), at least one branch
//    definition per iteration (the continuation of a new iteration), Dupes and
//    SkipIterations at least 1, at least two radius nodes per iteration (the default
//    straight falloff), list choices (FluteType, PreviewDetail, MeshResolution) inside their
//    lists;
//  - a file without any "Iteration=" line is not a tree file and is refused;
//  - texture paths are kept byte for byte and looked for (FindFile) once per material after
//    the lines are read, so the last path a material names is the one that counts.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <utility>

#include "model/iteration_edits.h"
#include "model/templates.h"
#include "model/tree_parameters.h"
#include "model/user_interface.h"
#include "treefile/file_access.h"
#include "treefile/image_files.h"
#include "treefile/tree_file.h"
#include "treefile/tree_file_keys.h"
#include "treefile/tree_file_values.h"

namespace grove {
namespace {

enum class Op {
  TreeField,
  IterationField,
  SegmentField,
  MaterialField,
  PruningOn,
  PruningNodes,
  Pruning,
  Iteration,
  Radius,
  RadiusX,
  RadiusY,
  Segment,
  LAngle,
  LAngleVar,
  RAngle,
  RAngleVar,
  NAngle,
  NAngleVar,
  StartPos,
  LeafNode,
  LeafNodeX,
  LeafNodeY,
  LeafNodeZ,
  Variation,
  VariationName,
  VariationType,
  PlainColour,
  Ignored,
};

struct Action {
  Op op;
  int index = 0;  // into the field table of its kind
};

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return u;
}

// FNV-1a: the keys are short, so a simple byte hash beats the general one.
struct KeyHash {
  std::size_t operator()(const std::string& s) const noexcept {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return static_cast<std::size_t>(h);
  }
};
using KeyTable = std::unordered_map<std::string, Action, KeyHash>;

const KeyTable& KeyActions() {
  static const KeyTable actions = [] {
    KeyTable m;
    for (std::size_t i = 0; i < TreeKeys().size(); ++i) {
      m[Upper(TreeKeys()[i].Name)] = {Op::TreeField, static_cast<int>(i)};
    }
    for (std::size_t i = 0; i < IterationKeys().size(); ++i) {
      m["IT" + Upper(IterationKeys()[i].Name)] = {Op::IterationField, static_cast<int>(i)};
    }
    for (std::size_t i = 0; i < SegmentKeys().size(); ++i) {
      m["SEGMENT" + Upper(SegmentKeys()[i].Name)] = {Op::SegmentField, static_cast<int>(i)};
    }
    for (std::size_t i = 0; i < MaterialKeys().size(); ++i) {
      m["VARIATION" + Upper(MaterialKeys()[i].Name)] = {Op::MaterialField, static_cast<int>(i)};
    }
    const std::pair<const char*, Op> specials[] = {
        {"PRUNINGON", Op::PruningOn},
        {"PRUNINGNODES", Op::PruningNodes},
        {"PRUNING", Op::Pruning},
        {"ITERATION", Op::Iteration},
        {"RADIUS", Op::Radius},
        {"RADIUSX", Op::RadiusX},
        {"RADIUSY", Op::RadiusY},
        {"SEGMENT", Op::Segment},
        {"SEGMENTLANGLE", Op::LAngle},
        {"SEGMENTLANGLEVAR", Op::LAngleVar},
        {"SEGMENTRANGLE", Op::RAngle},
        {"SEGMENTRANGLEVAR", Op::RAngleVar},
        {"SEGMENTNANGLE", Op::NAngle},
        {"SEGMENTNANGLEVAR", Op::NAngleVar},
        {"SEGMENTSTARTPOS", Op::StartPos},
        {"LEAFNODE", Op::LeafNode},
        {"LEAFNODEX", Op::LeafNodeX},
        {"LEAFNODEY", Op::LeafNodeY},
        {"LEAFNODEZ", Op::LeafNodeZ},
        {"VARIATION", Op::Variation},
        {"VARIATIONNAME", Op::VariationName},
        {"VARIATIONTYPE", Op::VariationType},
        {"VARIATIONPLAINCOLOUR", Op::PlainColour},
        {"VARIATIONPOINT", Op::Ignored},
        {"VARIATIONCOLOUR", Op::Ignored},
    };
    for (const auto& [name, op] : specials) m[name] = {op, 0};
    return m;
  }();
  return actions;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

class Reader {
 public:
  explicit Reader(Tree& tree) : tree_(tree) {}

  void Apply(const std::string& key, std::string_view value);
  bool SawIteration() const { return iterationLines_ > 0; }
  // Lines ignored for being beyond the limits.
  long long Ignored() const { return ignored_; }

 private:
  template <class Record>
  void SetField(const FieldKey<Record>& k, Record& r, std::string_view value) {
    switch (k.Kind) {
      case FieldKind::Number:
        r.*k.Number = ParseNumber(value);
        break;
      case FieldKind::Int16:
        r.*k.Int16 = ToInt16(ParseNumber(value));
        break;
      case FieldKind::Single:
        r.*k.Single = ToSingle(ParseNumber(value));
        break;
      case FieldKind::Flag:
        r.*k.Flag = ParseFlag(value);
        break;
      case FieldKind::Text:
        if (value.size() > MaxTextLength) {
          ++ignored_;
          break;
        }
        r.*k.Text = std::string(value);
        break;
    }
  }

  Iteration* CurrentIteration() { return iteration_ > 0 ? &tree_.Iterations[iteration_] : nullptr; }
  BranchSpec* CurrentSpec() {
    Iteration* it = CurrentIteration();
    return it && spec_ > 0 ? &it->BranchSpecs[spec_] : nullptr;
  }
  RadiusNode* LastRadiusNode() {
    Iteration* it = CurrentIteration();
    return it && radiusNode_ ? &it->RadiusNodes.back() : nullptr;
  }
  LeafNode* LastLeafNode() {
    Iteration* it = CurrentIteration();
    return it && leafNode_ ? &it->LeafNodes.back() : nullptr;
  }
  Material* CurrentMaterial() {
    if (variation_ < 0 || slot_ < 0) return nullptr;
    return &tree_.Variations[static_cast<std::size_t>(variation_)]
                .Materials[static_cast<std::size_t>(slot_)];
  }
  void SetCurvePoint(ModifierCurve& curve, std::string_view key, std::string_view value) {
    const int k = ToInt16(ParseNumber(key.substr(key.size() - 2)));
    if (k < 0 || k > curve.LastIndex || k >= static_cast<int>(curve.Values.size())) return;
    curve.Values[static_cast<std::size_t>(k)] = ParseNumber(value);
  }

  Tree& tree_;
  int iterationLines_ = 0;
  int iteration_ = 0;  // 0: none yet
  int spec_ = 0;       // 0: none
  bool radiusNode_ = false;
  bool leafNode_ = false;
  int variation_ = 0;  // -1: beyond the limit
  int slot_ = 0;       // -1: outside 0..4
  int pruning_ = 0;
  long long ignored_ = 0;
};

void Reader::Apply(const std::string& key, std::string_view value) {
  const auto& actions = KeyActions();
  const auto found = actions.find(key);
  if (found == actions.end()) {
    // Curve points: keys that sort between ...M-00 and ...M-99.
    if (key >= "SEGMENTLENGTHM-00" && key <= "SEGMENTLENGTHM-99") {
      if (BranchSpec* s = CurrentSpec()) SetCurvePoint(s->LengthModifier, key, value);
    } else if (key >= "SEGMENTRADIUSM-00" && key <= "SEGMENTRADIUSM-99") {
      if (BranchSpec* s = CurrentSpec()) SetCurvePoint(s->RadiusModifier, key, value);
    }
    return;
  }
  const Action a = found->second;
  switch (a.op) {
    case Op::TreeField:
      SetField(TreeKeys()[static_cast<std::size_t>(a.index)], tree_, value);
      break;
    case Op::IterationField:
      if (Iteration* it = CurrentIteration()) {
        SetField(IterationKeys()[static_cast<std::size_t>(a.index)], *it, value);
      }
      break;
    case Op::SegmentField:
      if (BranchSpec* s = CurrentSpec()) {
        SetField(SegmentKeys()[static_cast<std::size_t>(a.index)], *s, value);
      }
      break;
    case Op::MaterialField:
      if (Material* m = CurrentMaterial()) {
        SetField(MaterialKeys()[static_cast<std::size_t>(a.index)], *m, value);
      }
      break;
    case Op::PruningOn:
      tree_.PruningOn = ParseFlag(value);
      break;
    case Op::PruningNodes: {
      const int last = ToInt16(ParseNumber(value));
      tree_.PruningNodes.assign(static_cast<std::size_t>(std::max(last + 1, PruningNodeCount)),
                                0.0);
      pruning_ = 0;
      break;
    }
    case Op::Pruning:
      if (pruning_ >= 0 && pruning_ < static_cast<int>(tree_.PruningNodes.size())) {
        tree_.PruningNodes[static_cast<std::size_t>(pruning_)] = ParseNumber(value);
      }
      if (pruning_ < PruningNodeCount * 2000000) ++pruning_;
      break;
    case Op::Iteration:
      spec_ = 0;
      radiusNode_ = leafNode_ = false;
      if (iterationLines_ >= MaxLoadedIterations) {
        iteration_ = 0;  // beyond the limit: this iteration's keys are ignored
        ++ignored_;
        break;
      }
      ++iterationLines_;
      if (tree_.Iterations.size() < iterationLines_) tree_.Iterations.resize(iterationLines_);
      tree_.IterationCount = iterationLines_;
      iteration_ = iterationLines_;
      break;
    case Op::Radius:
      radiusNode_ = false;
      if (Iteration* it = CurrentIteration(); it && it->RadiusNodeCount() < MaxLoadedRadiusNodes) {
        it->RadiusNodes.push_back({0, 0});
        radiusNode_ = true;
      } else if (it) {
        ++ignored_;
      }
      break;
    case Op::RadiusX:
      if (RadiusNode* n = LastRadiusNode()) n->X = ParseNumber(value);
      break;
    case Op::RadiusY:
      if (RadiusNode* n = LastRadiusNode()) n->Y = ParseNumber(value);
      break;
    case Op::Segment:
      spec_ = 0;
      if (Iteration* it = CurrentIteration(); it && it->BranchSpecCount() < MaxLoadedBranchSpecs) {
        it->BranchSpecs.push_back(GetTemplates().IterationTemplate.BranchSpecs[2]);
        spec_ = it->BranchSpecCount();
      } else if (it) {
        ++ignored_;
      }
      break;
    case Op::LAngle:
      if (BranchSpec* s = CurrentSpec()) s->LAngleMin = ParseNumber(value);
      break;
    case Op::LAngleVar:
      if (BranchSpec* s = CurrentSpec()) s->LAngleMax = s->LAngleMin + 180 * ParseNumber(value);
      break;
    case Op::RAngle:
      if (BranchSpec* s = CurrentSpec()) s->RAngleMin = ParseNumber(value);
      break;
    case Op::RAngleVar:
      if (BranchSpec* s = CurrentSpec()) s->RAngleMax = s->RAngleMin + 360 * ParseNumber(value);
      break;
    case Op::NAngle:
      if (BranchSpec* s = CurrentSpec()) s->NAngleMin = ParseNumber(value);
      break;
    case Op::NAngleVar:
      if (BranchSpec* s = CurrentSpec()) s->NAngleMax = s->NAngleMin + 360 * ParseNumber(value);
      break;
    case Op::StartPos:
      if (BranchSpec* s = CurrentSpec()) {
        s->StartPosMin = ParseNumber(value);
        s->StartPosMax = 1;
      }
      break;
    case Op::LeafNode:
      leafNode_ = false;
      if (Iteration* it = CurrentIteration();
          it && static_cast<int>(it->LeafNodes.size()) < MaxLoadedLeafNodes) {
        it->LeafNodes.push_back({0, 0, 0});
        leafNode_ = true;
      } else if (it) {
        ++ignored_;
      }
      break;
    case Op::LeafNodeX:
      if (LeafNode* n = LastLeafNode()) n->X = ParseNumber(value);
      break;
    case Op::LeafNodeY:
      if (LeafNode* n = LastLeafNode()) n->Y = ParseNumber(value);
      break;
    case Op::LeafNodeZ:
      if (LeafNode* n = LastLeafNode()) n->Z = ParseNumber(value);
      break;
    case Op::Variation:
      if (variation_ >= 0 &&
          !tree_.Variations[static_cast<std::size_t>(variation_)].VariationName.empty()) {
        if (tree_.LastVariation + 1 >= MaxLoadedVariations) {
          variation_ = -1;  // beyond the limit: the rest of the variations is ignored
          ++ignored_;
          break;
        }
        ++tree_.LastVariation;
        tree_.Variations.resize(static_cast<std::size_t>(tree_.LastVariation));
        tree_.Variations.push_back(GetTemplates().VariationTemplate);
        variation_ = tree_.LastVariation;
      }
      break;
    case Op::VariationName:
      if (variation_ >= 0 && value.size() <= MaxTextLength) {
        tree_.Variations[static_cast<std::size_t>(variation_)].VariationName = std::string(value);
      } else if (variation_ >= 0) {
        ++ignored_;
      }
      break;
    case Op::VariationType: {
      const int slot = ToInt16(ParseNumber(value));
      slot_ = slot >= 0 && slot < MaterialSlotCount ? slot : -1;
      break;
    }
    case Op::PlainColour:
      if (Material* m = CurrentMaterial()) {
        m->PlainColour = SplitColour(std::max(ToInt32(ParseNumber(value)), 0));
      }
      break;
    case Op::Ignored:
      break;
  }
}

// Texture paths are looked for once each, after all lines are read: a file that names a
// texture a million times makes no more look-ups and log lines than its materials hold. A
// file found beside the tree file replaces the stored path; one not found keeps its path
// (saved back unchanged) and is marked missing, so the material falls back to its colour.
// With `picturesBesideFile`, a name without a folder is first looked for, quietly, beside the
// tree file: that is where a file shipped with its pictures keeps them.
void FindTextures(Tree& tree, UserInterface& ui, bool picturesBesideFile) {
  const std::size_t folderEnd = tree.FilePath.find_last_of("/\\");
  const std::string folder =
      folderEnd == std::string::npos ? std::string() : tree.FilePath.substr(0, folderEnd + 1);
  for (Variation& v : tree.Variations) {
    for (Material& m : v.Materials) {
      for (auto [file, missing] :
           {std::pair{&m.TextureFile, &m.TextureMissing}, std::pair{&m.PNGFile, &m.PNGMissing}}) {
        if (picturesBesideFile && !file->empty() &&
            file->find_first_of("/\\") == std::string::npos) {
          std::error_code ec;
          if (std::filesystem::is_regular_file(folder + *file, ec)) {
            *file = folder + *file;
            *missing = false;
            continue;
          }
        }
        std::string found = FindFile(tree, ui, *file, "File");
        *missing = found.empty() && !file->empty();
        if (!*missing) *file = std::move(found);
      }
    }
  }
}

// Restores what the generation stages rely on (see the rules at the top).
void FinishLoadedTree(Tree& tree) {
  const Templates& templates = GetTemplates();
  tree.Iterations.resize(tree.IterationCount);
  for (Iteration& it : tree.Iterations) {
    if (it.BranchSpecs.empty())
      it.BranchSpecs.push_back(templates.IterationTemplate.BranchSpecs[1]);
  }
  if (tree.IterationCount < 2) AddIteration(tree);  // copies iteration 1 and makes it the tip

  const int n = tree.IterationCount;
  for (int i = 1; i <= n; ++i) {
    Iteration& it = tree.Iterations[i];
    for (BranchSpec& s : it.BranchSpecs) {
      s.Dupes = std::max<int16_t>(s.Dupes, 1);
      s.SkipIterations = std::max<int16_t>(s.SkipIterations, 1);
      for (ModifierCurve* curve : {&s.LengthModifier, &s.RadiusModifier}) {
        auto& v = curve->Values;
        if (v.empty()) continue;
        v.front() = std::max(v.front(), 0.0);
        const std::size_t last = std::min<std::size_t>(
            static_cast<std::size_t>(std::max<int16_t>(curve->LastIndex, 0)), v.size() - 1);
        v[last] = std::max(v[last], 0.0);
      }
    }
    if (it.RadiusNodeCount() < 2) {
      it.RadiusNodes = {{0, static_cast<double>(n - i + 1) / n},
                        {1, static_cast<double>(n - i) / n}};
    }
    it.PreviewDetail = std::clamp<int16_t>(it.PreviewDetail, 0, 4);
    it.MeshResolution = std::clamp<int16_t>(it.MeshResolution, 0, 2);
  }
  tree.FluteType = std::clamp<int16_t>(tree.FluteType, 0, 6);
}

}  // namespace

bool LoadTreeFileText(Tree& tree, UserInterface& ui, std::string_view text, const std::string& path,
                      std::string& refusal, bool picturesBesideFile) {
  try {
    Tree loaded = CopyParameters(tree);
    loaded.MaxY = loaded.MinX = loaded.MaxX = loaded.MinZ = loaded.MaxZ = 0;
    loaded.Iterations.clear();
    loaded.Iterations.resize(1);
    loaded.IterationCount = 1;
    loaded.Iterations[1].VerdanixDXFile = true;
    loaded.Variations.assign(1, GetTemplates().VariationTemplate);
    loaded.LastVariation = 0;
    loaded.FilePath = path;

    Reader reader(loaded);
    std::string key;
    // A UTF-8 byte order mark, as some editors write it, is not part of the first key.
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    std::size_t pos = text.starts_with(ByteOrderMark) ? ByteOrderMark.size() : 0;
    while (pos < text.size()) {
      // The line ends at the first CR or LF (CR LF, LF alone and CR alone all end lines).
      const char* begin = text.data() + pos;
      const std::size_t rest = text.size() - pos;
      const void* lf = std::memchr(begin, '\n', rest);
      const std::size_t toLf =
          lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - begin) : rest;
      const void* cr = std::memchr(begin, '\r', toLf);
      const std::size_t end =
          pos + (cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - begin) : toLf);
      const std::string_view line = TrimBlanks(text.substr(pos, end - pos));
      pos = end;
      if (pos < text.size() && text[pos] == '\r') ++pos;
      if (pos < text.size() && text[pos] == '\n') ++pos;

      if (line.empty() || line.front() == '#') continue;
      const std::size_t eq = line.find('=');
      if (eq == std::string_view::npos) continue;
      const std::string_view rawKey = TrimBlanks(line.substr(0, eq));
      key.assign(rawKey);
      for (char& c : key) {
        const unsigned u = static_cast<unsigned char>(c);
        const unsigned lower = u - unsigned{'a'} < 26u ? 0x20u : 0u;
        c = static_cast<char>(u ^ lower);
      }
      reader.Apply(key, TrimBlanks(line.substr(eq + 1)));
    }
    if (!reader.SawIteration()) {
      refusal = "Not a tree file (it holds no iteration): " + path;
      return false;
    }
    FinishLoadedTree(loaded);
    if (reader.Ignored() > 0) {
      ui.NewMessage("Parts of " + path + " beyond the limits of a tree were ignored (" +
                        std::to_string(reader.Ignored()) + " in all; a tree has at most " +
                        std::to_string(MaxTreeIterations) + " iterations, each with at most " +
                        std::to_string(MaxBranchSpecsPerIteration) + " branches, " +
                        std::to_string(MaxRadiusNodesPerIteration) + " radius points and " +
                        std::to_string(MaxLeafNodesPerIteration) + " leaf outline points; " +
                        std::to_string(MaxTreeVariations) +
                        " colour variations; names and "
                        "paths of at most " +
                        std::to_string(MaxTextLength) + " characters).",
                    true);
    }
    FindTextures(loaded, ui, picturesBesideFile);
    tree = std::move(loaded);
    return true;
  } catch (const std::exception& e) {
    refusal = "Cannot read " + path + ": " + e.what();
    return false;
  }
}

bool OpenTreeFile(Tree& tree, UserInterface& ui, const std::string& path, bool picturesBesideFile) {
  if (path.empty()) return false;
  std::string text, error;
  int number = 0;
  if (!ReadWholeFile(path, TreeFileSizeLimit, text, error, &number) ||
      !LoadTreeFileText(tree, ui, text, path, error, picturesBesideFile)) {
    ui.ReportError("OpenTreeFile", error, number);
    return false;
  }
  ui.RefreshAfterLoad();
  ui.NewMessage("File Opened: " + path, true);
  return true;
}

}  // namespace grove
