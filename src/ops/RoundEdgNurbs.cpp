/*
 * Rounds edges of the source's faces. Rebuild clears the old result and hands over to Round, which
 * makes work faces, edge records and vertices, computes trim distances, trims the offset pieces,
 * then fills the cuts with fillets and corner patches. The stages refer to one another by index
 * into the element list, so pieces are deleted by nulling their slots, and the list is closed up
 * once near the end. Outcome then judges the records and decides whether the result is kept, kept
 * with gaps or cleared.
 */
#include "ops/RoundEdgNurbs.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "base/SMBuff.h"
#include "base/Sort.h"
#include "base/ThreadLocal.h"
#include "cell/IntCell.h"
#include "element/FSur.h"
#include "element/TopoScratch.h"
#include "model/EdgeKeys.h"
#include "model/VaultObj.h"
#include "ops/GrpNewPntCnt.h"
#include "ops/FOSur.h"
#include "ops/MeshLoops.h"
#include "ops/OffsetEdgNurbs.h"
#include "ops/REdg.h"
#include "ops/RPnt.h"
#include "options/OptionEnums.h"
#include "options/RoundOpt.h"
#include "options/RoundValOpt.h"
#include "surface/GOSur.h"
#include "surface/OSur.h"

namespace {

using Removals = DynamicArray<EdgSide>;

// The edge removals of one rebuild, per thread: the vertex stages fill it
// and the rebuild applies it once, sorted.
Removals& RemovalList(SSlave<SMBuff<Removals>>& hold) {
  // The list lives in a holder that hold keeps, so the caller must keep hold for as long as it
  // uses the reference. The buffer may still carry entries of an earlier use.
  static thread_local ThreadLocal<SMBuff<Removals>> list;
  hold = list->Take();
  return hold->buffer;
}

bool SameEdge(const EdgTopo& a, const EdgTopo& b) {
  return a.elemI == b.elemI && a.loopI == b.loopI && a.edgI == b.edgI;
}

// An index of -1, or one past the list, answers null, so table entries without a record can be
// passed in unchecked.
const REdg* RecordAt(const RoundEdgNurbs::Edges& records, std::int32_t i) {
  return i >= 0 && i < records.GetCount() ? static_cast<const REdg*>(records[i]) : nullptr;
}

// The slot stays in the list as null, because grids, rails, fillets and removals still name
// elements by place. Deleting the same slot twice is harmless: the second call finds null and
// returns.
void DeleteSlot(Container<Element>& elements, std::int32_t i) {
  if (i < 0 || i >= elements.GetCount() || elements[i] == nullptr) return;
  delete elements[i];
  elements[i] = nullptr;
}

}  // namespace

RoundEdgNurbs::~RoundEdgNurbs() {
  Discard();
  options.Release();
}

// The edge records hold pointers to trimDistances, corners and the work faces, so these are
// dropped together; a record kept past this point would refer to emptied lists. Result elements
// are not touched here, Rebuild clears them itself.
void RoundEdgNurbs::Discard() {
  workFaces.Clear();
  vertices.Clear();
  corners.Clear();
  trimDistances.Clear();
  edgeRecords.Clear();
  recordEntries.Clear();
}

// The option link gets the first look at the input; what it does not take goes on to the base
// class. An empty link is the answer when the input became the option block.
SSlave<Cell> RoundEdgNurbs::ProcessObj(const Cell* input) {
  if (BindOptionLink(options, input)) return SSlave<Cell>();
  return EtpNurbs::ProcessObj(input);
}

void RoundEdgNurbs::Rebuild() {
  Discard();
  elements.Clear();
  points.points.Clear();
  points.topo.Clear();
  points.uvs.Clear();
  DropElemTree();
  sourceElements.Clear();
  sourcePoints.Clear();
  // Provisional: without a source or an option block it is replaced just below, otherwise Round
  // sets the final status from Outcome.
  SetStatus(EditStatus::kBuilt);
  if (!HasSource() || options.Get() == nullptr) {
    SetStatus(EditStatus::kNoSource);
    return;
  }
  kindMask = -1;
  InitElemBuffers(false);
  Round();
}

