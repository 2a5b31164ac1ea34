/*
 * Separates the elements of a source model along listed edges by building copies whose point
 * references name new points. Explode walks the source elements: a surface gets one new point per
 * group of uses that FormGroups finds around a source point, and a curve is cut into pieces that
 * end on new points. While copies are built, a reference of kind 0 still names a source point and
 * one of kind 3 a number from newPoints. The group tables are shared by all surfaces of a run, so
 * neighbours meet on the same number. The remap comes last, once the copies carry their final
 * references.
 */
#include "ops/ExplodeNurbs.h"

#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/GridPntTopo.h"
#include "element/NurbsCurve.h"
#include "element/Surface.h"
#include "geom/CSys.h"
#include "geom/PRef.h"
#include "geom/Remap.h"
#include "geom/Vpt.h"
#include "model/VaultObj.h"
#include "options/OptionEnums.h"

namespace {

using Ref = PRef<double>;
using Seg = Seg3<double>;

// Every kind: the operation consumes each element its edge list touches.
constexpr std::int32_t kAllKinds = -1;
// Remap flags: compact the name indexes, and number the new points densely.
// Some counter numbers are never referenced (the side of a shared point that
// belongs to a face not exploded, the unused half of an open end's record);
// kept as they are, each would leave a stray point at the origin.
constexpr int kExplodeRemap = EditNurbs::kCompactNames | Remap::kRenumberTemporaries;

// Kind 0 says that the index is one of the source's points. A negative index names no point, so
// its kind is left alone.
void MarkSourceRefs(Element& e) {
  ForEachPointRef(e, [](Ref& r) {
    if (r.index >= 0) r.kind = 0;
  });
}

// Whether every control point of the segment names one model point.
bool OnOnePoint(const Seg& s) {
  const std::int32_t n = s.GetPointCount();
  const Ref* first = n > 0 ? s.GetPoint(0) : nullptr;
  // A segment without points, or whose first reference names no point, does not count as
  // collapsed; one with a single named point does.
  if (first == nullptr || first->index < 0) return false;
  for (std::int32_t i = 1; i < n; ++i) {
    const Ref* r = s.GetPoint(i);
    if (r == nullptr || r->index != first->index) return false;
  }
  return true;
}

// Gives -1 both for a segment without control points and for an end that names no point, so
// callers need just the test for >= 0.
std::int32_t SegPointIndex(const Seg& s, bool last) {
  const std::int32_t n = s.GetPointCount();
  const Ref* r = n > 0 ? s.GetPoint(last ? n - 1 : 0) : nullptr;
  return r != nullptr ? r->index : -1;
}

// The reference becomes new point number, keeping its own UV range or
// taking the source point's.
void ToNewPoint(Ref& r, std::int32_t number, const Pnt<double>* from) {
  if (from != nullptr && (r.uvFirst < 0 || r.uvCount < 1)) {
    r.uvFirst = from->firstUv;
    r.uvCount = from->uvCount;
  }
  r.kind = 3;
  r.index = number;
}

}  // namespace

// Numbers are handed out in consecutive blocks: with count at 5, a call for n = 2 returns 5,
// records 5 and 6 for p, and leaves count at 7.
std::int32_t ExplPntNewPntCnt::TakeFor(std::int32_t p, std::int32_t n) {
  const std::int32_t first = count;
  count += n;
  records.Add(ExplPnt{p, first, n});
  return first;
}

ExplodeNurbs::ExplodeNurbs(Nurbs& model, const std::int32_t* kinds, const ExplodeOpt& opt,
                           double tol)
    : EtpNurbs(model, kinds, DynamicArray<EdgTopo>(), &kAllKinds, true) {
  // The base received an empty edge list, so the edges are collected here. The element buffers
  // must follow the collection and precede Start, because the explosion reads the listed marks.
  model.CollectEdgTopo(edges, &kindMask);
  if (edges.GetCount() != 0) InitElemBuffers(true);
  Start(opt, tol);
}

