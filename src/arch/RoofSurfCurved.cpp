// The curved faces of a roof ring: eaves merged, heights measured, top
// points gathered and the four boundary curves of each patch.
#include <cmath>

#include "arch/RoofSlope.h"
#include "arch/RoofSurf.h"
#include "geom/BSeg3.h"
#include "geom/LSeg3.h"
#include "objects/Shape1dNurbs.h"
#include "surface/GSur.h"
#include "surface/PatchBuilder.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;

V3 PointOf(const Seg& s, int i) {
  const PRef<double>* p = s.GetPoint(i);
  return p != nullptr ? p->Pos() : V3{0, 0, 0};
}

bool IsStraightEave(const Seg* s) {
  return s != nullptr && s->GetPointCount() == 2 && (s->tag0 & kRoofEaveBit) != 0;
}

// Where q lies along the line through p0 with direction d, in units of d;
// 0 for a line without direction, which counts both ways.
double Along(const V3& q, const V3& p0, const V3& d) {
  const double dd = Dot(d, d);
  return dd == 0 ? 0 : Dot(q - p0, d) / dd;
}

// The circular run of segments carrying bit that holds the first such
// segment, widened backward: its first index, and its length (0: none).
void RunOf(const Container<Seg>& list, std::int32_t bit, std::int32_t& first,
           std::int32_t& length) {
  const std::int32_t n = list.GetCount();
  const auto has = [&](std::int32_t i) {
    const Seg* s = list[((i % n) + n) % n];
    return s != nullptr && (s->tag0 & bit) != 0;
  };
  first = -1;
  length = 0;
  for (std::int32_t i = 0; i < n && first < 0; ++i)
    if (has(i)) first = i;
  if (first < 0) return;
  for (std::int32_t k = 0; k < n && has(first - 1); ++k) first = (first - 1 + n) % n;
  while (length < n && has(first + length)) ++length;
}

// A copy of ref's ids on p's own position.
void TakeRef(PRef<double>& to, const PRef<double>& ref) {
  to.CopyIds(ref);
  to.SetPos(ref.Pos());
}

}  // namespace

double RoofSurf::HeightOf(const V3& p) const {
  if (frame == nullptr) return 0;
  const V3& up = frame->zAxis;
  const double uu = Dot(up, up);
  return uu == 0 ? 0 : std::fabs(Dot(p - frame->origin, up) / uu);
}

void RoofSurf::RemoveSegmentRange(Container<Seg>& list, std::int32_t first, std::int32_t last) {
  const std::int32_t n = list.GetCount();
  if (first < 0 || last < 0 || first >= n || last >= n) return;
  if (last >= first) {
    for (std::int32_t i = last; i >= first; --i) list.Remove(i);
    return;
  }
  for (std::int32_t i = n - 1; i >= first; --i) list.Remove(i);
  for (std::int32_t i = last; i >= 0; --i) list.Remove(i);
}

void RoofSurf::MergeEaves() {
  const std::int32_t n = segments.GetCount();
  if (profile == nullptr || profile->straight == 1 || n <= 3) return;
  // The eave from which the others lie ahead.
  std::int32_t r = -1;
  V3 p0{0, 0, 0}, d{0, 0, 0};
  for (std::int32_t i = 0; i < n; ++i) {
    const Seg* s = segments[i];
    if (!IsStraightEave(s)) continue;
    if (r < 0 || Dot(d, d) == 0 || Along(PointOf(*s, 1), p0, d) <= 0) {
      r = i;
      p0 = PointOf(*s, 0);
      d = Unit(PointOf(*s, 1) - p0);
    }
  }
  if (r < 0) return;
  // The eaves that run on from it, one after another; the run stops at the
  // first segment that does not continue it, so that side lines between
  // two eaves of one plane are never swallowed.
  std::int32_t k = 1;
  for (std::int32_t j = 0; j + 1 < n; ++j) {
    const Seg* s = segments[(r + 1 + j) % n];
    if (!IsStraightEave(s) || (Dot(d, d) != 0 && Along(PointOf(*s, 0), p0, d) < 0)) break;
    p0 = PointOf(*s, 1);
    d = Unit(PointOf(*s, 1) - PointOf(*s, 0));
    k = j + 2;
  }
  if (k <= 1) return;
  const Seg* from = segments[r];
  const Seg* to = segments[(r + k - 1) % n];
  const PRef<double>* a = from->GetPoint(0);
  const PRef<double>* b = to->GetPoint(1);
  if (a == nullptr || b == nullptr) return;
  auto* eave = new LSeg3<double>(a->Pos(), b->Pos());
  TakeRef(*eave->GetPointRef(0), *a);
  TakeRef(*eave->GetPointRef(1), *b);
  eave->tag0 = from->tag0;
  eave->Id = from->Id;
  eave->tag1 = from->tag1;
  eave->UpdateBounds();
  delete segments[r];
  segments[r] = eave;
  RemoveSegmentRange(segments, (r + 1) % n, (r + k - 1) % n);
}

