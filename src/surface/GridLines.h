#pragma once
// The lines of a control grid as the one-direction routines walk them. A
// grid has one row per U point and one column per V point: along U a line is
// a column (its points are the rows), along V a line is a row. The grid
// routines are written once over a direction and an entry kind (see
// PointForm: bare points or control-point references).
#include "base/ObjectArray.h"
#include "base/ObjectGrid.h"
#include "geom/PointForm.h"

// Lines are columns; point i of line l is entry (i, l).
struct AlongU {
  template <class G>
  static int Points(const G& g) {
    return g.GetRowCount();
  }
  template <class G>
  static int Lines(const G& g) {
    return g.GetColumnCount();
  }
  template <class E>
  static E& At(DynamicGrid<E>& g, int point, int line) {
    return g(point, line);
  }
  template <class E>
  static const E& At(const DynamicGrid<E>& g, int point, int line) {
    return g(point, line);
  }
  template <class E>
  static bool Size(ObjectGrid<E>& g, int points, int lines) {
    return g.SetSize(points, lines);
  }
  // Point count change in place, entries kept.
  template <class E>
  static bool SetPoints(ObjectGrid<E>& g, int points) {
    return g.SetRowCount(points);
  }
};

// Lines are rows; point i of line l is entry (l, i).
struct AlongV {
  template <class G>
  static int Points(const G& g) {
    return g.GetColumnCount();
  }
  template <class G>
  static int Lines(const G& g) {
    return g.GetRowCount();
  }
  template <class E>
  static E& At(DynamicGrid<E>& g, int point, int line) {
    return g(line, point);
  }
  template <class E>
  static const E& At(const DynamicGrid<E>& g, int point, int line) {
    return g(line, point);
  }
  template <class E>
  static bool Size(ObjectGrid<E>& g, int points, int lines) {
    return g.SetSize(lines, points);
  }
  template <class E>
  static bool SetPoints(ObjectGrid<E>& g, int points) {
    return g.SetColumnCount(points);
  }
};

// Line l of a grid in place, as the knot insertion's rows; the grid has
// already grown by one point.
template <class D, class E>
struct GridLineRows {
  using F = PointForm<E>;
  ObjectGrid<E>& g;
  int line;

  int Count() const { return D::Points(g); }
  void ShiftUp(int from) {
    for (int i = Count() - 1; i > from; --i) F::Copy(D::At(g, i, line), D::At(g, i - 1, line));
  }
  typename F::V Pos(int i) const { return F::Get(D::At(g, i, line)); }
  void SetFree(int i, const typename F::V& p) { F::SetFree(D::At(g, i, line), p); }
  void Copy(int to, int from) { F::Copy(D::At(g, to, line), D::At(g, from, line)); }
};

// Copies the first n points of line l into an array of entries.
template <class D, class E>
bool CopyLineOut(ObjectArray<E>& out, const ObjectGrid<E>& g, int line, int n) {
  if (!out.SetCount(n)) return false;
  for (int i = 0; i < n; ++i) PointForm<E>::Copy(out[i], D::At(g, i, line));
  return true;
}

// Writes the entries of an array into the first points of line l.
template <class D, class E>
void CopyLineIn(ObjectGrid<E>& g, int line, const ObjectArray<E>& in) {
  for (int i = 0; i < in.GetCount(); ++i) PointForm<E>::Copy(D::At(g, i, line), in[i]);
}
