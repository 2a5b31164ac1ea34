#pragma once
// One piece of a segment's arc-length table: the curve between u0 and u1 is
// taken as the circular arc through three of its points. A table is the
// pieces in parameter order covering the range without gaps; it is built on
// the first length query and answers lengths and their inverse.
#include "base/Container.h"
#include "base/Vec3.h"
#include "geom/BKnot.h"

template <class T, class S>
class LenArc {
 public:
  using Table = Container<LenArc>;

  LenArc() = default;
  LenArc(const LenArc&) = default;
  LenArc& operator=(const LenArc&) = default;
  virtual ~LenArc() = default;

  // Fills an empty table: one piece per span, halved pass by pass until
  // each pair of halves matches its parent within tol (at most 16 pieces per
  // span and degree; a pass may overshoot). A segment of two points gets no
  // table, one collapsed within tol a single piece of length 0.
  static void BuildTable(Table& table, const S& seg, const BKnot<T>& knots, T tol);
  static T TableLength(const Table& table, const S& seg);
  // Length from the start to u; a u beyond the range continues the last
  // piece's arc, one below it gives 0.
  static T LengthAt(const Table& table, const S& seg, T u);
  // Parameter at length s: the start for s <= 0, the end beyond the length,
  // -1 without a table.
  static T ParamAt(const Table& table, const S& seg, T s);
  // Length of the polyline through the curve points at the Greville
  // parameters; no table.
  static T EstimateLength(const S& seg, const BKnot<T>& knots);
  // Length of the circular arc from a through m to b (the chord when they
  // are nearly on one line).
  static T ArcLength3(const Vec3<T>& a, const Vec3<T>& m, const Vec3<T>& b);

  Vec3<T> start{0, 0, 0};
  Vec3<T> mid{0, 0, 0};
  Vec3<T> end{0, 0, 0};
  T u0 = 0;
  T um = 0;
  T u1 = 0;
  T length = 0;
  // Length of the curve before u0.
  T offset = 0;
  // Set when the piece and its sibling matched their parent.
  bool converged = false;
};

template <class T>
class Seg3;

extern template class LenArc<double, Seg3<double>>;