// Makes at most one record per edge in two passes: first the traced branches, then the remaining
// unwrapped edges of the work faces. Only the first pass adds to recordEntries, so that list runs
// parallel to the front of edgeRecords, and a record beyond its end has no rounding value. Later
// loops rely on this by using one index for both.
void RoundEdgNurbs::BuildEdges(const MeshLoops& loops, const Container<Element>& src) {
  edgeRecords.Clear();
  recordEntries.Clear();
  // The smaller count, so that an index below ns is valid in both the work faces and the source
  // elements.
  const std::int32_t ns =
      workFaces.GetCount() < src.GetCount() ? workFaces.GetCount() : src.GetCount();
  // Summed in 64 bits; a total that does not fit 32 bits makes need 0 instead of wrapping to a
  // wrong room.
  std::int64_t total = 0;
  for (const WorkFaces::Entry& at : workFaces.Entries())
    if (at.item != nullptr && at.index < ns && src[at.index] != nullptr)
      total += ElementEdgeCount(*src[at.index]);
  const std::int32_t need = total > 0 && total <= INT32_MAX ? static_cast<std::int32_t>(total) : 0;
  // Storage kept from an earlier rebuild counts: the list grows once, to
  // exactly the room this one needs.
  const std::int32_t room = edgeRecords.GetCapacity() > need ? edgeRecords.GetCapacity() : need;
  // The step is the shortfall. With room for 10 kept and 24 needed it is 14, so one growth ends at
  // 24; with room for 30 it is 0.
  const std::int32_t step = room - edgeRecords.GetCapacity();

  // The edge's entry in its face's table, or null for an edge outside it.
  auto link = [&](const EdgTopo& t) -> const FwdEdgI* {
    if (t.elemI < 0 || t.elemI >= ns || workFaces[t.elemI] == nullptr || src[t.elemI] == nullptr)
      return nullptr;
    // The table is one flat list over the face's loops, so loop and edge are first turned into a
    // single index.
    const std::int32_t k = FlatEdgeIndex(t);
    const SrcShaElem<double>& f = *workFaces[t.elemI];
    return k >= 0 && k < f.edgeLinks.GetCount() ? &f.edgeLinks[k] : nullptr;
  };
  auto add = [&](const EdgTopo& t) {
    // The record gets the addresses of the two shared lists, not copies, so both must outlive it.
    auto* r = new REdg(&trimDistances, &corners);
    if (!edgeRecords.Add(r, step)) {
      delete r;
      return false;
    }
    // Init comes after Add because it is told the record's own place, which is then the last one.
    r->Init(workFaces, src, t, edgeRecords.GetCount() - 1);
    return true;
  };

  // A branch keeps its entry: branches follow the list, skipping the
  // entries that make none (collapsed sides).
  std::int32_t next = 0;
  // Selected edges A, B, C, D with branches for A and C give the entries 0 and 2 and leave next at
  // 3. A branch that matches nothing gets entry -1 and leaves next alone, so the following branch
  // searches from the same place.
  for (const SrcBranch& b : loops.branches) {
    std::int32_t entry = -1;
    for (std::int32_t i = next; i < edges.GetCount() && entry < 0; ++i)
      if (SameEdge(edges[i], b.edge)) entry = i;
    if (entry >= 0) next = entry + 1;
    const FwdEdgI* l = link(b.edge);
    // An edge listed twice (or from both faces) keeps its first record.
    if (l == nullptr || l->edgeI >= 0) continue;
    // The entry is added only once the record is in, or the two lists would drift apart.
    if (add(b.edge)) recordEntries.Add(entry);
  }
  // Second pass: edges that no branch named. They get no value entry, so no trim distances are
  // computed for them, but their neighbours at a corner can find them through the face tables.
  for (const WorkFaces::Entry& at : workFaces.Entries()) {
    if (at.item == nullptr || at.index >= ns || src[at.index] == nullptr) continue;
    const Element& face = *src[at.index];
    for (std::int32_t l = 0; l < face.LoopCount(); ++l) {
      for (std::int32_t j = 0; j < face.EdgeCount(l); ++j) {
        const EdgTopo t{at.index, l, j};
        const FwdEdgI* f = link(t);
        if (f == nullptr || f->edgeI >= 0 || face.IsEdgeWrapped(t)) continue;
        add(t);
      }
    }
  }
  // One record at most per work face edge: the one growth held them all.
  assert(need == 0 || edgeRecords.GetCapacity() <= room);
}

