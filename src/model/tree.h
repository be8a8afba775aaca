// The one tree record: the parameter set the user edits and the model the stages generate.
// 1-based collections (iterations, branch specs, branches, nodes, leaves) are OneBased;
// 0-based ones (variations, materials, radius nodes, leaf outline nodes, curve values) are
// plain vectors and arrays.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/one_based.h"
#include "model/vector3.h"

namespace grove {

// Value k belongs to T = k / LastIndex; a negative value marks a position without a node.
struct ModifierCurve {
  std::vector<double> Values;  // 0..LastIndex
  int16_t LastIndex = 0;
  bool operator==(const ModifierCurve&) const = default;
};

struct RadiusNode {
  double X = 0;  // T along the branch, 0..1
  double Y = 0;  // relative radius, 0..1
  bool operator==(const RadiusNode&) const = default;
};

struct LeafNode {
  double X = 0;  // across the leaf
  double Y = 0;  // stored and saved; the leaf mesh ignores it
  double Z = 0;  // along the leaf, stalk to tip
  bool operator==(const LeafNode&) const = default;
};

struct BranchSpec {
  int16_t Dupes = 0;
  double Radius = 0;
  ModifierCurve RadiusModifier;
  bool RadiusInherit = false;
  bool HasChildren = false;
  int16_t SkipIterations = 0;
  double StartPosMin = 0;
  double StartPosMax = 0;
  double StartVar = 0;
  double Length = 0;
  ModifierCurve LengthModifier;
  double LAngleMin = 0;
  double RAngleMin = 0;
  double NAngleMin = 0;
  double LAngleMax = 0;
  double RAngleMax = 0;
  double NAngleMax = 0;
  double SizeVar = 0;
  double VerticalPull = 0;
  bool operator==(const BranchSpec&) const = default;
};

struct Iteration {
  // generated totals
  int32_t BranchTotal = 0;
  int32_t SegmentTotal = 0;
  int32_t VertexTotal = 0;
  int32_t PolygonTotal = 0;
  int32_t LeafTotal = 0;  // the three leaf totals are filled in iteration 1 only
  int32_t LeafVertexTotal = 0;
  int32_t LeafFaceTotal = 0;

  OneBased<BranchSpec> BranchSpecs;  // spec 1 is the continuation
  int BranchSpecCount() const { return BranchSpecs.size(); }

  int16_t BaseClass = 0;
  int16_t ChildClass = 0;
  double FractalAmount = 0;
  int16_t FractalSmoothing = 0;
  double FractalLimit = 0;
  double FractalVertDir = 0;
  double FractalBalance = 0;
  int16_t LeafSideCount = 0;
  int16_t LeafTipCount = 0;
  bool LeafSideOffset = false;
  double LeafStartPos = 0;
  double LeafTilt = 0;
  double LeafTiltVar = 0;
  double LeafDroop = 0;
  double LeafDroopVar = 0;
  double LeafDirection = 0;
  double LeafDirectionVar = 0;

  // leaf part: only iteration 1's is edited; generation copies it down
  std::vector<LeafNode> LeafNodes;  // 0..LastLeafNode
  int LastLeafNode() const { return static_cast<int>(LeafNodes.size()) - 1; }
  double LeafScale = 0;  // millimetres
  double LeafScaleVar = 0;
  double LeafCurvature = 0;

  bool CopySegment = false;
  bool CopyLeaf = false;
  bool CopyLeafDistribution = false;
  bool CopyFractal = false;
  bool ExportMesh = false;
  bool ExportNormals = false;
  bool ExportUV = false;
  bool CastShadows = false;
  bool VerdanixDXFile = false;
  int16_t PreviewDetail = 0;
  int16_t MeshResolution = 0;

  std::vector<RadiusNode> RadiusNodes;  // 0..RadiusNodeCount-1
  int RadiusNodeCount() const { return static_cast<int>(RadiusNodes.size()); }

