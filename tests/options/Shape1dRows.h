#pragma once
// The expected members of the one-dimensional shape block, for the tests of
// every block that holds one.
#include <numbers>

#include "options/BlockExpect.h"

inline const Expect kShape1dRows[] = {
    {"ShapeDiv", "IntCell", Kind::kInt, 4},
    {"Prim", "e_Shape1dType", Kind::kEnum, 1, 3},
    {"SlopeA", "DblCell", Kind::kDbl, std::numbers::pi / 4},
    {"SlopeB", "DblCell", Kind::kDbl, std::numbers::pi / 2},
    {"Multiply", "IntCell", Kind::kInt, 1},
    {"InvertOrient", "IntCell", Kind::kInt, 0},
    {"InvertDepth", "IntCell", Kind::kInt, 0},
    {"AbsRel", "IntCell", Kind::kInt, 1},
    {"Offset", "DblCell", Kind::kDbl, 0.0},
    {"Scale", "DblCell", Kind::kDbl, 1.0},
};
