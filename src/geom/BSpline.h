#pragma once
// The non-rational B-spline algorithms on control-point arrays and knot
// vectors: derivative sums, clamping, degree elevation, knot insertion and
// removal, closing and joining, and the reordering of control points.
//
// Degrees are 0 to 3 and a knot vector holds the point count + degree + 1
// knots; the fixed tables are sized for that. A routine that computes a new
// position gives that reference a fresh identity (a free point); one that
// only moves references keeps their ids.
#include <cstdint>
#include <type_traits>

#include "base/DynamicArray.h"
#include "base/ObjectArray.h"
#include "base/Vec3.h"
#include "geom/BKnot.h"
#include "geom/Box3.h"
#include "geom/PRef.h"
#include "geom/PointForm.h"
#include "geom/Points.h"
#include "geom/SegDerivs.h"

template <class T>
class Seg3;

template <class T>
using PntArray = ObjectArray<PntPos<T>>;

// RemoveCurveKnot: write the new control points and drop the removed ones;
// remove the knots.
inline constexpr std::uint8_t kRemoveWritePoints = 1;
inline constexpr std::uint8_t kRemoveKnots = 2;
inline constexpr std::uint8_t kRemovePointsAndKnots = kRemoveWritePoints | kRemoveKnots;

// Point and derivatives from a basis table: row r = sum of the table's row r
// values times the positions of the span's control points.
template <class T, int R>
inline void SumDerivs(const BasisDerivTable<T, R>& table, SegDerivs<T, R>& out,
                      const PntArray<T>& points) {
  const PntPos<T>* at = points.GetItems() + table.first;
  out.rows = table.rows;
  const bool summed = WithDegree(table.degree, [&](auto degree) {
    for (int r = 0; r < R; ++r) {
      Vec3<T> sum{0, 0, 0};
      for (int i = 0; i <= degree; ++i) sum += table.row[r].values[i] * at[i].pos;
      out.row[r] = sum;
    }
  });
  if (!summed)
    for (Vec3<T>& row : out.row) row = {0, 0, 0};
}

// Each algorithm below runs on the point form of its reference kind (see
// PointForm): positions of plain references, homogeneous coordinates of
// weighted ones.

// Makes unclamped knots clamped without changing the curve on its range or
// the point and knot counts.
template <class T, class R>
void ClampCurve(ObjectArray<R>& points, BKnot<T>& knots);

// Raises a clamped curve to degree ph into out and outKnots (both replaced).
// False, nothing usable in the outputs, unless degree <= ph <= 3 and the
// counts agree.
template <class T, class R>
bool ElevateCurveDegree(ObjectArray<R>& out, BKnot<T>& outKnots, const ObjectArray<R>& points,
                        const BKnot<T>& knots, int ph);

// Removes up to which.count copies of the knot at which.first (the last
// index of its run), each only while the curve stays within *tol (no tol:
// always; measured between Cartesian candidates). Returns the number
// removed; 0 and nothing changed for an index outside the interior, too few
// knots, or a run longer than degree + 1.
template <class T, class R>
int RemoveCurveKnot(ObjectArray<R>& points, BKnot<T>& knots, KnotRun which,
                    const std::uint8_t* flags, const std::type_identity_t<T>* tol,
                    const bool* periodic);

// Inserts u once into span k (the last span when u is at or beyond the end);
// a full point array grows by grow.
template <class T, class R>
void InsertCurveKnot(ObjectArray<R>& points, BKnot<T>& knots, bool periodic, int k, int grow,
                     std::type_identity_t<T> u);

// Inserts the values of the list that make a curve: a value outside the
// range, or a copy that would make its run longer than degree + 1 (any copy
// at a clamped end), is skipped. Clamped knots take all values in one pass in
// sorted order (the points of one insertion after another in that order);
// periodic ones take them in list order, each into its span
// (InsertCurveKnot).
template <class T, class R>
void InsertCurveKnots(ObjectArray<R>& points, BKnot<T>& knots, const DynamicArray<T>& params);

// Wraps a clamped closed curve into a periodic one.
template <class T, class R>
void MakeCurvePeriodic(ObjectArray<R>& points, BKnot<T>& knots);

// Gives the free references among the first count - skip a new point
// record; each of the last skip references without an index then shares the
// index of the reference it repeats. Returns the count.
template <class T, class R>
int AddFreePoints(Points<T>& table, ObjectArray<R>& points, int skip);

// Box of the Cartesian positions.
template <class T, class R>
void BoundsOfPoints(Box3<T>& box, const ObjectArray<R>& points);

// Reverses the order of the references (ids and positions move together).
template <class R>
void ReversePoints(ObjectArray<R>& points);

// Rotates the first n references so that new[i] = old[(i - k) mod n].
template <class R>
void RotatePoints(ObjectArray<R>& points, int n, int k);

// The same rotation over any n entries reached through at(i), in place:
// along each cycle (one per common divisor of n and k) through one saved
// entry, every entry copied once.
template <class At>
void RotateCyclic(int n, int k, At&& at) {
  if (n <= 1 || k == 0) return;
  const int e = ((-k) % n + n) % n;
  if (e == 0) return;
  int cycles = n, b = e;
  while (b != 0) {
    const int rest = cycles % b;
    cycles = b;
    b = rest;
  }
  for (int start = 0; start < cycles; ++start) {
    auto held = at(start);
    int i = start;
    for (;;) {
      const int from = (i + e) % n;
      if (from == start) break;
      at(i) = at(from);
      i = from;
    }
    at(i) = held;
  }
}

// One reference per control point of any segment kind (weighted: weight 1
// for the non-rational kinds).
template <class T, class R>
ObjectArray<R>& SegmentPoints(const Seg3<T>& seg, ObjectArray<R>& out);

// Appends a second curve of the same degree after the end of the first; its
// knots continue from the first end, measured from its own start and scaled
// to keep the parameter speed across the joint.
template <class T, class R>
void AppendCurve(ObjectArray<R>& points, BKnot<T>& knots, const ObjectArray<R>& other,
                 const BKnot<T>& otherKnots);

// Largest distance between two segments at the three knots around j of a;
// 0 when a has fewer than three control points or b fewer than two.
template <class T>
T RemovalDeviation(const Seg3<T>& a, const Seg3<T>& b, int j);

// Cubic approximation of the circular arc tangent to start-corner and
// corner-end; a zero leg or a straight corner gives the straight cubic.
template <class T>
void ArcBezierPoints(Vec3<T> out[4], const Vec3<T>& start, const Vec3<T>& corner,
                     const Vec3<T>& end);

// Makes room for n references without changing the count.
template <class R>
void ReservePoints(ObjectArray<R>& points, int n) {
  if (points.GetCapacity() < n) points.Reserve(n);
}

// The shortest knot span that evaluates: basis derivatives up to the third
// order scale with the cube of the reciprocal span, which must stay finite
// (a denormal span makes NaN of every point).
inline constexpr double kMinKnotSpan = 1e-100;

// Reads a curve's degree word and knots for n control points and checks
// that they make a curve: count n + degree + 1 with n > degree, finite
// non-decreasing values, no value more than degree + 1 times, every span
// either empty or at least kMinKnotSpan, a range of finite positive length.
template <class T>
bool ReadCurveKnots(MemReader& reader, BKnot<T>& knots, int n);

// Mirrors the knot spacing, keeping the parameter range (curve reversal).
template <class T>
void MirrorKnots(BKnot<T>& knots);
