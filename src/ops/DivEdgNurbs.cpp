/*
 * Cuts the listed edges of a source model into pieces and fills a result with the divided form of
 * each touched element. The constructors collect the edges, then Start links the options, builds
 * the per-element tables and calls Divide. Divide settles the piece counts in FillCounts, sends
 * one table entry at a time through DivideElement, and lets Connect add joining lines before the
 * references are remapped. The steps share pieceCounts and intervals, keyed by source element
 * index and then by running edge number, while resultEdges indexes the elements of the result.
 * Rebuild repeats the same order from the stored edge list.
 */
#include "ops/DivEdgNurbs.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "cell/ClassRegistry.h"
#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArPntICell.h"
#include "element/LinearSurface.h"
#include "element/NurbsCurve.h"
#include "element/PolygonIsland.h"
#include "element/Surface.h"
#include "geom/LSeg3.h"
#include "geom/NewPntCnt.h"
#include "geom/Vpt.h"
#include "model/EdgeKeys.h"
#include "model/VaultObj.h"
#include "ops/EditLimits.h"
#include "options/DivEdgOpt.h"
#include "options/DivEdgOptMessages.h"

namespace {

using Seg = Seg3<double>;
using Ref = PRef<double>;
using Vec = Vec3<double>;

// Kind bits of every element: the consume mask of the division.
constexpr std::int32_t kAllKinds = -1;

// An index out of range and an empty slot both give null, so callers need a single test.
const Element* HeldElement(const Container<Element>& elements, std::int32_t i) {
  return i >= 0 && i < elements.GetCount() ? elements[i] : nullptr;
}

bool IsFreeform(const Element& e) {
  const std::int32_t type = e.GetTypeId();
  return type == kTypeBezierSurface || type == kTypeNurbsSurface;
}

// A copy of e into owner whose references to model points name the source's.
Element* CopyOfSource(const Element& e, Nurbs* owner) {
  Element* copy = e.Clone(owner);
  if (copy == nullptr) return nullptr;
  // References with a negative index name no model point and stay as they are.
  ForEachPointRef(*copy, [](Ref& r) {
    if (r.index >= 0) r.kind = 0;
  });
  return copy;
}

// A reference to a point the division made: free, or numbered by the counter.
bool IsNewRef(const Ref* r) {
  return r != nullptr && (r->index < 0 || r->kind == 3);
}

// The last point is found from the edge's point count, so an edge without points gives index -1
// and a null reference instead of a lookup. The element index in the key is -1 because the element
// itself is at hand.
const Ref* EdgeEndRef(const Element& e, std::int32_t loopI, std::int32_t edgI, bool last) {
  PntTopo at;
  at.loopI = loopI;
  at.edgI = edgI;
  at.pntI = last ? e.EdgePointCount(EdgTopo{-1, loopI, edgI}) - 1 : 0;
  return at.pntI >= 0 ? e.GetPointRef(at) : nullptr;
}

// The unit chord of a segment: between the points at its ends for a
// periodic one, else between its first and last control points; zero for a
// chord without length.
Vec ChordDir(const Seg& s) {
  Vec a{0, 0, 0}, b{0, 0, 0};
  if (s.IsPeriodic()) {
    s.PointAt(a, s.StartParam());
    s.PointAt(b, s.EndParam());
  } else {
    const Ref* first = s.GetPoint(0);
    const Ref* last = s.GetPoint(s.GetPointCount() - 1);
    if (first == nullptr || last == nullptr) return Vec{0, 0, 0};
    a = first->Pos();
    b = last->Pos();
  }
  const Vec d = b - a;
  const double len = Length(d);
  return len > 0 ? d * (1.0 / len) : Vec{0, 0, 0};
}

// Whether model points p and q bound one common edge of the model.
bool ShareEdge(const Nurbs& model, std::int32_t p, std::int32_t q) {
  // A negative index is a free point, which has no run of topology records to compare. Otherwise
  // each record of p is held against each of q, and one match in element, loop and edge is enough:
  // records {2, 0, 1} on both sides give true. When p equals q, a point with at least one record
  // matches itself.
  if (p < 0 || q < 0) return false;
  const Interval rp = model.points.TopoRun(p);
  const Interval rq = model.points.TopoRun(q);
  for (std::int32_t i = rp.first; i < rp.first + rp.count; ++i) {
    const PntTopo& a = model.points.topo[i];
    for (std::int32_t j = rq.first; j < rq.first + rq.count; ++j) {
      const PntTopo& b = model.points.topo[j];
      if (a.elemI == b.elemI && a.loopI == b.loopI && a.edgI == b.edgI) return true;
    }
  }
  return false;
}

// An open curve of one straight line between the two references, which
// keep their ids.
NurbsCurve* NewJoin(Nurbs* owner, const Ref& a, const Ref& b) {
  PntPos<double> pa, pb;
  pa.CopyFrom(a);
  pb.CopyFrom(b);
  pa.SetPos(a.Pos());
  pb.SetPos(b.Pos());
  auto* line = new LSeg3<double>();
  line->InitLine(pa, pb);
  Container<Seg> segs;
  // The container takes the line only when Append succeeds; after a failure it still belongs to
  // this function.
  if (!segs.Append(line)) {
    delete line;
    return nullptr;
  }
  return new NurbsCurve(owner, segs, false);
}

// A missing member reads as 0, so an absent switch counts as off.
std::int32_t IntOption(const DivEdgOpt& opt, std::int32_t pos) {
  const IntCell* v = opt.MemberValue<IntCell>(pos);
  return v != nullptr ? v->value : 0;
}

// A missing distance reads as 0, which FillCounts takes as a request for no division.
double DistanceOption(const DivEdgOpt& opt) {
  const DblCell* v = opt.MemberValue<DblCell>(DivEdgOpt::kDistance);
  return v != nullptr ? v->value : 0.0;
}

}  // namespace

