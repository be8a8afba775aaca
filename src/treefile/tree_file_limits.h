// What a tree file can hold, for callers that set parameters one at a time (the Python
// module): a value the reader would change on the way back in (clamp, round, raise to 1, keep
// from a line break) or could not store (not a finite number) is refused here with a message
// naming the key as the file writes it. Each check returns the empty text when the value can
// be held.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "treefile/tree_file.h"
#include "treefile/tree_file_keys.h"

namespace grove {

// A number for the field of the key `name` (as in TreeKeys(), IterationKeys(), SegmentKeys()
// or MaterialKeys()) of kind Number, Int16 or Single: a finite number; for Int16 a whole
// number from -32768 to 32767, narrower for the list choices (FluteType 0 to 6,
// PreviewDetail 0 to 4, MeshResolution 0 to 2) and at least 1 for Dupes and SkipIterations;
// for Single within the single-precision range.
std::string CheckFieldNumber(std::string_view name, FieldKind kind, double value);

// A text (a name or a picture's path): one line, without blanks at either end.
std::string CheckFieldText(std::string_view name, std::string_view text);

// A number that is not a key of its own (a radius or leaf-node coordinate, a curve value, a
// pruning value): finite.
std::string CheckFiniteNumber(std::string_view name, double value);

// A colour channel (red, green or blue of PlainColour): from 0 to 1.
std::string CheckColourChannel(double value);

// How many elements of a kind a tree can hold.
struct CountLimit {
  std::string_view What;  // "iterations", "branch definitions", ...
  std::size_t Least;
  std::size_t Most;
  bool PerIteration;
};
inline constexpr CountLimit IterationCountLimit{"iterations", 2, MaxLoadedIterations, false};
inline constexpr CountLimit BranchSpecCountLimit{"branch definitions", 1, MaxLoadedBranchSpecs,
                                                 true};
inline constexpr CountLimit RadiusNodeCountLimit{"radius nodes", 2, MaxLoadedRadiusNodes, true};
inline constexpr CountLimit LeafNodeCountLimit{"leaf outline nodes", 0, MaxLoadedLeafNodes, true};
inline constexpr CountLimit VariationCountLimit{"colour variations", 1, MaxLoadedVariations, false};
std::string CheckCount(const CountLimit& limit, std::size_t count);

// A modifier curve (LengthModifier, RadiusModifier): as many values as the file's curves
// hold (T = 0, 0.1, ... 1), each finite; a negative value marks a point without a node, and
// the first and the last must be 0 or more.
std::string CheckModifierValues(std::string_view name, const double* values, std::size_t count);

}  // namespace grove
