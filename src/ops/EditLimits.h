#pragma once
// Bounds of the edit operations. Each one stops a loop or an allocation that
// the inputs (an option value, a kink, stored data) could otherwise make
// endless or unbounded; the values are ours.
#include <cstdint>

// Refine, iterative rule: passes per shared-edge group, and the knots a group
// may reach; a pass that would take it further is not made.
inline constexpr std::int32_t kRefineMaxPasses = 64;
inline constexpr std::int32_t kRefineMaxGroupKnots = 10000;
// Control points of the grid one refined freeform face may reach, its two
// directions' insertions together (as divide's piece budget); past it the
// refinement is refused.
inline constexpr std::int64_t kRefineMaxGridPoints = 1000000;
// Split points asked of one sub-interval of an angle split (an angle above
// pi / 10000 never reaches it).
inline constexpr std::int32_t kAngleSplitMaxCount = 10000;
// Pieces of one division, summed over its edges in 64 bits; above it nothing
// is divided.
inline constexpr std::int64_t kDivideMaxPieces = 1000000;