DivEdgNurbs::DivEdgNurbs(Nurbs& source, std::int32_t kindMask, DivEdgOpt& opt, double tol)
    : EtpNurbs(source, &kindMask, DynamicArray<EdgTopo>(), &kAllKinds, false) {
  // The base gets an empty list, so the edges must be collected here before Start, which divides
  // at once.
  source.CollectEdgTopo(edges, &kindMask);
  Start(opt, tol);
}

DivEdgNurbs::DivEdgNurbs(Nurbs& source, std::int32_t kindMask,
                         const DynamicArray<EdgTopo>& edgeList, DivEdgOpt& opt, double tol)
    : EtpNurbs(source, &kindMask, edgeList, &kAllKinds, false) {
  Start(opt, tol);
  auto* cell = new DArEtpCell;
  // Copied only after Start, because the division is what fills resultEdges.
  cell->array.Assign(resultEdges);
  ownedResult.Set(cell);
}

DivEdgNurbs::DivEdgNurbs(Nurbs& source, std::int32_t kindMask, IndexKind kind,
                         const DynamicArray<std::int32_t>& indices, DivEdgOpt& opt, double tol) {
  // The base is default-constructed here, so each branch has to bind the source and fill the edge
  // list itself. FromSelection does this for elements; the point branch takes the source, stores
  // the mask and collects the edges in separate steps. The choice left for the caller is built
  // after Start, since it is derived from the output edges.
  if (kind == IndexKind::kElements) {
    FromSelection(source, &kindMask, indices, SelectionSource::kWithCoincident, &kAllKinds, false);
  } else {
    TakeSource(source);
    this->kindMask = kindMask;
    source.CollectEdgesBetweenPoints(edges, &kindMask, indices);
  }
  Start(opt, tol);
  DynamicArray<std::int32_t> chosen;
  Cell* cell = nullptr;
  if (kind == IndexKind::kElements) {
    CollectCoveredElements(*this, chosen, resultEdges);
    auto* list = new DArElemICell;
    list->array.Assign(chosen);
    cell = list;
  } else {
    CollectEdgePoints(*this, chosen, resultEdges);
    auto* list = new DArPntICell;
    list->array.Assign(chosen);
    cell = list;
  }
  ownedResult.Set(cell);
}

DivEdgNurbs::~DivEdgNurbs() {
  intervals.Clear();
  pieceCounts.Clear();
  options.Release();
}

// The option link is set first because Divide reads the options through it, not through the
// parameter. If opt has no master the link stays empty and Divide returns without a result. The
// groups must exist before Divide, which makes one piece list per group.
void DivEdgNurbs::Start(DivEdgOpt& opt, double tol) {
  const SMaster<Cell>* m = opt.GetMaster();
  if (m != nullptr) options.Assign(*m);
  tolerance = tol;
  elemMask = kAllKinds;
  InitElemBuffers(false);
  groupCount = 0;
  GroupSharedEdges();
  // Connecting needs both count mode and a non-zero kConMode; in distance mode the switch has no
  // effect.
  Divide(opt.Query(DivEdgOpt_IsCountMode_msg::kClassId) &&
         IntOption(opt, DivEdgOpt::kConMode) != 0);
}

