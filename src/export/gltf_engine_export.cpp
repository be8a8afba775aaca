/*
 * Builds a glTF 2.0 document of a tree's levels of detail for game engines and writes it either as
 * one binary file or as a .gltf text with a .bin buffer beside it. Builder keeps the tinygltf
 * model and one in-memory buffer; every vertex array, index array, wind record and picture is
 * appended to it as a view. BuildLevelChain calls addLevels with the mesh levels, and each level
 * becomes a node with bark and foliage primitives whose materials the lambdas make once. The
 * impostor follows, with its atlas described in node extras. A root node then ties the levels
 * together, plainly or through MSFT_lod, before the files are written and committed.
 */
#include "export/gltf_engine_export.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/engine_materials.h"
#include "engine/level_chain.h"
#include "engine/level_wind.h"
#include "engine/picture_files.h"
#include "export/export_file.h"
#include "export/gltf_accessor.h"
#include "export/gltf_text.h"
#include "export/gltf_wind.h"
#include "export/mesh_walk.h"
#include "model/number_format.h"
#include "model/work_threads.h"
#include "treefile/file_access.h"
#include "treefile/picture_files.h"

namespace grove {
namespace {

// Slots in a variation's Materials: TrunkSlot supplies the bark's colour and shininess, and
// LeafSlot supplies those of every leaf, card, cluster and impostor material.
constexpr int TrunkSlot = 0;
constexpr int LeafSlot = 4;

// A mesh of a level with its material and its vertices' wind data.
struct Part {
  const EngineMesh* Mesh;
  int Material;
  // One record per vertex of Mesh: Primitive reads Wind[v] for every vertex index v, so the vector
  // must be at least as long as Mesh->Vertices.
  std::vector<WindVertex> Wind;
};

// The document and its one buffer, built in memory.
class Builder {
 public:
  // Buffer 0 is the only buffer, and every view the builder makes points at it. Its bytes stay in
  // bin_ rather than in the model.
  Builder() {
    model_.asset.version = "2.0";
    model_.asset.generator = "Verdanix Grovecraft " + std::string(ExportVersionText);
    model_.buffers.emplace_back();
  }
  tinygltf::Model& Model() { return model_; }
  std::string& Bin() { return bin_; }
  // Room for the buffer before it is filled: grown step by step, tens of megabytes would be
  // copied, and fresh memory touched, again and again.
  void Reserve(std::size_t bytes) { bin_.reserve(bytes); }

  // Appends bytes as a new view of buffer 0 and returns its index. The buffer is first padded with
  // zero bytes to GltfAlign4 of its size, so each view begins at an aligned offset whatever the
  // length of the view before it.
  int View(std::string_view bytes, int target, std::size_t stride = 0) {
    bin_.resize(GltfAlign4(bin_.size()), '\0');
    tinygltf::BufferView v;
    v.buffer = 0;
    v.byteOffset = bin_.size();
    v.byteLength = bytes.size();
    v.byteStride = stride;
    v.target = target;
    bin_.append(bytes);
    model_.bufferViews.push_back(v);
    return static_cast<int>(model_.bufferViews.size()) - 1;
  }

  int Accessor(int view, std::size_t offset, int component, int type, std::size_t count) {
    return AddGltfAccessor(model_, view, offset, component, type, count);
  }

