#pragma once
// Parameters for the rows and columns of a point grid by chord length, as
// the surface constructions interpolate them. Grids have one row per U
// point and one column per V point: a row runs along V, a column along U.
// Points are Vec3 or homogeneous Vec4 (distances then over all four
// values). Each routine allocates only its output.
#include "base/DynamicArray.h"
#include "base/DynamicGrid.h"
#include "base/Vec3.h"
#include "base/Vec4.h"

// Chord-length parameters of one row: 0, then the running share of the
// polygon length, the last exactly 1. Closed: one value more, for the chord
// from the last point back to the first. False for fewer than two points or
// a polygon of length 0 (the list then holds the raw chord lengths).
template <class T, class P>
bool RowChordParams(DynamicArray<T>& params, const DynamicGrid<P>& grid, int row, bool closed);
// The same down one column.
template <class T, class P>
bool ColumnChordParams(DynamicArray<T>& params, const DynamicGrid<P>& grid, int column,
                       bool closed);

// One parameter per column (V), the average over the rows that have
// parameters; rows that answer false are left out, and without any usable
// row the list stays empty.
template <class T, class P>
void GridParamsV(DynamicArray<T>& params, const DynamicGrid<P>& grid, bool closed);
// One parameter per row (U), averaged over the columns.
template <class T, class P>
void GridParamsU(DynamicArray<T>& params, const DynamicGrid<P>& grid, bool closed);
