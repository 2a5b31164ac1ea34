#pragma once
// A trimming loop of a freeform surface: its segments in order (each ends
// where the next starts, the last joins the first) and the loop's image in
// the (u, v) parameter plane as cubic Bezier pieces. The cutting operations
// build the loops on a clone of the surface; the surface owns them, copies
// them deeply with itself and never stores them in the model stream.
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/ObjectArray.h"
#include "base/Vec2.h"
#include "geom/PRef.h"

// Four control points of one cubic piece in the parameter plane, parameter
// 0 to 1.
struct Bezier2 {
  // The first and last control points exactly at 0 and 1.
  Vec2<double> PointAt(double t) const;
  // The first parameter in [from, to] (the whole piece unless told) at
  // which u (SolveU) or v (SolveV) equals value, within 1e-10, with the
  // piece's point there; false when that stretch does not reach value.
  bool SolveU(double value, double& t, Vec2<double>& at, double from = 0, double to = 1) const;
  bool SolveV(double value, double& t, Vec2<double>& at, double from = 0, double to = 1) const;

  Vec2<double> p[4];
};

// One segment of a loop.
struct TrimSeg {
  // First piece of the segment in the loop's pieces; -1 when fresh.
  std::int32_t pieceI = -1;
  // Consecutive pieces; 0: the segment lies on a boundary edge of the grid.
  std::int32_t pieceCnt = 0;
  PntPos<double> pnt0;
  PntPos<double> pnt1;
  Vec2<double> uv0{0, 0};
  Vec2<double> uv1{0, 0};
};

struct TrimCur {
  // The (u, v) at x along segment s: the straight stretch uv0 to uv1 of a
  // border segment, else piece floor(n x) of its n pieces at the rest. False,
  // out untouched, for a segment or piece the loop does not hold.
  static bool EdgePointUv(const TrimCur& loop, std::int32_t s, double x, Vec2<double>& out);

  ObjectArray<TrimSeg> segs;
  DynamicArray<Bezier2> pieces;
};
