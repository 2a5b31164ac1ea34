// The grid division of a freeform surface (GOSur) and the cut-edge helpers
// it shares with the other edge operations.
#include "surface/GOSur.h"

#include <cmath>
#include <memory>

#include "base/Sort.h"
#include "element/Surface.h"

namespace {

using Seg = Seg3<double>;
using Cut = SegCutEdg<double>::Cut;
using Cuts = DynamicArray<Cut>;

// Two cuts are the same when they name the same vertex, whatever their points and parameters; the
// index counts only together with its kind.
bool SameVertex(const Cut& a, const Cut& b) {
  return a.vertex.kind == b.vertex.kind && a.vertex.index == b.vertex.index;
}

// A new cut record at p, t naming the point of vertex.
Cut NewCut(const Vec3<double>& p, double t, Cut::Vertex vertex) {
  Cut c = Cut::Fresh();
  c.point = p;
  c.param = t;
  c.vertex = vertex;
  return c;
}

void Number(Cut& c, NewPntCnt& counter) {
  c.vertex.kind = 3;
  c.vertex.index = counter.Take();
}

// References with a negative index name no point and keep their kind.
void MarkCopied(Seg& s) {
  for (int i = 0; i < s.GetPointCount(); ++i) {
    PRef<double>* r = s.GetPointRef(i);
    if (r != nullptr && r->index >= 0) r->kind = 0;
  }
}

// The lists come in the order of the segments, so list i belongs to segment i. Each one refers to
// its segment, which must therefore stay alive as long as the list is used.
void AddCutEdges(CutEdges& out, const Container<Seg>& segs) {
  for (Seg* s : segs) out.Append(new SegCutEdg<double>(s));
}

// The parameter t of s taken from its end: End - (t - Start).
double Mirrored(const Seg& s, double t) {
  // On a segment from 2 to 10, t = 3 lies 1 from the start and becomes 9, which lies 1 from the
  // end.
  return s.EndParam() - (t - s.StartParam());
}

// Carries the cuts of two opposite edges across a family of curves: first belongs to the first
// curve, second to the last, and the curves between get interpolated cuts. Without an equal number
// on both sides there is no pairing and nothing is added.
void CutIsoFamily(NewPntCnt& counter, CutEdges& lists, const Cuts& first, const Cuts& second,
                  int rF, int rS) {
  const int m = lists.GetCount();
  const int n = first.GetCount();
  if (m == 0 || n == 0 || second.GetCount() != n) return;
  Cuts& l0 = lists[0]->cuts;
  for (int k = 0; k < n; ++k) {
    bool present = false;
    // A vertex already on the first curve has been carried across before; skipping it keeps a
    // repeated call from doubling the cuts.
    for (const Cut& c : l0) present = present || SameVertex(c, first[k]);
    if (present) continue;
    // Edges running against each other pair from opposite ends: with n = 3, cut 0 of first meets
    // cut 2 of second.
    const int j = rF == rS ? k : n - 1 - k;
    double tF = first[k].param, tS = second[j].param;
    if (rF == 1) tF = Mirrored(*lists[0]->seg, tF);
    if (rS == 1) tS = Mirrored(*lists[m - 1]->seg, tS);
    l0.Add(NewCut(first[k].point, tF, first[k].vertex));
    lists[m - 1]->cuts.Add(NewCut(second[j].point, tS, second[j].vertex));
    for (int i = 1; i + 1 < m; ++i) {
      // The parameter moves evenly from curve to curve: with m = 5, tF = 0.2 and tS = 0.6, curve 1
      // is cut at 0.3 and curve 2 at 0.4. A family of two curves has none between.
      const double t = tF + i * (tS - tF) / (m - 1);
      Cut c = NewCut(Vec3<double>{0, 0, 0}, t, {-1, -1});
      lists[i]->seg->PointAt(c.point, t);
      Number(c, counter);
      lists[i]->cuts.Add(c);
    }
  }
}

void SortCuts(CutEdges& edges) {
  for (SegCutEdg<double>* e : edges) SortRange(e->cuts.GetItems(), 0, e->cuts.GetCount() - 1);
}

// True when every list holds the same number of cuts.
bool EqualCounts(const CutEdges& edges) {
  // An empty family passes as equal, and edges[0] is read only inside the loop, so it is never
  // asked for then.
  for (SegCutEdg<double>* e : edges)
    if (e->cuts.GetCount() != edges[0]->cuts.GetCount()) return false;
  return true;
}

// The cuts of now that the snapshot before does not hold: both lists keep
// parameter order, so the old cuts are matched in sequence.
void AddedCuts(Cuts& out, const Cuts& now, const Cuts& before) {
  // Old cuts are recognised by exact equality, which holds because the snapshot is a plain copy.
  // With 0.2 and 0.7 before and 0.2, 0.5, 0.7 now, only 0.5 is added. The output is not cleared,
  // so the results of two calls can be gathered in one list.
  int b = 0;
  for (const Cut& c : now) {
    if (b < before.GetCount() && c.param == before[b].param && SameVertex(c, before[b])) {
      ++b;
      continue;
    }
    out.Add(c);
  }
}

// Drops from list the added cuts (not in before) that name another point
// than keep.
void DropOthers(Cuts& list, const Cuts& before, Cut::Vertex keep) {
  // The survivors are gathered apart, as the list cannot shrink while it is being walked. Old cuts
  // stay even when they name another vertex than keep.
  Cuts kept;
  int b = 0;
  for (const Cut& c : list) {
    if (b < before.GetCount() && c.param == before[b].param && SameVertex(c, before[b])) {
      ++b;
      kept.Add(c);
      continue;
    }
    if (c.vertex.kind == keep.kind && c.vertex.index == keep.index) kept.Add(c);
  }
  list.Assign(kept);
}

// Of the crossings one intersection added to a and b, only the first
// numbered stays on both.
void KeepFirstCrossing(SegCutEdg<double>& a, SegCutEdg<double>& b, const Cuts& beforeA,
                       const Cuts& beforeB) {
  Cuts added;
  AddedCuts(added, a.cuts, beforeA);
  AddedCuts(added, b.cuts, beforeB);
  if (added.GetCount() == 0) return;
  // The lowest index wins and the kind settles a tie. If an intersection added vertices 12 and 13
  // to both edges, 12 stays on both and 13 goes.
  Cut::Vertex keep = added[0].vertex;
  for (const Cut& c : added)
    if (c.vertex.index < keep.index || (c.vertex.index == keep.index && c.vertex.kind < keep.kind))
      keep = c.vertex;
  DropOthers(a.cuts, beforeA, keep);
  DropOthers(b.cuts, beforeB, keep);
}

void RenameVertex(CutEdges& edges, Cut::Vertex from, Cut::Vertex to) {
  for (SegCutEdg<double>* e : edges)
    for (Cut& c : e->cuts)
      if (c.vertex.kind == from.kind && c.vertex.index == from.index) c.vertex = to;
}

// Cuts of one curve at exactly equal points get the vertex of the earlier one. Only names change,
// in both families so that they still agree; no cut is removed here.
void MergeFamily(CutEdges& family, CutEdges& first, CutEdges& second) {
  for (SegCutEdg<double>* e : family) {
    Cuts& l = e->cuts;
    for (int i = 0; i < l.GetCount(); ++i)
      for (int k = i + 1; k < l.GetCount(); ++k) {
        if (SameVertex(l[i], l[k]) || !(l[i].point == l[k].point)) continue;
        // Both vertices are copied first, because the renaming overwrites l[k] itself and would
        // otherwise change what it is looking for.
        const Cut::Vertex from = l[k].vertex, to = l[i].vertex;
        RenameVertex(first, from, to);
        RenameVertex(second, from, to);
      }
  }
}

// The stretch [t0, t1] of s drawn as the preview draws it.
void DrawStretch(Vpt<double>& vpt, const Seg& s, double t0, double t1) {
  std::unique_ptr<Seg> piece(s.SubSegment(nullptr, nullptr, t0, t1, 0));
  if (piece != nullptr) piece->DrawStyled(vpt, 10, 1, 3, nullptr, nullptr);
}

void DrawFamily(Vpt<double>& vpt, const CutEdges& family) {
  for (const SegCutEdg<double>* e : family) {
    const Cuts& l = e->cuts;
    if (l.GetCount() == 0) return;
    // Only the outer stretches are drawn, from the curve's start to its first cut and from its
    // last cut to the end, each depending on that cut's flag.
    if (l[0].flag0 == 0) DrawStretch(vpt, *e->seg, e->seg->StartParam(), l[0].param);
    const Cut& last = l[l.GetCount() - 1];
    if (last.flag0 == 1) DrawStretch(vpt, *e->seg, last.param, e->seg->EndParam());
  }
}

// The remainder of a negative number is negative in C++: -1 % 4 is -1 and becomes 3 here. n must
// be positive.
int Mod(std::int64_t i, int n) {
  const std::int64_t r = i % n;
  return static_cast<int>(r < 0 ? r + n : r);
}

}  // namespace