SSlave<Cell> DivEdgNurbs::ProcessObj(const Cell* input) {
  // A newly bound option block is read through the link the next time Divide runs.
  if (BindOptionLink(options, input)) return SSlave<Cell>();
  return EtpNurbs::ProcessObj(input);
}

// Leaves the edge list, the element tables and groupCount alone, so Divide can call this after the
// tables are built and still work from them.
void DivEdgNurbs::ClearDivision() {
  elements.Clear();
  points.uvs.Clear();
  points.topo.Clear();
  points.points.Clear();
  uvMapNames.Clear();
  DropElemTree();
  resultEdges.Clear();
  pieceCounts.Clear();
  intervals.Clear();
}

void DivEdgNurbs::Rebuild() {
  ClearDivision();
  sourceElements.Clear();
  // Tested after the clearing, so a lost source or option block leaves an empty result and not a
  // stale one.
  if (!HasSource() || options.Get() == nullptr) return;
  elemMask = kAllKinds;
  InitElemBuffers(false);
  groupCount = 0;
  GroupSharedEdges();
  Divide(false);
}

// Works in two passes, because a freeform surface may come after the flat neighbour it shares an
// edge with. The first pass sets the counts, marks groups with a freeform side and adds up the
// pieces; the second sets counts back to 1 where the group is marked or the budget is exceeded.
bool DivEdgNurbs::FillCounts(const DivEdgOpt& opt) {
  const Nurbs& src = *GetSource();
  const bool divides = opt.Query(DivEdgOpt_IsCountMode_msg::kClassId) ||
                       (opt.Query(DivEdgOpt_IsDistMode_msg::kClassId) && DistanceOption(opt) > 0);
  pieceCounts.SetCount(src.elements.GetCount());
  intervals.SetCount(src.elements.GetCount());
  // Groups with a freeform side: the freeform division keeps its surface
  // whole, so a flat neighbour must not get points that side lacks.
  DynamicArray<std::uint8_t> wholeGroups;
  if (groupCount > 0 && wholeGroups.SetCount(groupCount))
    for (std::uint8_t& g : wholeGroups) g = 0;
  // Held in 64 bits, since the sum of many 32-bit counts can pass the 32-bit range before it is
  // compared with the budget.
  std::int64_t total = 0;
  for (const auto& entry : elemTables.Entries()) {
    const Table* table = entry.item;
    const Element* el = HeldElement(src.elements, entry.index);
    if (table == nullptr || el == nullptr) continue;
    auto counts = std::make_unique<DynamicArray<std::uint32_t>>();
    auto runs = std::make_unique<DynamicArray<Interval>>();
    if (!counts->SetCount(table->GetCount()) || !runs->SetCount(table->GetCount())) continue;
    const bool freeform = IsFreeform(*el);
    std::int32_t k = 0;
    for (std::int32_t l = 0; l < el->LoopCount(); ++l) {
      // The running number k goes on across loops: with loops of 4 and 3 edges, edge 1 of loop 1
      // has k = 5. The tables, counts and intervals all use this order.
      for (std::int32_t j = 0; j < el->EdgeCount(l) && k < table->GetCount(); ++j, ++k) {
        const ShaEtpI& rec = (*table)[k];
        (*counts)[k] = 1;
        (*runs)[k] = Interval{-1, 0};
        if (freeform && rec.group >= 0 && rec.group < wholeGroups.GetCount())
          wholeGroups[rec.group] = 1;
        // Unlisted edges and edges of freeform surfaces keep the count of 1 set above and add
        // nothing to the total.
        if (rec.listI < 0 || !divides || freeform) continue;
        const std::int32_t c = opt.PieceCount(el->EdgeLength(EdgTopo{entry.index, l, j}));
        (*counts)[k] = static_cast<std::uint32_t>(c);
        total += c;
      }
    }
    pieceCounts.Set(entry.index, counts.release());
    intervals.Set(entry.index, runs.release());
  }
  // Every piece costs a segment and points: past the budget nothing is
  // divided, as when the options ask for no division.
  const bool overBudget = total > kDivideMaxPieces;
  for (const auto& entry : pieceCounts.Entries()) {
    const Table* table = GetElemTable(entry.index);
    DynamicArray<std::uint32_t>& counts = *entry.item;
    for (std::int32_t k = 0; k < counts.GetCount(); ++k) {
      // For example, a polygon edge given 4 pieces in group 2 falls back to 1 here if a NURBS
      // surface marked group 2 in the first pass.
      const std::int32_t g = table != nullptr && k < table->GetCount() ? (*table)[k].group : -1;
      if (overBudget || (g >= 0 && g < wholeGroups.GetCount() && wholeGroups[g] != 0))
        counts[k] = 1;
    }
  }
  return divides && !overBudget;
}

