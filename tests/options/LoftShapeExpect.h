#pragma once
// The expected members of the loft and shape blocks, typed from their
// definitions: checked as blocks of their own and as the nested members of
// the object blocks that hold them.
#include <numbers>

#include "options/BlockExpect.h"

inline const Expect kLoftRail[] = {
    {"LoftDiv", "IntCell", Kind::kInt, 4},
    {"Align", "ec_AlignRailTo", Kind::kEnum, 0, 3},
};
inline const Expect kLoftShape[] = {
    {"ScaleStart", "DblCell", Kind::kDbl, 1.0}, {"ScaleEnd", "DblCell", Kind::kDbl, 1.0},
    {"AngleStart", "DblCell", Kind::kDbl, 0.0}, {"AngleEnd", "DblCell", Kind::kDbl, 0.0},
    {"CapEnds", "IntCell", Kind::kInt, 1},
};
inline const Expect kShape1d[] = {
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
inline const Expect kShape2d[] = {
    {"ShapeDiv", "IntCell", Kind::kInt, 2}, {"Type", "ec_ProfPrim", Kind::kEnum, 0, 2},
    {"Size", "DblCell", Kind::kDbl, 10.0},  {"PivotX", "DblCell", Kind::kDbl, 0.0},
    {"PivotY", "DblCell", Kind::kDbl, 0.0},
};