// Gathers, for each record with corners, the rail pieces the trimming left on both of its faces.
// Both sides share railSegs, so it is cleared once, before either side adds to it. This must run
// after the trimming, since the rails are looked up in the result elements.
void RoundEdgNurbs::CollectRails() {
  for (ShaEdg<double>* item : edgeRecords) {
    auto* e = static_cast<REdg*>(item);
    if (e == nullptr || e->cornerRange.count <= 0) continue;
    e->railSegs.Clear();
    e->bRails.Clear();
    e->aRails.Clear();
    if (e->backSur != nullptr)
      static_cast<const OSur<double>*>(e->backSur)
          ->CollectEdgeElements(e->railSegs, e->bRails, elements, e->back);
    if (e->frontSur != nullptr)
      static_cast<const OSur<double>*>(e->frontSur)
          ->CollectEdgeElements(e->railSegs, e->aRails, elements, e->front);
    // Each range starts as the whole list, with {-1, 0} standing for no rails; TrimRailRanges
    // shortens it later without touching the list.
    e->bRailRange = e->bRails.GetCount() > 0 ? Interval{0, e->bRails.GetCount()} : Interval{-1, 0};
    e->aRailRange = e->aRails.GetCount() > 0 ? Interval{0, e->aRails.GetCount()} : Interval{-1, 0};
  }
}

// Visits each face corner, where edge p ends and the next edge q starts, and compares their rails
// pairwise, counting away from the corner. If the first pair that meets is not the outermost one,
// the outermost rail of each edge is taken out of its range, and only one per edge, however far in
// the meeting lies.
void RoundEdgNurbs::TrimRailRanges(const WorkFaces& faces, Edges& records,
                                   const Container<Element>& src) {
  auto record = [&](std::int32_t i) {
    return i >= 0 && i < records.GetCount() ? static_cast<REdg*>(records[i]) : nullptr;
  };
  // A rail's first (atEnd false) or last control point; null for none.
  auto endPoint = [](const REdg& e, const EdgRail<double>& r, bool atEnd) -> const PRef<double>* {
    const Seg3<double>* s = e.RailSegment(r);
    if (s == nullptr || s->GetPointCount() == 0) return nullptr;
    return s->GetPoint(atEnd ? s->GetPointCount() - 1 : 0);
  };
  for (const WorkFaces::Entry& at : faces.Entries()) {
    const SrcShaElem<double>* f = at.item;
    if (f == nullptr || at.index < 0 || at.index >= src.GetCount() || src[at.index] == nullptr)
      continue;
    const Element& face = *src[at.index];
    std::int64_t base = 0;
    for (std::int32_t l = 0; l < face.LoopCount(); ++l) {
      const std::int32_t n = face.EdgeCount(l);
      for (std::int32_t p = 0; p < n; ++p) {
        // base is the flat index of the loop's first edge, and q wraps within its own loop. For a
        // loop of 3 edges after one of 4, base is 4, and the last edge, 6, is paired with 4.
        const std::int64_t kp = base + p, kq = base + (p + 1) % n;
        if (kp >= f->edgeLinks.GetCount() || kq >= f->edgeLinks.GetCount()) continue;
        const FwdEdgI lp = f->edgeLinks[static_cast<std::int32_t>(kp)];
        const FwdEdgI lq = f->edgeLinks[static_cast<std::int32_t>(kq)];
        REdg* e1 = record(lp.edgeI);
        REdg* e2 = record(lq.edgeI);
        // kp equals kq on a loop of one edge, which has no second edge to compare with.
        if (e1 == nullptr || e2 == nullptr || kp == kq || !e1->HasRails() || !e2->HasRails())
          continue;
        // An edge has a face on either side; this picks the rails that lie on the face being
        // walked.
        const bool b1 = e1->backSur == f, b2 = e2->backSur == f;
        Interval& r1 = b1 ? e1->bRailRange : e1->aRailRange;
        // References into the records, so a cut made at one corner is already in force when the
        // edge's other corner is visited.
        Interval& r2 = b2 ? e2->bRailRange : e2->aRailRange;
        const DynamicArray<EdgRail<double>>& l1 = b1 ? e1->bRails : e1->aRails;
        const DynamicArray<EdgRail<double>>& l2 = b2 ? e2->bRails : e2->aRails;
        const bool revP = lp.reversed == 1, revQ = lq.reversed == 1;
        const std::int32_t m = r1.count < r2.count ? r1.count : r2.count;
        std::int32_t meet = -1;
        for (std::int32_t i = 0; i < m && meet < 0; ++i) {
          // Edge p ends at the corner, so its rails count down from the last, or up from the first
          // when the face runs it reversed; edge q does the opposite. The end points compared are
          // chosen by the same flags.
          const EdgRail<double>& a = l1[revP ? r1.first + i : r1.first + r1.count - 1 - i];
          const EdgRail<double>& b = l2[revQ ? r2.first + r2.count - 1 - i : r2.first + i];
          if (SameModelPoint(endPoint(*e1, a, !revP), endPoint(*e2, b, revQ))) meet = i;
        }
        // Negative means no pair meets, zero that the outermost rails meet already; neither needs
        // a cut. With both edges unreversed, ranges {0, 4} and {0, 4} and a meeting at 1, p
        // becomes {0, 3} and q becomes {1, 3}.
        if (meet <= 0) continue;
        --r1.count;
        if (revP) ++r1.first;
        --r2.count;
        if (!revQ) ++r2.first;
      }
      base += n > 0 ? n : 0;
    }
  }
}

