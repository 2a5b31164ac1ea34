#pragma once
// The strip of four-sided faces through a shared edge: from an edge, across
// the face beside it to that face's opposite edge, and on, both ways. The
// edge offset walks its offset edges with it, the freeform minimizer its own
// shared edges; each answers the three questions of QuadStripNet.
#include <cstdint>

#include "base/DynamicArray.h"
#include "surface/ShaElem.h"

// The shared edges a strip walks over, numbered 0 ... EdgeCount() - 1. A
// side d of edge e names the face after it: its front face when d != 0,
// else its back face.
class QuadStripNet {
 public:
  using Face = ShaElem<double>;

  virtual ~QuadStripNet() = default;
  virtual std::int32_t EdgeCount() const = 0;
  // The face on side d of edge e when it is a face of one loop of four
  // edges; null when there is none or it is another kind.
  virtual const Face* FaceOn(std::int32_t e, std::int32_t d) const = 0;
  // That face's edge number of e (0 ... 3); -1 when it has none.
  virtual std::int32_t EdgeNumberOn(std::int32_t e, std::int32_t d) const = 0;
  // The shared edge of face's edge b, with the d that names the face on its
  // other side; edgeI -1 when there is none.
  virtual FwdEdgI SharedEdgeOf(const Face& face, std::int32_t b) const = 0;
};

// The strip through start (edge, d) into strip, in walking order: the
// entries found behind start (through the face start does not name),
// then start and those ahead of it. Every entry's d names the face after it
// in that order. True when the strip closes on itself: it then holds each
// edge of the ring once, and the face after its last entry is the face
// before its first.
bool CollectQuadStrip(DynamicArray<FwdEdgI>& strip, const QuadStripNet& net, FwdEdgI start);

// --- the offset edges of the edge offset as a strip net

class OEdge;
template <class T>
class ShaEdg;
template <class T>
class Container;

class OffsetEdgeNet : public QuadStripNet {
 public:
  explicit OffsetEdgeNet(const Container<ShaEdg<double>>& edges) : edges_(edges) {}
  std::int32_t EdgeCount() const override;
  // The front (d != 0) or back offset surface of e when it is a grid
  // record of a source face of one loop of four edges.
  const Face* FaceOn(std::int32_t e, std::int32_t d) const override;
  std::int32_t EdgeNumberOn(std::int32_t e, std::int32_t d) const override;
  // Through the face's edge map; d names the side of that edge whose
  // surface is not face.
  FwdEdgI SharedEdgeOf(const Face& face, std::int32_t b) const override;

  // The offset edge at e; null outside the list or for an empty slot.
  const OEdge* Edge(std::int32_t e) const;

 private:
  const Container<ShaEdg<double>>& edges_;
};
