#include "export/gltf_export.h"

#include <tiny_gltf.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/bark_layout.h"
#include "engine/engine_looks.h"
#include "export/export_checks.h"
#include "export/export_file.h"
#include "export/export_textures.h"
#include "export/gltf_accessor.h"
#include "export/gltf_engine_export.h"
#include "export/gltf_geometry.h"
#include "export/gltf_text.h"
#include "export/mesh_walk.h"
#include "treefile/file_access.h"
#include "treefile/picture_files.h"

namespace grove {

namespace {

static_assert(std::endian::native == std::endian::little, "glTF buffers are little-endian");

constexpr std::string_view ModuleName = "OutputGLTFFile";

// A texture image as it goes into the file: its own bytes, checked to be a picture but
// never re-encoded.
struct ImageFile {
  std::string Source;  // the file it was read from
  std::string Bytes;
  std::string MimeType;    // "image/jpeg" or "image/png"
  std::string Extension;   // ".jpg" or ".png"
  std::size_t Offset = 0;  // in the buffer of a binary file
  std::string Name;        // beside a .gltf file: its file name
  std::string Uri;         // and that name as a URI
};

// The image a material shows: empty when it has none (unusable textures count as missing
// here, see UsableTextures). Throws when the file changed since it was checked.
std::optional<ImageFile> ReadImage(const std::string& target, const std::string& source) {
  if (source.empty()) return std::nullopt;
  ImageFile image;
  PictureFormat format = PictureFormat::Unknown;
  std::string reason;
  image.Source = source;
  if (!ReadCheckedPicture(source, image.Bytes, format, reason))
    throw ExportError(target, "Cannot read the texture " + source + ": " + reason);
  const bool png = format == PictureFormat::Png;
  image.MimeType = png ? "image/png" : "image/jpeg";
  image.Extension = png ? ".png" : ".jpg";
  return image;
}

// Copies an image's bytes into the file as they are, with zeros up to four bytes.
void PutImage(const ImageFile& image, ExportFile& f) {
  f.Put(image.Bytes);
  static constexpr char Zeros[4] = {0, 0, 0, 0};
  f.Put(std::string_view(Zeros, GltfAlign4(image.Bytes.size()) - image.Bytes.size()));
}

// Leaves the image data alone: images are never re-encoded; a URI set by the export is kept.
bool KeepImageAsItIs(const std::string*, const std::string*, const tinygltf::Image*, bool,
                     std::string*, void*) {
  return false;
}

class Document {
 public:
  Document() {
    model_.asset.version = "2.0";
    model_.asset.generator = "Verdanix Grovecraft " + std::string(ExportVersionText);
    model_.buffers.emplace_back();
  }

  int View(std::size_t offset, std::size_t length, int target, std::size_t stride = 0) {
    tinygltf::BufferView v;
    v.byteStride = stride;  // the levels of detail share the vertex views
    v.buffer = 0;
    v.byteOffset = offset;
    v.byteLength = length;
    v.target = target;
    model_.bufferViews.push_back(v);
    return static_cast<int>(model_.bufferViews.size()) - 1;
  }

  int Accessor(int view, std::size_t offset, int componentType, int type, int64_t count,
               const GltfBounds* bounds = nullptr, bool normalized = false) {
    return AddGltfAccessor(model_, view, offset, componentType, type,
                           static_cast<std::size_t>(count), normalized, bounds);
  }

