/*
 * Reduces the selected elements of a source model and stores the results as this model's elements.
 * The constructors and Rebuild prepare the element buffers and the edge groups and then run
 * Minimize, which creates one minimizer per element or face group and takes them through locking,
 * reduction, knot strips and shared-edge joins. The minimizers communicate through pointFlags and
 * sharedEdges, so a stage is finished for all of them before the next begins. Up to the final
 * remap, results name source points.
 */
#include "ops/MinimizeNurbs.h"

#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "element/FSur.h"
#include "geom/GeomConst.h"
#include "geom/NewPntCnt.h"
#include "geom/Vpt.h"
#include "model/EdgeKeys.h"
#include "model/VaultObj.h"
#include "ops/CurMinElem.h"
#include "ops/FSurMinElem.h"
#include "ops/GSurMinElem.h"
#include "options/MinimizeOpt.h"

namespace {

const DynamicArray<EdgTopo>& NoEdges() {
  static const DynamicArray<EdgTopo> none;
  return none;
}

constexpr std::int32_t kNoConsume = 0;

// Every model point an element references, a freeform surface's whole grid
// included, in cursor order. The numbers of points new to the edit (kind 3,
// from joined edges) name no source point and are passed over.
template <class F>
void ForEachPoint(const Element& e, F&& f) {
  // A point can come up more than once, as at the joint of two edges, so f must put up with
  // repeats.
  GridPntTopo at;
  do {
    const PRef<double>* r = e.GetPointRef(at);
    if (r != nullptr && r->kind != 3) f(r->index);
  } while (e.NextPoint(at));
}

// The model points at a segment's ends.
Vec2<std::int32_t> SegEnds(const Seg3<double>& s) {
  const std::int32_t n = s.GetPointCount();
  const PRef<double>* a = n > 0 ? s.GetPoint(0) : nullptr;
  const PRef<double>* b = n > 0 ? s.GetPoint(n - 1) : nullptr;
  return Vec2<std::int32_t>{a != nullptr ? a->index : -1, b != nullptr ? b->index : -1};
}

}  // namespace

MinimizeNurbs::MinimizeNurbs(Nurbs& source, std::int32_t kinds, const MinimizeOpt& opts, double tol)
    : EtpNurbs(source, &kinds, NoEdges(), &kNoConsume, false) {
  source.CollectEdgTopo(edges, &kinds);
  Start(opts, tol);
}

MinimizeNurbs::MinimizeNurbs(Nurbs& source, std::int32_t kinds,
                             const DynamicArray<std::int32_t>& elementList, const MinimizeOpt& opts,
                             double tol)
    : EtpNurbs() {
  FromSelection(source, &kinds, elementList, SelectionSource::kWithCoincident, &kNoConsume, false);
  Start(opts, tol);
  // The result elements whose every edge is listed in the output.
  auto* selection = new DArElemICell;
  // Has to follow Start, which fills the result elements and resultEdges.
  CollectCoveredElements(*this, selection->array, resultEdges);
  ownedResult.Set(selection);
}

MinimizeNurbs::MinimizeNurbs(Nurbs& source, std::int32_t kinds,
                             const DynamicArray<EdgTopo>& edgeList, const MinimizeOpt& opts)
    : EtpNurbs(source, &kinds, edgeList, &kNoConsume, false) {
  Start(opts, kDefaultTolerance);
}

MinimizeNurbs::~MinimizeNurbs() {
  // The minimizers go first, while the flags and records they refer to still exist.
  minimizers.Clear();
  sharedEdges.Clear();
  options.Release();
}

void MinimizeNurbs::Start(const MinimizeOpt& opts, double tol) {
  if (const SMaster<Cell>* m = opts.GetMaster()) options.Assign(*m);
  tolerance = tol;
  elemMask = 0;
  InitElemBuffers(false);
  groupCount = 0;
  GroupSharedEdges();
  Minimize();
}

SSlave<Cell> MinimizeNurbs::ProcessObj(const Cell* input) {
  if (BindOptionLink(options, input)) return SSlave<Cell>();
  return EtpNurbs::ProcessObj(input);
}

// Empties the results of a run but leaves edges, options and tolerance, which Rebuild needs to run
// again.
void MinimizeNurbs::ClearRun() {
  minimizers.Clear();
  sharedEdges.Clear();
  groupOwners.Clear();
  pointFlags.Clear();
  resultEdges.Clear();
  sourceElements.Clear();
  sourcePoints.Clear();
  elements.Clear();
  points.uvs.Clear();
  points.topo.Clear();
  points.points.Clear();
  groupCount = 0;
}