ExplodeNurbs::ExplodeNurbs(Nurbs& model, const std::int32_t* kinds,
                           const DynamicArray<std::int32_t>& elementList, const ExplodeOpt& opt,
                           double tol) {
  FromSelection(model, kinds, elementList, SelectionSource::kElementEdges, &kAllKinds, true);
  Start(opt, tol);
  auto* selection = new DArElemICell;
  // Runs after Start, when the result elements exist; the selection holds indexes into the result,
  // not into the source.
  for (std::int32_t i = 0; i < elements.GetCount(); ++i) selection->array.Add(i);
  ownedResult.Set(selection);
}

ExplodeNurbs::ExplodeNurbs(Nurbs& model, const std::int32_t* kinds,
                           const DynamicArray<EdgTopo>& edgeList, const ExplodeOpt& opt, double tol)
    : EtpNurbs(model, kinds, edgeList, &kAllKinds, true) {
  Start(opt, tol);
  auto* selection = new DArEtpCell;
  // ExplodeCurve fills resultEdges during Start, so the copy has to come after it.
  selection->array.Assign(resultEdges);
  ownedResult.Set(selection);
}

ExplodeNurbs::~ExplodeNurbs() {
  newPoints.Reset();
  options.Release();
}

void ExplodeNurbs::Start(const ExplodeOpt& opt, double tol) {
  if (const SMaster<Cell>* m = opt.GetMaster()) options.Assign(*m);
  tolerance = tol;
  newPoints.Reset();
  Explode();
}

SSlave<Cell> ExplodeNurbs::ProcessObj(const Cell* input) {
  if (BindOptionLink(options, input)) return SSlave<Cell>();
  return EtpNurbs::ProcessObj(input);
}

void ExplodeNurbs::Rebuild() {
  // A second run starts from nothing: the result, its lists and records.
  ClearResult();
  // Explode appends to resultEdges and counts on from newPoints.count. Without these resets, old
  // edges would name elements that are gone and the old records would still be drawn.
  resultEdges.Clear();
  newPoints.Reset();
  elemMask = kAllKinds;
  if (edges.GetCount() != 0) InitElemBuffers(true);
  Explode();
}

ExplodeNurbs::CurCut ExplodeNurbs::CutRule() const {
  const ExplodeOpt* opt = options.Get();
  const ec_ExplCurTo* value =
      opt != nullptr ? opt->MemberValue<ec_ExplCurTo>(ExplodeOpt::kExplCurTo) : nullptr;
  if (value == nullptr || !value->IsItem()) return CurCut::kListed;
  return static_cast<CurCut>(value->Get());
}

void ExplodeNurbs::Explode() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> groupScratch;
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::uint8_t>>> formedScratch;
  Nurbs* src = HasSource() ? GetSource() : nullptr;
  if (src == nullptr || options.Get() == nullptr) return;
  const CurCut rule = CutRule();
  SSlave<SMBuff<DynamicArray<std::int32_t>>> groupHold = groupScratch->Take();
  SSlave<SMBuff<DynamicArray<std::uint8_t>>> formedHold = formedScratch->Take();
  DynamicArray<std::int32_t>& groups = groupHold->buffer;
  DynamicArray<std::uint8_t>& formed = formedHold->buffer;
  // groups has one entry per use in the topology table, formed one per source point. The scratch
  // buffers may hold values of an earlier run, so both are filled afresh below.
  if (!groups.SetCount(src->points.topo.GetCount()) || !formed.SetCount(src->points.GetCount()))
    return;
  for (std::int32_t& g : groups) g = -1;
  for (std::uint8_t& f : formed) f = 0;
  for (std::int32_t c : sourceElements) {
    const Element* e = c >= 0 && c < src->elements.GetCount() ? src->elements[c] : nullptr;
    if (e == nullptr) continue;
    // FormGroups uses the same type test to decide which uses get a group; the two must agree, or
    // a surface would find no group number at its points.
    if (e->GetTypeId() >= kTypeTriangle) {
      ExplodeSurface(c, groups, formed);
    } else if (e->GetTypeId() == kTypeNurbsCurve) {
      ExplodeCurve(c, rule);
    }
  }
  RemapFromSource(kExplodeRemap);
}

