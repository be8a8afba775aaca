// The glTF export as a user's engine or modelling tool reads it: the files are read back with
// the glTF library's own loader and checked for what shows on screen (size, orientation,
// lighting, materials), for the levels of detail, and for refusals that leave nothing behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tiny_gltf.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "engine/wind_data.h"
#include "export/gltf_export.h"
#include "generation/leaves.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "headless/headless_renderer.h"
#include "model/templates.h"
#include "support/cli_run.h"
#include "support/pictures.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"

namespace grove {
namespace {

namespace fs = std::filesystem;
using Vec = std::array<double, 3>;

// Component-wise difference. It gives the radial vector from a branch's axis point to a vertex,
// and it gives the two edges of a triangle for the winding checks.
Vec Minus(const Vec& a, const Vec& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
double Dot(const Vec& a, const Vec& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
// Right-handed cross product. For triangle corners a, b, c it points to the side from which a, b,
// c run counter-clockwise, so its dot product with the vertex normals shows whether the winding
// faces the normals.
Vec Cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// Used to require unit normals and to skip degenerate triangles whose cross product is near zero.
double Length(const Vec& a) {
  return std::sqrt(Dot(a, a));
}

// Keeps an image's bytes as they are in the file, undecoded.
bool KeepBytes(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
               const unsigned char* bytes, int size, void*) {
  // Registered as the image loader so tinygltf stores each image's file bytes undecoded. The tests
  // can then compare an embedded image byte for byte with the source JPEG or PNG. Returning true
  // lets loading go on.
  image->image.assign(bytes, bytes + size);
  return true;
}

// What Load returns: the parsed model, whether loading succeeded, and the loader's error text.
// Warnings are dropped.
struct Read {
  tinygltf::Model model;
  bool ok = false;
  std::string error;
};

// Reads a file back the way another tool would, with no knowledge of the exporter.
Read Load(const std::string& path) {
  Read r;
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(KeepBytes, nullptr);
  std::string warn;
  // The suffix picks the loader: ".gltf" is read as JSON, which pulls in its separate buffer file,
  // and anything else is read as binary glTF.
  r.ok = path.ends_with(".gltf") ? loader.LoadASCIIFromFile(&r.model, &r.error, &warn, path)
                                 : loader.LoadBinaryFromFile(&r.model, &r.error, &warn, path);
  return r;
}

// Element i of an accessor: up to three floats, or one index.
struct View {
  // Holds references, so the model (kept in a Read) must outlive every View made from it.
  const tinygltf::Model& m;
  const tinygltf::Accessor& a;
  const unsigned char* At(std::size_t i) const {
    // The element's address is the buffer start plus the view's offset, the accessor's offset and
    // i strides. For tightly packed float VEC3 data the stride is 12, so element 5 starts 60 bytes
    // past the accessor's start.
    const tinygltf::BufferView& v = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
    const std::size_t stride = a.ByteStride(v);
    return m.buffers[static_cast<std::size_t>(v.buffer)].data.data() + v.byteOffset + a.byteOffset +
           i * stride;
  }
  Vec Vector(std::size_t i) const {
    float f[3] = {0, 0, 0};
    // A VEC2 fills only the first two floats (8 bytes) and leaves the third at 0. Anything else is
    // read as three floats (12 bytes).
    std::memcpy(f, At(i), a.type == TINYGLTF_TYPE_VEC2 ? 8 : 12);
    return {f[0], f[1], f[2]};
  }
  float Scalar(std::size_t i) const {
    float f;
    // Reads one 4-byte float, for the bend and leaf-phase scalars.
    std::memcpy(&f, At(i), 4);
    return f;
  }
  // three signed normalised bytes
  Vec Unit(std::size_t i) const {
    // Each byte is divided by 127 and clamped at -1, the normalised signed-byte rule. So 127 gives
    // 1.0 and -128 gives -1.0, not about -1.008.
    signed char b[3];
    std::memcpy(b, At(i), 3);
    return {std::max(b[0] / 127.0, -1.0), std::max(b[1] / 127.0, -1.0),
            std::max(b[2] / 127.0, -1.0)};
  }
  // Raw bytes, with no scaling, so colour data can be compared exactly with WindByte results.
  std::array<unsigned char, 3> Bytes(std::size_t i) const {
    std::array<unsigned char, 3> b;
    std::memcpy(b.data(), At(i), 3);
    return b;
  }
  // The index width follows the accessor's component type: 4 bytes for unsigned int, otherwise 2
  // bytes.
  uint32_t Index(std::size_t i) const {
    if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
      uint32_t k;
      std::memcpy(&k, At(i), 4);
      return k;
    }
    uint16_t k;
    std::memcpy(&k, At(i), 2);
    return k;
  }
  std::size_t Count() const { return a.count; }
};

// p.attributes.at throws if the primitive lacks the attribute, which fails the test instead of
// reading the wrong accessor.
View Attribute(const tinygltf::Model& m, const tinygltf::Primitive& p, const std::string& name) {
  return {m, m.accessors[static_cast<std::size_t>(p.attributes.at(name))]};
}
// Expects an indexed primitive. The export's triangle lists are read through this.
View Indices(const tinygltf::Model& m, const tinygltf::Primitive& p) {
  return {m, m.accessors[static_cast<std::size_t>(p.indices)]};
}

// Linear search by mesh name.
const tinygltf::Mesh& MeshNamed(const tinygltf::Model& m, const std::string& name) {
  for (const tinygltf::Mesh& mesh : m.meshes)
    if (mesh.name == name) return mesh;
  // On a miss, records a non-fatal failure and hands back the first mesh so the caller can keep
  // going.
  ADD_FAILURE() << "no mesh " << name;
  return m.meshes.front();
}

// Runs the generation stages in order: skeleton, skin, then leaves and their meshes. The skeleton
// must succeed before skinning. If it fails, the ASSERT returns only from this helper.
void Generate(Tree& tree) {
  test::RecordingUi ui;
  ASSERT_TRUE(CreateSkeleton(tree, ui));
  SkinBranches(tree, ui);
  // Leaf stages run only when the tree has leaves.
  if (TreeHasLeaves(tree)) {
    GenerateLeaves(tree, ui);
    BuildLeafMeshes(tree, ui);
  }
}

// Every test in the suite shares one generated default tree, built once because generation is the
// slow part. Each test gets its own temporary folder and recording UI. A test that edits the
// shared tree puts it back before it ends.
class GltfExport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tree_ = new Tree;
    BuildDefaultTree(*tree_);
    // A fixed seed makes generation repeatable. The first test checks that the seed is carried
    // into the root node's extras.
    tree_->TreeSeed = 7;
    Generate(*tree_);
  }
  static void TearDownTestSuite() {
    delete tree_;
    tree_ = nullptr;
  }
  // Writes into the test's temporary folder and loads the result back. Failures are EXPECTs, so a
  // Read is returned even when something went wrong.
  Read Export(const std::string& name, GltfOptions options = {}) {
    const std::string path = dir_.File(name);
    EXPECT_TRUE(OutputGLTFFileTo(*tree_, ui_, path, options));
    Read r = Load(path);
    EXPECT_TRUE(r.ok) << r.error;
    return r;
  }
  static Tree* tree_;
  test::TempFolder dir_;
  test::RecordingUi ui_;
};
// Out-of-class definition of the static pointer, filled by SetUpTestSuite.
Tree* GltfExport::tree_ = nullptr;

TEST_F(GltfExport, TreeStandsUpInMetresLitFromOutside) {
  const Read r = Export("tree.glb");
  const tinygltf::Model& m = r.model;
  const Tree& tree = *tree_;

  // one scene, the root named after the tree and traceable to its parameters
  ASSERT_EQ(m.scenes.size(), 1u);
  // A single root node holds the whole tree.
  ASSERT_EQ(m.scenes[0].nodes.size(), 1u);
  const tinygltf::Node& root = m.nodes[static_cast<std::size_t>(m.scenes[0].nodes[0])];
  EXPECT_EQ(root.name, tree.TreeName);
  EXPECT_EQ(root.extras.Get("name").Get<std::string>(), tree.TreeName);
  EXPECT_EQ(root.extras.Get("seed").GetNumberAsDouble(), 7.0);
  EXPECT_NE(root.extras.Get("generator").Get<std::string>().find("1.2"), std::string::npos);
  EXPECT_EQ(root.children.size(), 2u);

  // the bark: as tall as TreeHeight in metres, standing on the ground along +Y
  const tinygltf::Primitive& bark = MeshNamed(m, tree.TreeName + "_Bark").primitives.at(0);
  const View pos = Attribute(m, bark, "POSITION");
  const View nor = Attribute(m, bark, "NORMAL");
  EXPECT_TRUE(bark.attributes.count("TEXCOORD_0"));
  double minY = 1e9, maxY = -1e9;
  for (std::size_t i = 0; i < pos.Count(); ++i) {
    minY = std::min(minY, pos.Vector(i)[1]);
    maxY = std::max(maxY, pos.Vector(i)[1]);
  }
  // The export scales the model so its highest point sits at TreeHeight metres. With TreeHeight 10
  // the top must land within 0.01 of 10.
  EXPECT_NEAR(maxY, tree.TreeHeight, 1e-3 * tree.TreeHeight);
  // The bottom may dip as much as a quarter of the height below ground for roots, but may not
  // float more than 5% above it.
  EXPECT_GT(minY, -0.25 * tree.TreeHeight);  // the roots may grow below the ground
  EXPECT_LT(minY, 0.05 * tree.TreeHeight);
  for (std::size_t i = 0; i < pos.Count(); ++i) {
    const Vec p = pos.Vector(i);
    // Vertices near the ground must lie within 10% of the height from the Y axis, so the trunk
    // stands at the origin and is not shifted sideways.
    if (p[1] < 0.05 * tree.TreeHeight) {
      EXPECT_LT(std::hypot(p[0], p[2]), 0.1 * tree.TreeHeight) << "vertex " << i;
    }
  }

  // the model mirrored into right-handed axes, and every normal unit length and pointing
  // away from its branch's axis (vertices in level order, lowest level first)
  const double scale = tree.TreeHeight / tree.MaxY;
  // k walks the file's vertices in write order. away counts the vertices on which the outward test
  // was actually made.
  std::size_t k = 0, away = 0;
  // These loops repeat the export's order: level by level, branches in stored order, ring by ring,
  // then c from 0 through Sides. That is Sides + 1 vertices per ring.
  for (int level = 1; level <= tree.IterationCount; ++level) {
    for (const SkelBranch& b : tree.Branches) {
      // Branches with fewer than two rings write no skin vertices, so they are skipped here as
      // well.
      if (b.IterationIndex != level || b.RingCount < 2) continue;
      for (int ring = 0; ring < b.RingCount; ++ring) {
        // Ring r's centre is skeleton node r + 1.
        const SkelNode& node = b.Nodes[ring + 1];
        // The axis point gets the same scaling and Z mirroring as the vertices, so the radial
        // vector is measured in file space.
        const Vec axis{scale * node.Position.X, scale * node.Position.Y, -scale * node.Position.Z};
        for (int c = 0; c <= b.Sides; ++c, ++k) {
          const Vector3& model = b.Vertex(ring, c).Position;
          const Vec p = pos.Vector(k), n = nor.Vector(k);
          ASSERT_NEAR(p[2], -scale * model.Z, 1e-4) << "vertex " << k;
          ASSERT_NEAR(Length(n), 1.0, 1e-5) << "vertex " << k;
          const Vec radial = Minus(p, axis);
          // A vertex on the axis itself, such as a tip closed to a point, has no outward direction
          // and is not tested.
          if (Length(radial) < 1e-6) continue;
          EXPECT_GT(Dot(n, radial), 0) << "vertex " << k << " level " << level;
          ++away;
        }
      }
    }
  }
  // Every vertex in the file must be reached by the walk. Otherwise the assumed order is wrong.
  EXPECT_EQ(k, pos.Count());
  EXPECT_GT(away, pos.Count() / 2);

  // counter-clockwise seen from the side the normals point to
  const View idx = Indices(m, bark);
  // The default tree has few enough vertices for 16-bit indices. ManyVerticesTakeWideIndices
  // covers the other case.
  EXPECT_EQ(idx.a.componentType, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
  std::size_t agree = 0, triangles = 0;
  // For each triangle, the cross product of its edges is compared with the sum of its three vertex
  // normals. A positive dot product counts as agreement.
  for (std::size_t t = 0; t + 2 < idx.Count(); t += 3) {
    const uint32_t a = idx.Index(t), b = idx.Index(t + 1), c = idx.Index(t + 2);
    const Vec g = Cross(Minus(pos.Vector(b), pos.Vector(a)), Minus(pos.Vector(c), pos.Vector(a)));
    if (Length(g) < 1e-9) continue;
    const Vec n = nor.Vector(a);
    ++triangles;
    agree += Dot(g, {n[0] + nor.Vector(b)[0] + nor.Vector(c)[0],
                     n[1] + nor.Vector(b)[1] + nor.Vector(c)[1],
                     n[2] + nor.Vector(b)[2] + nor.Vector(c)[2]}) > 0;
  }
  // a few triangles of the root flare and of the branch bases lean more than 90 degrees
  // away from their smoothed vertex normals; a turned winding would fail nearly all
  EXPECT_GT(triangles, 1000u);
  // More than 99% must agree. For example, 2000 triangles need more than 1980 to agree.
  EXPECT_GT(agree, triangles * 99 / 100);

  // the leaves: their plane's unit normal, wound to face it, double-sided
  const tinygltf::Primitive& leaves = MeshNamed(m, tree.TreeName + "_Leaves").primitives.at(0);
  // Leaves are single quads seen from both sides, so the material must be double-sided.
  EXPECT_TRUE(m.materials[static_cast<std::size_t>(leaves.material)].doubleSided);
  const View lp = Attribute(m, leaves, "POSITION");
  const View ln = Attribute(m, leaves, "NORMAL");
  EXPECT_EQ(Attribute(m, leaves, "TEXCOORD_0").Count(), lp.Count());
  for (std::size_t i = 0; i < ln.Count(); ++i) ASSERT_NEAR(Length(ln.Vector(i)), 1.0, 1e-5) << i;
  const View li = Indices(m, leaves);
  // Three indices per leaf face. The leaf face total is kept on iteration 1.
  EXPECT_EQ(li.Count(), 3u * static_cast<std::size_t>(tree.It(1).LeafFaceTotal));
  for (std::size_t t = 0; t + 2 < li.Count(); t += 3) {
    const uint32_t a = li.Index(t), b = li.Index(t + 1), c = li.Index(t + 2);
    const Vec g = Cross(Minus(lp.Vector(b), lp.Vector(a)), Minus(lp.Vector(c), lp.Vector(a)));
    // Each non-degenerate leaf triangle must face its first vertex's normal. Leaves are flat, so
    // that normal stands for the whole plane.
    if (Length(g) < 1e-12) continue;
    ASSERT_GT(Dot(g, ln.Vector(a)), 0) << "leaf triangle " << t / 3;
  }
}

TEST_F(GltfExport, MaterialsFollowTheChosenVariationAndEmbedImagesAsTheyAre) {
  Tree& tree = *tree_;
  const std::string jpeg = dir_.Write("bark.jpg", test::PictureBytes("bark.jpg"));
  const std::string png = dir_.Write("leaf.png", test::PictureBytes("leaf.png"));
  // Saved so the shared fixture tree can be restored at the end for the other tests.
  const std::vector<Variation> saved = tree.Variations;
  const int savedLast = tree.LastVariation;
  // Autumn is a copy of the first variation with a bark JPEG and a leaf PNG. The tree is cut to
  // the original plus Autumn, and Autumn is made the last one used.
  Variation autumn = tree.Variations[0];
  autumn.VariationName = "Autumn";
  autumn.Materials[0].TextureFile = jpeg;
  autumn.Materials[4].PNGFile = png;
  tree.Variations.resize(1);
  tree.Variations.push_back(autumn);
  tree.LastVariation = 1;
  // The lookup ignores case and returns the index, or -1 when no variation has that name.
  ASSERT_EQ(FindVariation(tree, "AUTUMN"), 1);
  EXPECT_EQ(FindVariation(tree, "Winter"), -1);

  struct Case {
    std::string file;
    int variation;
  };
  // An untextured binary file, a textured binary file, and a textured JSON file with its separate
  // buffer.
  for (const Case& c : {Case{"plain.glb", 0}, Case{"autumn.glb", 1}, Case{"autumn.gltf", 1}}) {
    SCOPED_TRACE(c.file);
    // The option braces hold the variation index, then the flag that
    // LevelsOfDetailDropTheTopIterations sets to true.
    const Read r = Export(c.file, {c.variation, false});
    const tinygltf::Model& m = r.model;
    // Material 0 is the bark and material 1 is the leaves.
    const tinygltf::Material& bark = m.materials.at(0);
    const tinygltf::Material& leaf = m.materials.at(1);
    // Bark is non-metallic, with roughness 1 minus the variation's shininess.
    EXPECT_EQ(bark.pbrMetallicRoughness.metallicFactor, 0);
    EXPECT_NEAR(bark.pbrMetallicRoughness.roughnessFactor,
                1 - tree.Variations[0].Materials[0].Shininess, 1e-9);
    if (c.variation == 0) {
      // blue, green, red as picked on screen: the file holds linear red, green, blue
      const auto& colour = tree.Variations[0].Materials[4].PlainColour;
      // Converts an sRGB screen value to linear light. For example, 0.5 becomes ((0.5 + 0.055) /
      // 1.055)^2.4, about 0.214, while 0.02 takes the straight part and becomes about 0.00155.
      const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
      };
      const std::vector<double>& factor = leaf.pbrMetallicRoughness.baseColorFactor;
      ASSERT_EQ(factor.size(), 4u);
      // The colour is stored blue-first, so file component i is compared with colour[2 - i].
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(factor[i], linear(colour[2 - i]), 1e-9) << i;
      EXPECT_EQ(factor[3], 1);
      // Without a leaf image there is no alpha to cut out, so the leaves are opaque and no images
      // are written.
      EXPECT_EQ(leaf.alphaMode, "OPAQUE");
      EXPECT_TRUE(m.images.empty());
      continue;
    }
    // With the PNG, the leaf cutout uses alpha masking, and both pictures are embedded.
    EXPECT_EQ(leaf.alphaMode, "MASK");
    ASSERT_EQ(m.images.size(), 2u);
    // Follows texture to image to the raw bytes that KeepBytes kept, so the comparison is with the
    // exact file contents.
    const auto bytes = [&](int texture) {
      const tinygltf::Image& image =
          m.images[static_cast<std::size_t>(m.textures[static_cast<std::size_t>(texture)].source)];
      return std::string(image.image.begin(), image.image.end());
    };
    EXPECT_EQ(bytes(bark.pbrMetallicRoughness.baseColorTexture.index), test::ReadAll(jpeg));
    EXPECT_EQ(bytes(leaf.pbrMetallicRoughness.baseColorTexture.index), test::ReadAll(png));
    // A ".gltf" output also writes the buffer beside it and the leaf picture as a file named after
    // the output's stem.
    if (c.file.ends_with(".gltf")) {
      EXPECT_TRUE(fs::exists(dir_.File("autumn.bin")));
      EXPECT_EQ(test::ReadAll(dir_.File("autumn_leaf.png")), test::ReadAll(png));
    }
  }
  // Restores the shared tree for the other tests.
  tree.Variations = saved;
  tree.LastVariation = savedLast;
}

TEST_F(GltfExport, LevelsOfDetailDropTheTopIterations) {
  const Tree& tree = *tree_;
  // Default variation, with levels of detail turned on.
  const Read r = Export("lod.glb", {0, true});
  const tinygltf::Model& m = r.model;
  EXPECT_EQ(m.extensionsUsed, std::vector<std::string>{"MSFT_lod"});
  // Node 0 is the bark node that carries the MSFT_lod list.
  const tinygltf::Node& bark = m.nodes.at(0);
  ASSERT_TRUE(bark.extensions.count("MSFT_lod"));
  const tinygltf::Value& ids = bark.extensions.at("MSFT_lod").Get("ids");
  // One coarser level for each top iteration that can be dropped, which is IterationCount - 1
  // entries.
  ASSERT_EQ(ids.ArrayLen(), static_cast<std::size_t>(tree.IterationCount - 1));
  // Level k keeps iterations 1 through IterationCount - k. With four iterations, LOD1 keeps 1 to 3
  // and LOD3 keeps only the trunk level, so its index count is 3 × It(1).PolygonTotal.
  for (int k = 1; k < tree.IterationCount; ++k) {
    int64_t triangles = 0;
    for (int level = 1; level <= tree.IterationCount - k; ++level)
      triangles += tree.It(level).PolygonTotal;
    const tinygltf::Node& lod =
        m.nodes.at(static_cast<std::size_t>(ids.Get(static_cast<int>(k - 1)).GetNumberAsInt()));
    const tinygltf::Primitive& p = m.meshes.at(static_cast<std::size_t>(lod.mesh)).primitives[0];
    EXPECT_EQ(Indices(m, p).Count(), static_cast<std::size_t>(3 * triangles)) << "LOD " << k;
  }
}

// The wind data as the file holds it: a weight as its byte; a model point or direction in
// the file's axes (Z mirrored), k metres per model unit; the largest difference of two
// vectors' components, to compare with single precision.
unsigned char WindByte(float v) {
  // Rounds to the nearest byte, with halves away from zero. For example, 0.5 × 255 = 127.5 becomes
  // 128.
  return static_cast<unsigned char>(std::lround(v * 255));
}
Vec FileVec(const Vector3& p, double k) {
  // Scales by k and negates Z as the export does. Directions use k = 1 so they stay unit length.
  return Vec{k * p.X, k * p.Y, -k * p.Z};
}
double WindApart(const Vec& a, const Vec& b) {
  // The largest per-axis gap. Tolerances then bound every component at once.
  return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// The wind data of every vertex as an engine's vertex program reads it: the colour's bytes
// (flutter, phase, sway), the pivot and direction in the file's metres and axes, the main
// bend, and the leaves' own phase; the levels of detail carry the same data.
TEST_F(GltfExport, WindDataRidesWithEveryVertex) {
  // Levels of detail are on, so the LOD meshes' wind data can be checked at the end.
  const Read r = Export("wind.glb", {0, true});
  const tinygltf::Model& m = r.model;
  const Tree& tree = *tree_;
  const TreeWind wind = MeasureTreeWind(tree);
  const double scale = tree.TreeHeight / tree.MaxY;
  // The four wind attributes that both bark and leaves carry.
  struct Attributes {
    View colour, pivot, direction, bend;
  };
  // Checks each attribute's storage format, and that every attribute has one entry per POSITION.
  const auto attributes = [&](const tinygltf::Primitive& p) {
    const Attributes a{Attribute(m, p, "COLOR_0"), Attribute(m, p, "_WIND_PIVOT"),
                       Attribute(m, p, "_WIND_DIR"), Attribute(m, p, "_WIND_MAIN_BEND")};
    EXPECT_EQ(a.colour.a.componentType, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE);
    EXPECT_TRUE(a.colour.a.normalized);
    EXPECT_EQ(a.colour.a.type, TINYGLTF_TYPE_VEC3);
    EXPECT_EQ(a.direction.a.componentType, TINYGLTF_COMPONENT_TYPE_BYTE);
    EXPECT_TRUE(a.direction.a.normalized);
    EXPECT_EQ(a.bend.a.type, TINYGLTF_TYPE_SCALAR);
    for (const View* v : {&a.colour, &a.pivot, &a.direction, &a.bend})
      EXPECT_EQ(v->Count(), Attribute(m, p, "POSITION").Count());
    return a;
  };

  const tinygltf::Primitive& bark = MeshNamed(m, tree.TreeName + "_Bark").primitives.at(0);
  const Attributes b = attributes(bark);
  EXPECT_FALSE(bark.attributes.count("_WIND_LEAF_PHASE"));
  std::size_t k = 0;
  float mostBend = 0;
  // Same write order as the first test. The wind is computed once per ring, since every vertex of
  // a ring shares it.
  for (int level = 1; level <= tree.IterationCount; ++level) {
    for (int i = 1; i <= tree.BranchCount(); ++i) {
      const SkelBranch& branch = tree.Branches[i];
      if (branch.IterationIndex != level || branch.RingCount < 2) continue;
      for (int ring = 0; ring < branch.RingCount; ++ring) {
        const WindVertex w = RingWind(tree, wind, i, ring);
        for (int c = 0; c <= branch.Sides; ++c, ++k) {
          // Bark does not flutter, so red is 0. Green holds the branch phase and blue the sway.
          const std::array<unsigned char, 3> colour{0, WindByte(w.BranchPhase),
                                                    WindByte(w.BranchSway)};
          ASSERT_EQ(b.colour.Bytes(k), colour) << "vertex " << k;
          ASSERT_LT(WindApart(b.pivot.Vector(k), FileVec(w.Pivot, scale)), 1e-5) << "vertex " << k;
          // Direction is stored as signed bytes, so the tolerance is just over half a step of
          // 1/127.
          ASSERT_LT(WindApart(b.direction.Unit(k), FileVec(w.Direction, 1)), 0.51 / 127)
              << "vertex " << k;
          // Bend is stored as a float, so it must match exactly.
          ASSERT_EQ(b.bend.Scalar(k), w.MainBend) << "vertex " << k;
          mostBend = std::max(mostBend, w.MainBend);
        }
      }
    }
  }
  EXPECT_EQ(k, b.colour.Count());
  // At least one vertex reaches the full bend of 1.
  EXPECT_EQ(mostBend, 1);
  // the trunk's first vertices (the first written) stand still
  EXPECT_EQ(b.colour.Bytes(0)[2], 0);
  EXPECT_EQ(b.bend.Scalar(0), 0);

  const tinygltf::Primitive& leaves = MeshNamed(m, tree.TreeName + "_Leaves").primitives.at(0);
  const Attributes l = attributes(leaves);
  const View phase = Attribute(m, leaves, "_WIND_LEAF_PHASE");
  k = 0;
  // Leaves are numbered from 1, and each has vertices 0 through LastVertex in file order.
  for (int i = 1; i <= tree.LeafCount(); ++i) {
    const Leaf& leaf = tree.Leaves[i];
    unsigned char tip = 0;
    for (int j = 0; j <= leaf.LastVertex; ++j, ++k) {
      const WindVertex w = LeafWind(tree, wind, i, j);
      const std::array<unsigned char, 3> colour{WindByte(w.Flutter), WindByte(w.BranchPhase),
                                                WindByte(w.BranchSway)};
      ASSERT_EQ(l.colour.Bytes(k), colour) << "leaf vertex " << k;
      ASSERT_LT(WindApart(l.pivot.Vector(k), FileVec(w.Pivot, scale)), 1e-5);
      ASSERT_LT(WindApart(l.direction.Unit(k), FileVec(w.Direction, 1)), 0.51 / 127);
      ASSERT_EQ(l.bend.Scalar(k), w.MainBend);
      ASSERT_EQ(phase.Scalar(k), w.LeafPhase);
      // Vertex 0 is the stalk end and must not flutter.
      if (j == 0) {
        ASSERT_EQ(l.colour.Bytes(k)[0], 0) << "stalk of leaf " << i;
      }
      tip = std::max(tip, l.colour.Bytes(k)[0]);
    }
    // Each leaf reaches full flutter somewhere, at its tip.
    ASSERT_EQ(tip, 255) << "tip of leaf " << i;
  }

  // every level of detail reads the same vertices' wind data
  const tinygltf::Value& ids = m.nodes.at(0).extensions.at("MSFT_lod").Get("ids");
  // Equal addresses mean each level's accessors point to the same bytes as the full bark mesh, so
  // the wind data is shared and not copied.
  for (std::size_t n = 0; n < ids.ArrayLen(); ++n) {
    const tinygltf::Node& lod =
        m.nodes.at(static_cast<std::size_t>(ids.Get(static_cast<int>(n)).GetNumberAsInt()));
    const tinygltf::Primitive& p = m.meshes.at(static_cast<std::size_t>(lod.mesh)).primitives[0];
    const Attributes a = attributes(p);
    EXPECT_EQ(a.colour.At(0), b.colour.At(0));
    EXPECT_EQ(a.bend.At(0), b.bend.At(0));
  }
}

// The engine levels carry the same wind data as the plain export, read back from the file:
// every bark vertex a level keeps has the data of that vertex of the model (the trunk base 0);
// the leaves of LOD0 and the leaf cards take their leaf's data, a card fluttering 0 at the
// stalk's end and 1 at the tip; a cluster card takes the data of a branch of the tree and
// does not flutter; the impostor only bends, 0 at the ground.
TEST_F(GltfExport, EngineLevelsCarryTheModelsWindData) {
  // Engine levels need a renderer to draw the leaf cards and the impostor. HeadlessRenderer
  // returns null and fills error when it cannot make one.
  std::string error;
  GltfOptions options;
  options.EngineLevels = true;
  options.LevelNodes = true;
  options.Renderer = HeadlessRenderer(error);
  ASSERT_NE(options.Renderer, nullptr) << error;
  const Read r = Export("engine_wind.glb", options);
  const tinygltf::Model& m = r.model;
  const Tree& tree = *tree_;
  const TreeWind wind = MeasureTreeWind(tree);
  const double scale = tree.TreeHeight / tree.MaxY;
  // What the model says, by the file position of each skin vertex (positions two vertices
  // share with different data are left out) and by each leaf's phase.
  std::map<Vec, std::optional<WindVertex>> bark;
  for (int i = 1; i <= tree.BranchCount(); ++i) {
    const SkelBranch& b = tree.Branches[i];
    if (b.RingCount < 2) continue;
    for (int ring = 0; ring < b.RingCount; ++ring) {
      const WindVertex w = RingWind(tree, wind, i, ring);
      for (int c = 0; c <= b.Sides; ++c) {
        const Vector3& p = b.Vertex(ring, c).Position;
        const std::array<float, 3> f{static_cast<float>(scale * p.X),
                                     static_cast<float>(scale * p.Y),
                                     static_cast<float>(-scale * p.Z)};
        const Vec key{f[0], f[1], f[2]};
        const auto [at, added] = bark.emplace(key, w);
        if (!added && at->second &&
            (at->second->BranchPhase != w.BranchPhase || at->second->MainBend != w.MainBend))
          at->second.reset();
      }
    }
  }
  // Maps each leaf's phase to its number, so foliage vertices can be traced back to their leaf. A
  // later leaf with an equal phase replaces the earlier one.
  std::map<float, int> leafOfPhase;
  for (int i = 1; i <= tree.LeafCount(); ++i) leafOfPhase[LeafWind(tree, wind, i, 0).LeafPhase] = i;

  struct Wind {
    View position, colour, pivot, direction, bend, phase;
  };
  // Every engine-level primitive carries all five wind attributes, one per position, including the
  // leaf phase on bark.
  const auto read = [&](const tinygltf::Primitive& p) {
    for (const char* name :
         {"COLOR_0", "_WIND_PIVOT", "_WIND_DIR", "_WIND_MAIN_BEND", "_WIND_LEAF_PHASE"})
      EXPECT_EQ(Attribute(m, p, name).Count(), Attribute(m, p, "POSITION").Count()) << name;
    return Wind{Attribute(m, p, "POSITION"),        Attribute(m, p, "COLOR_0"),
                Attribute(m, p, "_WIND_PIVOT"),     Attribute(m, p, "_WIND_DIR"),
                Attribute(m, p, "_WIND_MAIN_BEND"), Attribute(m, p, "_WIND_LEAF_PHASE")};
  };
  // Checks what every form takes from the model: phase and sway bytes, pivot, and direction.
  // Flutter and bend are checked per form.
  const auto expectShared = [&](const Wind& w, std::size_t v, const WindVertex& model,
                                const std::string& what) {
    EXPECT_EQ(w.colour.Bytes(v)[1], WindByte(model.BranchPhase)) << what;
    EXPECT_EQ(w.colour.Bytes(v)[2], WindByte(model.BranchSway)) << what;
    EXPECT_LT(WindApart(w.pivot.Vector(v), FileVec(model.Pivot, scale)), 1e-5) << what;
    EXPECT_LT(WindApart(w.direction.Unit(v), FileVec(model.Direction, 1)), 0.51 / 127) << what;
  };

  std::set<std::string> forms;
  // LOD0 through LOD3. Each primitive's form is known by the end of its material name.
  for (int k = 0; k < 4; ++k) {
    const std::string level = "LOD" + std::to_string(k);
    for (const tinygltf::Primitive& p : MeshNamed(m, tree.TreeName + "_" + level).primitives) {
      const std::string material = m.materials.at(static_cast<std::size_t>(p.material)).name;
      const Wind w = read(p);
      const std::size_t n = w.position.Count();
      if (material.ends_with("_Bark")) {
        forms.insert("bark");
        std::size_t matched = 0, lowest = 0;
        for (std::size_t v = 0; v < n; ++v) {
          // Tracks the lowest vertex, which should be the trunk base.
          if (w.position.Vector(v)[1] < w.position.Vector(lowest)[1]) lowest = v;
          const auto at = bark.find(w.position.Vector(v));
          // A level may drop bark vertices but may not move them, so every position must be one of
          // the model's.
          ASSERT_NE(at, bark.end()) << level << " bark vertex " << v << " is not the model's";
          if (!at->second) continue;
          ++matched;
          const std::string what = level + " bark vertex " + std::to_string(v);
          expectShared(w, v, *at->second, what);
          ASSERT_EQ(w.bend.Scalar(v), at->second->MainBend) << what;
          ASSERT_EQ(w.colour.Bytes(v)[0], 0) << what;
          ASSERT_EQ(w.phase.Scalar(v), 0) << what;
        }
        // More than 90% of the bark vertices must have unambiguous data to compare.
        EXPECT_GT(matched, n * 9 / 10) << level;
        EXPECT_EQ(w.bend.Scalar(lowest), 0) << level << ": the trunk base stands still";
        EXPECT_EQ(w.colour.Bytes(lowest)[2], 0) << level;
        continue;
      }
      // the foliage, gathered by leaf (its phase)
      std::map<float, std::vector<std::size_t>> byLeaf;
      // Foliage vertices are grouped by their leaf phase, one group per leaf.
      for (std::size_t v = 0; v < n; ++v) byLeaf[w.phase.Scalar(v)].push_back(v);
      // Cluster cards stand for many leaves. They neither flutter nor carry a leaf phase, but take
      // one branch's phase byte and pivot, and bend by an amount in (0, 1].
      if (material.find("_LeafClusters") != std::string::npos) {
        forms.insert("clusters");
        for (std::size_t v = 0; v < n; ++v) {
          ASSERT_EQ(w.colour.Bytes(v)[0], 0) << level << " cluster cards do not flutter";
          ASSERT_EQ(w.phase.Scalar(v), 0);
          bool branch = false;  // pivot and phase of one of the tree's branches
          for (int i = 1; i <= tree.BranchCount() && !branch; ++i) {
            const BranchWind& b = wind.Branches[static_cast<std::size_t>(i)];
            branch = w.colour.Bytes(v)[1] == WindByte(b.Phase) &&
                     WindApart(w.pivot.Vector(v), FileVec(b.Pivot, scale)) < 1e-5;
          }
          ASSERT_TRUE(branch) << level << " cluster vertex " << v;
          ASSERT_GT(w.bend.Scalar(v), 0);
          ASSERT_LE(w.bend.Scalar(v), 1);
        }
        continue;
      }
      const bool cards = material.ends_with("_LeafCards");
      forms.insert(cards ? "cards" : "leaves");
      // Each group must belong to a model leaf and share that leaf's wind frame.
      for (const auto& [phase, vertices] : byLeaf) {
        ASSERT_TRUE(leafOfPhase.count(phase)) << level << ": a leaf phase no leaf has";
        const int i = leafOfPhase[phase];
        const LeafWindFrame frame = MeasureLeafWind(tree, wind, i);
        const std::string what = level + " leaf " + std::to_string(i);
        unsigned char low = 255, high = 0;
        Vec stalkEnd{0, 0, 0}, tipEnd{0, 0, 0};
        for (std::size_t v : vertices) {
          expectShared(w, v, frame.Shared, what);
          ASSERT_EQ(w.bend.Scalar(v), frame.Shared.MainBend) << what;
          const unsigned char flutter = w.colour.Bytes(v)[0];
          low = std::min(low, flutter);
          high = std::max(high, flutter);
          // Positions are summed separately for the stalk-end vertices (flutter 0) and the
          // fluttering ones, to locate the two ends of a card.
          Vec& end = flutter == 0 ? stalkEnd : tipEnd;
          for (int c = 0; c < 3; ++c) end[static_cast<std::size_t>(c)] += w.position.Vector(v)[c];
        }
        EXPECT_EQ(low, 0) << what;
        EXPECT_EQ(high, 255) << what;
        if (cards) {
          // A card is a quad, with two vertices at each end. Halving a sum gives that end's
          // midpoint, and the stalk end must be nearer the leaf's stalk point.
          ASSERT_EQ(vertices.size(), 4u) << what;
          const Vec stalk = FileVec(frame.Stalk, scale);
          const auto distance = [&](const Vec& sum) {
            return std::hypot(sum[0] / 2 - stalk[0], sum[1] / 2 - stalk[1], sum[2] / 2 - stalk[2]);
          };
          EXPECT_LT(distance(stalkEnd), distance(tipEnd)) << what << ": flutter 0 at the stalk";
        }
      }
    }
  }
  // Across LOD0 to LOD3, all four forms must appear at least once.
  EXPECT_EQ(forms, (std::set<std::string>{"bark", "leaves", "cards", "clusters"}));

  // the impostor's cards bend only, from 0 at the ground
  const tinygltf::Primitive& impostor = MeshNamed(m, tree.TreeName + "_LOD4").primitives.at(0);
  // The impostor has no flutter, no sway and a zero pivot. Only the bend varies, 0 on the ground
  // and up to 1 above it.
  const Wind w = read(impostor);
  float lowBend = 1, highBend = 0;
  for (std::size_t v = 0; v < w.position.Count(); ++v) {
    EXPECT_EQ(w.colour.Bytes(v)[0], 0);
    EXPECT_EQ(w.colour.Bytes(v)[2], 0);
    EXPECT_EQ(w.pivot.Vector(v), (Vec{0, 0, 0}));
    const float bend = w.bend.Scalar(v);
    if (w.position.Vector(v)[1] <= 0) {
      EXPECT_EQ(bend, 0);
    }
    lowBend = std::min(lowBend, bend);
    highBend = std::max(highBend, bend);
  }
  EXPECT_EQ(lowBend, 0);
  EXPECT_GT(highBend, 0.1);
  EXPECT_LE(highBend, 1);
}

TEST_F(GltfExport, RefusalsAndFailuresLeaveNothingBehind) {
  Tree& tree = *tree_;
  const std::string old = dir_.Write("old.glb", "the old file");
  // A directory with the output's name cannot be written as a file. The export must fail with one
  // error naming the path and leave the directory alone.
  fs::create_directories(dir_.File("folder.glb"));
  test::RecordingUi ui;
  EXPECT_FALSE(OutputGLTFFileTo(tree, ui, dir_.File("folder.glb")));
  ASSERT_EQ(ui.errorBoxes.size(), 1u);
  EXPECT_NE(ui.errorBoxes[0].find("folder.glb"), std::string::npos) << ui.errorBoxes[0];
  EXPECT_TRUE(fs::is_directory(dir_.File("folder.glb")));

  // a model that has not been generated is refused before any file is touched
  Tree fresh;
  BuildDefaultTree(fresh);
  test::RecordingUi quiet;
  EXPECT_FALSE(OutputGLTFFileTo(fresh, quiet, dir_.File("fresh.glb")));
  EXPECT_EQ(quiet.warnings.size(), 1u);
  EXPECT_FALSE(fs::exists(dir_.File("fresh.glb")));
  EXPECT_EQ(test::ReadAll(old), "the old file");
  std::vector<std::string> left;
  // Only the two entries made beforehand remain, so no temporary or partial file was left behind.
  for (const auto& e : fs::directory_iterator(dir_.Path())) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"folder.glb", "old.glb"}));
}

