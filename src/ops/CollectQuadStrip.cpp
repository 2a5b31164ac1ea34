// CollectQuadStrip: the strip of four-sided faces through a shared edge.
#include "ops/CollectQuadStrip.h"

#include <cstdint>

#include "base/Container.h"
#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "element/Element.h"
#include "ops/OEdge.h"
#include "surface/GOSur.h"

namespace {

// The entry after (e, d): the shared edge opposite e in the face on side d.
// Edge -1 when the face is missing or unsuitable, or the edge has no link.
FwdEdgI Step(const QuadStripNet& net, FwdEdgI at) {
  constexpr FwdEdgI kNone{-1, 0};
  const QuadStripNet::Face* face = net.FaceOn(at.edgeI, at.reversed);
  if (face == nullptr) return kNone;
  const std::int32_t b = net.EdgeNumberOn(at.edgeI, at.reversed);
  if (b < 0 || b > 3) return kNone;
  return net.SharedEdgeOf(*face, (b + 2) % 4);
}

FwdEdgI Other(FwdEdgI at) {
  return FwdEdgI{at.edgeI, at.reversed != 0 ? 0 : 1};
}

}  // namespace

bool CollectQuadStrip(DynamicArray<FwdEdgI>& strip, const QuadStripNet& net, FwdEdgI start) {
  strip.Clear();
  const std::int32_t n = net.EdgeCount();
  if (start.edgeI < 0 || start.edgeI >= n) return false;
  // Each edge once: a walk that meets an edge of the strip again other than
  // the start (a face crossed twice) ends there.
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::uint8_t>>> scratch;
  SSlave<SMBuff<DynamicArray<std::uint8_t>>> hold = scratch->Take();
  DynamicArray<std::uint8_t>& seen = hold->buffer;
  if (!seen.SetCount(n)) return false;
  for (std::uint8_t& s : seen) s = 0;
  seen[start.edgeI] = 1;
  // Walks from `from` appending what it finds; true when it came back to
  // the start edge.
  const auto walk = [&](FwdEdgI from) {
    for (FwdEdgI at = Step(net, from); at.edgeI >= 0; at = Step(net, at)) {
      if (at.edgeI >= n) return false;
      if (at.edgeI == start.edgeI) return true;
      if (seen[at.edgeI] != 0) return false;
      seen[at.edgeI] = 1;
      strip.Add(at);
    }
    return false;
  };
  if (walk(Other(start))) {
    // A ring: walked forwards from the start instead, it holds the same edges
    // in the order of start's side.
    for (std::uint8_t& s : seen) s = 0;
    seen[start.edgeI] = 1;
    strip.Clear();
    strip.Add(start);
    return walk(start);
  }
  // Found behind the start: reversed, and each d turned to name the face
  // ahead in the strip's order.
  const std::int32_t behind = strip.GetCount();
  for (std::int32_t i = 0, j = behind - 1; i < j; ++i, --j) {
    const FwdEdgI t = strip[i];
    strip[i] = strip[j];
    strip[j] = t;
  }
  for (std::int32_t i = 0; i < behind; ++i) strip[i] = Other(strip[i]);
  strip.Add(start);
  return walk(start);
}

// --- offset edges

std::int32_t OffsetEdgeNet::EdgeCount() const {
  return edges_.GetCount();
}

const OEdge* OffsetEdgeNet::Edge(std::int32_t e) const {
  if (e < 0 || e >= edges_.GetCount()) return nullptr;
  return static_cast<const OEdge*>(edges_[e]);
}

const QuadStripNet::Face* OffsetEdgeNet::FaceOn(std::int32_t e, std::int32_t d) const {
  const OEdge* edge = Edge(e);
  if (edge == nullptr) return nullptr;
  const SrcShaElem<double>* s = d != 0 ? edge->frontSur : edge->backSur;
  if (s == nullptr || !s->IsGrid()) return nullptr;
  const GSur* source = static_cast<const GOSur*>(s)->source;
  if (source == nullptr || source->LoopCount() != 1 || source->EdgeCount(0) != 4 ||
      s->edgeLinks.GetCount() != 4)
    return nullptr;
  return s;
}

std::int32_t OffsetEdgeNet::EdgeNumberOn(std::int32_t e, std::int32_t d) const {
  const OEdge* edge = Edge(e);
  if (edge == nullptr) return -1;
  const EdgSide& side = d != 0 ? edge->front : edge->back;
  if (side.loopI != 0 || side.edgI < 0 || side.edgI > 3) return -1;
  return side.edgI;
}

FwdEdgI OffsetEdgeNet::SharedEdgeOf(const Face& face, std::int32_t b) const {
  constexpr FwdEdgI kNone{-1, 0};
  if (b < 0 || b >= face.edgeLinks.GetCount()) return kNone;
  const std::int32_t e = face.edgeLinks[b].edgeI;
  const OEdge* edge = Edge(e);
  if (edge == nullptr) return kNone;
  if (edge->frontSur == &face) return FwdEdgI{e, 0};
  if (edge->backSur == &face) return FwdEdgI{e, 1};
  return kNone;
}