// Bit s is set when side s of a grid face has a trim distance other than zero; sides 0 and 2 cut
// give 1 + 4 = 5. A face that is not a grid gives 0.
std::int32_t RoundEdgNurbs::RoundedSidesMask(const SrcShaElem<double>& f, const Edges& records) {
  if (!f.IsGrid()) return 0;
  const auto& g = static_cast<const GOSur&>(f);
  const std::int32_t winding = g.source != nullptr ? g.source->GetWinding() : 1;
  std::int32_t mask = 0;
  for (std::int32_t s = 0; s < 4 && s < f.edgeLinks.GetCount(); ++s) {
    const FwdEdgI entry = f.edgeLinks[s];
    const REdg* e = RecordAt(records, entry.edgeI);
    if (e == nullptr || e->distanceList == nullptr) continue;
    const bool reversed = entry.reversed == 1;
    // The trimming's choice of run for this side.
    const bool a = (winding == 1) != reversed;
    // Winding 1 with an unreversed entry takes the positive run; changing either one takes the
    // negative run, and changing both takes the positive run again.
    const Interval run = a ? e->positive : e->negative;
    const DynamicArray<double>& d = *e->distanceList;
    if (run.first < 0 || std::int64_t{run.first} + run.count > d.GetCount()) continue;
    for (std::int32_t i = 0; i < run.count; ++i)
      if (d[run.first + i] != 0) mask |= 1 << s;
  }
  return mask;
}

// Deletes the border pieces along each rounded side, whose place the fillets take. Sides 0 to 3
// are the first column, last row, last column and first row of the piece grid. On a grid of 3 rows
// and 4 columns, mask 5 removes columns 0 and 3 and leaves the two between.
void RoundEdgNurbs::RemoveFilletStrips(const SrcShaElem<double>& f, Container<Element>& elements,
                                       const Edges& records) {
  if (!f.IsGrid()) return;
  const std::int32_t mask = RoundedSidesMask(f, records);
  const DynamicGrid<std::int32_t>& grid = static_cast<const GOSur&>(f).pieceGrid;
  const std::int32_t rows = grid.GetRowCount(), cols = grid.GetColumnCount();
  if (rows <= 0 || cols <= 0) return;
  if ((mask & 1) != 0)
    for (std::int32_t r = 0; r < rows; ++r) DeleteSlot(elements, grid(r, 0));
  // Two rounded neighbours share the piece where row and column cross; the second deletion finds
  // its slot empty.
  if ((mask & 2) != 0)
    for (std::int32_t c = 0; c < cols; ++c) DeleteSlot(elements, grid(rows - 1, c));
  if ((mask & 4) != 0)
    for (std::int32_t r = rows - 1; r >= 0; --r) DeleteSlot(elements, grid(r, cols - 1));
  if ((mask & 8) != 0)
    for (std::int32_t c = cols - 1; c >= 0; --c) DeleteSlot(elements, grid(0, c));
}