// Splits the uses of point p into groups by flood fill: each ungrouped surface use opens a group,
// and the queue pulls in further uses until none joins. Uses by curves keep -1.
void ExplodeNurbs::FormGroups(std::int32_t p, DynamicArray<std::int32_t>& groups,
                              DynamicArray<std::uint8_t>& formed) {
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> queueScratch;
  const Nurbs& src = *GetSource();
  // The flag makes a second call for the same point do nothing, so the first surface to reach p
  // fixes the numbers for its neighbours too.
  if (p < 0 || p >= formed.GetCount() || formed[p] != 0) return;
  formed[p] = 1;
  const Interval run = src.points.TopoRun(p);
  const DynamicArray<PntTopo>& topo = src.points.topo;
  auto isSurface = [&](std::int32_t k) {
    const std::int32_t e = topo[k].elemI;
    return e >= 0 && e < src.elements.GetCount() && src.elements[e] != nullptr &&
           src.elements[e]->GetTypeId() >= kTypeTriangle;
  };
  auto listed = [&](std::int32_t k) { return k < topoFlags.GetCount() && topoFlags[k] != 0; };
  auto edgeOf = [&](std::int32_t k) { return EdgTopo{topo[k].elemI, topo[k].loopI, topo[k].edgI}; };
  // k joins j's group: one element, or both off the listed edges on one
  // ring of points, k's edge neither collapsed nor periodic.
  auto joins = [&](std::int32_t k, std::int32_t j) {
    // Uses by one element join even across a listed edge, so an element has a single group at p.
    // ExplodeSurface relies on this when it stops at the first use it finds.
    if (topo[k].elemI == topo[j].elemI) return true;
    if (listed(k) || listed(j)) return false;
    const EdgTopo ek = edgeOf(k);
    if (!src.IsSamePointLoop(ek, edgeOf(j))) return false;
    const Element& e = *src.elements[ek.elemI];
    return !e.IsEdgeCollapsed(ek) && !e.IsEdgePeriodic(ek);
  };
  SSlave<SMBuff<DynamicArray<std::int32_t>>> queueHold = queueScratch->Take();
  DynamicArray<std::int32_t>& queue = queueHold->buffer;
  std::int32_t opened = 0;
  const std::int32_t end = run.first + run.count;
  for (std::int32_t k = run.first; k < end; ++k) {
    if (groups[k] >= 0 || !isSurface(k)) continue;
    // The group number is the point number itself, assigned before it is taken. With count at 7
    // and two groups, the uses get 7 and 8, and TakeFor below then claims exactly that block. No
    // other number may be taken in between.
    const std::int32_t g = newPoints.count + opened++;
    groups[k] = g;
    queue.Clear();
    queue.Add(k);
    for (std::int32_t q = 0; q < queue.GetCount(); ++q) {
      const std::int32_t j = queue[q];
      for (std::int32_t u = run.first; u < end; ++u) {
        if (groups[u] >= 0 || !isSurface(u) || !joins(u, j)) continue;
        groups[u] = g;
        queue.Add(u);
      }
    }
  }
  queue.Clear();
  // A point without surface uses takes no number and leaves no record.
  if (opened > 0) newPoints.TakeFor(p, opened);
}