// Returns before clearing when the source or the options are gone, so an earlier result stays in
// place. The counter and the piece lists live for the whole run and are handed to each element in
// turn, so that new points are numbered in one sequence and faces of a group can use the same
// pieces.
void DivEdgNurbs::Divide(bool connect) {
  Nurbs* src = HasSource() ? GetSource() : nullptr;
  const DivEdgOpt* opt = options.Get();
  if (src == nullptr || opt == nullptr) return;
  ClearDivision();
  NewPntCnt counter;
  Surface::PieceLists pieces;
  for (std::int32_t g = 0; g < groupCount; ++g) {
    // The list's position in pieces is its group number, so one is added for each group, in order.
    auto* list = new Container<Seg>;
    if (!pieces.Add(list, groupCount)) delete list;
  }
  const bool divides = FillCounts(*opt);
  for (const auto& entry : elemTables.Entries())
    if (entry.item != nullptr) DivideElement(entry.index, divides, connect, counter, pieces);
  // Has to wait until the elements are divided, because it looks up the pieces of both edges of a
  // pair in the result.
  if (connect && divides && edges.GetCount() >= 2) Connect();
  // Comes last so that the lines added by Connect are in the result too.
  RemapFromSource(5);
}

void DivEdgNurbs::DivideElement(std::int32_t e, bool divides, bool connect, NewPntCnt& counter,
                                Surface::PieceLists& pieces) {
  const Nurbs& src = *GetSource();
  const Element* el = HeldElement(src.elements, e);
  const Table* table = GetElemTable(e);
  DynamicArray<std::uint32_t>* counts = pieceCounts[e];
  if (el == nullptr || table == nullptr || counts == nullptr) return;
  // The index the divided curve will get, taken before it is added; the output edges below refer
  // to it.
  const std::int32_t n = elements.GetCount();
  if (!divides) {
    Element* copy = CopyOfSource(*el, this);
    if (copy != nullptr && !elements.Add(copy, 0)) delete copy;
    return;
  }
  const std::int32_t type = el->GetTypeId();
  if (type == kTypeNurbsCurve) {
    static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> scratch;
    // The hold must outlive perSeg, which is a reference into the borrowed buffer.
    SSlave<SMBuff<DynamicArray<std::int32_t>>> hold = scratch->Take();
    DynamicArray<std::int32_t>& perSeg = hold->buffer;
    if (!perSeg.SetCount(counts->GetCount())) return;
    for (std::int32_t k = 0; k < counts->GetCount(); ++k)
      perSeg[k] = static_cast<std::int32_t>((*counts)[k]);
    Element* curve =
        static_cast<const BaseCurve*>(el)->DivideSegments(this, counter, perSeg, tolerance);
    if (curve == nullptr) return;
    if (!elements.Add(curve, 0)) {
      delete curve;
      return;
    }
    DynamicArray<Interval>& runs = *intervals[e];
    // Here s is the segment number in the divided curve. With counts 1, 3, 2 and no output edges
    // yet, edge 0 is skipped and s becomes 1, edge 1 gets the run {0, 3} over segments 1 to 3, and
    // edge 2 gets {3, 2} over segments 4 and 5.
    std::int32_t s = 0;
    for (std::int32_t k = 0; k < counts->GetCount(); ++k) {
      const std::int32_t c = static_cast<std::int32_t>((*counts)[k]);
      if (c < 2) {
        ++s;
        continue;
      }
      runs[k] = Interval{resultEdges.GetCount(), c};
      for (std::int32_t i = 0; i < c; ++i) resultEdges.Add(EdgTopo{n, 0, s + i}, c);
      s += c;
    }
    return;
  }
  // Whatever is not a NURBS curve is treated as a surface, so the tables may hold only these two
  // sorts of element.
  const auto& surface = static_cast<const Surface&>(*el);
  Container<Element> made;
  // Without connecting, a flat face becomes a single island with its edges cut. With connecting,
  // or for other surface types, the surface's own Divide decides, and it may return several
  // elements.
  if (!connect && type >= kTypeTriangle && type <= kTypePolygonIsland) {
    Element* island = LinearSurface::CutByEdges(
        this, counter, pieces, *table, static_cast<const LinearSurface&>(surface), *counts);
    if (island != nullptr && !made.Append(island)) delete island;
  } else {
    std::unique_ptr<Container<Element>> list(
        surface.Divide(this, counter, pieces, *table, *counts));
    // A slot is emptied once its element has moved on, here and in the loop below, so that an
    // element has one owner at a time.
    if (list != nullptr)
      for (std::int32_t i = 0; i < list->GetCount(); ++i)
        if ((*list)[i] != nullptr && made.Append((*list)[i])) (*list)[i] = nullptr;
  }
  for (std::int32_t i = 0; i < made.GetCount(); ++i) {
    Element* piece = made[i];
    made[i] = nullptr;
    if (piece == nullptr) continue;
    piece->SnapIsoToKnots();
    if (!elements.Add(piece, 0)) {
      delete piece;
      continue;
    }
    const std::int32_t at = elements.GetCount() - 1;
    for (std::int32_t l = 0; l < piece->LoopCount(); ++l) {
      for (std::int32_t j = 0; j < piece->EdgeCount(l); ++j) {
        const Ref* first = EdgeEndRef(*piece, l, j, false);
        // One new end is enough: an edge cut in three gives old-new, new-new and new-old pieces,
        // and all three are listed. An edge between two source points is left out.
        if (IsNewRef(first) || IsNewRef(EdgeEndRef(*piece, l, j, true)))
          resultEdges.Add(EdgTopo{at, l, j}, 0);
      }
    }
  }
}

