/*
 * Builds the four static key tables that the tree file's writer walks and its reader looks up, one
 * entry for each field that a key maps to directly. Each helper fills a FieldKey by aggregate
 * initialisation in member order. It places the member pointer in the slot for its kind and leaves
 * every other pointer null, so a user of an entry picks the pointer by Kind. The accessors return
 * spans over these arrays, which live for the whole run.
 */
#include "treefile/tree_file_keys.h"

#include <array>

namespace grove {
namespace {

// The explicit nullptr arguments in these helpers fill the slots before the one for their kind.
// This follows FieldKey's declared order Number, Int16, Single, Flag, Text, which the helpers must
// keep matching.
template <class R>
constexpr FieldKey<R> Num(std::string_view name, double R::*m) {
  return {name, FieldKind::Number, m};
}
template <class R>
constexpr FieldKey<R> Int(std::string_view name, int16_t R::*m) {
  return {name, FieldKind::Int16, nullptr, m};
}
template <class R>
constexpr FieldKey<R> Sng(std::string_view name, float R::*m) {
  return {name, FieldKind::Single, nullptr, nullptr, m};
}
template <class R>
constexpr FieldKey<R> Flg(std::string_view name, bool R::*m) {
  return {name, FieldKind::Flag, nullptr, nullptr, nullptr, m};
}
template <class R>
constexpr FieldKey<R> Txt(std::string_view name, std::string R::*m) {
  return {name, FieldKind::Text, nullptr, nullptr, nullptr, nullptr, m};
}

// The array size must equal the number of entries. With fewer entries, the rest would be
// value-initialised, with an empty name and no member pointer.
const std::array<FieldKey<Tree>, 12> TreeKeyTable = {
    Txt<Tree>("TreeName", &Tree::TreeName),
    Num<Tree>("TreeHeight", &Tree::TreeHeight),
    Num<Tree>("TreeBaseRadius", &Tree::TreeBaseRadius),
    Num<Tree>("TreeTipRadius", &Tree::TreeTipRadius),
    Sng<Tree>("TreeSeed", &Tree::TreeSeed),
    Int<Tree>("FluteType", &Tree::FluteType),
    Num<Tree>("FluteAmount", &Tree::FluteAmount),
    Int<Tree>("FluteCount", &Tree::FluteCount),
    Num<Tree>("FlutePower", &Tree::FlutePower),
    Num<Tree>("FluteStart", &Tree::FluteStart),
    Num<Tree>("GrowthBelowGround", &Tree::GrowthBelowGround),
    Num<Tree>("MeshDeviation", &Tree::MeshDeviation),
};

// The reader compares names in upper case, so no two names in one table may differ only by case.
const std::array<FieldKey<Iteration>, 29> IterationKeyTable = {
    Flg<Iteration>("CopyLeaf", &Iteration::CopyLeaf),
    Flg<Iteration>("CopySegment", &Iteration::CopySegment),
    Flg<Iteration>("CopyFractal", &Iteration::CopyFractal),
    Num<Iteration>("FractalAmount", &Iteration::FractalAmount),
    Int<Iteration>("FractalSmoothing", &Iteration::FractalSmoothing),
    Num<Iteration>("FractalLimit", &Iteration::FractalLimit),
    Num<Iteration>("FractalVertDir", &Iteration::FractalVertDir),
    Num<Iteration>("FractalBalance", &Iteration::FractalBalance),
    Num<Iteration>("LeafScale", &Iteration::LeafScale),
    Num<Iteration>("LeafScaleVar", &Iteration::LeafScaleVar),
    Num<Iteration>("LeafCurvature", &Iteration::LeafCurvature),
    Num<Iteration>("LeafDirection", &Iteration::LeafDirection),
    Num<Iteration>("LeafDirectionVar", &Iteration::LeafDirectionVar),
    Int<Iteration>("LeafSideCount", &Iteration::LeafSideCount),
    Flg<Iteration>("LeafSideOffset", &Iteration::LeafSideOffset),
    Num<Iteration>("LeafStartPos", &Iteration::LeafStartPos),
    Num<Iteration>("LeafTilt", &Iteration::LeafTilt),
    Num<Iteration>("LeafTiltVar", &Iteration::LeafTiltVar),
    Num<Iteration>("LeafDroop", &Iteration::LeafDroop),
    Num<Iteration>("LeafDroopVar", &Iteration::LeafDroopVar),
    Int<Iteration>("LeafTipCount", &Iteration::LeafTipCount),
    Flg<Iteration>("ExportMesh", &Iteration::ExportMesh),
    Flg<Iteration>("ExportNormals", &Iteration::ExportNormals),
    Flg<Iteration>("ExportUV", &Iteration::ExportUV),
    Flg<Iteration>("CastShadows", &Iteration::CastShadows),
    Flg<Iteration>("VerdanixDXFile", &Iteration::VerdanixDXFile),
    Int<Iteration>("PreviewDetail", &Iteration::PreviewDetail),
    Int<Iteration>("MeshResolution", &Iteration::MeshResolution),
    Flg<Iteration>("UsePruning", &Iteration::UsePruning),
};

// Keys of one branch definition, written with the Segment prefix although the record is
// BranchSpec. Each name is part of the file format, so renaming an entry stops older files from
// setting that field.
const std::array<FieldKey<BranchSpec>, 17> SegmentKeyTable = {
    Flg<BranchSpec>("HasChildren", &BranchSpec::HasChildren),
    Int<BranchSpec>("SkipIterations", &BranchSpec::SkipIterations),
    Int<BranchSpec>("Dupes", &BranchSpec::Dupes),
    Num<BranchSpec>("LAngleMin", &BranchSpec::LAngleMin),
    Num<BranchSpec>("LAngleMax", &BranchSpec::LAngleMax),
    Num<BranchSpec>("NAngleMin", &BranchSpec::NAngleMin),
    Num<BranchSpec>("NAngleMax", &BranchSpec::NAngleMax),
    Num<BranchSpec>("RAngleMin", &BranchSpec::RAngleMin),
    Num<BranchSpec>("RAngleMax", &BranchSpec::RAngleMax),
    Num<BranchSpec>("Radius", &BranchSpec::Radius),
    Flg<BranchSpec>("RadiusInherit", &BranchSpec::RadiusInherit),
    Num<BranchSpec>("Length", &BranchSpec::Length),
    Num<BranchSpec>("SizeVar", &BranchSpec::SizeVar),
    Num<BranchSpec>("StartPosMin", &BranchSpec::StartPosMin),
    Num<BranchSpec>("StartPosMax", &BranchSpec::StartPosMax),
    Num<BranchSpec>("StartVar", &BranchSpec::StartVar),
    Num<BranchSpec>("VerticalPull", &BranchSpec::VerticalPull),
};

// The two Text entries hold picture file paths; the other entries are the material's numbers and
// flags.
const std::array<FieldKey<Material>, 13> MaterialKeyTable = {
    Num<Material>("Ambient", &Material::Ambient),
    Num<Material>("Diffuse", &Material::Diffuse),
    Num<Material>("Ambient2", &Material::Ambient2),
    Num<Material>("Diffuse2", &Material::Diffuse2),
    Num<Material>("NormalAmount", &Material::NormalAmount),
    Int<Material>("NormalStyle", &Material::NormalStyle),
    Num<Material>("Scaling", &Material::Scaling),
    Num<Material>("Shininess", &Material::Shininess),
    Num<Material>("Shininess2", &Material::Shininess2),
    Flg<Material>("HasUnderside", &Material::HasUnderside),
    Flg<Material>("DoubleIlluminate", &Material::DoubleIlluminate),
    Txt<Material>("TextureFile", &Material::TextureFile),
    Txt<Material>("PNGFile", &Material::PNGFile),
};

}  // namespace

// Each accessor turns its static array into a span that stays valid for the whole run.
std::span<const FieldKey<Tree>> TreeKeys() {
  return TreeKeyTable;
}
std::span<const FieldKey<Iteration>> IterationKeys() {
  return IterationKeyTable;
}
std::span<const FieldKey<BranchSpec>> SegmentKeys() {
  return SegmentKeyTable;
}
std::span<const FieldKey<Material>> MaterialKeys() {
  return MaterialKeyTable;
}

}  // namespace grove