// Clones surface c and moves its references from source points to group numbers. The clone goes
// into the result, or is deleted if it cannot be added.
void ExplodeNurbs::ExplodeSurface(std::int32_t c, DynamicArray<std::int32_t>& groups,
                                  DynamicArray<std::uint8_t>& formed) {
  const Nurbs& src = *GetSource();
  Element* copy = src.elements[c]->Clone(this);
  if (copy == nullptr) return;
  MarkSourceRefs(*copy);
  const std::int32_t pointCount = src.points.GetCount();
  GridPntTopo at;
  do {
    PRefPair<Ref> refs = copy->GetPointRefsMut(at);
    Ref* r = refs.ref;
    // A reference already renumbered has kind 3 and is passed over, so its new number is not
    // mistaken for a source index. The continue still goes through NextPoint in the loop
    // condition.
    if (r == nullptr || r->kind != 0 || r->index < 0 || r->index >= pointCount) continue;
    const std::int32_t p = r->index;
    FormGroups(p, groups, formed);
    std::int32_t number = -1;
    const Interval run = src.points.TopoRun(p);
    for (std::int32_t k = run.first; k < run.first + run.count && number < 0; ++k)
      if (src.points.topo[k].elemI == c) number = groups[k];
    // The surface has no grouped use at this point, so the point gets a number shared with no
    // neighbour.
    if (number < 0) number = newPoints.TakeFor(p, 1);
    const Pnt<double>& from = src.points.points[p];
    // The twin is changed together with its partner, and just when it names the same source point;
    // p was saved above because ToNewPoint overwrites the index.
    if (refs.twin != nullptr && refs.twin != r && refs.twin->kind == 0 && refs.twin->index == p)
      ToNewPoint(*refs.twin, number, &from);
    ToNewPoint(*r, number, &from);
  } while (copy->NextPoint(at));

  Element::Flags collapsed;
  if (copy->FindCollapsedEdges(collapsed)) {
    // DeletePoints returns a separate element without the collapsed edges, so the clone is deleted
    // here, even when no replacement came back.
    Element* rebuilt = static_cast<Surface*>(copy)->DeletePoints(this, collapsed, nullptr);
    delete copy;
    copy = rebuilt;
    if (copy == nullptr) return;
  }
  if (!elements.Add(copy, 0)) delete copy;
}