// Sorting brings the entries of one element together, so that it is compacted once, after its last
// entry. Compacting sooner would disturb the edge places that its remaining entries name. Entries
// for elements 4, 2, 4 become 2, 4, 4, with a Compact after the first and the third.
void RoundEdgNurbs::RemoveEdges(Container<Element>& elements, DynamicArray<EdgSide>& removals) {
  const std::int32_t n = removals.GetCount();
  if (n == 0) return;
  SortRange<EdgSide>(&removals[0], 0, n - 1);
  for (std::int32_t i = 0; i < n; ++i) {
    const EdgSide& r = removals[i];
    const bool last = i + 1 == n || removals[i + 1].elemI != r.elemI;
    // A strip piece destroyed for a fillet leaves its slot null.
    if (r.elemI < 0 || r.elemI >= elements.GetCount() || elements[r.elemI] == nullptr) continue;
    Element& e = *elements[r.elemI];
    e.LinkEdgeEnd(r);
    if (last) e.Compact();
  }
}

// Carries the indices in records and vertices over to the closed-up list. With newIndex {0, -1,
// 1}, index 2 becomes 1, and index 1 or anything outside the map becomes -1. An empty map
// therefore unlinks every index passed to follow.
void RoundEdgNurbs::FollowCompaction(const DynamicArray<std::int32_t>& newIndex) {
  auto follow = [&newIndex](std::int32_t& i) {
    i = i >= 0 && i < newIndex.GetCount() ? newIndex[i] : -1;
  };
  for (ShaEdg<double>* item : edgeRecords) {
    auto* e = static_cast<REdg*>(item);
    if (e == nullptr) continue;
    for (EdgRail<double>& r : e->bRails) follow(r.element);
    for (EdgRail<double>& r : e->aRails) follow(r.element);
    // The fillets follow each other in the list, so the ones kept do too.
    Interval kept{-1, 0};
    // Counts the survivors and starts the range at the first of them. Fillets {5, 3} with 5 going
    // to 4, 6 to -1 and 7 to 5 end as {4, 2}.
    for (std::int32_t k = 0; k < e->fillets.count; ++k) {
      std::int32_t i = e->fillets.first + k;
      follow(i);
      if (i < 0) continue;
      if (kept.count == 0) kept.first = i;
      ++kept.count;
    }
    e->fillets = kept;
  }
  for (RPnt* v : vertices) {
    if (v == nullptr) continue;
    follow(v->patch);
    // A negative face index is left as it stands, where follow would overwrite it with -1.
    if (v->face[0] >= 0) follow(v->face[0]);
  }
}

