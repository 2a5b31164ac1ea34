#pragma once
// Automatic window lines along the outer lines of a 2D walls model: every
// outer wall line long enough gets equal windows, spaced by the gap between
// windows and kept the wall gap from both ends of the line's clear span: the
// part of it across from the wall's other line, so that no window reaches
// into the corner a neighbouring wall shares.
#include <cstdint>

#include "objects/FrameLines.h"
#include "options/AutoFrameLinesOpt.h"

class Walls2dNurbs;

// The most windows one wall line takes. The entered width and gap have no
// bound, so a near-zero pitch would ask for an unbounded count.
inline constexpr double kMaxWindowsPerLine = 10000.0;
// Model units; the shortest window worth cutting, the cut's own tolerance.
inline constexpr double kLeastWindowWidth = 1e-10;

// Appends one window value (the options' "Bottom" and "Height") to lines,
// then for every outer wall line of walls2d its windows as free line
// pieces, each indexing that value. A wall with two outer lines (free
// standing) takes windows on its first line only.
void AutoFrameLines(FrameLinesD& lines, const AutoFrameLinesOpt& options,
                    const Walls2dNurbs& walls2d);