  // A primitive of the mesh; none for an empty mesh.
  // Upright cards (the impostor's) get tangents along their picture's x: the card's normal
  // turned a quarter about the vertical, for the normal picture.
  // Every primitive carries the wind data (export/gltf_wind.h) with the leaf phase, so that
  // one vertex program reads every level; `scale` takes pivots to metres.
  bool Primitive(const Part& part, double scale, bool cardTangents, tinygltf::Mesh& into) {
    const EngineMesh& mesh = *part.Mesh;
    // An empty mesh adds no view, accessor or primitive, and Mesh drops a glTF mesh whose parts
    // are all empty.
    if (mesh.Empty()) return false;
    // The vertices go in as one interleaved view with stride sizeof(EngineVertex). The POSITION,
    // NORMAL and TEXCOORD_0 accessors share that view, each starting at its field's offsetof.
    const std::string_view vertices(reinterpret_cast<const char*>(mesh.Vertices.data()),
                                    mesh.Vertices.size() * sizeof(EngineVertex));
    const int vv = View(vertices, TINYGLTF_TARGET_ARRAY_BUFFER, sizeof(EngineVertex));
    tinygltf::Primitive p;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    const std::size_t n = mesh.Vertices.size();
    p.attributes["POSITION"] = Accessor(vv, offsetof(EngineVertex, Position),
                                        TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, n);
    const FileBox box = BoxOf(mesh);
    // glTF requires bounds on POSITION accessors. The accessor just appended by Accessor is the
    // last one, and it is changed here before the next append can move the vector.
    tinygltf::Accessor& position = model_.accessors.back();
    position.minValues.assign(box.Min.begin(), box.Min.end());
    position.maxValues.assign(box.Max.begin(), box.Max.end());
    p.attributes["NORMAL"] = Accessor(vv, offsetof(EngineVertex, Normal),
                                      TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, n);
    p.attributes["TEXCOORD_0"] = Accessor(vv, offsetof(EngineVertex, UV),
                                          TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, n);
    if (cardTangents) {
      std::vector<float> tangents;
      // The tangent is (n.z, 0, -n.x) with w = 1: a card facing +z, with normal (0, 0, 1), gets
      // the tangent (1, 0, 0, 1).
      for (const EngineVertex& v : mesh.Vertices)
        tangents.insert(tangents.end(), {v.Normal[2], 0.0f, -v.Normal[0], 1.0f});
      const int tv = View(std::string_view(reinterpret_cast<const char*>(tangents.data()),
                                           tangents.size() * sizeof(float)),
                          TINYGLTF_TARGET_ARRAY_BUFFER);
      p.attributes["TANGENT"] =
          Accessor(tv, 0, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, n);
    }
    // Wind records are packed GltfLeafWindBytes apart, vertex v at v * GltfLeafWindBytes, in a
    // view of their own with that stride. PutGltfWind converts pivots to metres with scale.
    std::string wind(n * GltfLeafWindBytes, '\0');
    for (std::size_t v = 0; v < n; ++v)
      PutGltfWind(&wind[v * GltfLeafWindBytes], part.Wind[v], scale);
    AddGltfWindAttributes(model_, p, View(wind, TINYGLTF_TARGET_ARRAY_BUFFER, GltfLeafWindBytes), 0,
                          n, true);
    // Indices shrink to 16 bits when the vertex count is at most 65535, because no valid index can
    // then exceed 65534. A mesh of 70000 vertices keeps 32-bit indices, at 4 bytes each.
    const bool wide = n > 65535;
    std::string indices;
    if (wide) {
      indices.assign(reinterpret_cast<const char*>(mesh.Indices.data()), mesh.Indices.size() * 4);
    } else {
      std::vector<uint16_t> narrow(mesh.Indices.begin(), mesh.Indices.end());
      indices.assign(reinterpret_cast<const char*>(narrow.data()), narrow.size() * 2);
    }
    const int iv = View(indices, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    p.indices = Accessor(
        iv, 0, wide ? TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT : TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
        TINYGLTF_TYPE_SCALAR, mesh.Indices.size());
    p.material = part.Material;
    into.primitives.push_back(p);
    return true;
  }

  // Returns the new mesh's index, or -1 with nothing appended when every part is empty.
  int Mesh(const std::string& name, const std::vector<Part>& parts, double scale,
           bool cardTangents = false) {
    tinygltf::Mesh m;
    m.name = name;
    for (const Part& part : parts) Primitive(part, scale, cardTangents, m);
    if (m.primitives.empty()) return -1;
    model_.meshes.push_back(m);
    return static_cast<int>(model_.meshes.size()) - 1;
  }

  // Each call embeds the bytes as a new view, image and texture, even when the same bytes were
  // embedded before. The material lambdas below therefore call it only once per material.
  int Texture(std::string_view bytes, const std::string& mime) {
    tinygltf::Image i;
    i.bufferView = View(bytes, 0);
    i.mimeType = mime;
    model_.images.push_back(i);
    tinygltf::Texture t;
    t.source = static_cast<int>(model_.images.size()) - 1;
    model_.textures.push_back(t);
    return static_cast<int>(model_.textures.size()) - 1;
  }

  // Without a texture, the base colour is PlainColour with its components read in the order 2, 1,
  // 0, passed through Linear, and opaque. Roughness is 1 - Shininess clamped to [0, 1]: a
  // Shininess of 0.3 gives 0.7, and 1.4 gives 0.
  int Material(const std::string& name, const Material& m, int texture, bool twoSided, bool mask,
               int normals = -1) {
    tinygltf::Material mat;
    mat.name = name;
    auto& pbr = mat.pbrMetallicRoughness;
    if (texture < 0)
      pbr.baseColorFactor = {Linear(m.PlainColour[2]), Linear(m.PlainColour[1]),
                             Linear(m.PlainColour[0]), 1.0};
    else
      pbr.baseColorTexture.index = texture;
    pbr.metallicFactor = 0;
    pbr.roughnessFactor = std::clamp(1.0 - m.Shininess, 0.0, 1.0);
    mat.doubleSided = twoSided;
    if (mask) mat.alphaMode = "MASK";
    if (normals >= 0) mat.normalTexture.index = normals;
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

  // Returns the JSON text with buffer 0 pointing at bufferUri. When bufferUri is empty the buffer
  // has no uri at all, which is how a binary file's buffer refers to its BIN chunk.
  std::string Json(const std::string& bufferUri) {
    tinygltf::TinyGLTF writer;
    // The pictures already lie in the buffer as views, so the image writer set here writes
    // nothing.
    writer.SetImageWriter([](const std::string*, const std::string*, const tinygltf::Image*, bool,
                             std::string*, void*) { return false; },
                          nullptr);
    std::ostringstream text;
    // The model's buffer holds no bytes, so tinygltf serialises none of them; byteLength is then
    // set in the parsed JSON to the padded size of bin_.
    model_.buffers[0].data.clear();
    if (!writer.WriteGltfSceneToStream(&model_, text, false, false))
      throw std::runtime_error("the glTF document could not be written");
    nlohmann::json json = nlohmann::json::parse(text.str());
    nlohmann::json& buffer = json["buffers"][0];
    buffer["byteLength"] = GltfAlign4(bin_.size());
    if (bufferUri.empty())
      buffer.erase("uri");
    else
      buffer["uri"] = bufferUri;
    return json.dump();
  }

 private:
  tinygltf::Model model_;
  std::string bin_;
};

// The user's picture as it is in its file, when it is a JPEG or PNG that can be read.
struct UserPicture {
  std::string Bytes, Mime;
};
// An empty path, or a picture that ReadCheckedPicture rejects, yields empty Bytes and Mime, which
// callers take to mean no texture. A rejection is also logged.
UserPicture ReadUserPicture(const std::string& path, UserInterface& ui) {
  UserPicture p;
  if (path.empty()) return p;
  // Through the program's one picture reader: regular files only, within its limits.
  std::string error;
  PictureFormat format = PictureFormat::Unknown;
  if (!ReadCheckedPicture(path, p.Bytes, format, error)) {
    ui.NewMessage("glTF export: cannot use the texture " + path + ": " + error +
                      "; its plain colour is used.",
                  true);
    return {};
  }
  // ReadCheckedPicture's PNG format maps to image/png, and every other format it accepts maps to
  // image/jpeg.
  p.Mime = format == PictureFormat::Png ? "image/png" : "image/jpeg";
  return p;
}

// Inserts a comma before every group of three digits counted from the right. For example, 1234567
// has seven digits, so commas go before positions 1 and 4, giving 1,234,567.
std::string Grouped(int64_t n) {
  std::string digits = std::to_string(n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Two decimals: for example, 0.6549 becomes 0.65.
std::string Ratio(double r) {
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", r);
  return text;
}

// Writes the word's four bytes in the order they lie in memory.
void PutWord(ExportFile& f, uint32_t word) {
  char bytes[4];
  std::memcpy(bytes, &word, 4);
  f.Put(std::string_view(bytes, 4));
}

tinygltf::Value Numbers(const std::vector<double>& values) {
  tinygltf::Value::Array a;
  for (double v : values) a.emplace_back(v);
  return tinygltf::Value(std::move(a));
}

}  // namespace

// Returns true once the files are written and in place; failures are thrown instead.
bool ExportEngineLevels(Tree& tree, UserInterface& ui, const std::string& path,
                        const GltfOptions& options) {
  if (options.Renderer == nullptr)
    throw ExportError(path, "The levels for engines need a renderer, and none could be opened.");
  // A path ending in .gltf, in any letter case, gives the text form with a .bin file, so
  // scene.GLTF is text. Any other path, and standard output in every case, gives one binary file:
  // scene.glb and - are binary.
  const bool binary = !EndsWithNoCase(path, ".gltf") || NamesStandardOutput(path);
  // The files are checked before anything is drawn or written. A ".gltf" file and its ".bin"
  // file are put in place together, the ".gltf" file last.
  OutputSet set;
  // A binary file owns its OutputFile and is put in place by its own Finish. In that case the set
  // stays empty.
  std::unique_ptr<ExportFile> main =
      binary ? std::make_unique<ExportFile>(path) : std::make_unique<ExportFile>(set, path, true);
  const Variation& variation = tree.Variations[static_cast<std::size_t>(options.Variation)];

  ui.SetProgress(0, "Building Levels of Detail...");
  std::string notes;
  // notes gathers LoadEngineMaterials' remarks, which are logged at the end, one message per line.
  const EngineMaterials materials = LoadEngineMaterials(tree, options.Variation, notes);
  LevelChain chain;
  std::string error;
  const double scale = FileScale(tree);
  const ChainWind wind = MeasureChainWind(tree);

  Builder doc;
  // Material names carry the variation's name except for variation 0; level and node names use
  // TreeName alone.
  const std::string name =
      options.Variation == 0 ? tree.TreeName : tree.TreeName + "_" + variation.VariationName;
  const EngineMaterialFiles files = MaterialFilesOf(tree, options.Variation);
  const Material& trunk = variation.Materials[TrunkSlot];
  const Material& leaf = variation.Materials[LeafSlot];

  // Materials, each made only when a level uses it.
  int barkMaterial = -1, leafMaterial = -1, cardMaterial = -1;
  UserPicture leafPicture;
  // The bark material is made on the first call and cached in barkMaterial, so every level's bark
  // shares one material and one embedded picture.
  auto bark = [&] {
    if (barkMaterial < 0) {
      const UserPicture p = ReadUserPicture(files.Bark, ui);
      barkMaterial = doc.Material(name + "_Bark", trunk,
                                  p.Mime.empty() ? -1 : doc.Texture(p.Bytes, p.Mime), false, false);
    }
    return barkMaterial;
  };
  // The leaf picture is read only when a leaf file is set and no picture is held yet. Without a
  // picture, a static empty one is returned.
  auto leafPictureBytes = [&]() -> const UserPicture& {
    static const UserPicture none;
    if (leafPicture.Mime.empty() && !files.Leaf.empty())
      leafPicture = ReadUserPicture(files.Leaf, ui);
    return leafPicture.Mime.empty() ? none : leafPicture;
  };
  auto leaves = [&] {
    if (leafMaterial < 0) {
      const UserPicture& p = leafPictureBytes();
      const int texture = p.Mime.empty() ? -1 : doc.Texture(p.Bytes, p.Mime);
      // Leaves are always two-sided, but they are alpha-masked only when the leaf file is marked
      // PNG and was really read as a PNG; a JPEG leaf is opaque.
      leafMaterial = doc.Material(name + "_Leaves", leaf, texture, true,
                                  files.LeafIsPng && p.Mime == "image/png");
    }
    return leafMaterial;
  };
  auto cards = [&] {
    if (cardMaterial < 0) {
      // Leaf cards use the card picture made by LoadEngineMaterials, encoded as PNG and always
      // masked.
      const int texture = doc.Texture(EncodePng(materials.Card), "image/png");
      cardMaterial = doc.Material(name + "_LeafCards", leaf, texture, true, true);
    }
    return cardMaterial;
  };

  std::vector<int> levelNodes;
  tinygltf::Value::Array levelNotes;
  // LOD0..LOD3 go into the document while the impostor is drawn.
  const auto addLevels = [&](const LevelChain& levels) {
    ui.SetProgress(50, "Exporting Levels of Detail...");
    // The buffer's size, close from above: every mesh with its wind data, the pictures made
    // here at their size uncompressed (the impostor's colour and normals among them).
    const auto pictureBytes = [](const Picture& p) {
      return static_cast<std::size_t>(p.Width) * static_cast<std::size_t>(p.Height) * 4;
    };
    // The impostor atlas is ImpostorColumns tiles across and ImpostorViews / ImpostorColumns rows
    // down, with ImpostorTile pixels per tile side at four bytes a pixel. It is counted twice,
    // once for colour and once for normals.
    constexpr std::size_t atlasBytes = std::size_t{4} * ImpostorColumns * ImpostorTile *
                                       (ImpostorViews / ImpostorColumns) * ImpostorTile;
    std::size_t bytes = 2 * atlasBytes + pictureBytes(materials.Card);
    // Each mesh counts its vertices with their wind records, 32-bit indices even where 16-bit ones
    // are written, and 16 bytes for alignment padding. Pictures are counted at their raw size,
    // although they are stored as PNG.
    for (const EngineLevel& level : levels.Levels) {
      for (const EngineMesh* mesh : {&level.Bark, &level.Foliage})
        bytes += mesh->Vertices.size() * (sizeof(EngineVertex) + GltfLeafWindBytes) +
                 mesh->Indices.size() * sizeof(uint32_t) + 16;
      bytes += pictureBytes(level.ClusterAtlas);
    }
    doc.Reserve(bytes);
    // Only the first MeshLevels entries of the chain become mesh levels, each with a node named
    // TreeName_LODk.
    for (int k = 0; k < MeshLevels; ++k) {
      const EngineLevel& level = levels.Levels[static_cast<std::size_t>(k)];
      const std::string levelName = tree.TreeName + "_LOD" + std::to_string(k);
      std::vector<Part> parts;
      // A level without bark gets no bark part, so no bark material is made for it.
      if (!level.Bark.Empty())
        parts.push_back({&level.Bark, bark(), MeshWind(tree, wind, level.Bark, false)});
      // The foliage's wind gets the card flag only for the Cards form, and it gets the level's
      // Clusters in every form.
      const auto foliagePart = [&](int material) {
        parts.push_back({&level.Foliage, material,
                         MeshWind(tree, wind, level.Foliage, level.Form == FoliageForm::Cards,
                                  level.Clusters)});
      };
      std::string foliage;
      switch (level.Form) {
        case FoliageForm::Fans:
          foliagePart(leaves());
          foliage = "leaves";
          break;
        case FoliageForm::Cards:
          foliagePart(cards());
          foliage = "leaf cards";
          break;
        // Cluster cards get their own material and atlas texture for each level, because each
        // level has its own ClusterAtlas; unlike the other materials, they are not cached.
        case FoliageForm::Clusters:
          foliagePart(doc.Material(name + "_LeafClusters_LOD" + std::to_string(k), leaf,
                                   doc.Texture(EncodePng(level.ClusterAtlas), "image/png"), true,
                                   true));
          foliage = "cluster cards";
          break;
        case FoliageForm::None:
          break;
      }
      // The node is made even when both parts were empty and Mesh returned -1, so levelNodes keeps
      // one entry per level, in order.
      levelNodes.push_back(doc.Node(levelName, doc.Mesh(levelName, parts, scale)));
      // Cache misses per triangle are averaged over bark and foliage, weighted by their triangles.
      // For example, bark with 1000 triangles at 0.8 and foliage with 3000 at 0.6 give (800 +
      // 1800) / 4000 = 0.65. The divisor is at least 1, which covers an empty level.
      ui.NewMessage(
          "LOD" + std::to_string(k) + ": " + Grouped(level.Triangles()) + " triangles (bark " +
              Grouped(level.Bark.Triangles()) +
              (foliage.empty() ? "" : ", " + foliage + " " + Grouped(level.Foliage.Triangles())) +
              "), vertex cache misses per triangle " +
              Ratio((level.BarkOrder.AcmrBefore * level.Bark.Triangles() +
                     level.FoliageOrder.AcmrBefore * level.Foliage.Triangles()) /
                    std::max<int64_t>(level.Triangles(), 1)) +
              " -> " +
              Ratio((level.BarkOrder.AcmrAfter * level.Bark.Triangles() +
                     level.FoliageOrder.AcmrAfter * level.Foliage.Triangles()) /
                    std::max<int64_t>(level.Triangles(), 1)),
          true);
      // The same figures go into the root's extras under "levels", one object per mesh level.
      tinygltf::Value::Object note;
      note["level"] = tinygltf::Value(k);
      note["triangles"] = tinygltf::Value(static_cast<double>(level.Triangles()));
      note["foliage"] = tinygltf::Value(foliage.empty() ? std::string("none") : foliage);
      levelNotes.emplace_back(std::move(note));
    }
  };
  // BuildLevelChain fills chain and calls addLevels; a false return becomes an ExportError that
  // carries its error text.
  if (!BuildLevelChain(tree, materials, {options.TriangleBudget}, *options.Renderer, chain, error,
                       addLevels))
    throw ExportError(path, error);

  // The impostor: crossed cards in the chain; the camera-facing card beside them for engines
  // with an impostor shader of their own.
  const Impostor& imp = chain.Last;
  {
    std::string pngs[2];
    // The two atlases are encoded to PNG as the two parts of RunParts, each part writing only its
    // own slot of pngs.
    RunParts(2, [&](int part) { pngs[part] = EncodePng(part == 0 ? imp.Colour : imp.Normals); });
    const int colour = doc.Texture(pngs[0], "image/png");
    const int normals = doc.Texture(pngs[1], "image/png");
    // The impostor uses a copy of the leaf material with Shininess 0, so its roughness is 1.
    Material flat = leaf;
    flat.Shininess = 0;
    const int material = doc.Material(name + "_Impostor", flat, colour, false, true, normals);
    const std::string levelName = tree.TreeName + "_LOD" + std::to_string(MeshLevels);
    // The crossed cards form the last level node, named TreeName_LOD followed by MeshLevels, with
    // card tangents for the normal atlas.
    const int node = doc.Node(
        levelName,
        doc.Mesh(levelName, {{&imp.Crossed, material, MeshWind(tree, wind, imp.Crossed, false)}},
                 scale, true));
    // The camera-facing card becomes a mesh without a node. It can be found only through
    // cameraFacingCardMesh, which is written only when that mesh is not empty.
    const int billboard = doc.Mesh(
        tree.TreeName + "_Impostor_Card",
        {{&imp.Billboard, material, MeshWind(tree, wind, imp.Billboard, false)}}, scale, true);
    tinygltf::Value::Object atlas;
    atlas["views"] = tinygltf::Value(ImpostorViews);
    atlas["columns"] = tinygltf::Value(ImpostorColumns);
    atlas["rows"] = tinygltf::Value(ImpostorViews / ImpostorColumns);
    std::vector<double> azimuths;
    // View v lies at 360 * v / ImpostorViews degrees; with 8 views these would be 0, 45, …, 315.
    for (int v = 0; v < ImpostorViews; ++v) azimuths.push_back(360.0 * v / ImpostorViews);
    atlas["azimuthDegrees"] = Numbers(azimuths);
    atlas["azimuthConvention"] =
        tinygltf::Value(std::string("view k sees the tree from direction (sin a, 0, cos a); "
                                    "tiles row by row from the top left"));
    atlas["normals"] = tinygltf::Value(
        std::string("per view: x right, y up, z toward the camera, as 0.5 + 0.5 * n"));
    atlas["reach"] = tinygltf::Value(static_cast<double>(imp.Reach));
    atlas["bottom"] = tinygltf::Value(static_cast<double>(imp.Bottom));
    atlas["top"] = tinygltf::Value(static_cast<double>(imp.Top));
    if (billboard >= 0) atlas["cameraFacingCardMesh"] = tinygltf::Value(billboard);
    tinygltf::Value::Object extras;
    extras["impostor"] = tinygltf::Value(std::move(atlas));
    doc.Model().nodes[static_cast<std::size_t>(node)].extras = tinygltf::Value(std::move(extras));
    levelNodes.push_back(node);
    ui.NewMessage("LOD4: impostor, " + Grouped(imp.Crossed.Triangles()) + " triangles in " +
                      std::to_string(imp.Crossed.Triangles() / 4) + " crossed planes, atlas " +
                      std::to_string(imp.Colour.Width) + " x " + std::to_string(imp.Colour.Height),
                  true);
  }

  std::vector<double> coverage;
  // There is one value per entry of levelNodes: SwitchCoverage of 1 to MeshLevels for the mesh
  // levels, then 0 for the impostor.
  for (int k = 1; k <= MeshLevels; ++k) coverage.push_back(SwitchCoverage(k));
  coverage.push_back(0);  // the impostor is shown down to nothing
  tinygltf::Model& model = doc.Model();
  tinygltf::Node root;
  root.name = tree.TreeName;
  // With LevelNodes, every level node is a child of the root. Otherwise only LOD0 is a child, its
  // MSFT_lod extension lists the other nodes in order, and the coverages go into its extras.
  if (options.LevelNodes) {
    root.children = levelNodes;
  } else {
    root.children = {levelNodes[0]};
    tinygltf::Value::Array ids;
    for (std::size_t k = 1; k < levelNodes.size(); ++k) ids.emplace_back(levelNodes[k]);
    tinygltf::Value::Object lod;
    lod["ids"] = tinygltf::Value(std::move(ids));
    tinygltf::Node& top = model.nodes[static_cast<std::size_t>(levelNodes[0])];
    top.extensions["MSFT_lod"] = tinygltf::Value(std::move(lod));
    tinygltf::Value::Object extras;
    extras["MSFT_screencoverage"] = Numbers(coverage);
    top.extras = tinygltf::Value(std::move(extras));
    // MSFT_lod is declared in extensionsUsed but not in extensionsRequired, so readers that lack
    // it can ignore it and still show LOD0.
    model.extensionsUsed.push_back("MSFT_lod");
  }
  tinygltf::Value::Object extras;
  extras["name"] = tinygltf::Value(tree.TreeName);
  extras["seed"] = tinygltf::Value(static_cast<double>(tree.TreeSeed));
  extras["variation"] = tinygltf::Value(variation.VariationName);
  extras["generator"] = tinygltf::Value("Verdanix Grovecraft " + std::string(ExportVersionText));
  extras["levels"] = tinygltf::Value(std::move(levelNotes));
  extras["screenCoverage"] = Numbers(coverage);
  root.extras = tinygltf::Value(std::move(extras));
  // The root is appended last, so its index is the node count less one; it is the scene's only
  // node.
  model.nodes.push_back(root);
  tinygltf::Scene scene;
  scene.name = tree.TreeName;
  scene.nodes.push_back(static_cast<int>(model.nodes.size()) - 1);
  model.scenes.push_back(scene);
  model.defaultScene = 0;

  std::string& bin = doc.Bin();
  // The buffer's end is padded too, so its size matches the byteLength that Json writes for buffer
  // 0.
  bin.resize(GltfAlign4(bin.size()), '\0');
  // GLB lengths are 32-bit; the limit leaves 16 MiB below UINT32_MAX for the JSON chunk and the
  // headers.
  constexpr std::size_t GlbLimit = UINT32_MAX - (std::size_t{1} << 24);
  if (bin.size() > GlbLimit)
    throw ExportError(path, "The tree is too large for a glTF file (4 GB).");
  if (binary) {
    std::string json = doc.Json("");
    // The JSON chunk is padded with spaces, as the binary glTF format asks, so the BIN chunk that
    // follows stays aligned.
    json.resize(GltfAlign4(json.size()), ' ');
    // The header (magic, version 2, total length) takes 12 bytes, and each chunk header takes 8.
    // For example, a 4000-byte JSON and a 1000000-byte buffer give 12 + 8 + 4000 + 8 + 1000000 =
    // 1004028.
    const std::size_t total = 12 + 8 + json.size() + 8 + bin.size();
    main->Put("glTF");
    PutWord(*main, 2);
    PutWord(*main, static_cast<uint32_t>(total));
    PutWord(*main, static_cast<uint32_t>(json.size()));
    PutWord(*main, 0x4E4F534A);  // "JSON"
    main->Put(json);
    PutWord(*main, static_cast<uint32_t>(bin.size()));
    PutWord(*main, 0x004E4942);  // "BIN\0"
    main->Put(bin);
  } else {
    // Beside the file a link leads to, named after it.
    const std::string binPath = GltfBufferPath(path);
    if (binPath.empty()) throw ExportError(path, "Cannot find the folder of the glTF file.");
    ExportFile binFile(set, binPath);
    // The .bin file is only written here; the set puts it in place at Commit, before the .gltf
    // that names it.
    binFile.Put(bin);
    binFile.Finish();
    // The uri is the .bin file's name after its last '/', passed through UriOf, so it is relative
    // to the .gltf beside it.
    main->Put(doc.Json(UriOf(binPath.substr(binPath.rfind('/') + 1))));
  }
  if (!notes.empty()) {
    std::size_t from = 0;
    // Each newline-terminated line of notes becomes a message of its own.
    for (std::size_t nl; (nl = notes.find('\n', from)) != std::string::npos; from = nl + 1)
      ui.NewMessage("glTF export: " + notes.substr(from, nl - from), true);
  }
  ui.SetProgress(-1, "");
  // Finish puts a binary file in place itself; for the text form it only writes, and set.Commit
  // then places the .bin and the .gltf.
  main->Finish();
  set.Commit(false);
  ReportExportSize(ui, main->FinalSize());
  return true;
}

}  // namespace grove
