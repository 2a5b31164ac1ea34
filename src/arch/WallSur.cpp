/*
 * Holds what the flat and the ruled wall faces have in common: copies of the bottom and top
 * segments, the lines joining their ends, and the face normal. New picks the kind of face from the
 * bottom segment. For openings, CopyFrameOutline makes a numbered and clamped copy of a frame's
 * outline, and ProjectToFace shifts such a copy across the wall onto the opposite face. The
 * counter and point map are passed in by the caller, so a model point met in several copies keeps
 * one temporary number as long as the same map is used.
 */
#include "arch/WallSur.h"

#include "arch/WallFSur.h"
#include "arch/WallGSur.h"

#include <cmath>
#include <limits>

#include "arch/Frame.h"
#include "arch/SegPointQueries.h"

template <class T>
WallSur<T>::WallSur(const Seg& bottomSeg, const Seg& topSeg, const EdgTopo& partnerAt,
                    std::int32_t axis)
    : bottom(bottomSeg.Clone()), top(topSeg.Clone()), partner(partnerAt), groundAxis(axis) {
  const Seg& b = *bottom.Get();
  const Seg& t = *top.Get();
  endLine.InitLine(*b.GetPoint(b.GetPointCount() - 1), *t.GetPoint(t.GetPointCount() - 1));
  startLine.InitLine(*b.GetPoint(0), *t.GetPoint(0));
  PntVec<T> along, up;
  // Both directions are taken at the bottom's end point, so endLine must be set before this. A
  // bottom running along +x with an end line along +z gives x cross z, a normal of -y.
  b.PointDerivAt(along, b.EndParam());
  endLine.PointDerivAt(up, endLine.StartParam());
  normal = Unit(Cross(along.v, up.v));
}

template <class T>
WallSur<T>* WallSur<T>::New(const Seg& bottomSeg, const Seg& topSeg, const EdgTopo& partnerAt,
                            std::int32_t axis) {
  if (bottomSeg.GetPointCount() == 2) return new WallFSur<T>(bottomSeg, topSeg, partnerAt, axis);
  return new WallGSur<T>(bottomSeg, topSeg, partnerAt, axis);
}

template <class T>
Seg3<T>* WallSur<T>::NewLine(const PRef<T>& a, const PRef<T>& b) {
  auto* l = new LSeg3<T>();
  l->InitLine(a, b);
  return l;
}

template <class T>
void WallSur<T>::AddEnds(CutList& list, const Seg& curve, bool check) {
  const T ends[2] = {curve.StartParam(), curve.EndParam()};
  const std::int32_t points[2] = {curve.GetPoint(0)->index,
                                  curve.GetPoint(curve.GetPointCount() - 1)->index};
  for (int e = 0; e < 2; ++e) {
    bool present = false;
    // The comparison is exact, without a tolerance: a cut just beside an end does not stop the end
    // itself from being added.
    for (std::int32_t i = 0; check && !present && i < list.GetCount(); ++i)
      present = list[i].value == ends[e];
    if (!present) list.Add({points[e], ends[e]});
  }
}

template <class T>
void WallSur<T>::CollectCutPoints(CutList& list, const Seg& curve, bool addEnds, T) {
  // The ends go in unchecked, so a second call on the same list would enter them twice.
  if (addEnds) AddEnds(list, curve, false);
}

