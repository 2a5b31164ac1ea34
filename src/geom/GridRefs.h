#pragma once
// Routines over a control grid of point references (rows are the U control
// points, columns the V control points), for every reference kind: the
// comparison, the diagnostic text of one column and the numbering of free
// points. Free functions that take the grid first, so that the grid template
// stays a plain container.
#include <cstdint>

#include "base/DynamicString.h"
#include "base/ObjectGrid.h"
#include "geom/PRef.h"
#include "geom/PointForm.h"
#include "geom/Points.h"
#include "geom/PointsText.h"
#include "geom/Seg3.h"

// Same size, and every pair of entries with equal kinds, equal point indices
// that name a model point, equal UV ranges and exactly equal coordinates (the
// weight included). A free reference never matches, not even itself.
template <class R>
bool IsSame(const ObjectGrid<R>& a, const ObjectGrid<R>& b) {
  if (a.GetRowCount() != b.GetRowCount() || a.GetColumnCount() != b.GetColumnCount()) return false;
  for (std::int32_t i = 0; i < a.GetRowCount(); ++i) {
    for (std::int32_t j = 0; j < a.GetColumnCount(); ++j) {
      const R& x = a(i, j);
      const R& y = b(i, j);
      if (x.kind != y.kind || x.index != y.index || x.index == -1) return false;
      if (x.uvFirst != y.uvFirst || x.uvCount != y.uvCount) return false;
      if (!(PointForm<R>::Get(x) == PointForm<R>::Get(y))) return false;
    }
  }
  return true;
}

// Appends the text of column c, row by row, each reference as PointsText
// writes it; nothing for a column the grid does not hold.
template <class R>
void DumpColumn(DynamicString<char>& text, const ObjectGrid<R>& grid, std::int32_t c) {
  if (c < 0 || grid.GetRowCount() <= 0 || c >= grid.GetColumnCount()) return;
  for (std::int32_t i = 0; i < grid.GetRowCount(); ++i) PointRefText(text, grid(i, c));
}

// Gives every free reference among the distinct entries a new point record
// at its position (kind and UV range kept), then copies the distinct entries
// into the wrapped ones: the last wrapRows rows repeat the first ones, the
// last wrapColumns columns likewise (0 for an open direction).
template <class R>
void NumberFreePoints(Points<double>& table, ObjectGrid<R>& grid, std::int32_t wrapRows,
                      std::int32_t wrapColumns) {
  const std::int32_t rows = grid.GetRowCount(), columns = grid.GetColumnCount();
  const std::int32_t r = rows - wrapRows, c = columns - wrapColumns;
  if (r <= 0) return;
  auto take = [](R& to, const R& from) { PointForm<R>::Copy(to, from); };
  if (c > 0) {
    const std::int64_t distinct = std::int64_t{r} * c;
    const int growBy = distinct > INT32_MAX ? INT32_MAX : static_cast<int>(distinct);
    for (std::int32_t i = 0; i < r; ++i)
      for (std::int32_t j = 0; j < c; ++j) CollectFreePoint(table, grid(i, j), growBy);
    for (std::int32_t i = 0; i < r; ++i)
      for (std::int32_t j = c; j < columns; ++j) take(grid(i, j), grid(i, j % c));
  }
  for (std::int32_t i = r; i < rows; ++i)
    for (std::int32_t j = 0; j < columns; ++j) take(grid(i, j), grid(i % r, j));
}

// Folds every entry, row by row, into hash: each stored value (x, y, z, or
// w·x, w·y, w·z, w of a weighted entry) through HashCoord, so that values
// equal as 32-bit floats hash equally.
template <class R>
void HashGridRefs(const ObjectGrid<R>& grid, std::uint32_t& hash) {
  for (std::int32_t i = 0; i < grid.GetRowCount(); ++i) {
    for (std::int32_t j = 0; j < grid.GetColumnCount(); ++j) {
      const auto v = PointForm<R>::Get(grid(i, j));
      for (int k = 0; k < PointForm<R>::kDim; ++k) HashCoord(hash, v[k]);
    }
  }
}