// Walks the segments once, closing a piece at each cut. Neighbouring pieces get two different
// numbers for the source point where they meet.
void ExplodeNurbs::ExplodeCurve(std::int32_t c, CurCut rule) {
  const Nurbs& src = *GetSource();
  const auto& curve = static_cast<const NurbsCurve&>(*src.elements[c]);
  const std::int32_t n = curve.segments.GetCount();
  if (n == 0) return;
  const Table* table = GetElemTable(c);
  auto isListed = [&](std::int32_t i) {
    return table != nullptr && i < table->GetCount() && (*table)[i].listI >= 0;
  };
  const bool closed = curve.IsClosed();
  std::int32_t start = 0;
  // A closed curve starts at the first change of listed state, so no run is split where the
  // segment order wraps. With five segments and 0 and 4 listed, the walk is 1, 2, 3, 4, 0, and
  // kRuns gives the pieces 1-3 and 4-0.
  if (closed && n > 1) {
    for (std::int32_t i = 1; i < n; ++i) {
      if (isListed(i) != isListed(0)) {
        start = i;
        break;
      }
    }
  }
  auto usedTwice = [&](std::int32_t p) { return src.points.TopoRun(p).count > 1; };
  // The new number the next piece starts on, and the number the last piece
  // of a closed walk ends on.
  std::int32_t nextStart = -1;
  std::int32_t closingEnd = -1;
  std::int32_t pieceFirst = 0;
  for (std::int32_t k = 0; k < n; ++k) {
    const std::int32_t i = (start + k) % n;
    const bool last = k + 1 == n;
    bool cut = last;
    if (!last) {
      const bool here = isListed(i), next = isListed((i + 1) % n);
      // With segments 1 and 2 listed out of 0 to 3 on an open curve, kListed gives 0, 1, 2, 3 as
      // four pieces, while kRuns gives 0, 1-2, 3.
      switch (rule) {
        case CurCut::kListed:
          cut = here || next;
          break;
        case CurCut::kRuns:
          cut = here != next;
          break;
        case CurCut::kEvery:
          cut = true;
          break;
        case CurCut::kNone:
          cut = false;
          break;
      }
    }
    if (!cut) continue;

    const std::int32_t a = pieceFirst, b = k;
    pieceFirst = k + 1;
    const std::int32_t sa = (start + a) % n, sb = (start + b) % n;
    // A closed curve that was never cut stays closed and keeps its source points; the numbering
    // below is skipped.
    const bool whole = closed && a == 0 && b == n - 1;
    auto* piece = new NurbsCurve(this);
    piece->id = curve.id;
    piece->matI = curve.matI;
    piece->attr = curve.attr;
    piece->srcI = c;
    piece->closed = whole;
    // Remembers the list length, so that the edges of a dropped piece can be taken back.
    std::int32_t firstListed = resultEdges.GetCount();
    for (std::int32_t w = a; w <= b; ++w) {
      const std::int32_t s = (start + w) % n;
      const Seg* from = curve.segments[s];
      // Segments lying on one model point are left out, so positions in the piece can differ from
      // those in the source curve.
      if (from == nullptr || from->GetPointCount() < 2 || OnOnePoint(*from)) continue;
      Seg* copy = from->Clone();
      if (copy == nullptr) continue;
      for (std::int32_t q = 0; q < copy->GetPointCount(); ++q) {
        Ref* r = copy->GetPointRef(q);
        if (r != nullptr && r->index >= 0) r->kind = 0;
      }
      const std::int32_t pos = piece->GetSegmentCount();
      if (piece->AppendSegment(copy, n) < 0) continue;
      // elements.GetCount() is the index this piece will get, since nothing else is added before
      // it.
      if (isListed(s)) resultEdges.Add(EdgTopo{elements.GetCount(), 0, pos});
    }

    if (!whole) {
      const std::int32_t pFirst = SegPointIndex(*curve.segments[sa], false);
      const std::int32_t pLast = SegPointIndex(*curve.segments[sb], true);
      std::int32_t firstNumber = nextStart;
      nextStart = -1;
      // Reached with no number carried over from a previous cut. Two numbers are taken: on a
      // closed curve the lower is kept for the end of the last piece. An open curve's outer end is
      // separated just when its point has another use.
      if (firstNumber < 0 && pFirst >= 0 && (sa != 0 || usedTwice(pFirst) || closed)) {
        const std::int32_t made = newPoints.TakeFor(pFirst, 2);
        firstNumber = made + 1;
        if (closed) closingEnd = made;
      }
      std::int32_t lastNumber = -1;
      if (pLast >= 0 && (sb != n - 1 || usedTwice(pLast) || closed)) {
        // The walk is back at its starting point. For a closed curve in two pieces, counting from
        // 0, the first piece runs from 1 to 2 and the second from 3 to 0.
        if (closed && last && closingEnd >= 0) {
          lastNumber = closingEnd;
        } else {
          lastNumber = newPoints.TakeFor(pLast, 2);
          nextStart = lastNumber + 1;
        }
      }
      const std::int32_t m = piece->GetSegmentCount();
      if (m > 0) {
        Ref* head = piece->segments[0]->GetPointRef(0);
        Seg& tailSeg = *piece->segments[m - 1];
        Ref* tail = tailSeg.GetPointRef(tailSeg.GetPointCount() - 1);
        // The end is renumbered just when it still names the expected source point, as skipped
        // segments may have changed which segment comes first.
        if (firstNumber >= 0 && head != nullptr && head->index == pFirst)
          ToNewPoint(*head, firstNumber, nullptr);
        if (lastNumber >= 0 && tail != nullptr && tail->index == pLast)
          ToNewPoint(*tail, lastNumber, nullptr);
      }
    }
    if (piece->GetSegmentCount() == 0 || !elements.Add(piece, 0)) {
      // Edges already listed for this piece would otherwise name the next element added.
      resultEdges.SetCount(firstListed);
      delete piece;
    }
  }
}

void ExplodeNurbs::DrawAnnotations(Vpt<double>& vpt) {
  DrawAnnotations(vpt, nullptr);
}

void ExplodeNurbs::DrawAnnotations(Vpt<double>& vpt, const CSys<double>* frame) {
  const Nurbs* src = HasSource() ? GetSource() : nullptr;
  if (src == nullptr) return;
  for (const ExplPnt& rec : newPoints.records) {
    // A record with one number means the point was not separated there, so nothing is drawn.
    if (rec.count <= 1 || rec.point < 0 || rec.point >= src->points.GetCount()) continue;
    const Pnt<double>& sp = src->points.points[rec.point];
    Vec3<double> p{sp.x, sp.y, sp.z};
    if (frame != nullptr) p = frame->ToGlobal(p);
    vpt.DrawPoint3D(p, 3, 3);
    vpt.DrawIntLabel(p, rec.count, 3);
  }
}

VaultObj* ExplodeNurbs::NewVaultObj() const {
  return NewEdgeListVaultObj(options.Get());
}