namespace {

// Model points of seg without a temporary number get one through map.
template <class T>
void NumberSegmentPoints(Seg3<T>& seg, NewPntCnt& counter, DynamicArray<std::int32_t>& map) {
  const int n = seg.GetPointCount();
  for (int i = 0; i < n; ++i) {
    PRef<T>* r = seg.GetPointRef(i);
    // Kind -1 with an index of 0 or more marks a model point still to be numbered. Kind 3, set
    // below, keeps a renumbered point from being taken for a model index on a later pass.
    if (r == nullptr || r->index < 0 || r->kind != -1) continue;
    while (map.GetCount() <= r->index) map.Add(-1);
    // The first use of model point 7 grows the map to 8 entries and draws a number; a later
    // segment ending at point 7 gets the same number, so the two stay joined.
    if (map[r->index] < 0) map[r->index] = counter.Take();
    r->index = map[r->index];
    r->kind = 3;
  }
  if (!seg.IsPeriodic()) return;
  const int unique = seg.GetUniquePointCount();
  // A periodic segment repeats its first points at the end. With 8 points of which 5 are unique,
  // points 5, 6 and 7 take the ids of 0, 1 and 2.
  for (int i = unique; unique > 0 && i < n; ++i)
    seg.GetPointRef(i)->CopyIds(*seg.GetPoint(i - unique));
}

template <class T>
bool Near(const Vec3<T>& a, const Vec3<T>& b, T tol) {
  return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

template <class T>
T& Coord(Vec3<T>& p, int axis) {
  return axis == 0 ? p.x : (axis == 1 ? p.y : p.z);
}

}  // namespace

template <class T>
void WallSur<T>::CopyFrameOutline(Container<Seg>& loop, const Frame& frame, NewPntCnt& counter,
                                  DynamicArray<std::int32_t>& pointMap, std::int32_t firstId) {
  const std::int32_t n = frame.outline.GetCount();
  for (std::int32_t i = 0; i < n; ++i) {
    const Seg* src = frame.outline[i];
    Seg* s = src != nullptr ? src->Clone() : nullptr;
    if (s == nullptr) continue;
    s->tag0 = kSegPaired;
    // The id follows the position in the outline, even past a skipped entry, so two copies made
    // with the same firstId have matching ids.
    s->Id = firstId + i;
    if (!loop.Add(s, n)) delete s;
  }
  for (Seg* s : loop) NumberSegmentPoints(*s, counter, pointMap);
  // A lone segment has to close on itself, so its two ends must share one point number.
  if (loop.GetCount() == 1 && !loop[0]->IsPeriodic()) {
    Seg& s = *loop[0];
    s.GetPointRef(0)->CopyIds(*s.GetPoint(s.GetPointCount() - 1));
  }
  if (!(frame.top > frame.bottom)) return;
  const std::int32_t up = frame.plane.axis;
  // Axis codes 0 to 5 reduce to x, y or z; adding 3 keeps a negative code in range, so -1 gives 2.
  const int axis = ((up % 3) + 3) % 3;
  // The walls rise from the bottom along the ground axis: on the negative
  // axes the range lies below the bottom's coordinate.
  const bool down = up >= 3 && up <= 5;
  // With bottom 0 and top 3 the range is 0 to 3, or -3 to 0 on a negative axis.
  const T lo = down ? frame.bottom - (frame.top - frame.bottom) : frame.bottom;
  const T hi = down ? frame.bottom : frame.top;
  for (Seg* s : loop) {
    bool clamped = false;
    for (int i = 0; i < s->GetPointCount(); ++i) {
      PRef<T>* r = s->GetPointRef(i);
      Vec3<T> p = r->Pos();
      const T c = Coord(p, axis);
      const T k = c < lo ? lo : (c > hi ? hi : c);
      if (k == c) continue;
      r->SetCoord(axis, k);
      clamped = true;
    }
    // Bounds are refreshed only where a point moved and a box had already been worked out.
    if (clamped && s->box.IsValid()) s->UpdateBounds();
  }
}

// Each point goes to its foot on this face's bottom curve. The faces of a pair run in opposite
// directions, so this start lies across from the primary's end; d1 and d2 are the directions
// across the wall at this face's start and end.
template <class T>
void WallSur<T>::ProjectToFace(Container<Seg>& loop, const WallSur& primary, T tol) const {
  const Seg& mine = *bottom.Get();
  const Seg& theirs = *primary.bottom.Get();
  const Vec3<T> myStart = mine.GetPoint(0)->Pos();
  const Vec3<T> myEnd = mine.GetPoint(mine.GetPointCount() - 1)->Pos();
  const Vec3<T> theirStart = theirs.GetPoint(0)->Pos();
  const Vec3<T> theirEnd = theirs.GetPoint(theirs.GetPointCount() - 1)->Pos();
  const Vec3<T> d1 = Unit(myStart - theirEnd);
  const Vec3<T> d2 = Unit(myEnd - theirStart);
  const int axis = ((groundAxis % 3) + 3) % 3;
  const double unlimited[2] = {0, std::numeric_limits<double>::max()};
  for (Seg* s : loop) {
    for (int i = 0; i < s->GetPointCount(); ++i) {
      PRef<T>* r = s->GetPointRef(i);
      Vec3<T> p = r->Pos();
      Vec3<T> p0 = p;
      // The foot is searched with the ground coordinate at 0 and the point's own one is put back
      // before SetPos, so a point keeps its height and moves in plan only.
      Coord(p0, axis) = 0;
      CurFootPnt<double, Vec3<double>> foot;
      // A point without a foot on the curve stays where it is.
      if (!SegPointWithin(mine, foot, p0, unlimited)) continue;
      Vec3<T> q = foot.point;
      if (!s->IsPeriodic()) {
        // At a wall end that is not cut square, the nearest foot would miss the corner. Such
        // points follow the line joining the two faces' ends instead, and fall back to the foot
        // when that line finds no hit.
        const bool atStart =
            std::fabs(foot.param - mine.StartParam()) < tol || Near(p0, theirEnd, tol);
        const bool atEnd = !atStart && (std::fabs(foot.param - mine.EndParam()) < tol ||
                                        Near(p0, theirStart, tol));
        CurFootPnt<double, Vec3<double>> hit;
        if ((atStart || atEnd) &&
            mine.ClosestToLine(hit, BRay3<T>{p0, atStart ? d1 : d2},
                               std::numeric_limits<double>::max()))
          q = hit.point;
      }
      Coord(q, axis) = Coord(p, axis);
      r->SetPos(q);
    }
    s->UpdateBounds();
  }
}

template class WallSur<double>;