GOSur::GOSur(const GSur& src, Container<ShaEdg<double>>* shared)
    : OSur<double>(src, shared), source(&src) {
  // The cut lists refer to the iso curves, so the curves have to be made first. The source surface
  // is kept by pointer and must outlive this object.
  src.IsoCurvesU(uIsos);
  src.IsoCurvesV(vIsos);
  for (Seg* s : uIsos) MarkCopied(*s);
  for (Seg* s : vIsos) MarkCopied(*s);
  AddCutEdges(uCuts, uIsos);
  AddCutEdges(vCuts, vIsos);
}

GOSur::~GOSur() {
  // Dependent data goes first: the cut lists refer to the iso curves and are cleared before them.
  linkGrid.SetSize(0, 0);
  pieceGrid.SetSize(0, 0);
  uDivPieces.Clear();
  vDivPieces.Clear();
  uDivCurves.Clear();
  vDivCurves.Clear();
  uCutRanges.Clear();
  vCutRanges.Clear();
  vIsoPieces.Clear();
  uIsoPieces.Clear();
  vCuts.Clear();
  uCuts.Clear();
  vIsos.Clear();
  uIsos.Clear();
}

bool GOSur::CutIso(NewPntCnt& counter, const Counts& counts) {
  const Container<Seg>& edges = Surface::GetEdgeSegs(*source);
  if (counts.GetCount() < 4 || edges.GetCount() < 4) return true;
  struct Pass {
    std::uint32_t count;
    bool closedAcross;
    int a, b;
  };
  // Opposite edges must get the same number of cuts to be paired, so the larger count serves both.
  // Counts of 3, 5, 4, 2 divide edges 0 and 2 by 4, and edges 1 and 3 by 5.
  const Pass passes[2] = {{counts[0] > counts[2] ? counts[0] : counts[2], source->ClosedV(), 0, 2},
                          {counts[1] > counts[3] ? counts[1] : counts[3], source->ClosedU(), 1, 3}};
  for (int d = 0; d < 2; ++d) {
    const Pass& p = passes[d];
    // A count below 2 divides nothing, and one above INT32_MAX would not survive the cast below.
    if (p.count < 2 || p.count > INT32_MAX || p.closedAcross) continue;
    if (edges[p.a] == nullptr || edges[p.b] == nullptr) continue;
    SegCutEdg<double> a(edges[p.a]), b(edges[p.b]);
    SegCutEdg<double>::DivideByLength(a, static_cast<std::int32_t>(p.count));
    SegCutEdg<double>::DivideByLength(b, static_cast<std::int32_t>(p.count));
    // Numbering comes before the family is cut, since CutIsoFamily tells cuts apart by their
    // vertex and copies it to the curves.
    for (Cut& c : a.cuts) Number(c, counter);
    for (Cut& c : b.cuts) Number(c, counter);
    // The first list given must belong to the first curve of the family: that is edge 0 for the U
    // curves but edge 3 for the V curves, hence the swapped order.
    if (d == 0)
      CutIsoU(counter, uCuts, a.cuts, b.cuts, 0, 1);
    else
      CutIsoV(counter, vCuts, b.cuts, a.cuts, 1, 0);
  }
  // New cuts were appended at the end; sorting lines them up again, so that cut i means the same
  // crossing line on each curve, as BuildFamily reads them.
  SortCuts(uCuts);
  SortCuts(vCuts);
  return true;
}

