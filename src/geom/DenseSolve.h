#pragma once
// Small dense linear systems of the fitting code: LU factorisation with
// partial pivoting by row-pointer exchange, and the substitutions. Square
// grids of n rows of n values; a zero pivot is not detected (the results
// are then not finite, which the callers test).
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/DynamicGrid.h"

// Factorises a in place (left upper triangular) and fills the unit lower
// factor l. Row exchanges swap the row pointers of a and l and the entries
// of order, or of b when order is null.
void SolveLinearSystem(DynamicGrid<double>& a, DynamicGrid<double>& l,
                       DynamicArray<std::int32_t>* order, DynamicArray<double>& b);

// x(i) = (y(i) - sum over j > i of u(i, j) x(j)) / u(i, i), last row first;
// x takes the size of y.
void BackSubstitute(const DynamicGrid<double>& u, DynamicArray<double>& x,
                    const DynamicArray<double>& y);

// Solves a x = b: factorisation (b permuted in place), forward and back
// substitution; x takes the size of b.
void SolveByLU(DynamicGrid<double>& a, DynamicArray<double>& b, DynamicArray<double>& x,
               DynamicGrid<double>& l);
