#pragma once
// Shared thresholds of the geometry kernel.
#include <limits>

// Slack of the parallel and degenerate tests.
inline constexpr double kGeomSlack = 1e-10;
// Acceptance bound of the tangent and perpendicular searches, and of unit
// normals: the single-precision value of 1e-5, as the files were made with it.
inline constexpr double kSearchAccept = static_cast<double>(1e-5f);
// Distance tolerance (model units, absolute) of the operations when the user
// gives none, and the default of the option blocks' thresholds: the
// single-precision 1e-5 the files were made with. Same value as
// kSearchAccept, another meaning.
inline constexpr double kDefaultTolerance = static_cast<double>(1e-5f);
// Marks an unset parameter or distance; {kUnset, -kUnset} is an empty range.
inline constexpr double kUnset = std::numeric_limits<double>::max();