void GOSur::CutIsoU(NewPntCnt& counter, CutEdges& lists, const FootList& first,
                    const FootList& second, int firstReversed, int secondReversed) {
  CutIsoFamily(counter, lists, first, second, firstReversed, secondReversed);
}

void GOSur::CutIsoV(NewPntCnt& counter, CutEdges& lists, const FootList& first,
                    const FootList& second, int firstReversed, int secondReversed) {
  CutIsoFamily(counter, lists, first, second, firstReversed, secondReversed);
}

void CutSegChains(SegLists& out, const CutEdges& edges) {
  // Pieces form a grid only when all curves have as many cuts; otherwise nothing is appended.
  if (!EqualCounts(edges)) return;
  for (const SegCutEdg<double>* e : edges) {
    auto* list = new Container<Seg>();
    Seg::CutAtParams(*list, *e->seg, e->cuts, 2, 0);
    out.Append(list);
  }
}

// Fits one new curve across the family for each cut position: the points of cut i on all the
// curves become the points of curve i, and ranges[i] records how far their parameters spread.
void GOSur::BuildFamily(const CutEdges& cuts, DynamicArray<Range>& ranges, Container<Seg>& out,
                        const Container<Seg>& templates, const KnotIso<double>& templateTable,
                        const KnotIso<double>& params) {
  ranges.Clear();
  out.Clear();
  const int m = cuts.GetCount();
  if (m == 0 || !EqualCounts(cuts)) return;
  const int n = cuts[0]->cuts.GetCount();
  if (n == 0 || !ranges.SetCount(n)) return;
  VectorArray<Vec3<double>> points;
  for (int i = 0; i < n; ++i) {
    points.Clear();
    Range& r = ranges[i];
    // The range starts inside out, so the first cut sets both of its ends.
    r = Range{kUnset, -kUnset};
    for (const SegCutEdg<double>* e : cuts) {
      const Cut& c = e->cuts[i];
      points.Add(c.point);
      if (c.param < r.min) r.min = c.param;
      if (c.param > r.max) r.max = c.param;
    }
    // The template is the curve whose table value lies nearest the middle of the range. Parameters
    // from 0.3 to 0.5 give 0.4, which picks 0.5 from a table of 0, 0.5, 1; on a tie the lower
    // index stays.
    const double mid = (r.min + r.max) / 2;
    int e = -1;
    for (int k = 0; k < templateTable.GetCount(); ++k)
      if (e < 0 || std::fabs(templateTable[k] - mid) < std::fabs(templateTable[e] - mid)) e = k;
    // The closing entry of a closed direction repeats the first.
    if (e == templates.GetCount()) e = 0;
    // Without a template the position gets no curve but keeps its range, so out can be shorter
    // than ranges.
    if (e < 0 || e >= templates.GetCount()) continue;
    Seg* curve = Seg::FitToPoints(*templates[e], points, &params);
    if (curve != nullptr) out.Append(curve);
  }
}

