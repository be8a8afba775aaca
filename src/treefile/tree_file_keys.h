// The keys of the tree file that map one-to-one to a field, in the order the writer writes
// them. The writer walks these tables; the reader looks the same names up in upper case.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/tree.h"

namespace grove {

enum class FieldKind { Number, Int16, Single, Flag, Text };

// One key and the field it holds; exactly the member pointer of its kind is set.
template <class Record>
struct FieldKey {
  std::string_view Name;  // the key as written, without indentation, prefix and "="
  FieldKind Kind;
  double Record::*Number = nullptr;
  int16_t Record::*Int16 = nullptr;
  float Record::*Single = nullptr;
  bool Record::*Flag = nullptr;
  std::string Record::*Text = nullptr;
};

// Written as "TreeName=", "TreeHeight=" ... (no prefix).
std::span<const FieldKey<Tree>> TreeKeys();
// Written as "  IT" + name + "=".
std::span<const FieldKey<Iteration>> IterationKeys();
// Written as "    Segment" + name + "=".
std::span<const FieldKey<BranchSpec>> SegmentKeys();
// Written as "Variation" + name + "=", before "VariationPlainColour=".
std::span<const FieldKey<Material>> MaterialKeys();

inline constexpr std::string_view IterationKeyIndent = "  IT";
inline constexpr std::string_view SegmentKeyIndent = "    Segment";
inline constexpr std::string_view MaterialKeyPrefix = "Variation";

}  // namespace grove
