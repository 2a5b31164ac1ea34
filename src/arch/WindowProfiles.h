#pragma once
// The default cross-sections of the window parts, as the windows object
// stores them for a custom profile to start from: each a new model, owned by
// the caller, holding one closed rectangle of four lines in the plane of the
// workplane axis, its corners entered in the points table and linked. A
// profile puts the part's depth on the plane's first coordinate u and its
// size on the second, v (both before the plane's axis signs). The model
// holds no curve when a side is below 1e-10, a size read is not finite, or
// the axis names no plane (6, 7 after the stored value is reduced): the
// object still keeps such a model, and the part then builds nothing.
#include <cstdint>

class Nurbs;
class ParamWinOpt;

// u in [-(E + t), E] (E "OutFrameExtrude"), v in [-"OutFrameSizeOut",
// "OutFrameSizeIn"]: the casing around the wall of thickness t.
Nurbs* DefaultOuterProfile(const ParamWinOpt& opt, std::int32_t axis, double thickness);
// u in [-"InFrameDepth", 0], v in [-"InFrameSize", 0].
Nurbs* DefaultInnerProfile(const ParamWinOpt& opt, std::int32_t axis);
// u in [-"GlassFrameDepth", 0], v in [0, "GlassFrameSize"].
Nurbs* DefaultGlassProfile(const ParamWinOpt& opt, std::int32_t axis);
// u in [-(X + w), X] (X "SillExtrude"), v in [-"SillHeightDown",
// "SillHeightUp"]; w is the thickness t for a sill extruded from the wall,
// else the width of the carrier range in that wall.
Nurbs* DefaultSillProfile(const ParamWinOpt& opt, std::int32_t axis, double thickness);