void GOSur::BuildEdges() {
  // Curves through the cuts of the U isos run across them, so the V isos serve as their templates,
  // and the other way round.
  BuildFamily(uCuts, uCutRanges, uDivCurves, vIsos, source->isoU, source->isoV);
  BuildFamily(vCuts, vCutRanges, vDivCurves, uIsos, source->isoV, source->isoU);
}

bool GOSur::BuildPieces(NewPntCnt& counter, double tol) {
  CutEdges a, b;
  AddCutEdges(a, vDivCurves);
  AddCutEdges(b, uDivCurves);
  Cuts beforeA, beforeB;
  for (SegCutEdg<double>* ea : a) {
    for (SegCutEdg<double>* eb : b) {
      // The snapshots have to be taken before the intersection, as they are the only way to tell
      // its new cuts from the older ones.
      beforeA.Assign(ea->cuts);
      beforeB.Assign(eb->cuts);
      int c = ea->Intersect(counter, *eb, tol);
      // Curves that miss each other are tried again with a doubled tolerance, up to the box
      // diagonal: 0.01 with a diagonal of 0.1 tries 0.02, 0.04 and 0.08. A tolerance of 0 would
      // never grow, so it gets no second try.
      if (c == 0 && tol > 0) {
        const Vec3<double> d = ea->seg->box.max - ea->seg->box.min;
        const double diag = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        for (double t = 2 * tol; c == 0 && std::isfinite(t) && t <= diag; t *= 2)
          c = ea->Intersect(counter, *eb, t);
      }
      // One crossing for each pair keeps the cut counts equal, which CutSegChains demands.
      if (c >= 2) KeepFirstCrossing(*ea, *eb, beforeA, beforeB);
    }
  }
  // Merging comes before the cutting, so that the pieces are cut from lists that already share
  // their vertices.
  MergeCoincidentCuts(a, b);
  CutSegChains(vDivPieces, a);
  CutSegChains(uDivPieces, b);
  return true;
}

void MergeCoincidentCuts(CutEdges& first, CutEdges& second) {
  MergeFamily(first, first, second);
  MergeFamily(second, first, second);
}

