/*
 * Maps positions along a patch side to control points of its segment and derives the direction
 * across the side there. Both cross queries go through SegPointAt first, then test the index, so a
 * missing segment or an excess position yields false with zero vectors.
 */
#include "ops/SegRef.h"

#include "element/Element.h"

namespace {

using Vec = SegRef::Vec;

std::int32_t Flipped(std::int32_t flag) {
  return flag == 1 ? 0 : 1;
}

bool NonZero(const Vec& v) {
  return v.x != 0 || v.y != 0 || v.z != 0;
}

}  // namespace

// With 4 points reversed, i = 0 gives 3 and i = 4 gives -1; i itself is not range checked, so
// callers test the result.
std::int32_t SegRef::SegPointAt(std::int32_t i) const {
  if (seg == nullptr) return -1;
  return reversed == 1 ? seg->GetPointCount() - 1 - i : i;
}

SegRef* SegRef::CloneReversed() const {
  return new SegRef(seg, Flipped(reversed));
}

bool SegRef::CrossDirection(Vec& point, Vec& dir, std::int32_t) const {
  point = Vec{0, 0, 0};
  dir = Vec{0, 0, 0};
  return false;
}

ElemEdgRef::ElemEdgRef(const Element& e, const EdgTopo& at, std::int32_t orient)
    : SegRef(e.GetEdgeSeg(at), e.HasWinding() && orient != e.GetWinding() ? 1 : 0),
      element(&e),
      position(at),
      orientation(orient) {}

SegRef* ElemEdgRef::Clone() const {
  return new ElemEdgRef(*element, position, orientation);
}

// The constructor derives the reversed flag afresh: with winding 1, orientation 1 gives 0 and the
// flipped 0 gives 1.
SegRef* ElemEdgRef::CloneReversed() const {
  return new ElemEdgRef(*element, position, Flipped(orientation));
}

bool ElemEdgRef::CrossDirection(Vec& point, Vec& dir, std::int32_t i) const {
  point = Vec{0, 0, 0};
  dir = Vec{0, 0, 0};
  const std::int32_t j = SegPointAt(i);
  if (j < 0 || j >= seg->GetPointCount()) return false;
  seg->GetControlPoint(point, j);
  Vec foot{0, 0, 0};
  // The foot is discarded; point stays the control point even when this fails.
  if (!element->PointInwardDir(foot, dir, nullptr, EdgePointTopo(position, j))) {
    dir = Vec{0, 0, 0};
    return false;
  }
  return NonZero(dir);
}

SegRef* FlatSurEdgRef::CloneReversed() const {
  return new FlatSurEdgRef(seg, Flipped(reversed), normal, side);
}

bool FlatSurEdgRef::CrossDirection(Vec& point, Vec& dir, std::int32_t i) const {
  point = Vec{0, 0, 0};
  dir = Vec{0, 0, 0};
  const std::int32_t j = SegPointAt(i);
  if (j < 0 || j >= seg->GetPointCount()) return false;
  PntVec<double> pt{};
  seg->PointTangentAt(pt, seg->PeakParam(j));
  point = pt.p;
  // Negating the tangent also flips the cross vector: normal (0,0,1) and tangent (1,0,0) give
  // (0,-1,0) with side 0, but (0,1,0) when reversed.
  const Vec tangent = reversed == 1 ? -pt.v : pt.v;
  const Vec cross = side == 1 ? Cross(normal, tangent) : Cross(tangent, normal);
  // Tested before Unit, since a zero vector has no direction to normalise.
  if (!NonZero(cross)) return false;
  dir = Unit(cross);
  return true;
}
