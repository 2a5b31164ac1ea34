#pragma once
// One cell of a frozen freeform surface's grid and the trimming that runs
// on the cells: trim pieces traced through the grid leave cut points on the
// cell sides they cross, the corners of cut cells are classified as kept or
// trimmed away, and at emission a cut cell splits along its trim chords.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Vec2.h"
#include "model/FreezePntCut.h"
#include "surface/TrimCur.h"

class FrezeGridESur;

// A cell index pair (i along U, j along V); -1 where none.
struct FreezeCellPos {
  std::int32_t i;
  std::int32_t j;
};

// Where the crossing walk of one piece range stands: the range left to
// walk from the last crossing on, and the line that crossing was on.
template <class T>
struct FreezeCrossWalk {
  T from;
  T to;
  bool crossed = false;
  bool acrossU = false;
  T line = 0;
};

template <class T>
class FreezeQuad {
 public:
  using Polygon = DynamicArray<const FreezePnt<T>*>;

  FreezeQuad() = default;
  FreezeQuad(const FreezeQuad& other) : cuts(other.cuts) {
    for (int k = 0; k < 4; ++k) corner[k] = other.corner[k];
  }
  FreezeQuad& operator=(const FreezeQuad& other) {
    if (&other != this) {
      cuts = other.cuts;
      for (int k = 0; k < 4; ++k) corner[k] = other.corner[k];
    }
    return *this;
  }
  virtual ~FreezeQuad() = default;

  // Traces the range [a, b] of one trim piece through the grid's cells,
  // halving it until its ends lie in the same or neighbouring cells.
  static void TrimFQuad(FrezeGridESur& grid, const IhSegBezIT<T>& at, const Bezier2& piece, T a,
                        T b);
  // Cuts the shared sides on the way from cell a to the neighbouring cell
  // b of the walk's range, the walk moving on to each crossing made; false
  // when the range meets no shared side there or the walk needs more than
  // four steps.
  static bool CrossCells(FrezeGridESur& grid, FreezeCellPos a, FreezeCellPos b,
                         const IhSegBezIT<T>& at, const Bezier2& piece, FreezeCrossWalk<T>& walk,
                         std::int32_t depth);
  // Adds a cut at (u, v) with the position code, kept in counter-clockwise
  // order; a cut within 1e-10 in u and v of its neighbour in the list is
  // dropped.
  void AddCut(const FrezeGridESur& grid, std::int32_t code, const Vec3<T>& pos, Vec2<T> uv,
              const IhSegBezIT<T>& at);
  // Pairs entries with exits and gives the corners next to them a state.
  void ClassifyCorners(FrezeGridESur& grid);
  // The cell's outline with its cuts, split along the chords between cuts
  // of one trim loop; appended to out.
  void BuildPolygons(const FrezeGridESur& grid, Container<Polygon>& out) const;

  // Grid positions (i, j) of corners 0 to 3, counter-clockwise in (u, v).
  Vec2<std::int32_t> corner[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
  // Sorted by (code, side, distance).
  Container<FreezePntCut<T>> cuts;
};

extern template class FreezeQuad<double>;