bool GOSur::LinkPieces(NewPntCnt& counter, Container<Element>& elements) {
  const int rows = linkGrid.GetRowCount(), cols = linkGrid.GetColumnCount();
  // A grid cell whose index lies outside the element list gives null, and link then passes over
  // that pair.
  auto element = [&](int r, int c) -> Element* {
    const std::int32_t x = linkGrid(r, c);
    return x >= 0 && x < elements.GetCount() ? elements[x] : nullptr;
  };
  auto link = [&](int r0, int c0, int r1, int c1, std::int32_t edgeA, std::int32_t edgeB) {
    Element* ea = element(r0, c0);
    Element* eb = element(r1, c1);
    if (ea == nullptr || eb == nullptr) return;
    LinkElementEdges(counter, *ea, *eb, EdgSide{{linkGrid(r0, c0), 0, edgeA}, 1},
                     EdgSide{{linkGrid(r1, c1), 0, edgeB}, 0});
  };
  // Edge 1 of a cell meets edge 3 of the cell in the next row, and edge 2 meets edge 0 of the next
  // column. A grid of 2 rows and 3 columns makes 3 links of the first sort and 4 of the second.
  for (int c = 0; c < cols; ++c)
    for (int r = 0; r + 1 < rows; ++r) link(r, c, r + 1, c, 1, 3);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c + 1 < cols; ++c) link(r, c, r, c + 1, 2, 0);
  return true;
}

std::int32_t LinkElementEdges(NewPntCnt& counter, Element& a, Element& b, const EdgSide& ea,
                              const EdgSide& eb) {
  // Points are joined one to one, so edges that differ in either count are left untouched and the
  // answer is 0.
  const std::int32_t n = a.EdgePointCount(ea);
  if (n != b.EdgePointCount(eb) || a.EdgeUniquePointCount(ea) != b.EdgeUniquePointCount(eb))
    return 0;
  // Whether both edges store their points in the same direction, judging each side against its own
  // element's winding.
  const bool same = (ea.side == a.GetWinding()) == (eb.side == b.GetWinding());
  PntTopo pa, pb;
  pa.elemI = ea.elemI;
  pa.loopI = ea.loopI;
  pa.edgI = ea.edgI;
  pb.elemI = eb.elemI;
  pb.loopI = eb.loopI;
  pb.edgI = eb.edgI;
  // Edges that run against each other are walked from opposite ends: with 4 points, point 0 of a
  // meets 3 of b, then 1 meets 2.
  pb.pntI = same ? 0 : n - 1;
  std::int32_t joined = 0;
  // Only unique points are visited, so the repeated end of a closed edge is not joined twice.
  const std::int32_t unique = a.EdgeUniquePointCount(ea);
  for (std::int32_t i = 0; i < unique; ++i) {
    PRefPair<PRef<double>> ra = a.GetPointRefsMut(pa), rb = b.GetPointRefsMut(pb);
    if (ra.ref != nullptr && rb.ref != nullptr && JoinPointRefs(counter, *ra.ref, *rb.ref)) {
      // A twin takes over the joined reference, so that both name the same point afterwards.
      if (ra.twin != nullptr) ra.twin->CopyFrom(*ra.ref);
      if (rb.twin != nullptr) rb.twin->CopyFrom(*rb.ref);
      ++joined;
    }
    a.NextEdgePoint(pa);
    if (same)
      b.NextEdgePoint(pb);
    else
      b.PrevEdgePoint(pb);
  }
  return joined;
}

void GOSur::Draw(Vpt<double>& vpt) const {
  DrawFamily(vpt, uCuts);
  DrawFamily(vpt, vCuts);
}