// Runs the rounding stages in a fixed order, since each works on what the earlier ones put into
// the records and the element list. Counter, work faces and records are shared by the stages, and
// the counter numbers new points across the whole rebuild.
void RoundEdgNurbs::Round() {
  Nurbs* src = GetSource();
  const RoundOpt* opt = options.Get();
  if (src == nullptr || opt == nullptr) return;
  // The topology is built on the source itself, and only when it has none yet.
  if (src->points.topo.GetCount() == 0) src->BuildPointTopology();
  const RoundValOpt* rval = opt->MemberValue<RoundValOpt>(RoundOpt::kRVal);
  const ec_RoundMode* modeCell =
      rval != nullptr ? rval->MemberValue<ec_RoundMode>(RoundValOpt::kMode) : nullptr;
  const std::int32_t mode = modeCell != nullptr ? modeCell->Get() : -1;
  const double tol = tolerance;

  GrpNewPntCnt counter;
  MeshLoops loops(src, &edges);
  loops.BuildGraph();
  loops.TraceLoops(kTraceAsWalked);
  loops.Classify();

  // Work faces come first: BuildEdges finds an edge through their tables, and BuildVertices takes
  // both the faces and the records.
  OffsetEdgNurbs::BuildOffsetSurfaces(workFaces, edgeRecords, sourceElements, *src, loops);
  BuildEdges(loops, src->elements);
  BuildVertices(vertices, edgeRecords, workFaces, *src);

  std::int64_t legTotal = 0;
  for (const ShaEdg<double>* e : edgeRecords)
    if (e != nullptr) legTotal += static_cast<const REdg*>(e)->bLegs.count;
  // Twice the total is tested because 2 * reserve is worked out in 32 bits below; a total too
  // large for that reserves nothing.
  const std::int32_t reserve =
      legTotal > 0 && 2 * legTotal <= INT32_MAX ? static_cast<std::int32_t>(legTotal) : 0;
  // At most one corner and two distances per leg pair: the lists grow once
  // (beyond storage an earlier rebuild left) and never again.
  [[maybe_unused]] const std::int32_t cornerRoom = std::max(corners.GetCapacity(), reserve);
  [[maybe_unused]] const std::int32_t distanceRoom =
      std::max(trimDistances.GetCapacity(), 2 * reserve);
  // One index serves both lists, see BuildEdges. A record whose entry is -1 has no value and gets
  // no distances.
  for (std::int32_t i = 0; i < recordEntries.GetCount() && i < edgeRecords.GetCount(); ++i) {
    const std::int32_t entry = recordEntries[i];
    if (entry < 0 || entry >= valueRanges.GetCount() || edgeRecords[i] == nullptr) continue;
    static_cast<REdg*>(edgeRecords[i])
        ->ComputeTrimDistances(values, valueRanges[entry], mode, reserve, tol);
  }
  assert(reserve == 0 || corners.GetCapacity() <= cornerRoom);
  assert(reserve == 0 || trimDistances.GetCapacity() <= distanceRoom);

  // The distances must be complete by now, as the records carry them into the trimming, which
  // fills the element list that the rail steps read.
  OffsetEdgNurbs::TrimOffsetEdges(counter, points, elements, src->elements, workFaces, edgeRecords,
                                  0, tol, 2, false);
  for (Element* e : elements)
    if (e != nullptr) e->SnapIsoToKnots();

  CollectRails();
  TrimRailRanges(workFaces, edgeRecords, src->elements);

  // The vertex stages fill the removal list; it starts empty here.
  SSlave<SMBuff<Removals>> hold;
  Removals& removals = RemovalList(hold);
  removals.Clear();
  MergeRailEnds(removals, edgeRecords, elements, vertices);

  for (ShaEdg<double>* e : edgeRecords)
    if (e != nullptr) static_cast<REdg*>(e)->ClassifyRailEnds(tol);

  // Without a value block the faces are still trimmed and tidied, but no fillets or patches are
  // made.
  if (rval != nullptr) {
    RoundFaceCorners(counter, edgeRecords, vertices, *rval);
    for (ShaEdg<double>* e : edgeRecords)
      if (e != nullptr) static_cast<REdg*>(e)->BuildSections(elements, *rval);
    // Each record finishes its surfaces before the next one starts, which lets a record describe
    // its fillets as one first-and-count range.
    for (ShaEdg<double>* e : edgeRecords)
      if (e != nullptr) static_cast<REdg*>(e)->BuildFilletSurfaces(counter, elements, this);
    // Patches, links and caps at the vertices, in point order; they add to
    // the removal list.
    for (RPnt* v : vertices) v->BuildCorner(counter, removals, *this, *src, edgeRecords, *rval);
  }

  // The strips go only after fillets and patches are built, since those stages still work from the
  // pieces and their rails.
  for (const SrcShaElem<double>* f : workFaces)
    if (f != nullptr && f->IsGrid()) RemoveFilletStrips(*f, elements, edgeRecords);
  // Must follow the strip removal, whose emptied slots it skips, and come before the list is
  // closed up, as the entries name the old places.
  RemoveEdges(elements, removals);
  // The work faces are not updated by FollowCompaction, so their pieces are turned while the old
  // places still hold.
  for (SrcShaElem<double>* f : workFaces)
    if (f != nullptr && f->IsFlat()) static_cast<OSur<double>*>(f)->OrientPieces(elements);

  {
    // Closes the gaps and records where each element went: slots A, null, B give the map {0, -1,
    // 1} and w = 2. The write place never overtakes the read place, so no element is overwritten
    // before it has moved.
    ScratchHold<std::int32_t> hold = TakeScratch<std::int32_t>();
    DynamicArray<std::int32_t>& newIndex = hold->buffer;
    const std::int32_t n = elements.GetCount();
    const bool mapped = newIndex.SetCount(n);
    std::int32_t w = 0;
    for (std::int32_t i = 0; i < n; ++i) {
      if (mapped) newIndex[i] = elements[i] != nullptr ? w : -1;
      if (elements[i] != nullptr) elements[w++] = elements[i];
    }
    // The tail still holds pointers that also stand further down; they are nulled first so that no
    // element is in two slots when its slot is removed.
    while (elements.GetCount() > w) {
      elements[elements.GetCount() - 1] = nullptr;
      elements.Remove(elements.GetCount() - 1);
    }
    // Without room for the map it is emptied, and the records lose their links instead of
    // following wrong ones.
    if (!mapped) newIndex.Clear();
    FollowCompaction(newIndex);
  }

  RemapFromSource(5);
  for (std::int32_t i = 0; i < elements.GetCount(); ++i) {
    Element* e = elements[i];
    if (e == nullptr || e->GetTypeId() != kTypeCurSurface) continue;
    // A null answer means that the face stays as it is. The old face is deleted only after the
    // conversion has read it.
    Element* linear = FSur::ToLinearSurface(*static_cast<const FSur*>(e));
    if (linear == nullptr) continue;
    delete e;
    elements[i] = linear;
  }

  // A refusal gives no partial result: the source stays as it is.
  const EditStatus outcome = Outcome();
  // Outcome has to be asked before anything is cleared, because it looks at the elements too. A
  // result with gaps is kept.
  if (outcome != EditStatus::kBuilt && outcome != EditStatus::kGap) ClearResult();
  SetStatus(outcome);
}