// Pairs each listed edge with the one before it, so three edges are joined 0 to 1 and 1 to 2, but
// not 0 to 2. A pair is skipped unless both elements are NURBS curves.
void DivEdgNurbs::Connect() {
  const Nurbs& src = *GetSource();
  for (std::int32_t k = 1; k < edges.GetCount(); ++k) {
    const EdgTopo& ea = edges[k - 1];
    const EdgTopo& eb = edges[k];
    const Element* a = HeldElement(src.elements, ea.elemI);
    const Element* b = HeldElement(src.elements, eb.elemI);
    if (a == nullptr || b == nullptr || a->GetTypeId() != kTypeNurbsCurve ||
        b->GetTypeId() != kTypeNurbsCurve)
      continue;
    const Seg* sa = a->GetEdgeSeg(ea);
    const Seg* sb = b->GetEdgeSeg(eb);
    if (sa == nullptr || sb == nullptr) continue;
    // Clamped, so that rounding past 1 cannot give a NaN angle; a right
    // angle counts as running opposite ways.
    const double cosAngle = std::clamp(Dot(ChordDir(*sa), ChordDir(*sb)), -1.0, 1.0);
    // A chord without length gives 0 as well, so such an edge is also paired as running the
    // opposite way.
    const bool same = cosAngle > 0;
    const Ref* aFirst = sa->GetPoint(0);
    const Ref* aLast = sa->GetPoint(sa->GetPointCount() - 1);
    const Ref* bFirst = sb->GetPoint(0);
    const Ref* bLast = sb->GetPoint(sb->GetPointCount() - 1);
    if (aFirst == nullptr || aLast == nullptr || bFirst == nullptr || bLast == nullptr) continue;
    auto join = [&](const Ref& p, const Ref& q, bool fromSource) {
      // Only source points are tested, as the indices of new points do not refer to the source's
      // topology. A line is not added where the source already has an edge between the two points.
      if (fromSource && ShareEdge(src, p.index, q.index)) return;
      NurbsCurve* line = NewJoin(this, p, q);
      if (line == nullptr) return;
      if (fromSource) {
        ForEachPointRef(*line, [](Ref& r) {
          if (r.index >= 0) r.kind = 0;
        });
      }
      if (!elements.Add(line, 0)) delete line;
    };
    join(*aFirst, same ? *bFirst : *bLast, true);
    join(*aLast, same ? *bLast : *bFirst, true);

    const Interval ra = IntervalOf(ea);
    const Interval rb = IntervalOf(eb);
    // The ends above are joined whatever the counts are; the inner points can be matched one to
    // one only when both edges have the same number of pieces.
    if (ra.count < 2 || ra.count != rb.count) continue;
    const std::int32_t c = ra.count;
    auto pieceEnd = [&](std::int32_t out, bool last) -> const Ref* {
      if (out < 0 || out >= resultEdges.GetCount()) return nullptr;
      const EdgTopo& r = resultEdges[out];
      const Element* piece = HeldElement(elements, r.elemI);
      return piece != nullptr ? EdgeEndRef(*piece, r.loopI, r.edgI, last) : nullptr;
    };
    for (std::int32_t i = 1; i < c; ++i) {
      const Ref* p = pieceEnd(ra.first + i, false);
      // With c = 4 and i = 1, the start of piece 1 on a meets the start of piece 1 on b when both
      // run the same way. Otherwise it meets the end of piece 2 on b, which is the first division
      // point counted from b's far end.
      const Ref* q = same ? pieceEnd(rb.first + i, false) : pieceEnd(rb.first + c - 1 - i, true);
      if (p != nullptr && q != nullptr) join(*p, *q, false);
    }
  }
}