  struct Views {
    int Vertices = -1, Indices = -1;
  };
  Views MeshViews(const GltfMeshLayout& mesh) {
    Views v;
    const auto n = static_cast<std::size_t>(mesh.Vertices);
    v.Vertices =
        View(mesh.VertexData, mesh.Stride() * n, TINYGLTF_TARGET_ARRAY_BUFFER, mesh.Stride());
    v.Indices = View(mesh.Indices, 3 * static_cast<std::size_t>(mesh.Triangles) * mesh.IndexBytes(),
                     TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    return v;
  }

  // A mesh of the first `vertices` and `triangles` of a layout's arrays.
  int Mesh(const std::string& name, const GltfMeshLayout& mesh, const Views& views,
           int64_t vertices, int64_t triangles, const GltfBounds& bounds, int material) {
    tinygltf::Primitive p;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    p.attributes["POSITION"] = Accessor(views.Vertices, 0, TINYGLTF_COMPONENT_TYPE_FLOAT,
                                        TINYGLTF_TYPE_VEC3, vertices, &bounds);
    p.attributes["NORMAL"] = Accessor(views.Vertices, GltfNormalOffset,
                                      TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, vertices);
    if (mesh.HasUV) {
      p.attributes["TEXCOORD_0"] =
          Accessor(views.Vertices, GltfUVOffset, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2,
                   vertices);
    }
    // The wind data (engine/wind_data.h): the colour holds leaf flutter, branch phase and
    // branch sway; the main bend and the leaves' own phase are attributes of their own, so
    // that no viewer reads them as the colour's alpha.
    AddGltfWindAttributes(model_, p, views.Vertices, mesh.WindOffset(),
                          static_cast<std::size_t>(vertices), mesh.HasLeafPhase);
    p.indices = Accessor(views.Indices, 0,
                         mesh.WideIndices ? TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT
                                          : TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                         TINYGLTF_TYPE_SCALAR, 3 * triangles);
    p.material = material;
    tinygltf::Mesh m;
    m.name = name;
    m.primitives.push_back(p);
    model_.meshes.push_back(m);
    return static_cast<int>(model_.meshes.size()) - 1;
  }

  int Texture(ImageFile& image, bool embedded) {
    tinygltf::Image i;
    if (embedded) {
      i.bufferView = View(image.Offset, image.Bytes.size(), 0);
      i.mimeType = image.MimeType;
    } else {
      i.uri = image.Uri;
    }
    model_.images.push_back(i);
    tinygltf::Texture t;
    t.source = static_cast<int>(model_.images.size()) - 1;
    model_.textures.push_back(t);
    return static_cast<int>(model_.textures.size()) - 1;
  }

  // A texture shows as it is; without one, the plain colour (linear, as glTF's factors are).
  int Material(const EngineLook& look, int texture, bool mask) {
    tinygltf::Material mat;
    mat.name = look.Name;
    auto& pbr = mat.pbrMetallicRoughness;
    if (texture < 0)
      pbr.baseColorFactor = {look.Colour[0], look.Colour[1], look.Colour[2], 1.0};
    else
      pbr.baseColorTexture.index = texture;
    pbr.metallicFactor = 0;
    pbr.roughnessFactor = look.Roughness;
    mat.doubleSided = look.DoubleSided;
    if (mask) mat.alphaMode = "MASK";
    model_.materials.push_back(mat);
    return static_cast<int>(model_.materials.size()) - 1;
  }

  int Node(const std::string& name, int mesh) {
    tinygltf::Node n;
    n.name = name;
    n.mesh = mesh;
    model_.nodes.push_back(n);
    return static_cast<int>(model_.nodes.size()) - 1;
  }

  tinygltf::Model& Model() { return model_; }

  // The JSON text, with the buffer's length (and, beside a .gltf file, its URI) filled in.
  std::string Json(std::size_t bufferLength, const std::string& bufferUri) {
    tinygltf::TinyGLTF writer;
    writer.SetImageWriter(KeepImageAsItIs, nullptr);
    std::ostringstream text;
    if (!writer.WriteGltfSceneToStream(&model_, text, false, false))
      throw std::runtime_error("the glTF document could not be written");
    // The library serialises an empty buffer; the bytes themselves are streamed into the file
    // afterwards, straight from the model, so the buffer's length and place are set here.
    nlohmann::json json = nlohmann::json::parse(text.str());
    if (!model_.buffers.empty()) {
      nlohmann::json& buffer = json["buffers"][0];
      buffer["byteLength"] = bufferLength;
      if (bufferUri.empty())
        buffer.erase("uri");
      else
        buffer["uri"] = bufferUri;
    }
    return json.dump();
  }

 private:
  tinygltf::Model model_;
};

void PutWord(ExportFile& f, uint32_t word) {
  char bytes[4];
  std::memcpy(bytes, &word, 4);
  f.Put(std::string_view(bytes, 4));
}

// The level-of-detail meshes of a tree's bark (see LowerDetailLevels).
std::vector<const GltfBarkPrefix*> DetailLevels(const Tree& tree, const GltfGeometry& plan) {
  std::vector<const GltfBarkPrefix*> lods;
  for (std::size_t i : LowerDetailLevels(tree.IterationCount, plan.BarkLevels))
    lods.push_back(&plan.BarkLevels[i]);
  return lods;
}

struct Output {
  bool Binary = true;
  std::string BinPath, BinUri;
  std::string Folder, Stem;
};

// A ".gltf" path reached through a symbolic link writes its side files beside the file the
// link leads to, named after it, as the JSON text names them.
Output OutputFor(const std::string& path) {
  Output out;
  out.Binary = !EndsWithNoCase(path, ".gltf") || NamesStandardOutput(path);
  if (out.Binary) return out;
  const std::string target = FollowLinks(path);
  const std::size_t slash = target.rfind('/');
  out.Folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  out.Stem = dot == std::string::npos ? name : name.substr(0, dot);
  out.BinPath = out.Folder + out.Stem + ".bin";
  out.BinUri = UriOf(out.Stem + ".bin");
  return out;
}

// One tree of the file with what it needs from the file: its geometry's place in the buffer,
// its looks and the images they show (indices into the file's images).
struct TreeInFile {
  const GltfTree* Source;
  GltfGeometry Plan;
  EngineLook Bark, Leaves;
  int BarkImage = -1, LeafImage = -1;
  bool LeafMask = false;
};

// The images of the file, each source file once, named beside a .gltf file "<stem>_bark",
// "<stem>_bark2", ... and "<stem>_leaf", "<stem>_leaf2", ...
struct ImageList {
  std::vector<ImageFile> Files;
  std::vector<int> Textures;  // the texture made for each image, -1 until made
  int Bark = 0, Leaf = 0;

