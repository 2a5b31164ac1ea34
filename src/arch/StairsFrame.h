#pragma once
// The stairs frame of an "Axis" value: the up direction is z, as in the
// working-plane frames, but x cross y is +z here. The flights, steps,
// landings and stringers are built in it; the loop search keeps the
// working-plane frame (OffsetAxisFrame), in which a used loop runs
// counter-clockwise and so clockwise in this one.
#include <cstdint>

#include "geom/CSys.h"

// (axis + 8) mod 8, the remainder keeping the dividend's sign as the
// working-plane frames take it: 0 to 5 are +X, +Y, +Z, -X, -Y, -Z up; any
// other result (6, 7, or negative below -8) gives all-zero axes. Origin 0.
CSys<double> StairsAxisFrame(std::int32_t axis);
