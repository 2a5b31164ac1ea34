#pragma once
// The offset record of one flat face in the edge offset (and the edge
// fillet): the edge map into the operation's offset edges, the face's plane
// frame, the offset loops of its edges, the chains cut from them and the
// bookkeeping of the faces rebuilt from them. The record owns its loops,
// chains, pieces and lists; the face and the offset-edge container stay
// their owners'. Used by one thread.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "base/SObject.h"
#include "geom/CSys.h"
#include "ops/OffsetLoop.h"
#include "surface/OSur.h"

class Surface;

using OLoops = Container<OffsetLoop>;
using SegChain = Container<Seg3<double>>;

// One face built from a record: its element index and the loop of the
// record it came from.
struct EIH {
  std::int32_t elemI;
  std::int32_t loopI;
};

class FOSur : public OSur<double> {
 public:
  using Seg = Seg3<double>;

  // One unlinked map entry per edge of face (all loops); the plane is the
  // face's own (the zero frame when it has none).
  FOSur(const Surface& face, Container<ShaEdg<double>>* edges);
  ~FOSur() override { Destroy(); }

  bool IsFlat() const override { return true; }
  // The offset loops' iso offsets; the object frame is not applied.
  void Draw(Vpt<double>& vpt) const override;
  // Lines across the face edge at each distinct control point: from the
  // edge into the face (IsosFromEdge) or back onto it (IsosToEdge), as long
  // as the face's box diagonal. The counts come from the face; edgeSeg is
  // not read. Nothing when the face has no normal.
  Interval IsosFromEdge(Container<Seg>& out, const EdgSide& edge,
                        const Seg& edgeSeg) const override;
  Interval IsosToEdge(Container<Seg>& out, const EdgSide& edge, const Seg& edgeSeg) const override;
  // The computed offsets of the edge in the face built for its loop, one
  // rail each; true.
  bool CollectEdgeElements(Container<Seg>& segs, DynamicArray<EdgRail<double>>& rails,
                           const Container<Element>& elements, const EdgSide& edge) const override;
  // Turns every face built from this record towards the face's normal.
  void OrientPieces(Container<Element>& elements) override;

  // Frees lists, pieces, chains, loops and the edge map.
  void Destroy();

  // The position of an edge among all edges of the face, -1 outside it.
  std::int32_t FlatEdgeIndex(std::int32_t loopI, std::int32_t edgI) const;

  const Surface* face;
  CSys<double> plane;
  // Made by the trimming.
  SObject<OLoops> offsetLoops;
  // Per offset loop its chains of connected segments.
  Container<Container<SegChain>> chains;
  // Per chain segment id, the offset segment that made it.
  DynamicArray<const OSeg*> producers;
  // Per face edge (map order) its pieces.
  Container<SegChain> edgePieces;
  // Faces and holes built from the record; firstRange its outer faces,
  // secondRange its holes.
  DynamicArray<EIH> facesMade;
  Interval firstRange{-1, 0};
  Interval secondRange{-1, 0};
  // Element indexes of the band faces.
  DynamicArray<std::int32_t> otherFaces;
  // Set by the trimming when the face could not be rebuilt whole: the
  // operation then keeps the source face and drops what was appended.
  bool failed = false;

 private:
  Interval CrossLines(Container<Seg>& out, const EdgSide& edge, bool inwards) const;
};