  int Add(const std::string& target, const std::string& source, bool bark) {
    for (std::size_t i = 0; i < Files.size(); ++i)
      if (Files[i].Source == source) return static_cast<int>(i);
    std::optional<ImageFile> image = ReadImage(target, source);
    if (!image) return -1;
    const int n = bark ? ++Bark : ++Leaf;
    image->Name =
        (bark ? "_bark" : "_leaf") + (n > 1 ? std::to_string(n) : std::string()) + image->Extension;
    Files.push_back(*image);
    Textures.push_back(-1);
    return static_cast<int>(Files.size()) - 1;
  }
};

int TextureOf(Document& doc, ImageList& images, int image, bool embedded) {
  if (image < 0) return -1;
  const auto i = static_cast<std::size_t>(image);
  if (images.Textures[i] < 0) images.Textures[i] = doc.Texture(images.Files[i], embedded);
  return images.Textures[i];
}

// One material per tree part, shared by trees whose part looks the same.
struct MaterialList {
  struct Entry {
    EngineLook Look;
    int Texture;
    bool Mask;
    int Index;
  };
  std::vector<Entry> Entries;

  int Get(Document& doc, const EngineLook& look, int texture, bool mask) {
    for (const Entry& e : Entries)
      if (e.Look == look && e.Texture == texture && e.Mask == mask) return e.Index;
    const int index = doc.Material(look, texture, mask);
    Entries.push_back({look, texture, mask, index});
    return index;
  }
};

bool Export(std::span<const GltfTree> trees, UserInterface& ui, const std::string& path,
            bool levelsOfDetail) {
  const Output out = OutputFor(path);

  // The files are checked before anything is read or written. A ".gltf" file and its side
  // files are put in place together, the ".gltf" file last.
  OutputSet set;
  std::unique_ptr<ExportFile> main = out.Binary ? std::make_unique<ExportFile>(path)
                                                : std::make_unique<ExportFile>(set, path, true);
  std::vector<std::unique_ptr<UsableTextures>> usable;
  std::vector<TreeInFile> placed;
  ImageList images;
  std::size_t size = 0;
  for (const GltfTree& source : trees) {
    Tree& tree = *source.Model;
    usable.push_back(
        std::make_unique<UsableTextures>(tree, ui, source.Variation, source.Variation));
    TreeInFile t{&source, PlanGltfGeometry(tree, size), {}, {}};
    size += t.Plan.Size;
    if (t.Plan.Bark.Vertices > UINT32_MAX || t.Plan.Leaves.Vertices > UINT32_MAX)
      throw ExportError(path, "The tree has too many vertices for a glTF file.");
    t.Bark = BarkLook(tree, source.Variation);
    t.Leaves = LeafLook(tree, source.Variation);
    if (t.Plan.Bark.Triangles > 0 && t.Plan.Bark.HasUV && !t.Bark.Picture.empty())
      t.BarkImage = images.Add(path, t.Bark.Picture, true);
    if (t.Plan.Leaves.Triangles > 0) {
      if (!t.Leaves.Picture.empty()) t.LeafImage = images.Add(path, t.Leaves.Picture, false);
      t.LeafMask = t.Leaves.CutOut && t.LeafImage >= 0 &&
                   images.Files[static_cast<std::size_t>(t.LeafImage)].Extension == ".png";
    }
    placed.push_back(std::move(t));
  }
  for (ImageFile& image : images.Files) {
    if (out.Binary) {
      image.Offset = size;
      size = GltfAlign4(size + image.Bytes.size());
    } else {
      image.Name = out.Stem + image.Name;
      image.Uri = UriOf(image.Name);
    }
  }
  constexpr std::size_t GlbLimit = UINT32_MAX - (std::size_t{1} << 24);
  if (size > GlbLimit) throw ExportError(path, "The tree is too large for a glTF file (4 GB).");

  Document doc;
  MaterialList materials;
  std::vector<int> roots;
  for (TreeInFile& t : placed) {
    Tree& tree = *t.Source->Model;
    GltfGeometry& plan = t.Plan;
    MeasureGltfBounds(tree, plan);
    const Variation& variation = tree.Variations[static_cast<std::size_t>(t.Source->Variation)];
    std::vector<int> children;
    if (plan.Bark.Triangles > 0) {
      const int texture = TextureOf(doc, images, t.BarkImage, out.Binary);
      const int material = materials.Get(doc, t.Bark, texture, false);
      const Document::Views views = doc.MeshViews(plan.Bark);
      const GltfBarkPrefix& all = plan.BarkLevels.back();
      const int barkNode = doc.Node(
          tree.TreeName + "_Bark", doc.Mesh(tree.TreeName + "_Bark", plan.Bark, views, all.Vertices,
                                            all.Triangles, all.Bounds, material));
      children.push_back(barkNode);
      if (levelsOfDetail) {
        tinygltf::Value::Array ids;
        int k = 0;
        for (const GltfBarkPrefix* p : DetailLevels(tree, plan)) {
          const std::string lod = tree.TreeName + "_Bark_LOD" + std::to_string(++k);
          ids.emplace_back(doc.Node(lod, doc.Mesh(lod, plan.Bark, views, p->Vertices, p->Triangles,
                                                  p->Bounds, material)));
        }
        if (!ids.empty()) {
          tinygltf::Value::Object lod;
          lod["ids"] = tinygltf::Value(std::move(ids));
          doc.Model().nodes[static_cast<std::size_t>(barkNode)].extensions["MSFT_lod"] =
              tinygltf::Value(std::move(lod));
          std::vector<std::string>& used = doc.Model().extensionsUsed;
          if (std::find(used.begin(), used.end(), "MSFT_lod") == used.end())
            used.push_back("MSFT_lod");
        }
      }
    }
    if (plan.Leaves.Triangles > 0) {
      const int texture = TextureOf(doc, images, t.LeafImage, out.Binary);
      const int material = materials.Get(doc, t.Leaves, texture, t.LeafMask);
      const Document::Views views = doc.MeshViews(plan.Leaves);
      children.push_back(
          doc.Node(tree.TreeName + "_Leaves",
                   doc.Mesh(tree.TreeName + "_Leaves", plan.Leaves, views, plan.Leaves.Vertices,
                            plan.Leaves.Triangles, plan.Leaves.Bounds, material)));
    }
    tinygltf::Node root;
    root.name = tree.TreeName;
    root.children = children;
    const std::array<double, 3>& at = t.Source->Position;
    if (at != std::array<double, 3>{0, 0, 0}) root.translation.assign(at.begin(), at.end());
    tinygltf::Value::Object extras;
    extras["name"] = tinygltf::Value(tree.TreeName);
    extras["seed"] = tinygltf::Value(static_cast<double>(tree.TreeSeed));
    extras["variation"] = tinygltf::Value(variation.VariationName);
    extras["generator"] = tinygltf::Value("Verdanix Grovecraft " + std::string(ExportVersionText));
    root.extras = tinygltf::Value(std::move(extras));
    doc.Model().nodes.push_back(root);
    roots.push_back(static_cast<int>(doc.Model().nodes.size()) - 1);
  }
  tinygltf::Model& model = doc.Model();
  tinygltf::Scene scene;
  scene.name = placed.size() == 1 ? placed.front().Source->Model->TreeName : "Grove";
  scene.nodes = roots;
  model.scenes.push_back(scene);
  model.defaultScene = 0;
  if (size == 0) model.buffers.clear();

  auto writeGeometry = [&](ExportFile& f) {
    for (const TreeInFile& t : placed) WriteGltfGeometry(*t.Source->Model, ui, t.Plan, f);
  };
  if (out.Binary) {
    std::string json = doc.Json(size, "");
    json.resize(GltfAlign4(json.size()), ' ');
    const std::size_t total = 12 + 8 + json.size() + (size > 0 ? 8 + size : 0);
    main->Put("glTF");
    PutWord(*main, 2);
    PutWord(*main, static_cast<uint32_t>(total));
    PutWord(*main, static_cast<uint32_t>(json.size()));
    PutWord(*main, 0x4E4F534A);  // "JSON"
    main->Put(json);
    if (size > 0) {
      PutWord(*main, static_cast<uint32_t>(size));
      PutWord(*main, 0x004E4942);  // "BIN\0"
      writeGeometry(*main);
      for (const ImageFile& image : images.Files) PutImage(image, *main);
    }
  } else {
    // The images and the .bin file beside the .gltf file; none is put in place before all
    // are complete.
    for (const ImageFile& image : images.Files)
      set.Add(out.Folder + image.Name).Write(image.Bytes.data(), image.Bytes.size());
    if (size > 0) {
      ExportFile bin(set, out.BinPath);
      writeGeometry(bin);
      bin.Finish();
    }
    main->Put(doc.Json(size, out.BinUri));
  }
  ui.SetProgress(-1, "");
  main->Finish();
  set.Commit(false);
  ReportExportSize(ui, main->FinalSize());
  return true;
}

}  // namespace

std::string GltfBufferPath(const std::string& path) {
  try {
    return OutputFor(path).BinPath;
  } catch (const OutputError&) {
    return {};
  }
}

int FindVariation(const Tree& tree, std::string_view name) {
  for (int v = 0; v <= tree.LastVariation && v < static_cast<int>(tree.Variations.size()); ++v) {
    const std::string& candidate = tree.Variations[static_cast<std::size_t>(v)].VariationName;
    if (candidate.size() == name.size() &&
        std::equal(name.begin(), name.end(), candidate.begin(),
                   [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
      return v;
  }
  return -1;
}

int VariationAskedFor(const Tree& tree, std::string_view name, UserInterface& ui) {
  if (name.empty()) return 0;
  const int v = FindVariation(tree, name);
  if (v < 0)
    ui.ShowWarning("the tree has no colour variation called \"" + std::string(name) + "\"");
  return v;
}

bool OutputGLTFFile(Tree& tree, UserInterface& ui) {
  if (!ExportAllowed(tree, ui, false)) return false;
  const std::string path = ui.ShowSaveDialog("", "glTF 2.0 (*.glb)|*.glb");
  if (path.empty()) return false;
  return OutputGLTFFileTo(tree, ui, path);
}

bool OutputGLTFFileTo(Tree& tree, UserInterface& ui, const std::string& path,
                      const GltfOptions& options) {
  const GltfTree one{&tree, options.Variation, {0, 0, 0}};
  if (!options.EngineLevels) return OutputGLTFTreesTo({&one, 1}, ui, path, options.LevelsOfDetail);
  if (!ExportAllowed(tree, ui, false)) return false;
  if (options.Variation < 0 || options.Variation > tree.LastVariation ||
      options.Variation >= static_cast<int>(tree.Variations.size())) {
    ui.ShowWarning("Cannot export: the tree has no such colour variation.");
    return false;
  }
  return WriteReportingFailures(ui, ModuleName, path,
                                [&] { return ExportEngineLevels(tree, ui, path, options); });
}

bool OutputGLTFTreesTo(std::span<const GltfTree> trees, UserInterface& ui, const std::string& path,
                       bool levelsOfDetail) {
  for (const GltfTree& t : trees) {
    if (!ExportAllowed(*t.Model, ui, false)) return false;
    if (t.Variation < 0 || t.Variation > t.Model->LastVariation ||
        t.Variation >= static_cast<int>(t.Model->Variations.size())) {
      ui.ShowWarning("Cannot export: the tree has no such colour variation.");
      return false;
    }
    for (double x : t.Position) {
      if (!std::isfinite(x)) {
        ui.ShowWarning("Cannot export: a tree's place in the file is not a finite number.");
        return false;
      }
    }
  }
  if (trees.empty()) {
    ui.ShowWarning("Cannot export: there is no tree to export.");
    return false;
  }
  return WriteReportingFailures(ui, ModuleName, path,
                                [&] { return Export(trees, ui, path, levelsOfDetail); });
}

}  // namespace grove