void MinimizeNurbs::Rebuild() {
  ClearRun();
  if (!HasSource()) return;
  elemMask = 0;
  InitElemBuffers(false);
  GroupSharedEdges();
  Minimize();
}

MinimizeEdge* MinimizeNurbs::SharedEdge(std::int32_t g) {
  if (g < 0 || g >= sharedEdges.GetCount()) return nullptr;
  // Slots start out null and a record is made on first request, so a group that no minimizer
  // registered with stays null and is passed over by the joins.
  if (sharedEdges[g] == nullptr) {
    auto* made = new MinimizeEdge(g);
    delete sharedEdges.Take(g);
    sharedEdges[g] = made;
  }
  return static_cast<MinimizeEdge*>(sharedEdges[g]);
}

void MinimizeNurbs::Minimize() {
  Nurbs* src = HasSource() ? GetSource() : nullptr;
  const MinimizeOpt* opt = options.Get();
  if (src == nullptr || opt == nullptr) return;
  if (src->points.topo.GetCount() == 0) src->BuildPointTopology();
  const std::int32_t ne = src->elements.GetCount();
  const std::int32_t np = src->points.GetCount();

  minimizers.Clear();
  sharedEdges.Clear();
  if (!groupOwners.SetCount(ne) || !pointFlags.SetCount(np)) return;
  for (std::int32_t& g : groupOwners) g = -1;
  for (std::int32_t& f : pointFlags) f = 0;
  for (std::int32_t g = 0; g < groupCount; ++g)
    if (!sharedEdges.Add(nullptr, groupCount)) return;

  for (std::int32_t i = 0; i < ne; ++i) {
    const Element* e = src->elements[i];
    const Table* table = GetElemTable(i);
    // An owned element already belongs to the merge group of an earlier minimizer and must not get
    // a second one.
    if (e == nullptr || table == nullptr || groupOwners[i] >= 0) continue;
    bool listed = false;
    for (const ShaEtpI& r : *table) listed = listed || r.listI >= 0;
    if (!listed) continue;
    MinElem* m = nullptr;
    const std::int32_t type = e->GetTypeId();
    // At most one of the three tests may hold for an element, since a later match would replace m
    // without freeing the first.
    if (type == kTypeNurbsCurve) m = new CurMinElem(*e, i, *this);
    if (FSurMinElem::IsFlatFace(e)) m = new FSurMinElem(*e, i, MinElem::CornerAngle(*opt), *this);
    if (GSurMinElem::IsFreeformSurface(e)) m = new GSurMinElem(*e, i, *this);
    if (m != nullptr && !minimizers.Add(m, ne)) delete m;
  }
  // Needs the finished list of minimizers and their groups, and has to set its locks before
  // Process reads them.
  LockGroupJunctions();

  // The locks of all minimizers must be in place before any of them reduces, because a point can
  // be shared and a neighbour's lock has to count.
  for (MinElem* m : minimizers) m->Collect();
  for (MinElem* m : minimizers) m->Process(*opt);
  const double threshold = MinElem::KnotThreshold(*opt);
  for (MinElem* m : minimizers)
    if (m->IsGrid()) static_cast<GSurMinElem*>(m)->RunKnotStrips(threshold);
  {
    NewPntCnt counter;
    for (ShaEdg<double>* r : sharedEdges)
      if (r != nullptr) GSurMinElem::JoinSharedEdge(*static_cast<MinimizeEdge*>(r), counter);
  }
  // The minimizers marked what their working results used; a flat face
  // that took over a surface's boundary has since let its own edge points
  // go. The results taken below mark again.
  for (std::int32_t& f : pointFlags) f &= ~kRemPntUsed;

  // Ends of the marked segments of a working result: a flat result may be
  // handed over in its linear form and turned, so the listed edges are
  // found again by their end points.
  static thread_local ThreadLocal<SMBuff<DynamicArray<Vec2<std::int32_t>>>> scratchEnds;
  SSlave<SMBuff<DynamicArray<Vec2<std::int32_t>>>> holdEnds = scratchEnds->Take();
  DynamicArray<Vec2<std::int32_t>>& ends = holdEnds->buffer;
  for (MinElem* m : minimizers) {
    ends.Clear();
    // The ends are read before TakeResult gives the working result away.
    if (const Element* w = m->Result()) {
      for (std::int32_t l = 0; l < w->LoopCount(); ++l) {
        for (std::int32_t j = 0; j < w->EdgeCount(l); ++j) {
          const Seg3<double>* s = w->GetEdgeSeg(EdgTopo{-1, l, j});
          if (s != nullptr && (s->tag0 & kMinSelectedEdge) != 0) ends.Add(SegEnds(*s));
        }
      }
    }
    // Ownership arrives here; a failed Add therefore deletes the element. A minimizer without a
    // result adds nothing to sourceElements, so its sources do not count as consumed.
    Element* e = m->TakeResult();
    if (e == nullptr) continue;
    const std::int32_t n = elements.GetCount();
    if (!elements.Add(e, minimizers.GetCount())) {
      delete e;
      continue;
    }
    ForEachPoint(*e, [&](std::int32_t p) {
      if (p >= 0 && p < np) pointFlags[p] |= kRemPntUsed;
    });
    const std::int32_t first = m->SourceElement(0);
    // Turning comes before the edges are listed, because it can change their order in the loop.
    if (m->IsFlat()) {
      Vec3<double> normal{0, 0, 0};
      const Element* face = first >= 0 && first < ne ? src->elements[first] : nullptr;
      if (face != nullptr && face->GetTypeId() >= kTypeTriangle &&
          static_cast<const Surface*>(face)->GetNormal(normal))
        FSur::FaceToward(static_cast<FSur&>(*e), normal, true);
    }
    if (e->srcI < 0) e->srcI = first;
    for (std::int32_t k = 0; k < m->SourceCount(); ++k)
      sourceElements.Add(m->SourceElement(k), minimizers.GetCount());
    // The listed edges as they reappear in the result, each mark once.
    for (std::int32_t l = 0; l < e->LoopCount(); ++l) {
      for (std::int32_t j = 0; j < e->EdgeCount(l); ++j) {
        Seg3<double>* s = e->GetEdgeSegMut(EdgTopo{n, l, j});
        if (s == nullptr) continue;
        s->tag0 &= ~kMinSelectedEdge;
        const Vec2<std::int32_t> at = SegEnds(*s);
        for (std::int32_t k = 0; k < ends.GetCount(); ++k) {
          const Vec2<std::int32_t> w = ends[k];
          // Both directions are compared because the face may have been turned. With ends (3,7)
          // and (7,9), a segment from 7 to 3 matches the first; (7,9) moves into its slot and the
          // count drops to 1, so a mark is used up by one segment.
          if (!((w.x == at.x && w.y == at.y) || (w.x == at.y && w.y == at.x))) continue;
          resultEdges.Add(EdgTopo{n, l, j});
          ends[k] = ends[ends.GetCount() - 1];
          ends.SetCount(ends.GetCount() - 1);
          break;
        }
      }
    }
    // A grid's edge segments are a cache, built before its edges were
    // joined: the marks go with it.
    if (m->IsGrid()) e->Update();
  }

  // Points of consumed elements that no result uses any more.
  for (std::int32_t c : sourceElements) {
    const Element* e = c >= 0 && c < ne ? src->elements[c] : nullptr;
    if (e == nullptr) continue;
    ForEachPoint(*e, [&](std::int32_t p) {
      if (p < 0 || p >= np || (pointFlags[p] & kRemPntUsed) != 0) return;
      // Listed once: the used bit doubles as the listed mark.
      pointFlags[p] |= kRemPntUsed << 1;
    });
  }
  // The temporary bit is 2 << 1 = 4, beside locked 1 and used 2. Reading it back by point number
  // gives sourcePoints in ascending order without repeats, and clearing it leaves the flags with
  // their two usual meanings.
  for (std::int32_t p = 0; p < np; ++p) {
    if ((pointFlags[p] & (kRemPntUsed << 1)) == 0) continue;
    pointFlags[p] &= ~(kRemPntUsed << 1);
    sourcePoints.Add(p);
  }
  // Comes last, because pointFlags and the end comparison above work with source point numbers.
  RemapFromSource(1);
}