namespace {

// True when a trim distance on a flat face reaches as far along its leg's
// line as the face's farthest control point (its hull holds the face; the
// line taken both ways, as a face whose winding contradicts its loop turns
// its legs): the cut passes beyond the whole face and leaves nothing of it
// to bound a fillet.
bool CutsAcrossFace(const REdg& e, bool sideA, double tol) {
  // Side A goes with the front face, the positive run and the A legs, side B with the back face,
  // the negative run and the B legs.
  const SrcShaElem<double>* f = sideA ? e.frontSur : e.backSur;
  if (f == nullptr || !f->IsFlat() || e.distanceList == nullptr) return false;
  const Surface* face = static_cast<const FOSur*>(f)->face;
  if (face == nullptr) return false;
  const Interval run = sideA ? e.positive : e.negative;
  const Interval legs = sideA ? e.aLegs : e.bLegs;
  for (std::int32_t i = 0; i < run.count && i < legs.count; ++i) {
    // Distance i of the run belongs to leg i, so one counter walks both.
    const std::int32_t d = run.first + i, l = legs.first + i;
    if (d < 0 || d >= e.distanceList->GetCount() || l < 0 || l >= e.legs.GetCount()) continue;
    const double trim = std::fabs((*e.distanceList)[d]);
    const Seg3<double>* leg = e.legs[l];
    if (trim == 0 || leg == nullptr || leg->GetPointCount() < 2) continue;
    Vec3<double> a{0, 0, 0}, b{0, 0, 0};
    leg->GetControlPoint(a, 0);
    leg->GetControlPoint(b, leg->GetPointCount() - 1);
    // A leg starts at the edge (face A) or ends there (face B).
    const Vec3<double> from = sideA ? a : b, dir = Unit(sideA ? b - a : a - b);
    double reach = 0;
    for (std::int32_t lp = 0; lp < face->LoopCount(); ++lp)
      for (std::int32_t j = 0; j < face->EdgeCount(lp); ++j) {
        // The face is asked directly, so the element index plays no part and is -1.
        const EdgTopo t{-1, lp, j};
        for (std::int32_t k = 0; k < face->EdgePointCount(t); ++k) {
          Vec3<double> q{0, 0, 0};
          face->GetPointPos(q, EdgePointTopo(t, k));
          reach = std::max(reach, std::fabs(Dot(q - from, dir)));
        }
      }
    // On a face whose control points lie between 0 and 10 along the leg, a trim of 10 is refused,
    // and so is 9.995 at a tolerance of 0.01, while 9.5 passes.
    if (trim >= reach - tol) return true;
  }
  return false;
}

}  // namespace

