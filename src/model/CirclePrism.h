#pragma once
// Builders of the circular solids and stairs outlines that the circle and
// arc tools commit: closed prisms (side faces and two caps) over a circle,
// an ellipse or a sector, and the outline curves a stairs object takes from
// a ring or a sector, with the edge keys that name the flight's two sides.
//
// Everything is built in the drawing's local frame: centre at the origin,
// outline in the XY plane, heights along z; callers place the result. No
// tool state is read: every input is an argument.
//
// Answers: the prism makers give a new element list that the caller owns
// (side faces first, then the bottom cap, then the top cap), empty when the
// input makes no prism; the stairs makers give a new curve of owner that
// the caller owns (attribute kStairsOutlineAttr), or null, no key added.
// Non-finite measures make nothing.
//
// Edge keys are appended as (0, 0, edge, side): the outline is the first
// element of the model it goes into; side 0 and 1 name the flight's two
// sides.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "cell/EdgTopo.h"

class Element;
class NewPntCnt;
class Nurbs;
class NurbsCurve;

// The element attribute of a stairs outline curve.
inline constexpr std::int32_t kStairsOutlineAttr = 1003;

// The prism over the circle of radius a, or over the ellipse of radii a (x)
// and b (y) when b is not 0 and differs from a, between the heights lo and
// hi. Divisions 0 (or below) keeps the cubic outline: ruled side surfaces
// and curve-bounded caps; 1 or more cuts each quarter into that many lines
// per span (at most kMaxShapeDivisions): quads and polygon caps. Points are
// numbered from counter, the bottom ring first. Empty for a not above 0 or
// b below 0.
Container<Element>* MakeCirclePrism(Nurbs* owner, NewPntCnt& counter, std::int32_t divisions,
                                    double a, double b, double lo, double hi);

// The same prism over the sector of radius r from angle 0 through the
// signed sweep (radians; negative runs clockwise): rational arc pieces of at
// most a quarter turn, then the line to the centre and the line back to the
// arc's start. Empty for r not above 0 or a sweep of exactly 0.
Container<Element>* MakeSectorPrism(Nurbs* owner, NewPntCnt& counter, std::int32_t divisions,
                                    double r, double sweep, double lo, double hi);

// The closed outline of a full ring between radius r and r - thickness:
// the outer circle (edges 0 to 3, side 0), the radial line inwards (edge 4),
// the inner circle (edges 5 to 8, side 1) and the radial line back (edge 9).
// Both circles start at (0, -radius, 0) and run counter-clockwise, so the
// two lines lie on the negative y axis. Points numbered from counter. Null
// unless r > thickness > 0.
NurbsCurve* MakeRingStairsCurve(Nurbs* owner, NewPntCnt& counter, DynamicArray<IdEtp>& keys,
                                double r, double thickness);

// The closed outline of a sector of radius r through the sweep (radians,
// from angle 0): the outer arc as one cubic segment, then, with r >
// thickness > 0, the radial line to the inner arc, the inner arc back (one
// segment) and the radial line to the outer arc's start; otherwise the
// lines to the centre and back. Orientation 1 (vertical) keys the arcs
// (outer side 0, inner side 1) and takes a sweep above 2 pi as one turn;
// orientation 0 keys the lines (the one leaving the outer arc's end side 1,
// the one returning to its start side 0). Free points. Null for r or
// |sweep| below 1e-10.
NurbsCurve* MakeSectorStairsCurve(Nurbs* owner, DynamicArray<IdEtp>& keys,
                                  std::int32_t orientation, double r, double sweep,
                                  double thickness);