  bool UsePruning = false;
  bool operator==(const Iteration&) const = default;
};

inline constexpr int MaterialSlotCount = 5;  // Trunk, Branch, Twig, Stalk, Leaf

struct Material {
  double Scaling = 0;
  double NormalAmount = 0;
  int16_t NormalStyle = 0;
  double Ambient = 0;
  double Diffuse = 0;
  double Shininess = 0;
  double Ambient2 = 0;
  double Diffuse2 = 0;
  double Shininess2 = 0;
  bool HasUnderside = false;
  bool DoubleIlluminate = false;
  std::string TextureFile;
  std::string PNGFile;
  // Set at load when the stored file was not found: the path stays, to be saved back
  // unchanged, while the material is shown and exported in its plain colour (UsedTexture).
  // Choosing or clearing the file (SetTextureFile) clears it.
  bool TextureMissing = false;
  bool PNGMissing = false;
  bool TextureLoaded = false;
  std::array<double, 3> PlainColour{};  // blue, green, red
  bool operator==(const Material&) const = default;
};

struct Variation {
  std::string VariationName;
  std::array<Material, MaterialSlotCount> Materials;
  bool operator==(const Variation&) const = default;
};

struct MeshVertex {
  Vector3 Position;
  Vector3 Normal;
  float U = 0;
  float V = 0;
  int32_t OutlineIndex = 0;  // leaf meshes only
  bool operator==(const MeshVertex&) const = default;
};

struct SkelNode {
  Vector3 Position;
  double Radius = 0;     // radius units (10 m)
  double ArcLength = 0;  // skeleton units from node 1
  double T = 0;          // 0 at node 1, 1 at the last; the trunk counts from the ground
  bool operator==(const SkelNode&) const = default;
};

struct SkelBranch {
  OneBased<SkelNode> Nodes;
  int NodeCount() const { return Nodes.size(); }
  Vector3 Start;
  Vector3 End;
  double Radius = 0;
  int16_t IterationIndex = 0;
  int16_t SpecIndex = 0;
  // The branch this one leaves: its record index, lower than this branch's own; 0 for the
  // trunk and for a branch of a hand-made model that names none. ParentArcLength below says
  // where along the parent it leaves (the parent's ArcLength there, skeleton units); Start
  // lies on the parent's polyline at that point. Growth records both; no other generated
  // value depends on them.
  int32_t Parent = 0;
  // Skin grid, ring r (0..RingCount-1, ring r belongs to node r+1), column c (0..Sides),
  // stored ring after ring; column Sides repeats column 0's position.
  std::vector<MeshVertex> Vertices;
  int32_t Sides = 0;
  int32_t RingCount = 0;
  int32_t FirstVertex = 0;    // scratch of the exporters
  float ParentArcLength = 0;  // see Parent; single precision keeps the record at 128 bytes

  MeshVertex& Vertex(int ring, int column) {
    return Vertices[static_cast<std::size_t>(ring) * static_cast<std::size_t>(Sides + 1) +
                    static_cast<std::size_t>(column)];
  }
  const MeshVertex& Vertex(int ring, int column) const {
    return Vertices[static_cast<std::size_t>(ring) * static_cast<std::size_t>(Sides + 1) +
                    static_cast<std::size_t>(column)];
  }
  bool operator==(const SkelBranch&) const = default;
};

struct Leaf {
  Vector3 Position;
  Vector3 LengthAxis;
  Vector3 FaceAxis;
  Vector3 WidthAxis;
  double Size = 0;  // millimetres
  int32_t IterationIndex = 0;
  // The branch the leaf grows on (record index; 0 when unknown, as in a hand-made model) and
  // its T along that branch where it sits: 1 for the tip leaves.
  int32_t Branch = 0;
  std::vector<MeshVertex> Vertices;  // 0..LastVertex
  int32_t FirstVertex = 0;           // scratch of the exporters
  int32_t LastVertex = 0;
  double BranchT = 0;  // see Branch
  bool operator==(const Leaf&) const = default;
};

inline constexpr int PruningNodeCount = 25;

struct Tree {
  OneBased<SkelBranch> Branches;
  int BranchCount() const { return Branches.size(); }
  // Slots beyond IterationCount may hold old contents; only the count decides.
  OneBased<Iteration> Iterations;
  int32_t IterationCount = 0;
  OneBased<Leaf> Leaves;
  int LeafCount() const { return Leaves.size(); }

  double TreeHeight = 0;
  double TreeBaseRadius = 0;
  double TreeTipRadius = 0;
  float TreeSeed = 0;
  std::string TreeName;
  std::string FilePath;
  // Slots beyond LastVariation may hold old contents; only LastVariation decides.
  int32_t LastVariation = 0;
  std::vector<Variation> Variations;  // 0..LastVariation
  std::vector<double> PruningNodes = std::vector<double>(PruningNodeCount, 0.0);
  bool PruningOn = false;
  int16_t FluteType = 0;
  double FluteAmount = 0;
  int16_t FluteCount = 0;
  double FlutePower = 0;
  double FluteStart = 0;
  double GrowthBelowGround = 0;
  double MeshDeviation = 0;

  // generated extents, skeleton units
  double MaxY = 0;
  double MinX = 0;
  double MaxX = 0;
  double MinZ = 0;
  double MaxZ = 0;

  Iteration& It(int i) { return Iterations[i]; }
  const Iteration& It(int i) const { return Iterations[i]; }
};

}  // namespace grove