double RoofSurf::TopHeight(RoofPointTable& table) const {
  std::int32_t count = 0;
  for (const Seg* s : segments) {
    if (s == nullptr) continue;
    for (int i = 0; i < s->GetPointCount(); ++i)
      if (const PRef<double>* p = s->GetPoint(i); p != nullptr && p->kind == 3 && p->index >= count)
        count = p->index + 1;
  }
  while (table.GetCount() < count)
    if (!table.Add(IdT<Vec4<double>>{-1, Vec4<double>{0, 0, 0, 0}})) return 0;
  double top = 0;
  for (const Seg* s : segments) {
    if (s == nullptr) continue;
    for (int i = 0; i < s->GetPointCount(); ++i) {
      const PRef<double>* p = s->GetPoint(i);
      if (p == nullptr || p->kind != 3 || p->index < 0 || p->index >= table.GetCount()) continue;
      const V3 q = p->Pos();
      const double h = HeightOf(q);
      table[p->index] = IdT<Vec4<double>>{p->index, Vec4<double>{q.x, q.y, q.z, h}};
      if (h > top) top = h;
    }
  }
  return top;
}

void RoofSurf::CollectTopPoints() {
  topPoints.SetCount(0);
  const std::int32_t n = segments.GetCount();
  // The upper boundary is every side line after the eaves, up the end side
  // and down the start side. The two walks can hand a ridge back and forth,
  // so the lines of one side need not follow each other: the run is taken
  // by either bit.
  std::int32_t e = -1, le = 0;
  RunOf(segments, kRoofEaveBit, e, le);
  if (le == 0) return;
  const auto side = [&](std::int32_t i) {
    const Seg* s = segments[i % n];
    return s != nullptr && (s->tag0 & (kRoofStartSideBit | kRoofEndSideBit)) != 0;
  };
  const std::int32_t first = e + le;
  std::int32_t length = 0;
  while (length < n - le && side(first + length)) ++length;
  for (std::int32_t i = 1; i < length; ++i) {
    const Seg* s = segments[(first + i) % n];
    const PRef<double>* p = s->GetPoint(0);
    // The point keeps its kind: where a chain did not close, an outline
    // point can stand here.
    if (p != nullptr && !topPoints.Add(RoofTopPnt{p->kind, p->index, p->Pos()})) return;
  }
}

void RoofSurf::BuildBoundaryCurves(NewPntCnt& counter, const RoofPointTable& table) {
  std::int32_t e = -1, le = 0;
  RunOf(segments, kRoofEaveBit, e, le);
  const std::int32_t m = topPoints.GetCount();
  if (le == 0 || m == 0) return;
  bottom.Set(segments[e]->Clone());
  if (bottom.Get() == nullptr) return;

  // Top points by their new-point numbers where the table holds them; any
  // other point as its own reference names it.
  DynamicArray<V3> at;
  for (const RoofTopPnt& t : topPoints) {
    const bool listed = t.kind == 3 && t.index >= 0 && t.index < table.GetCount();
    const Vec4<double>& rec = listed ? table[t.index].value : Vec4<double>{0, 0, 0, 0};
    if (!at.Add(listed ? V3{rec.x, rec.y, rec.z} : t.pos)) return;
  }
  const auto name = [](PRef<double>& ref, const RoofTopPnt& t) {
    ref.index = t.index;
    ref.kind = t.index >= 0 ? t.kind : -1;
  };
  if (m > 2) {
    auto* poly = new BSeg3<double>();
    BSeg3<double>::InitFromPoints(*poly, at, 1, false);
    if (poly->GetPointCount() != m) {
      delete poly;
      return;
    }
    for (std::int32_t i = 0; i < m; ++i) name(*poly->GetPointRef(i), topPoints[i]);
    poly->Reverse();
    top.Set(poly);
  } else {
    auto* line = new LSeg3<double>(at[m - 1], at[0]);
    name(*line->GetPointRef(0), topPoints[m - 1]);
    name(*line->GetPointRef(1), topPoints[0]);
    line->UpdateBounds();
    top.Set(line);
  }

  // Each side is the edge curve of the slope rising from that eave corner.
  const auto side = [&](SObject<Seg>& into, const PRef<double>* corner, const PRef<double>* ridge) {
    if (corner == nullptr || ridge == nullptr) return;
    for (RoofSlope* s : slopes) {
      if (s == nullptr || !SamePointRef<double>(&s->start, corner)) continue;
      s->BuildEdgeCurve(counter, profile, *ridge);
      if (s->edgeCurve.Get() != nullptr) into.Set(s->edgeCurve.Get()->Clone());
      return;
    }
  };
  const Seg& b0 = *bottom.Get();
  const Seg& t0 = *top.Get();
  side(left, b0.GetPoint(0), t0.GetPoint(0));
  side(right, b0.GetPoint(b0.GetPointCount() - 1), t0.GetPoint(t0.GetPointCount() - 1));
}

GSur* RoofSurf::BuildPatch(RoofSurf& face, Nurbs* model) {
  if (face.bottom.Get() == nullptr || face.top.Get() == nullptr || face.left.Get() == nullptr ||
      face.right.Get() == nullptr) {
    face.bottom.Clear();
    face.top.Clear();
    face.left.Clear();
    face.right.Clear();
    return nullptr;
  }
  face.top.Get()->Reverse();
  face.left.Get()->Reverse();
  Container<Seg> chain;
  for (Seg* s : {face.bottom.Get(), face.right.Get(), face.top.Get(), face.left.Get()})
    chain.Add(s, 4);
  GSur* patch = BuildPatchSurface(model, chain);
  // The chain only borrowed the curves: the face's slots delete them.
  for (std::int32_t i = 0; i < chain.GetCount(); ++i) chain.Take(i);
  face.bottom.Clear();
  face.top.Clear();
  face.left.Clear();
  face.right.Clear();
  return patch;
}
