#pragma once
// The vertex record of the edge fillet: one per source point where an edge
// record's curve starts or ends. It holds the ring of edge ends around the
// point in fan order, the face corner curve made where two rails of a flat
// face overlap, and the corner patch that closes the hole between the
// fillet ends there; the patch's inner cross curves stay for drawing.
//
// Ring order: the face between ring entries i and i + 1 is entry i's face
// B when the vertex is the end of that record's curve, its face A when it
// is the start. An entry's `reversed` field holds that end: 0 the record's
// curve leaves the vertex, 1 it arrives there.
//
// Life cycle: made and Init by the operation's vertex stage, read and
// changed by the rail, face corner and corner stages of one rebuild, and
// deleted with the operation's work data. The record owns its corner curve
// and patch curves; the edge records, work faces and result stay the
// operation's. Used by one thread at a time.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/SObject.h"
#include "base/SparseContainer.h"
#include "base/Vec3.h"
#include "cell/EdgSide.h"
#include "geom/Seg3.h"
#include "surface/ShaElem.h"

class Element;
class ElemEdgRef;
class GrpNewPntCnt;
class Nurbs;
class REdg;
class RoundValOpt;

class RPnt {
 public:
  using Seg = Seg3<double>;
  using Vec = Vec3<double>;
  using Edges = Container<ShaEdg<double>>;
  using WorkFaces = SparseContainer<SrcShaElem<double>>;
  using Removals = DynamicArray<EdgSide>;

  RPnt() = default;
  RPnt(const RPnt&) = delete;
  RPnt& operator=(const RPnt&) = delete;
  ~RPnt() = default;

  // The corner curve is made and every field that names it is set.
  bool HasCornerCurve() const;

  // The ring of source point v: the uses of v in fan order (from the start
  // of an open fan), each use of a face that has a work face entered with
  // its edge record and end; edges without a record, and an edge met again
  // right after itself or as the first one, are left out.
  void Init(const Edges& records, const WorkFaces& workFaces, const Nurbs& source, std::int32_t v);

  // Closes the vertex by the ring and the fillets that end here: a four- or
  // three-sided patch (appended to the result, its index kept), the corner
  // curve put into its face, two fillets linked along their end sections,
  // or an end cap of a single fillet. Anything that cannot be made leaves
  // the hole open. source gives the vertex's position.
  void BuildCorner(GrpNewPntCnt& counter, Removals& removals, Nurbs& result, const Nurbs& source,
                   const Edges& records, const RoundValOpt& options);

  // Puts a copy of the corner curve into the loop of the face that holds
  // it, between the two edges that meet at the former corner point (or at
  // the curve's ends); those edges' ends take the curve's ends, and the
  // pending removals of that loop's later edges follow them. False when
  // the face (a curve-bounded face) or such a place is not found.
  bool InsertCornerCurve(Container<Element>& elements, Removals& removals) const;

  // Set by BuildCorner when a fillet ends here and the hole at the vertex
  // stays open (or its cap lies over a freeform face not cut back).
  bool leftOpen = false;
  std::int32_t point = -1;
  DynamicArray<FwdEdgI> ring;
  SObject<Seg> cornerCurve;
  // Ring index of the second edge of the pair whose face holds the curve.
  std::int32_t cornerPair = -1;
  Vec normal{0, 0, 0};
  // Result element and loop of the corner curve's face.
  std::int32_t face[2] = {-1, -1};
  // The point where the two rails met before the corner was rounded.
  std::int32_t cornerPoint = -1;
  // The corner patch's index in the result's elements.
  std::int32_t patch = -1;
  Container<Seg> patchCurves;
};

// The first edge of face (loops in order) whose first and last control
// points are the model points a and b (direction 0) or b and a (direction
// 1); false, at (-1, -1) in loop and edge, when there is none.
bool FindEdgeByEndPoints(const Element& face, const PRef<double>& a, const PRef<double>& b,
                         EdgTopo& at, std::int32_t& direction);

// The end section at one end (1: the curve's end, 0: its start) of edge
// record e's fillets: edge 1 of its last fillet surface or edge 3 of its
// first, taken the way the patch sides run around the vertex. Null when
// the record has no fillet or the element is missing. The caller deletes
// it.
ElemEdgRef* NewEndRef(const REdg& e, std::int32_t end, const Container<Element>& elements);

// The end cap of a single fillet whose end section s ends in the faces x
// and y around source point v (at position vPos): nothing unless both are
// one work face. A flat face's result piece has the two edges that meet
// at v replaced by s (the removal of the second is appended); a freeform
// face's grid piece at v gives way to a flat face of s and its two far
// sides; failing both, a flat face of s and the two lines to v is added.
// False when nothing was made. overlaid, when given, is set when the cap
// is that added face while x is freeform: x is not cut back under it.
bool CapFilletEnd(RPnt::Removals& removals, Container<Element>& elements, Nurbs* owner,
                  const SrcShaElem<double>* x, const SrcShaElem<double>* y, const Seg3<double>& s,
                  std::int32_t v, const Vec3<double>& vPos, bool* overlaid = nullptr);

// In the curve-bounded face (element index `index`), the first two edges j
// and next = j + 1 meeting at source point v whose far ends are the ends
// of s: edge j becomes a copy of s (reversed when it runs the other way)
// and next, the edge now redundant, is given back. False when none match.
bool ReplaceCornerEdges(Element& face, std::int32_t index, const Seg3<double>& s, std::int32_t v,
                        EdgTopo& next);

// A flat face in piece's model bounded by s and the two sides of the
// freeform piece that lie away from its corner at source point v, when
// those sides end at s's ends; null otherwise. The caller owns it.
Element* CornerPieceToFlatFace(const Element& piece, const Seg3<double>& s, std::int32_t v);