// Locks the points where merged or single faces meet and their reductions could disagree. The
// first pass notes which groups use a point and locks it at the third; the second checks the edges
// at points with exactly two. Without a flat-face minimizer it does nothing.
void MinimizeNurbs::LockGroupJunctions() {
  bool faces = false;
  for (const MinElem* m : minimizers) faces = faces || m->IsFlat();
  Nurbs* src = HasSource() ? GetSource() : nullptr;
  if (!faces || src == nullptr) return;
  const std::int32_t ne = src->elements.GetCount();
  const std::int32_t np = pointFlags.GetCount();
  auto isSurface = [](const Element* e) {
    return e != nullptr && e->GetTypeId() >= kTypeTriangle && e->GetTypeId() <= kTypeNurbsSurface;
  };
  // A face outside every merge group is a group of its own.
  auto groupOf = [&](std::int32_t f) {
    // Face 0 gives -2 and face 5 gives -7, which cannot meet an owner index of 0 or more, nor
    // kNone.
    return f < groupOwners.GetCount() && groupOwners[f] >= 0 ? groupOwners[f] : -2 - f;
  };
  constexpr std::int32_t kNone = INT32_MIN;
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> scratchA, scratchB;
  SSlave<SMBuff<DynamicArray<std::int32_t>>> holdA = scratchA->Take();
  SSlave<SMBuff<DynamicArray<std::int32_t>>> holdB = scratchB->Take();
  // Per point the first two groups whose faces use it.
  DynamicArray<std::int32_t>& first = holdA->buffer;
  DynamicArray<std::int32_t>& second = holdB->buffer;
  if (!first.SetCount(np) || !second.SetCount(np)) return;
  for (std::int32_t p = 0; p < np; ++p) first[p] = second[p] = kNone;
  for (std::int32_t f = 0; f < ne; ++f) {
    const Element* e = src->elements[f];
    if (!isSurface(e)) continue;
    const std::int32_t g = groupOf(f);
    ForEachPoint(*e, [&](std::int32_t p) {
      if (p < 0 || p >= np) return;
      // Faces of groups 4, 4, -7 and 9 at one point fill first with 4 and second with -7, and the
      // 9 locks it.
      if (first[p] == kNone || first[p] == g) {
        first[p] = g;
      } else if (second[p] == kNone || second[p] == g) {
        second[p] = g;
      } else {
        pointFlags[p] |= kRemPntLocked;
      }
    });
  }
  // Where two groups meet, each boundary edge of either group at the point
  // must run along an edge of the other; otherwise one side would drop a
  // point the other keeps.
  static thread_local ThreadLocal<SMBuff<DynamicArray<SurfEtp>>> scratchFound;
  SSlave<SMBuff<DynamicArray<SurfEtp>>> holdFound = scratchFound->Take();
  DynamicArray<SurfEtp>& found = holdFound->buffer;
  // A separate pass, since meeting needs first and second complete for the whole model.
  for (std::int32_t f = 0; f < ne; ++f) {
    const Element* e = src->elements[f];
    if (!isSurface(e)) continue;
    const std::int32_t g = groupOf(f);
    for (std::int32_t l = 0; l < e->LoopCount(); ++l) {
      for (std::int32_t j = 0; j < e->EdgeCount(l); ++j) {
        PntTopo at;
        at.elemI = f;
        at.loopI = l;
        at.edgI = j;
        const std::int32_t a = e->GetPointIndex(at);
        std::int32_t b = a;
        while (e->NextEdgePoint(at)) b = e->GetPointIndex(at);
        auto meeting = [&](std::int32_t p) {
          return p >= 0 && p < np && second[p] != kNone && (pointFlags[p] & kRemPntLocked) == 0;
        };
        if (!meeting(a) && !meeting(b)) continue;
        const SurfEtp edge{f, l, j, e->GetWinding()};
        if (!static_cast<const Surface*>(e)->FindCoincidentEdges(found, src->elements, edge))
          found.Clear();
        // A lone partner in the same group makes this an inner edge of the group, not part of its
        // boundary.
        if (found.GetCount() == 1 && groupOf(found[0].elemI) == g) continue;
        for (std::int32_t p : {a, b}) {
          if (!meeting(p)) continue;
          // An unlocked meeting point has exactly two groups and g is one of them, so the
          // remaining one is the other: with 4 and -7 noted, a face of group 4 looks for -7.
          const std::int32_t other = first[p] == g ? second[p] : first[p];
          bool along = false;
          for (const SurfEtp& s : found) along = along || groupOf(s.elemI) == other;
          if (!along) pointFlags[p] |= kRemPntLocked;
        }
      }
    }
  }
}

void MinimizeNurbs::DrawAnnotations(Vpt<double>& vpt) {
  const Nurbs* src = HasSource() ? GetSource() : nullptr;
  const MinimizeOpt* opt = options.Get();
  if (src == nullptr || opt == nullptr) return;
  if (MinElem::OptionInt(*opt, MinimizeOpt::kShowRedCorn) != 0) {
    for (std::int32_t p : sourcePoints) {
      // sourcePoints numbers points of the source, so the positions come from there; the range is
      // tested again because the source may have changed since the run.
      if (p < 0 || p >= src->points.GetCount()) continue;
      const auto& q = src->points.points[p];
      vpt.DrawPoint3D(Vec3<double>{q.x, q.y, q.z}, 3, 7);
    }
  }
  // The minimizers are kept after the run for this drawing, although their results have been
  // taken.
  if (MinElem::OptionInt(*opt, MinimizeOpt::kShowRedKnot) != 0)
    for (const MinElem* m : minimizers)
      if (m != nullptr) m->Draw(vpt);
}

VaultObj* MinimizeNurbs::NewVaultObj() const {
  return NewEdgeListVaultObj(options.Get());
}