// Grades the rebuild. A refusal returns at once, while a gap is only noted, because a later check
// may still refuse the whole result.
EditStatus RoundEdgNurbs::Outcome() const {
  // A value the corner rule could not round (too large for a number) is
  // left sharp: no answer, where a value below the tolerance is meant to.
  for (std::int32_t i = 0; i < recordEntries.GetCount() && i < edgeRecords.GetCount(); ++i) {
    const auto* e = static_cast<const REdg*>(edgeRecords[i]);
    const std::int32_t entry = recordEntries[i];
    if (e == nullptr || entry < 0 || entry >= valueRanges.GetCount()) continue;
    const Interval range = valueRanges[entry];
    for (std::int32_t k = 0; k < e->cornerRange.count && k < range.count; ++k) {
      const std::int32_t c = e->cornerRange.first + k, v = range.first + k;
      if (c < 0 || c >= corners.GetCount() || corners[c] == nullptr || v < 0 ||
          v >= values.GetCount())
        continue;
      const RCorn<double>& corner = *corners[c];
      // At a tolerance of 0.01, a value of 0.005 without tangent points passes as deliberately
      // sharp; a value of 5 with neither point set is refused.
      if (values[v] >= tolerance && !RCorn<double>::IsSet(corner.inTangent) &&
          !RCorn<double>::IsSet(corner.outTangent))
        return EditStatus::kNoAnswer;
    }
  }
  for (const ShaEdg<double>* item : edgeRecords) {
    const auto* e = static_cast<const REdg*>(item);
    if (e != nullptr && e->cornerRange.count > 0 &&
        (CutsAcrossFace(*e, true, tolerance) || CutsAcrossFace(*e, false, tolerance)))
      return EditStatus::kNoAnswer;
  }
  bool gap = false, took = false;
  for (const SrcShaElem<double>* f : workFaces) {
    if (f == nullptr) continue;
    took = true;
    if (f->IsFlat()) {
      const auto& flat = static_cast<const FOSur&>(*f);
      // A flat face that failed counts as a gap, but one that did not fail and yet left no face at
      // all is a refusal.
      if (flat.failed) {
        gap = true;
      } else if (flat.facesMade.GetCount() == 0 && flat.otherFaces.GetCount() == 0) {
        return EditStatus::kNoAnswer;
      }
    } else if (f->IsGrid()) {
      // The grid still holds places from before the list was closed up, so they are tested for
      // their sign and not used to reach elements.
      const DynamicGrid<std::int32_t>& grid = static_cast<const GOSur&>(*f).pieceGrid;
      bool any = false;
      for (std::int32_t r = 0; r < grid.GetRowCount(); ++r)
        for (std::int32_t c = 0; c < grid.GetColumnCount(); ++c) any = any || grid(r, c) >= 0;
      if (!any) return EditStatus::kNoAnswer;
    }
  }
  // An empty result is a refusal only if there were faces to work on; with none, nothing was
  // expected.
  if (took && elements.GetCount() == 0) return EditStatus::kNoAnswer;
  for (const ShaEdg<double>* item : edgeRecords) {
    const auto* e = static_cast<const REdg*>(item);
    if (e == nullptr || e->cornerRange.count <= 0 || e->distanceList == nullptr) continue;
    // Looks for a distance above the tolerance in either run. A run that starts at -1 ends its
    // loop at once.
    bool cut = false;
    for (const Interval& run : {e->positive, e->negative})
      for (std::int32_t i = run.first; i >= 0 && i < run.first + run.count &&
                                       i < e->distanceList->GetCount();
           ++i)
        cut = cut || std::fabs((*e->distanceList)[i]) > tolerance;
    // A cut edge whose rail pairs did not all get their fillet.
    if (cut && (e->bRailRange.count == 0 || e->fillets.count < e->bRailRange.count)) gap = true;
  }
  // A vertex that stayed open makes the result a gap even when every edge has its fillets.
  for (const RPnt* v : vertices)
    if (v != nullptr && v->leftOpen) gap = true;
  return gap ? EditStatus::kGap : EditStatus::kBuilt;
}

// Draws the patch curves and the edge records of the last rebuild, and only while the option
// block's flag is on.
void RoundEdgNurbs::DrawAnnotations(Vpt<double>& vpt) {
  const RoundOpt* opt = options.Get();
  if (opt == nullptr) return;
  const IntCell* show = opt->MemberValue<IntCell>(RoundOpt::kShowIso);
  if (show == nullptr || show->value == 0) return;
  for (const RPnt* v : vertices)
    for (const Seg3<double>* c : v->patchCurves)
      if (c != nullptr) c->Draw(vpt, 3, nullptr, nullptr);
  for (const ShaEdg<double>* e : edgeRecords)
    if (e != nullptr) static_cast<const REdg*>(e)->Draw(vpt, nullptr);
}

VaultObj* RoundEdgNurbs::NewVaultObj() const {
  // The option block is passed as a plain pointer, null when none is linked.
  return NewSelectionVaultObj(options.Get());
}