TEST_F(GltfExport, ManyVerticesTakeWideIndices) {
  // the default tree's branches eleven times over: some 67,000 bark vertices
  Tree wide = *tree_;
  const int count = wide.BranchCount();
  for (int copy = 0; copy < 10; ++copy)
    for (int k = 1; k <= count; ++k) wide.Branches.push_back(SkelBranch(wide.Branches[k]));
  test::RecordingUi ui;
  const std::string path = dir_.File("wide.glb");
  ASSERT_TRUE(OutputGLTFFileTo(wide, ui, path));
  const Read r = Load(path);
  ASSERT_TRUE(r.ok) << r.error;
  const tinygltf::Primitive& bark = r.model.meshes.at(0).primitives.at(0);
  const View pos = Attribute(r.model, bark, "POSITION");
  // More vertices than a 16-bit index can address.
  ASSERT_GT(pos.Count(), 65535u);
  const View idx = Indices(r.model, bark);
  // With 32-bit indices, the highest index must reach the very last vertex, so vertices past 65535
  // really are referenced.
  EXPECT_EQ(idx.a.componentType, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT);
  uint32_t highest = 0;
  for (std::size_t i = 0; i < idx.Count(); ++i) highest = std::max(highest, idx.Index(i));
  EXPECT_EQ(highest, pos.Count() - 1);
}