std::uint32_t DivEdgNurbs::PieceCountOf(const EdgTopo& edge) const {
  const std::int32_t k = FlatEdgeIndex(edge);
  const DynamicArray<std::uint32_t>* counts =
      edge.elemI >= 0 && edge.elemI < pieceCounts.GetCount() ? pieceCounts[edge.elemI] : nullptr;
  return counts != nullptr && k >= 0 && k < counts->GetCount() ? (*counts)[k] : 1;
}

Interval DivEdgNurbs::IntervalOf(const EdgTopo& edge) const {
  const std::int32_t k = FlatEdgeIndex(edge);
  const DynamicArray<Interval>* runs =
      edge.elemI >= 0 && edge.elemI < intervals.GetCount() ? intervals[edge.elemI] : nullptr;
  // The fallback has a count of 0, which makes Connect skip the inner joins.
  return runs != nullptr && k >= 0 && k < runs->GetCount() ? (*runs)[k] : Interval{-1, 0};
}

void DivEdgNurbs::DrawAnnotations(Vpt<double>& vpt) {
  const Nurbs* src = HasSource() ? GetSource() : nullptr;
  const DivEdgOpt* opt = options.Get();
  if (src == nullptr || opt == nullptr) return;
  const bool showCount = IntOption(*opt, DivEdgOpt::kShowCount) != 0;
  const bool showDist = IntOption(*opt, DivEdgOpt::kShowDist) != 0;
  const bool labelled = opt->Query(DivEdgOpt_IsCountMode_msg::kClassId) ||
                        opt->Query(DivEdgOpt_IsDistMode_msg::kClassId);
  if ((showCount || showDist) && labelled) {
    std::string label;
    for (const EdgTopo& edge : edges) {
      const Element* el = HeldElement(src->elements, edge.elemI);
      const Seg* seg = el != nullptr ? el->GetEdgeSeg(edge) : nullptr;
      if (seg == nullptr) continue;
      // The count the division used, never below 1.
      const std::uint32_t count = std::max<std::uint32_t>(PieceCountOf(edge), 1);
      label.clear();
      if (showCount) label += std::to_string(count) + " x ";
      // The piece length is the source edge's length over the count: an edge of length 10 in 4
      // pieces is labelled "4 x " followed by 2.5 as the view formats it.
      if (showDist) label += vpt.FormatDistance(el->EdgeLength(edge) / count);
      Vec mid{0, 0, 0};
      // This is the middle of the parameter range, which need not be halfway along the edge by
      // length.
      seg->PointAt(mid, (seg->StartParam() + seg->EndParam()) / 2);
      vpt.DrawText2D(vpt.WorldToScreen(mid), 8, label.c_str(), 0, 3);
    }
  }
  // Markers do not depend on the label switches. Neighbouring pieces meet in one point, so an
  // inner division point is drawn once for each.
  for (const EdgTopo& r : resultEdges) {
    const Element* piece = HeldElement(elements, r.elemI);
    if (piece == nullptr) continue;
    for (bool last : {false, true}) {
      const Ref* end = EdgeEndRef(*piece, r.loopI, r.edgI, last);
      if (end != nullptr) vpt.DrawPoint3D(end->Pos(), 4, 3);
    }
  }
}

VaultObj* DivEdgNurbs::NewVaultObj() const {
  return NewEdgeListVaultObj(options.Get());
}
