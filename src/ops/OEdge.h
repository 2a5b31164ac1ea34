#pragma once
// The offset edge of the edge offset: one record per edge of every face that
// takes part, shared by the (at most two) faces that hold the edge. It keeps
// a copy of the face edge's curve, the two sides it is seen from with their
// offset surface records, its runs in the operation's shared distance list,
// the foot points where its curve is to be split and, after the split, the
// pieces. The edge records of the edge fillet derive from it.
//
// Life cycle: made by the operation with its distance list, then Init (or
// FindNeighbour alone), SetDistances, the trimming stages (foot points, cut
// references, pieces), and deleted with the operation's work data. The
// record owns its curve, foot list, cut-reference records and pieces; the
// offset surface records, the distance list and the iso curves a cut
// reference points into stay their owners'. Used by one thread at a time.
#include <cstdint>

#include "base/Container.h"
#include "base/SparseContainer.h"
#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "base/SObject.h"
#include "cell/EdgSide.h"
#include "geom/Seg3.h"
#include "surface/ShaElem.h"

class Element;
class GrpNewPntCnt;
struct EdgTopo;
template <class T>
class CSys;
template <class T>
class PRef;
template <class T>
class Vpt;

// A foot point on an iso curve of a freeform offset surface, and that iso
// curve; both belong to the surface's record.
struct SegCutRef {
  Seg3<double>::Foot* foot = nullptr;
  Seg3<double>* iso = nullptr;
};

class OEdge : public ShaEdg<double> {
 public:
  using Seg = Seg3<double>;
  using Foot = Seg::Foot;
  using FootList = Seg::FootList;
  using Surs = SparseContainer<SrcShaElem<double>>;

  // An edge side no neighbour lookup has filled yet.
  static constexpr EdgSide kFreshSide{{-1, 0, 0}, -1};
  // The side a lookup found nothing for.
  static constexpr EdgSide kNoSide{{-1, -1, -1}, -1};

  // distances: the operation's shared list, which SetDistances appends to.
  explicit OEdge(DynamicArray<double>* distances = nullptr) : distanceList(distances) {}
  ~OEdge() override { Destroy(); }

  // Draws nothing; the fillet's records draw their rails here.
  virtual void Draw(Vpt<double>& vpt, const CSys<double>* frame) const;
  // Nothing when the edge's element is not a surface of defined winding;
  // else FindNeighbour and a copy of the face edge's curve whose model
  // points are marked copied (kind 0).
  virtual void Init(Surs& surs, const Container<Element>& elements, const EdgTopo& edge,
                    std::int32_t index);

  // The two sides of the edge (the one of winding 1 in front), the offset
  // surface of each side that has one, and each such surface's edge map
  // entry pointing at index. Needs the model's point incidence.
  void FindNeighbour(Surs& surs, const Container<Element>& elements, const EdgTopo& edge,
                     std::int32_t index);

  // Appends the edge's run of table (range) to the distance list and sets
  // the positive or negative range by the first value's sign. Side 0
  // ("Single") keeps one side by the loop kind (0: the positive values, 1:
  // the negative ones, negated); a reversed entry reverses and negates the
  // run. False, nothing stored, for a run that leaves the table, a count
  // other than the curve's unique control points, a first value of exactly
  // 0, or no distance list.
  bool SetDistances(const DynamicArray<double>& table, Interval range, std::int32_t reversed,
                    std::int32_t loopKind, std::int32_t side);

  // Moves the trim point ref onto this edge: onto a foot point within tol
  // (every coordinate), whose number it takes, the counter merging the two
  // points' groups; else a new foot point at its foot on the curve, kept
  // sorted by parameter. False when ref already is a foot point's number,
  // or when there is no curve or no foot.
  bool SnapCornerPoint(GrpNewPntCnt& counter, PRef<double>& ref, double tol);

  // Deletes the pieces, the cut references, the foot points and the curve.
  void Destroy();

  // This edge's place in the operation's offset-edge array; -1 until found.
  std::int32_t index = -1;
  std::int32_t aux0 = -1;
  std::int32_t aux1 = -1;
  EdgSide front = kFreshSide;
  EdgSide back = kFreshSide;
  std::int32_t aux2 = -1;
  std::int32_t aux3 = -1;
  SrcShaElem<double>* frontSur = nullptr;
  SrcShaElem<double>* backSur = nullptr;
  SObject<Seg> curve;
  DynamicArray<double>* distanceList = nullptr;
  Interval positive{-1, 0};
  Interval negative{-1, 0};
  // 1 when the range holds its run against the curve's order (the run of
  // a reversed loop entry), else 0.
  std::int16_t positiveReversed = 0;
  std::int16_t negativeReversed = 0;
  // 1 once a freeform strip has handled the edge.
  std::int16_t done = 0;
  FootList feet;
  Container<SegCutRef> startCuts;
  Container<SegCutRef> endCuts;
  Container<Seg> pieces;
};
