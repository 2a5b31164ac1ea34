#include "ops/OSeg.h"

#include <cmath>

#include "base/SMBuff.h"
#include "base/Sort.h"
#include "base/ThreadLocal.h"
#include "geom/NSeg3.h"
#include "ops/FindAngleSplitParams.h"
#include "ops/OffsetLoopParam.h"

OSeg::~OSeg() {
  pieces.Clear();
  vertices.Clear();
  offset.Clear();
  source.Clear();
  // Each neighbour is cut loose before its block lets it go, so its own
  // destructor finds no links: a ring of any length frees without recursion.
  Link walk = next;
  next.Release();
  Link back = prev;
  prev.Release();
  while (OSeg* s = walk.Get()) {
    Link after = s->next;
    s->next.Release();
    s->prev.Release();
    walk.GetCounter()->Detach();
    walk = after;
  }
  while (OSeg* s = back.Get()) {
    Link before = s->prev;
    s->prev.Release();
    s->next.Release();
    back.GetCounter()->Detach();
    back = before;
  }
}

void OSeg::Init(Seg* seg, std::int32_t reversedFlag, const CSys<double>& frame, double splitAngle) {
  reversed = reversedFlag;
  if (seg == nullptr) return;
  Seg* local = seg->CopyToLocal(frame, 1);
  delete seg;
  if (local == nullptr) return;
  if (reversed == 1) local->Reverse();
  if (splitAngle > 0) {
    static thread_local ThreadLocal<SMBuff<DynamicArray<double>>> scratch;
    SSlave<SMBuff<DynamicArray<double>>> hold = scratch->Take();
    DynamicArray<double>& params = hold->buffer;
    FindAngleSplitParams(*local, params, splitAngle);
    SortRange(params.GetItems(), 0, params.GetCount() - 1);
    Seg* refined = params.GetCount() > 0 ? local->CopyInserted(params) : local->Clone();
    if (refined != nullptr) {
      delete local;
      local = refined;
    }
  }
  source.Set(local);
}

namespace {

// The straight offset: each end moved along the left normal by its distance.
OSeg::Seg* OffsetLine(const OSeg::Seg& src, double d0, double d1) {
  PntVec<double> a{}, b{};
  src.PointTangentAt(a, src.StartParam());
  src.PointTangentAt(b, src.EndParam());
  const auto unit = [](Vec3<double> v) {
    const double l = Length(v);
    return l > 0 ? v / l : Vec3<double>{0, 0, 0};
  };
  const Vec3<double> ta = unit(a.v), tb = unit(b.v);
  OSeg::Seg* line = OSeg::Seg::NewOfKind(0);
  if (line == nullptr) return nullptr;
  line->InitLinePoints(Vec3<double>{a.p.x - d0 * ta.y, a.p.y + d0 * ta.x, a.p.z},
                       Vec3<double>{b.p.x - d1 * tb.y, b.p.y + d1 * tb.x, b.p.z});
  line->tag0 = src.tag0;
  line->Id = src.Id;
  line->tag1 = src.tag1;
  line->UpdateBounds();
  return line;
}

}  // namespace

bool OSeg::MakeOffsetCurve(bool fixTangents, double) {
  const Seg* src = source.Get();
  if (src == nullptr || vertices.GetCount() < 1) return false;
  const bool copy = vertices.GetCount() >= 2 && vertices[0].dist == 0 && vertices[1].dist == 0;
  if (src->GetPointCount() == 2) {
    if (vertices.GetCount() < 2) return false;
    if (copy) {
      offset.Set(src->Clone());
      offsetKind = kCopy;
    } else {
      offset.Set(OffsetLine(*src, vertices[0].dist, vertices[1].dist));
      offsetKind = kComputed;
    }
    return offset.Get() != nullptr;
  }
  if (copy) {
    offset.Set(src->Clone());
    offsetKind = kCopy;
    return offset.Get() != nullptr;
  }
  for (const OIso<double>& v : vertices)
    if (!v.valid) return false;
  Seg* fitted = Seg::CopyAsKind(*src, 2, 0);
  if (fitted == nullptr) return false;
  FitOffsetCurve(*fitted, vertices, fixTangents);
  if (fitted->HasNaN()) {
    delete fitted;
    return false;
  }
  offset.Set(fitted);
  offsetKind = kComputed;
  return true;
}

void OSeg::FitOffsetCurve(Seg& copy, const DynamicArray<OIso<double>>& verts, bool fixTangents) {
  NSeg3<double>::FitIso(copy, verts);
  const std::int32_t n = verts.GetCount();
  if (fixTangents && n > 0 && copy.IsOpen()) {
    const OIso<double>& a = verts[0];
    const OIso<double>& b = verts[n - 1];
    const BRay3<double> start{a.point + a.dist * a.dir, a.tangent};
    const BRay3<double> end{b.point + b.dist * b.dir, b.tangent};
    NSeg3<double>::AlignEndTangents(copy, start, end);
  }
  copy.UpdateBounds();
}

OSeg::Link OSeg::Hold(OSeg* seg) {
  return Link(new SRefCounter<OSeg>(seg));
}

OSeg::Link OSeg::InsertAfter(const Link& link, OSeg* seg) {
  OSeg* c = link.Get();
  if (c == nullptr || seg == nullptr) return Link();
  Link d = c->next;
  if (d.GetCounter() != nullptr) {
    seg->next = c->next;
    c->next.Release();
  }
  c->next = Hold(seg);
  seg->prev = link;
  if (OSeg* after = d.Get()) {
    if (!(after->prev == c->next)) after->prev = c->next;
  }
  return c->next;
}

OSeg::Link OSeg::InsertBefore(const Link& link, OSeg* seg) {
  OSeg* c = link.Get();
  if (c == nullptr || seg == nullptr) return Link();
  Link d = c->prev;
  if (d.GetCounter() != nullptr) {
    seg->prev = c->prev;
    c->prev.Release();
  }
  c->prev = Hold(seg);
  seg->next = link;
  if (OSeg* before = d.Get()) {
    if (!(before->next == c->prev)) before->next = c->prev;
  }
  return c->prev;
}

void OSeg::Unlink(const Link& link) {
  OSeg* s = link.Get();
  if (s == nullptr) return;
  Link p = s->prev;
  Link nx = s->next;
  OSeg* ps = p.Get();
  OSeg* ns = nx.Get();
  if (ps != nullptr && ps != s) ps->next.Release();
  if (ns != nullptr && ns != s) ns->prev.Release();
  if (ps != nullptr && ns != nullptr && ps != s) {
    ps->next = nx;
    ns->prev = p;
  }
  s->prev.Release();
  s->next.Release();
  Link held = link;
  held.GetCounter()->Detach();
}

void OSeg::DeleteRing(Link& link) {
  if (link.GetCounter() != nullptr) link.GetCounter()->Detach();
  link.Release();
}
