#pragma once
// The 2D point-in-loop test of the flat faces: a closed polygon q0 ... qn-1
// (edge i runs from qi to q(i+1) mod n) against a point, by signed crossings
// of the horizontal ray from the point towards growing x. A crossing counts
// 2; a crossing within tol of an edge end counts 1 on each of the two edges
// that meet there, so a loop passing through the ray at a vertex counts once
// in all and a loop turning back there counts nothing. The count is twice
// the winding number (non-zero rule), so the loop's direction does not
// matter.
#include <cstdint>

#include "base/Vec2.h"

// Answers of PointInLoop2D.
enum LoopSide : std::int32_t { kLoopInside = 0, kLoopOutside = 1, kLoopBoundary = 2 };

// 0 inside, 1 outside, 2 on the boundary: the first edge in loop order whose
// nearest point lies within tol of p, its index into *edge when given. A
// loop of fewer than three points is outside.
std::int32_t PointInLoop2D(const Vec2<double>* q, std::int32_t n, const Vec2<double>& p, double tol,
                           std::int32_t* edge = nullptr);
