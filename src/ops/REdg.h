#pragma once
// The edge record of the edge fillet: an offset edge that also keeps the
// cross-section legs of its two faces at every control point, its rounded
// corners in the operation's shared corner list, its rails (the cut lines
// the trimming left in both faces), the fillet sections between them and
// the range of its fillet surfaces in the result.
//
// Side A is the offset edge's front side (its trim run the positive range,
// values 0 or more), side B the back side (the negative range, 0 or less).
// Leg i of both faces meets the edge at the same control point: the B leg
// ends there, the A leg starts there.
//
// Life cycle: made by the operation with its trim-distance list and its
// corner list, then Init, ComputeTrimDistances, the trimming, the rail
// collection, ClassifyRailEnds, BuildSections and BuildFilletSurfaces;
// deleted with the operation's work data.
// The record owns its legs, rail segments and sections; the shared lists
// stay the operation's. Used by one thread at a time.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "geom/Seg3.h"
#include "ops/OEdge.h"
#include "ops/RCorn.h"
#include "surface/EdgRail.h"

class Nurbs;
class RoundValOpt;

class REdg : public OEdge {
 public:
  using Corners = Container<RCorn<double>>;

  REdg(DynamicArray<double>* distances, Corners* cornerList)
      : OEdge(distances), corners(cornerList) {}
  ~REdg() override = default;

  // Every section of every rail pair, as point markers in colour 3.
  void Draw(Vpt<double>& vpt, const CSys<double>* frame) const override;
  // The offset edge's Init (sides, work faces, curve copy), then, when both
  // faces have a work face, face A's legs from the edge and face B's legs
  // toward it, detached from the model points.
  void Init(Surs& surs, const Container<Element>& elements, const EdgTopo& edge,
            std::int32_t index) override;

  // Rounds the edge with the run range of values: one corner per control
  // point (B leg in, A leg out) by mode and tol, then the face A run and
  // the face B run of trim distances. reserve is the room the shared lists
  // get on first use (the total leg count). False, nothing stored, when the
  // run is empty or leaves values, a leg count differs from the run's, the
  // first value is 0 or any value is not finite: the edge is not rounded.
  bool ComputeTrimDistances(const DynamicArray<double>& values, Interval range, std::int32_t mode,
                            std::int32_t reserve, double tol);

  // End points, edge feet, cross feet and end classes of the first and
  // last rails in range of both faces: class 0 for the rail that reaches
  // further toward the vertex at that end, 1 for the one that stops short,
  // 3 when both end together within tol. Nothing unless both ranges hold
  // rails.
  void ClassifyRailEnds(double tol);

  // One section list per rail pair, each filled from the pair's faces in
  // elements by options' mode (BuildRailPairSections); nothing unless both
  // faces have as many rails in range. A pair whose rails differ in
  // distinct points keeps an empty list.
  void BuildSections(Container<Element>& elements, const RoundValOpt& options);
  // One fillet surface per rail pair with more than one section, owned by
  // model, numbered from counter and appended to elements (the fillets
  // range); surfaces of neighbouring pairs share their common section's
  // points. Iso tables of one sample per interval.
  void BuildFilletSurfaces(NewPntCnt& counter, Container<Element>& elements, Nurbs* model);

  // A range that names count > 0 rails inside its list.
  static bool InRange(const DynamicArray<EdgRail<double>>& rails, const Interval& r);
  // Both faces' rail ranges name rails of their lists.
  bool HasRails() const { return InRange(bRails, bRailRange) && InRange(aRails, aRailRange); }
  // The rail's segment in the rail segments; null outside them.
  Seg3<double>* RailSegment(const EdgRail<double>& r) const { return ::RailSegment(railSegs, r); }

  // The corner record of control point i, or null.
  const RCorn<double>* CornerAt(std::int32_t i) const;

  Container<Seg3<double>> legs;
  Interval bLegs{-1, 0};
  Interval aLegs{-1, 0};
  Corners* corners = nullptr;
  Interval cornerRange{-1, 0};
  Container<Seg3<double>> railSegs;
  DynamicArray<EdgRail<double>> bRails;
  DynamicArray<EdgRail<double>> aRails;
  Interval bRailRange{-1, 0};
  Interval aRailRange{-1, 0};
  Container<Container<Seg3<double>>> sections;
  Interval fillets{-1, 0};
};
