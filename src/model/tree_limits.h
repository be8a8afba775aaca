// How large a parameter set may grow, in the editors and in a tree file alike. The limits
// are chosen so that the largest parameter set, with every number written at full length
// and every name and path at its longest, still makes a tree file below the size the reader
// takes: whatever the program holds it can save and read back. They hold per iteration, so
// the copy rules, which copy one iteration's parts into the next, cannot pass them either.
#pragma once

#include <cstddef>

namespace grove {

inline constexpr int MaxTreeIterations = 100;
inline constexpr int MaxBranchSpecsPerIteration = 100;
inline constexpr int MaxRadiusNodesPerIteration = 256;
inline constexpr int MaxLeafNodesPerIteration = 256;
inline constexpr int MaxTreeVariations = 100;
// Names and file paths (longer paths cannot name a file on this system anyway).
inline constexpr std::size_t MaxTextLength = 4096;

}  // namespace grove
