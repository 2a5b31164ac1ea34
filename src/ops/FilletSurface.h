#pragma once
// The fillet between two rails of a rounded edge: one cross-section per
// control point of the rails (a corner curve between a leg in each face,
// made by the corner record), and the B-spline surface fitted through the
// rails, inner rails and sections. A section runs from the B rail to the
// A rail; the surface runs along the rails in U and across them in V, so
// its edge 0 is the B rail, edge 2 the A rail and edges 3 and 1 its first
// and last sections.
//
// Answers: the section builders append what they make and skip what they
// cannot make; IsoCurveAtEdgePoint, BuildFilletSurface and FitInnerRail
// answer a new object the caller owns, or null when nothing was made.
//
// Threads: every routine keeps its scratch lists per thread, each in a
// buffer of its own, so one never empties a list its caller still holds.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicGrid.h"
#include "base/Vec3.h"
#include "geom/Seg3.h"
#include "ops/RCorn.h"
#include "surface/EdgRail.h"

class Element;
class GSur;
class Nurbs;
class RoundValOpt;

// Whether a leg cut from a face's iso curve starts on the side it crosses
// or ends there.
enum class LegEnd { kStartsOnSide, kEndsOnSide };

// The sections between rails rB and rA (segments in railSegs) of the
// rounded edge curve, appended to sections, one per distinct control point
// of the rails' edges in the faces they bound. The legs follow the faces'
// kinds: lines to the edge's corner point between two flat faces, iso
// curves of a freeform face. On a flat face the rail's current points are
// written back into the face first (a flat face facing a freeform one
// takes the whole rail segment as its edge). Nothing when the two edges
// differ in point counts or an element is missing.
void BuildRailPairSections(Container<Seg3<double>>& sections, Container<Element>& elements,
                           const Container<Seg3<double>>& railSegs, const EdgRail<double>& rB,
                           const EdgRail<double>& rA, const Seg3<double>& edge,
                           const RoundValOpt& options);

// Rail end k (0 start, 1 end) of a section between two flat faces: the
// rails' points there (their cross feet where a face corner curve starts)
// and the corner on the edge the two legs meet at. False when the rails'
// classification left any of the three unset.
bool PlanarSectionPoints(Vec3<double>& pb, Vec3<double>& m, Vec3<double>& pa,
                         const EdgRail<double>& rB, const EdgRail<double>& rA,
                         const Seg3<double>& edge, std::int32_t k);

// The exact iso curve of f through control point j along side s (0 to 3;
// sides 2 and 3 count from their own start), at that point's Greville
// parameter, oriented to start or end on the side.
Seg3<double>* IsoCurveAtEdgePoint(const GSur& f, std::int32_t side, std::int32_t j, LegEnd end);

// Hands leg1 and leg2 (null allowed) to the record's pool as its incoming
// and outgoing segments and puts the corner between leg1's last and leg2's
// first control point. False, both legs deleted, without a pool.
bool CornerFromLegs(RCorn<double>& corner, Seg3<double>* leg1, Seg3<double>* leg2);

// The fillet surface through rails railB and railA and their sections (one
// per distinct rail control point, 2 to 4 points each), owned by model:
// rational when any input is, else polynomial. Null for other counts or
// when the curve-list construction refuses.
GSur* BuildFilletSurface(Nurbs* model, const Seg3<double>& railB, const Seg3<double>& railA,
                         const Container<Seg3<double>>& sections);

// A free copy of rail moved so that at the peak parameter of its control
// point i it passes through grid(i, k), one row per section.
Seg3<double>* FitInnerRail(const Seg3<double>& rail, const DynamicGrid<Vec3<double>>& grid,
                           std::int32_t k);
