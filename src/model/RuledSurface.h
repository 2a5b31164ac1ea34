#pragma once
// Ruled surfaces between two segments: the side walls that extrusions,
// sweeps, stairs, roofs and floors put between copies of one profile.
//
// Answers: each maker gives a new surface of owner that the caller owns,
// or null when none is made: segments of different kinds or different
// control-point counts.
#include <cstdint>

#include "base/Container.h"
#include "cell/EdgTopo.h"
#include "element/Surface.h"

class BezierSurface;
class NurbsSurface;
class Nurbs;

// Two lines give a Quad: flip 0 runs along second forwards and back along
// first, flip set the reverse (a null flip reads as 0). Two curves give a
// grid surface of first's U knots and a linear V from the ordered pair
// (first, second), or (second, first) with flip set.
Surface* NewRuledSurface(Nurbs* owner, const Seg3<double>& first, const Seg3<double>& second,
                         const std::int32_t* flip);

// Rows along uSeg's control points; column 0 from uSeg, column 1 from
// second (ids and positions copied); U knots uSeg's, V knots {v0, v0, v1,
// v1} of degree 1; the box from the grid.
BezierSurface* NewRuledBezierSurface(Nurbs* owner, const Seg3<double>& uSeg,
                                     const Seg3<double>& second, double v0, double v1);

// The rational twin: weights travel with the entries.
NurbsSurface* NewRuledNurbsSurface(Nurbs* owner, const Seg3<double>& uSeg,
                                   const Seg3<double>& second, double v0, double v1);

// One ruled surface between the edge's segments of each consecutive pair of
// elements (copies of one profile along a path; m - 1 pairs open, m closed,
// the last back to the first). Entries are null where no surface was made
// (callers skip them). The flip follows elements[0]'s winding: taken as it
// is on loop 0, inverted (0 -> 1, else 0) on a hole loop.
Container<Surface>* NewRuledSurfacesAlongEdge(Nurbs* owner, const Container<Element>& elements,
                                              const EdgTopo& edge, bool closed);
// The same surfaces appended to out, its table grown by step when full (as
// Container::Add); a surface out cannot take is deleted.
void AppendRuledSurfacesAlongEdge(Container<Surface>& out, std::int32_t step, Nurbs* owner,
                                  const Container<Element>& elements, const EdgTopo& edge,
                                  bool closed);