Interval GOSur::IsosAtEdge(Container<Seg>& out, const EdgSide& edge, const Seg& edgeSeg,
                           bool from) const {
  // Per edge: the family (V isos on even edges), the walk, reversed.
  struct Walk {
    bool forward;
    bool reversed;
  };
  // The second table is the first with both flags flipped: curves to an edge are taken in the
  // opposite order and run in the opposite direction to those from it.
  static constexpr Walk kFrom[4] = {{true, false}, {true, true}, {false, true}, {false, false}};
  static constexpr Walk kTo[4] = {{false, true}, {false, false}, {true, false}, {true, true}};
  const std::int32_t k = edge.edgI;
  if (k < 0 || k > 3) return Interval{-1, 0};
  const Walk w = from ? kFrom[k] : kTo[k];
  const Container<Seg>& family = k % 2 == 0 ? vIsos : uIsos;
  // The start is noted before anything is appended; the early exits below return it with a count
  // of 0.
  const Interval result{out.GetCount(), 0};
  const int n = edgeSeg.GetPointCount(), u = edgeSeg.GetUniquePointCount();
  if (u <= 0) return result;
  // One curve per control point of the edge: the table samples the edge at
  // its control points and a - 1 parameters between each two (the rule the
  // trimming cuts the family by), so control point j has curve a j. A
  // family that does not sample this edge's points gives none.
  const KnotIso<double>* table = source == nullptr ? nullptr
                                 : k % 2 == 0      ? &source->isoU
                                                   : &source->isoV;
  const std::int64_t m = family.GetCount();
  const std::int64_t a = table != nullptr ? table->samples : 0;
  const bool periodic = table != nullptr && table->periodic;
  std::int64_t stride = 0;
  // With a = 3 and 5 unique points an open family needs 3 * 4 + 1 = 13 curves and a periodic one
  // 15; control point j then has curve 3j. A family with exactly one curve per point is read with
  // stride 1.
  if (a >= 1 && m == (periodic ? a * u : a * (u - 1) + 1))
    stride = a;
  else if (m == u)
    stride = 1;
  if (stride == 0) return result;
  int appended = 0;
  for (int i = 0; i < u; ++i) {
    // The backward walk starts at the last point and wraps over the unique ones: a closed edge
    // with n = 5 and u = 4 visits 0, 3, 2, 1, an open one with 4 points 3, 2, 1, 0.
    const std::int64_t at = stride * Mod(w.forward ? i : std::int64_t{n} - 1 - i, u);
    if (at >= m || family[static_cast<int>(at)] == nullptr) continue;
    Seg* copy = family[static_cast<int>(at)]->Clone();
    if (copy == nullptr) continue;
    if (w.reversed) copy->Reverse();
    // The clone belongs to this loop until the list accepts it, so a refused one is deleted and
    // not counted.
    if (!out.Append(copy)) {
      delete copy;
      continue;
    }
    ++appended;
  }
  return Interval{result.first, appended};
}

Interval GOSur::IsosFromEdge(Container<Seg>& out, const EdgSide& edge, const Seg& edgeSeg) const {
  return IsosAtEdge(out, edge, edgeSeg, true);
}

Interval GOSur::IsosToEdge(Container<Seg>& out, const EdgSide& edge, const Seg& edgeSeg) const {
  return IsosAtEdge(out, edge, edgeSeg, false);
}

bool GOSur::CollectEdgeElements(Container<Seg>& segs, DynamicArray<EdgRail<double>>& rails,
                                const Container<Element>& elements, const EdgSide& edge) const {
  const int rows = pieceGrid.GetRowCount(), cols = pieceGrid.GetColumnCount();
  const int b = edge.edgI, k = Mod(b, 4);
  const bool forward = edge.side == 1;
  const int cells = k % 2 == 0 ? rows : cols, across = k % 2 == 0 ? cols : rows;
  // With a single piece across there is no second row or column behind the border, and nothing is
  // collected.
  if (across < 2) return false;
  for (int i = 0; i < cells; ++i) {
    const int j = forward ? i : cells - 1 - i;
    // The border is walked around the grid: edges 0 and 1 with rising indices, 2 and 3 with
    // falling ones. With 3 rows, edge 2 visits rows 2, 1, 0 of the last column; any side other
    // than 1 reverses the walk.
    const std::int32_t x = k == 0   ? pieceGrid(j, 0)
                           : k == 1 ? pieceGrid(rows - 1, j)
                           : k == 2 ? pieceGrid(rows - 1 - j, cols - 1)
                                    : pieceGrid(0, cols - 1 - j);
    if (x < 0 || x >= elements.GetCount() || elements[x] == nullptr) continue;
    // The segment comes from the piece's opposite edge, two further on and with the side flipped:
    // edge 3 of the border takes edge 1 of the piece.
    const EdgSide at{{x, 0, Mod(std::int64_t{b} + 2, 4)}, edge.side == 0 ? 1 : 0};
    Seg* s = elements[x]->NewEdgeSegDir(at);
    if (s == nullptr) continue;
    if (!segs.Append(s)) {
      delete s;
      continue;
    }
    EdgRail<double> rail;
    // Read after the append, so it is the index of the segment just added, counting those already
    // in segs. A skipped piece adds neither segment nor rail.
    rail.segment = segs.GetCount() - 1;
    rail.element = x;
    rail.loop = 0;
    rail.edge = at.edgI;
    rail.reversed = at.side;
    rail.type = elements[x]->GetTypeId();
    rail.flat = 0;
    rails.Add(rail);
  }
  return true;
}