TEST(GltfCommandLine, OptionsAndStandardOutput) {
  test::TempFolder dir;
  const fs::path io = dir.Path();
  // "-" sends the file to standard output. A binary glTF begins with the magic "glTF".
  test::RunResult r = test::RunCli(io, "--quiet --gltf -");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, 4), "glTF");
  // An unknown variation exits with status 2, names the variation and writes no file.
  r = test::RunCli(io, "--gltf '" + dir.File("t.glb") + "' --variation Nowhere");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("Nowhere"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir.File("t.glb")));
  // The level-of-detail flag alone is refused with status 1 and a message that mentions --gltf.
  r = test::RunCli(io, "--gltf-lod");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("--gltf"), std::string::npos) << r.err;
  r = test::RunCli(io, "--stages 2 --gltf '" + dir.File("t.glb") + "'");
  EXPECT_EQ(r.status, 1);
  // A JSON output with levels of detail and a named variation succeeds and writes its buffer file.
  r = test::RunCli(io,
                   "--quiet --gltf '" + dir.File("t.gltf") + "' --gltf-lod --variation default");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir.File("t.bin")));
}

// The engine level options: refused without --gltf, with a bad budget or beside --gltf-lod;
// the chain itself, read back: LOD0 with MSFT_lod naming LOD1..LOD4 and the switch points,
// every level a mesh, LOD0 within the budget; as sibling nodes all five under the root.
TEST(GltfCommandLine, EngineLevels) {
  test::TempFolder dir;
  const fs::path io = dir.Path();
  // Each of these combinations must exit with status 1 and print a message.
  for (const char* bad :
       {"--gltf-engine", "--gltf-budget 5000", "--gltf-lod-nodes", "--gltf x.glb --gltf-budget 99",
        "--gltf x.glb --gltf-budget many", "--gltf x.glb --gltf-budget 2000000001",
        "--gltf x.glb --gltf-engine --gltf-lod"}) {
    const test::RunResult r = test::RunCli(io, bad);
    EXPECT_EQ(r.status, 1) << bad;
    EXPECT_FALSE(r.err.empty()) << bad;
  }
  // A budget of 3000 triangles for the top level.
  test::RunResult r =
      test::RunCli(io, "--quiet --gltf '" + dir.File("e.glb") + "' --gltf-budget 3000");
  ASSERT_EQ(r.status, 0) << r.err;
  Read e = Load(dir.File("e.glb"));
  ASSERT_TRUE(e.ok) << e.error;
  const tinygltf::Model& m = e.model;
  EXPECT_EQ(m.extensionsUsed, std::vector<std::string>{"MSFT_lod"});
  const tinygltf::Node& root = m.nodes[static_cast<std::size_t>(m.scenes[0].nodes[0])];
  // With engine levels the root has one child, LOD0, which names the other four through MSFT_lod.
  ASSERT_EQ(root.children.size(), 1u);
  const tinygltf::Node& top = m.nodes[static_cast<std::size_t>(root.children[0])];
  EXPECT_TRUE(top.name.ends_with("_LOD0")) << top.name;
  const tinygltf::Value& ids = top.extensions.at("MSFT_lod").Get("ids");
  ASSERT_EQ(ids.ArrayLen(), 4u);
  // Five switch points. Entry k - 1 must be 2^-k: 0.5, 0.25, 0.125 and 0.0625 for LOD1 to LOD4.
  const tinygltf::Value& coverage = top.extras.Get("MSFT_screencoverage");
  ASSERT_EQ(coverage.ArrayLen(), 5u);
  for (int k = 1; k <= 4; ++k) {
    const tinygltf::Node& n = m.nodes[static_cast<std::size_t>(ids.Get(k - 1).GetNumberAsInt())];
    EXPECT_TRUE(n.name.ends_with("_LOD" + std::to_string(k))) << n.name;
    EXPECT_GE(n.mesh, 0);
    EXPECT_DOUBLE_EQ(coverage.Get(k - 1).GetNumberAsDouble(), std::ldexp(1.0, -k));
  }
  // LOD0 must stay within the budget of 3000 triangles, yet keep more than 1000.
  std::size_t triangles = 0;
  for (const tinygltf::Primitive& p : m.meshes.at(static_cast<std::size_t>(top.mesh)).primitives)
    triangles += Indices(m, p).Count() / 3;
  EXPECT_LE(triangles, 3000u);
  EXPECT_GT(triangles, 1000u);

  // The LOD-nodes option puts all five levels under the root as sibling nodes, in order LOD0 to
  // LOD4, without the extension.
  r = test::RunCli(io, "--quiet --gltf '" + dir.File("n.gltf") + "' --gltf-lod-nodes");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir.File("n.bin")));
  e = Load(dir.File("n.gltf"));
  ASSERT_TRUE(e.ok) << e.error;
  EXPECT_TRUE(e.model.extensionsUsed.empty());
  const tinygltf::Node& group = e.model.nodes[static_cast<std::size_t>(e.model.scenes[0].nodes[0])];
  ASSERT_EQ(group.children.size(), 5u);
  for (int k = 0; k <= 4; ++k)
    EXPECT_TRUE(e.model.nodes[static_cast<std::size_t>(group.children[static_cast<std::size_t>(k)])]
                    .name.ends_with("_LOD" + std::to_string(k)));
}

}  // namespace
}  // namespace grove
