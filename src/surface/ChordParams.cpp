/*
 * Computes chord-length parameters for single rows or columns of a point grid and averages them
 * over a whole direction. A GridLine presents a row or a column as one sequence, so both
 * directions share the same code down to SequenceChordParams. The averaging adds up the usable
 * lines and divides by their number.
 */
#include "surface/ChordParams.h"

#include "base/SMBuff.h"
#include "geom/ChordLength.h"

namespace {

// c points along one line of the grid, point i at (r0 + i·dr, c0 + i·dc).
template <class T, class P>
struct GridLine {
  // Held by reference, so a line must not outlive its grid.
  const DynamicGrid<P>& grid;
  int r0, c0, dr, dc, count;

  const P& At(int i) const { return grid(r0 + i * dr, c0 + i * dc); }
};

template <class T, class P>
bool LineChordParams(DynamicArray<T>& params, const GridLine<T, P>& line, bool closed) {
  return SequenceChordParams(params, line.count, [&](int i) -> const P& { return line.At(i); },
                             closed);
}

template <class T, class P>
void AverageParams(DynamicArray<T>& params, const DynamicGrid<P>& grid, bool closed,
                   bool alongRows) {
  // The line buffer is borrowed from a store of this thread; hold must live as long as line refers
  // to it.
  static thread_local ThreadLocal<SMBuff<DynamicArray<T>>> scratch;
  SSlave<SMBuff<DynamicArray<T>>> hold = scratch->Take();
  DynamicArray<T>& line = hold.Get()->buffer;
  params.Clear();
  const int lines = alongRows ? grid.GetRowCount() : grid.GetColumnCount();
  const int length = alongRows ? grid.GetColumnCount() : grid.GetRowCount();
  int used = 0;
  for (int l = 0; l < lines; ++l) {
    const GridLine<T, P> at = alongRows ? GridLine<T, P>{grid, l, 0, 0, 1, length}
                                        : GridLine<T, P>{grid, 0, l, 1, 0, length};
    // A failed line may leave raw lengths in the buffer, so it is skipped before anything is
    // added.
    if (!LineChordParams(line, at, closed)) continue;
    if (used == 0) {
      // The first usable line sets the size; the others match it, having the same length and the
      // same closed flag.
      if (!params.SetCount(line.GetCount())) return;
      for (T& v : params) v = 0;
    }
    for (int j = 0; j < params.GetCount(); ++j) params[j] += line[j];
    ++used;
  }
  for (T& v : params) v /= used;
}

}  // namespace

template <class T, class P>
bool RowChordParams(DynamicArray<T>& params, const DynamicGrid<P>& grid, int row, bool closed) {
  // The output is cleared so that a bad index leaves no parameters of an earlier call.
  if (row < 0 || row >= grid.GetRowCount()) {
    params.Clear();
    return false;
  }
  return LineChordParams(params, GridLine<T, P>{grid, row, 0, 0, 1, grid.GetColumnCount()}, closed);
}

template <class T, class P>
bool ColumnChordParams(DynamicArray<T>& params, const DynamicGrid<P>& grid, int column,
                       bool closed) {
  if (column < 0 || column >= grid.GetColumnCount()) {
    params.Clear();
    return false;
  }
  return LineChordParams(params, GridLine<T, P>{grid, 0, column, 1, 0, grid.GetRowCount()}, closed);
}

template <class T, class P>
void GridParamsV(DynamicArray<T>& params, const DynamicGrid<P>& grid, bool closed) {
  AverageParams(params, grid, closed, true);
}

template <class T, class P>
void GridParamsU(DynamicArray<T>& params, const DynamicGrid<P>& grid, bool closed) {
  AverageParams(params, grid, closed, false);
}

// The templates are defined in this source file, so a further point type needs its own line below
// to link.
#define CHORD_PARAMS(P)                                                                     \
  template bool RowChordParams(DynamicArray<double>&, const DynamicGrid<P>&, int, bool);    \
  template bool ColumnChordParams(DynamicArray<double>&, const DynamicGrid<P>&, int, bool); \
  template void GridParamsV(DynamicArray<double>&, const DynamicGrid<P>&, bool);            \
  template void GridParamsU(DynamicArray<double>&, const DynamicGrid<P>&, bool);

CHORD_PARAMS(Vec3<double>)
CHORD_PARAMS(Vec4<double>)
