/*
 * Builds new curves from the listed edges of a model by passing them through a chain of up to
 * three stages. Build creates each stage on the result and result edges of the one before, and
 * LinkStage records the first and last stage so that queries can go to either end of the chain.
 * Intersect cuts curves against each other and writes the pieces; Join strings curves with a
 * shared end point into one. Both stages read the listed edges through the element tables of
 * EtpNurbs, mark result elements with srcI, and finish with RemapFromSource once their elements
 * are in place.
 */
#include "objects/JoinNurbs.h"

#include <algorithm>
#include <vector>

#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArPntICell.h"
#include "cell/EtpsCell.h"
#include "cell/IntCell.h"
#include "element/NurbsCurve.h"
#include "geom/CSys.h"
#include "geom/PRef.h"
#include "geom/Seg3.h"
#include "geom/Vpt.h"
#include "model/BoxPartners.h"
#include "model/SelectPointsBySourceId.h"
#include "model/VaultObj.h"
#include "ops/BoolNurbs.h"

namespace {

using Seg = Seg3<double>;
using V3 = Vec3<double>;

// Every element kind: the stages take each listed edge whatever its kind.
constexpr std::int32_t kAllKinds = -1;
// The split of the intersection stage: a new piece at every cut, each piece
// segment tagged with the index of the segment it came from.
constexpr std::int32_t kSplitFlags = kSplitAtEveryCut | kSplitTagSource;
// Annotation colour, and the reach of the marks in pixel sizes.
constexpr int kMarkColour = 3;
constexpr double kCrossPixels = 6;
constexpr double kJointPixels = 10;
// Unlisted segments of the join stage: dash 40, style 1.
constexpr unsigned kUnlistedDash = 40;
constexpr int kUnlistedStyle = 1;

// Type ids below kTypeTriangle count as curves, and the casts to BaseCurve in this code rest on
// this test. Null gives false, so a failed ElementAt can be passed straight in.
bool IsCurve(const Element* e) {
  return e != nullptr && e->GetTypeId() < kTypeTriangle;
}

// Gives null for an index outside the model as well as for an empty slot, so callers need one
// check for both.
const Element* ElementAt(const Nurbs& m, std::int32_t e) {
  return e >= 0 && e < m.elements.GetCount() ? m.elements[e] : nullptr;
}

// Whether two boxes meet within tol: on no axis does either box's minimum
// less tol lie beyond the other's maximum. A box never computed meets
// everything, as in SegCutEdg::Intersect.
bool BoxesMeet(const Box3<double>& a, const Box3<double>& b, double tol) {
  if (!a.IsValid() || !b.IsValid()) return true;
  // With a.max 1, b.min 1.05 and tol 0.1 the axis passes, since 1.05 - 0.1 = 0.95 is not beyond 1.
  // One separated axis is enough to reject the pair.
  for (int k = 0; k < 3; ++k)
    if (a.min[k] - tol > b.max[k] || b.min[k] - tol > a.max[k]) return false;
  return true;
}

// A record's cut edge of segment k, made on first use (the container sized
// to the curve's segments).
SegCutEdg<double>* CutEdgeOf(CutCurve& rec, std::int32_t k) {
  Container<Seg>& segs = rec.curve->EditSegments();
  const std::int32_t n = segs.GetCount();
  if (k < 0 || k >= n || segs[k] == nullptr) return nullptr;
  // Pads with null slots up to the segment count, so that edges[k] can be indexed directly and a
  // null slot means segment k has not been needed yet.
  while (rec.edges.GetCount() < n)
    if (!rec.edges.Add(nullptr, n)) return nullptr;
  if (rec.edges[k] == nullptr) rec.edges[k] = new SegCutEdg<double>(segs[k]);
  return rec.edges[k];
}

// The listed segments of a curve record: table entries with a list index.
bool IsListedSegment(const EtpNurbs::Table* table, std::int32_t k) {
  return table != nullptr && k >= 0 && k < table->GetCount() && (*table)[k].listI >= 0;
}

// The first point of the first segment or the last point of the last one. Null for a curve without
// segments, or when that segment is null or has no points.
const PRef<double>* EndRef(const BaseCurve& c, bool last) {
  const Container<Seg>& segs = c.GetSegments();
  if (segs.GetCount() == 0) return nullptr;
  const Seg* s = segs[last ? segs.GetCount() - 1 : 0];
  if (s == nullptr || s->GetPointCount() == 0) return nullptr;
  return s->GetPoint(last ? s->GetPointCount() - 1 : 0);
}

// The model index of the end point, or -1 when there is none. Chaining compares these indices, not
// coordinates, so two ends meet only if they use the same point.
std::int32_t EndPoint(const BaseCurve& c, bool last) {
  const PRef<double>* r = EndRef(c, last);
  return r != nullptr ? r->index : -1;
}

// The point and derivative at an end of a curve.
bool EndDeriv(const BaseCurve& c, bool last, PntVec<double>& out) {
  // Evaluates the segment at its start or end parameter instead of reading a stored point. On
  // false, out is left untouched.
  const Container<Seg>& segs = c.GetSegments();
  if (segs.GetCount() == 0) return false;
  const Seg* s = segs[last ? segs.GetCount() - 1 : 0];
  if (s == nullptr) return false;
  s->PointDerivAt(out, last ? s->EndParam() : s->StartParam());
  return true;
}

// The sign flips the derivative, so the caller decides whether the mark runs along the curve or
// against it.
JoinEtpNurbs::JointMark Mark(const PntVec<double>& at, double sign) {
  return JoinEtpNurbs::JointMark{{at.p.x, at.p.y, at.p.z},
                                 {sign * at.v.x, sign * at.v.y, sign * at.v.z}};
}

V3 Placed(const V3& p, const CSys<double>* frame) {
  return frame != nullptr ? frame->ToGlobal(p) : p;
}

V3 PlacedDir(const V3& d, const CSys<double>* frame) {
  return frame != nullptr ? frame->ToGlobalDir(d) : d;
}

// Clearing first makes the appended copies the whole list instead of adding to names already
// there.
void CopyNames(Nurbs& to, const Nurbs& from) {
  to.uvMapNames.Clear();
  to.uvMapNames.AppendCopies(from.uvMapNames);
}

// Appends every edge of the elements matching the mask that has a listed
// point on it, each once, in element and edge order. One flag byte per
// source point, in a per-thread buffer cleared before each use.
void CollectEdgesAtPoints(const Nurbs& model, const std::int32_t* kindMask,
                          const DynamicArray<std::int32_t>& points, DynamicArray<EdgTopo>& out) {
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::uint8_t>>> scratch;
  SSlave<SMBuff<DynamicArray<std::uint8_t>>> hold = scratch->Take();
  DynamicArray<std::uint8_t>& flags = hold->buffer;
  const std::int32_t n = model.points.GetCount();
  if (!flags.SetCount(n)) return;
  // The buffer is reused between calls, so flags of an earlier model must be wiped before the
  // listed points are set.
  for (std::uint8_t& f : flags) f = 0;
  std::int32_t listed = 0;
  // Indices outside the model are passed over and a repeated point counts once. If nothing valid
  // remains, the walk over the elements is skipped.
  for (const std::int32_t p : points)
    if (p >= 0 && p < n && flags[p] == 0) {
      flags[p] = 1;
      ++listed;
    }
  if (listed == 0) return;
  for (std::int32_t i = 0; i < model.elements.GetCount(); ++i) {
    const Element* e = model.elements[i];
    if (e == nullptr ||
        (kindMask != nullptr && (e->GetKindBit() & static_cast<std::uint32_t>(*kindMask)) == 0))
      continue;
    for (std::int32_t l = 0; l < e->LoopCount(); ++l) {
      for (std::int32_t k = 0; k < e->EdgeCount(l); ++k) {
        const EdgTopo edge{i, l, k};
        PntTopo at = EdgePointTopo(edge);
        bool hit = false;
        // Steps along the points of the edge and stops at the first listed one. The edge is added
        // after the loop, so an edge with both ends listed still goes in once.
        do {
          const std::int32_t p = e->GetPointIndex(at);
          hit = p >= 0 && p < n && flags[p] != 0;
        } while (!hit && e->NextEdgePoint(at));
        if (hit) out.Add(edge, points.GetCount());
      }
    }
  }
}

}  // namespace

// --- the intersection stage

IntEtpNurbs::IntEtpNurbs(Nurbs& model, const DynamicArray<EdgTopo>& edgeList, double tol)
    : EtpNurbs(model, &kAllKinds, edgeList, &kAllKinds, false) {
  tolerance = tol;
}

// The records hold pointers to curves of the source, so they are dropped before the base class
// does its own cleanup.
void IntEtpNurbs::Destroy() {
  cutCurves.Clear();
  newPoints.Reset();
  EtpNurbs::Destroy();
}

// Unlike the constructor, which is given a list, this collects the edges afresh from the source by
// kindMask. The element buffers must be set up before Intersect, which finds the listed edges
// through GetElemTable.
void IntEtpNurbs::Rebuild() {
  if (!HasSource()) return;
  ClearResult();
  resultEdges.Clear();
  cutCurves.Clear();
  newPoints.Reset();
  edges.Clear();
  elemMask = kAllKinds;
  GetSource()->CollectEdgTopo(edges, &kindMask);
  if (edges.GetCount() != 0) InitElemBuffers(false);
  Intersect();
}

// Works in phases: make records for curves and copies of other elements, cut curves against each
// other, cut each curve against itself, then split and write the pieces. The split must wait until
// both cutting passes are done, because a curve can gain cuts from any partner as well as from
// itself.
void IntEtpNurbs::Intersect() {
  Nurbs* src = HasSource() ? GetSource() : nullptr;
  if (src == nullptr) return;
  const double tol = tolerance;
  const std::int32_t n = src->elements.GetCount();
  cutCurves.Clear();
  newPoints.Reset();
  // One null slot per source element lets cutCurves be indexed by element number. Slots of
  // elements that are not listed curves stay null, which the later loops and the annotations must
  // allow for.
  for (std::int32_t e = 0; e < n; ++e)
    if (!cutCurves.Add(nullptr, n)) return;
  // Curves get a record; the other listed elements are copied with their
  // listed edges.
  std::vector<std::int32_t> curves;
  for (std::int32_t e = 0; e < n; ++e) {
    const Table* table = GetElemTable(e);
    Element* el = src->elements[e];
    if (table == nullptr || el == nullptr) continue;
    if (IsCurve(el)) {
      auto* rec = new CutCurve;
      rec->curve = static_cast<BaseCurve*>(el);
      cutCurves[e] = rec;
      curves.push_back(e);
      continue;
    }
    Element* copy = el->Clone(this);
    if (copy == nullptr) continue;
    SetIndexedRefKinds(*copy, 0, 0, false);
    copy->srcI = e;
    // Taken before Add, because the element lands at the current count. resultEdges refers to it
    // by this index.
    const std::int32_t index = elements.GetCount();
    if (!elements.Add(copy, 0)) {
      delete copy;
      continue;
    }
    // The table runs over the edges of the loops one after another, so flat must advance for
    // unlisted edges too. With loops of 4 and 3 edges, edge 2 of loop 1 is entry 6.
    std::int32_t flat = 0;
    for (std::int32_t l = 0; l < el->LoopCount(); ++l)
      for (std::int32_t k = 0; k < el->EdgeCount(l); ++k, ++flat)
        if (flat < table->GetCount() && (*table)[flat].listI >= 0)
          resultEdges.Add(EdgTopo{index, l, k}, 0);
  }

  // Each unordered pair of records once, in element order, then each pair
  // of distinct segments.
  const std::int32_t m = static_cast<std::int32_t>(curves.size());
  // The index here is a position in curves, not an element number; the partner search works on the
  // range 0 to m - 1.
  const auto curveBox = [&](std::int32_t i) -> const Box3<double>& {
    return cutCurves[curves[static_cast<std::size_t>(i)]]->curve->box;
  };
  const auto curvesMeet = [&](std::int32_t i, std::int32_t j) {
    return BoxesMeet(curveBox(i), curveBox(j), tol);
  };
  BoxPartners partners;
  partners.Build(m, curveBox, tol, curvesMeet);
  for (std::int32_t ia = 0; ia < m; ++ia) {
    const std::int32_t ea = curves[static_cast<std::size_t>(ia)];
    CutCurve& a = *cutCurves[ea];
    const Table* ta = GetElemTable(ea);
    const Container<Seg>& sa = a.curve->GetSegments();
    partners.ForEach(ia, curvesMeet, [&](std::int32_t ib) {
      const std::int32_t eb = curves[static_cast<std::size_t>(ib)];
      CutCurve& b = *cutCurves[eb];
      const Table* tb = GetElemTable(eb);
      const Container<Seg>& sb = b.curve->GetSegments();
      // Each segment of a is first held against the whole box of b, which saves the inner loop for
      // segments far from b.
      for (std::int32_t i = 0; i < sa.GetCount(); ++i) {
        if (sa[i] == nullptr || !IsListedSegment(ta, i) ||
            !BoxesMeet(sa[i]->box, b.curve->box, tol))
          continue;
        for (std::int32_t j = 0; j < sb.GetCount(); ++j) {
          if (sb[j] == nullptr || !IsListedSegment(tb, j) ||
              !BoxesMeet(sb[j]->box, sa[i]->box, tol))
            continue;
          // Cut edges are made only once two segment boxes meet, so a curve without a close
          // partner comes out of this pass with none.
          SegCutEdg<double>* ca = CutEdgeOf(a, i);
          SegCutEdg<double>* cb = CutEdgeOf(b, j);
          if (ca != nullptr && cb != nullptr) ca->Intersect(newPoints, *cb, tol);
        }
      }
    });
  }
  // A curve crossing itself: its segment pairs i < j.
  for (std::int32_t e : curves) {
    CutCurve& rec = *cutCurves[e];
    const Table* table = GetElemTable(e);
    const Container<Seg>& segs = rec.curve->GetSegments();
    const std::int32_t s = segs.GetCount();
    // A segment is not intersected with itself, so a curve of a single segment has no pair to
    // test.
    if (s < 2) continue;
    // Stands in for the box of a null segment, since segBox has to return a reference. segsMeet
    // then rejects pairs with a null segment.
    const Box3<double> none;
    const auto segBox = [&](std::int32_t i) -> const Box3<double>& {
      return segs[i] != nullptr ? segs[i]->box : none;
    };
    const auto segsMeet = [&](std::int32_t i, std::int32_t j) {
      return segs[i] != nullptr && segs[j] != nullptr && IsListedSegment(table, i) &&
             IsListedSegment(table, j) && BoxesMeet(segs[i]->box, segs[j]->box, tol);
    };
    // The same partner search is filled again, now with the segments of one curve. The pass over
    // curve pairs has finished with it by then.
    partners.Build(s, segBox, tol, segsMeet);
    for (std::int32_t i = 0; i < s; ++i)
      partners.ForEach(i, segsMeet, [&](std::int32_t j) {
        SegCutEdg<double>* ci = CutEdgeOf(rec, i);
        SegCutEdg<double>* cj = CutEdgeOf(rec, j);
        if (ci != nullptr && cj != nullptr) ci->Intersect(newPoints, *cj, tol);
      });
  }

  // The pieces into the result, the listed segments of each listed.
  Container<BaseCurve> pieces;
  for (std::int32_t e : curves) {
    CutCurve& rec = *cutCurves[e];
    const Table* table = GetElemTable(e);
    // A curve that nothing reached still gets its one piece: the split
    // answers nothing for a record without any cut edge.
    if (rec.curve->GetSegmentCount() > 0 && CutEdgeOf(rec, 0) == nullptr) continue;
    pieces.Clear();
    if (!CutCurve::SplitAtCuts(rec, this, pieces, &kSplitFlags, tol)) continue;
    for (std::int32_t p = 0; p < pieces.GetCount(); ++p) {
      // Take hands the piece over to this loop, so it must either go into elements or be deleted
      // on every path.
      BaseCurve* piece = pieces.Take(p);
      if (piece == nullptr) continue;
      if (piece->GetSegmentCount() == 0) {
        delete piece;
        continue;
      }
      piece->srcI = e;
      const std::int32_t index = elements.GetCount();
      if (!elements.Add(piece, 0)) {
        delete piece;
        continue;
      }
      const Container<Seg>& segs = piece->GetSegments();
      // After the split, Id holds the index of the source segment, so the source's table can be
      // asked directly. If listed segment 2 was cut in two, both halves carry Id 2 and both are
      // listed, each at its own k in its own piece.
      for (std::int32_t k = 0; k < segs.GetCount(); ++k)
        if (segs[k] != nullptr && IsListedSegment(table, segs[k]->Id))
          resultEdges.Add(EdgTopo{index, 0, k}, 0);
    }
  }
  // Has to follow the loops above: the copies and pieces must all be in the result before their
  // references are remapped from the source.
  RemapFromSource(Remap::kRenumberTemporaries);
  for (Element* el : elements)
    if (el != nullptr) el->BuildKnotIso(1);
  CopyNames(*this, *src);
}

void IntEtpNurbs::DrawAnnotations(Vpt<double>& vpt, const CSys<double>* frame) {
  // The half length in model units: at a pixel size of 0.5 this is 3, so a line runs from p - 3 to
  // p + 3 on its axis.
  const double r = kCrossPixels * vpt.GetPixelSize();
  for (const CutCurve* rec : cutCurves) {
    if (rec == nullptr) continue;
    for (const SegCutEdg<double>* edge : rec->edges) {
      if (edge == nullptr) continue;
      for (const auto& cut : edge->cuts) {
        const V3 p{cut.point.x, cut.point.y, cut.point.z};
        for (int k = 0; k < 3; ++k) {
          V3 d{0, 0, 0};
          d[k] = r;
          // The offset is added before placing, so the cross turns with the frame.
          vpt.DrawLine3D(Placed(p - d, frame), Placed(p + d, frame), kMarkColour);
        }
      }
    }
  }
}

// --- the join stage

JoinEtpNurbs::JoinEtpNurbs(Nurbs& model, const DynamicArray<EdgTopo>& edgeList)
    : EtpNurbs(model, &kAllKinds, edgeList, &kAllKinds, false) {}

void JoinEtpNurbs::Destroy() {
  joinedCurves.Clear();
  jointMarks.Clear();
  EtpNurbs::Destroy();
}

// Checks the element, loop and edge range itself, so callers may pass unchecked indices. An
// element without a table has no listed edge and gives false.
bool JoinEtpNurbs::IsSelectedEdge(std::int32_t element, std::int32_t loop,
                                  std::int32_t edge) const {
  const Table* table = GetElemTable(element);
  const Nurbs* src = HasSource() ? GetSource() : nullptr;
  const Element* e = src != nullptr ? ElementAt(*src, element) : nullptr;
  if (table == nullptr || e == nullptr || loop < 0 || loop >= e->LoopCount() || edge < 0 ||
      edge >= e->EdgeCount(loop))
    return false;
  // Turns loop and edge into the table's running index: edge 1 of loop 2, after loops of 4 and 3
  // edges, is 1 + 4 + 3 = 8.
  std::int64_t flat = edge;
  for (std::int32_t l = 0; l < loop; ++l) flat += e->EdgeCount(l);
  return flat < table->GetCount() && (*table)[static_cast<std::int32_t>(flat)].listI >= 0;
}

// Adds at most one curve per call and marks it visited, so repeated calls must come to an end. A
// false return leaves chain, visited and jointMarks as they were.
bool JoinEtpNurbs::ExtendChain(DynamicArray<ChainItem>& chain, DynamicArray<std::uint8_t>& visited,
                               const Nurbs& source) {
  if (chain.GetCount() == 0) return false;
  const ChainItem& tail = chain[chain.GetCount() - 1];
  const Element* te = ElementAt(source, tail.key);
  if (!IsCurve(te) || (tail.value != kForward && tail.value != kReversed)) return false;
  const auto& tc = static_cast<const BaseCurve&>(*te);
  const bool forward = tail.value == kForward;
  // A forward tail leaves off at its last point, a reversed one at its first.
  const std::int32_t p = EndPoint(tc, forward);
  if (p < 0) return false;
  // The curve ends at p: a curve counts once per end there, so that a closed
  // curve whose seam lies at p adds two.
  const Interval run = source.points.TopoRun(p);
  std::int32_t ends = 0, found = -1, last = -1;
  for (std::int32_t k = run.first; k < run.first + run.count; ++k) {
    const std::int32_t e = source.points.topo[k].elemI;
    // Skips further entries of the element just handled, so that its ends are not added again.
    // This relies on entries of one element lying next to each other in the run.
    if (e == last) continue;
    last = e;
    const Element* el = ElementAt(source, e);
    if (!IsCurve(el)) continue;
    const auto& c = static_cast<const BaseCurve&>(*el);
    const std::int32_t here = (EndPoint(c, false) == p) + (EndPoint(c, true) == p);
    ends += here;
    // Visited curves count towards ends but cannot be chosen. The tail is visited already, so with
    // exactly two ends the found curve is the other one.
    if (here > 0 && e < visited.GetCount() && visited[e] == 0) found = e;
  }
  // Three curves meeting at a point give 3 ends and stop the chain, as does a free end with 1. If
  // the second end belongs to a curve already used, as when a ring closes, found stays -1.
  if (ends != 2 || found < 0) return false;
  const auto& next = static_cast<const BaseCurve&>(*source.elements[found]);
  e_FwdRev dir;
  if (EndPoint(next, false) == p)
    dir = kForward;
  else if (EndPoint(next, true) == p)
    dir = kReversed;
  else
    return false;
  // tail refers to an item of chain and must not be read after this Add, which may move the items.
  // The lines below use tc and forward instead.
  chain.Add(ChainItem{found, dir}, 0);
  visited[found] = 1;
  PntVec<double> at{}, to{};
  // The signs make both marks point away from the joint, each into its own curve. The derivative
  // at the end of a forward curve points out of it, hence -1 there. The marks are added as a pair
  // or not at all.
  if (EndDeriv(tc, forward, at) && EndDeriv(next, dir == kReversed, to)) {
    jointMarks.Add(Mark(at, forward ? -1.0 : 1.0), 0);
    jointMarks.Add(Mark(to, dir == kForward ? 1.0 : -1.0), 0);
  }
  return true;
}

void JoinEtpNurbs::Join(Nurbs& src) {
  if (done || !HasSource() || GetSource() != &src) return;
  done = true;
  // ExtendChain looks up the curves at a point through this topology, so it must exist before the
  // first chain grows.
  if (src.points.topo.GetCount() == 0) src.BuildPointTopology();
  const std::int32_t n = src.elements.GetCount();
  DynamicArray<std::uint8_t> visited;
  if (!visited.SetCount(n)) return;
  for (std::uint8_t& v : visited) v = 0;
  DynamicArray<ChainItem> chain;
  for (std::int32_t c = 0; c < n; ++c) {
    const Element* ce = src.elements[c];
    if (!IsCurve(ce) || visited[c] != 0) continue;
    chain.Clear();
    chain.Add(ChainItem{c, kForward}, 0);
    visited[c] = 1;
    // A closed curve has no free end to extend, so it goes through as a chain of one.
    if (!ce->IsClosed()) {
      while (ExtendChain(chain, visited, src)) {
      }
      // ExtendChain only grows the tail, so the chain is turned round to reach its other end.
      // Order and directions must flip together: A, B forward becomes B, A reversed, and the next
      // curve is then sought at the start of A.
      std::reverse(chain.begin(), chain.end());
      for (ChainItem& item : chain) item.value = item.value == kForward ? kReversed : kForward;
      while (ExtendChain(chain, visited, src)) {
      }
      // Restores the source direction where the curves agree. If C ends at the start of A, the
      // chain is now B, A, C reversed and becomes C, A, B forward. A lone curve is turned back the
      // same way; a chain of mixed directions stays as it is.
      bool allReversed = true;
      for (const ChainItem& item : chain) allReversed = allReversed && item.value == kReversed;
      if (allReversed) {
        std::reverse(chain.begin(), chain.end());
        for (ChainItem& item : chain) item.value = kForward;
      }
    }
    // The chain's curves, segment by segment, into one new curve.
    auto* joined = new NurbsCurve(this);
    // Material and source index come from the first curve of the final order, which need not be
    // the curve the chain was started from.
    joined->matI = src.elements[chain[0].key]->matI;
    joined->srcI = chain[0].key;
    const std::int32_t index = elements.GetCount();
    // The count before this curve's edges, kept so that they can be withdrawn if the curve does
    // not make it into the result.
    const std::int32_t listed = resultEdges.GetCount();
    for (const ChainItem& item : chain) {
      const auto& from = static_cast<const BaseCurve&>(*src.elements[item.key]);
      const Container<Seg>& segs = from.GetSegments();
      const std::int32_t s = segs.GetCount();
      for (std::int32_t w = 0; w < s; ++w) {
        // A reversed curve is walked from its last segment: with 3 segments, w = 0, 1, 2 gives k =
        // 2, 1, 0. Each copy must be reversed as well, or the segments would not run on from one
        // another.
        const std::int32_t k = item.value == kForward ? w : s - 1 - w;
        if (segs[k] == nullptr) continue;
        Seg* copy = segs[k]->Clone();
        if (copy == nullptr) continue;
        if (item.value == kReversed) copy->Reverse();
        const std::int32_t at = joined->AppendSegment(copy, 0);
        // The listing is asked for with the source index k, but recorded with the position in the
        // joined curve. The two differ after the first curve of a chain or when a curve is
        // reversed.
        if (at >= 0 && IsSelectedEdge(item.key, 0, k)) resultEdges.Add(EdgTopo{index, 0, at}, 0);
      }
    }
    joined->UpdateFlags();
    SetIndexedRefKinds(*joined, 0, 0, false);
    if (joined->GetSegmentCount() == 0 || !elements.Add(joined, 0)) {
      // Drops the edges that name the unused index; the next element added will take that index.
      resultEdges.SetCount(listed);
      delete joined;
      continue;
    }
    joinedCurves.Add(index, 0);
  }
  // Elements that are not curves follow after the joined curves, so result order differs from
  // source order and srcI is the way back.
  for (std::int32_t e = 0; e < n; ++e) {
    const Element* el = src.elements[e];
    if (el == nullptr || IsCurve(el)) continue;
    Element* copy = el->Clone(this);
    if (copy == nullptr) continue;
    SetIndexedRefKinds(*copy, 0, 0, false);
    copy->srcI = e;
    if (!elements.Add(copy, 0)) delete copy;
  }
  RemapFromSource(0);
  CopyNames(*this, src);
}

void JoinEtpNurbs::DrawAnnotations(Vpt<double>& vpt, const CSys<double>* frame) {
  for (const JointMark& m : jointMarks) {
    const V3 p = Placed(V3{m.p[0], m.p[1], m.p[2]}, frame);
    V3 d = PlacedDir(V3{m.d[0], m.d[1], m.d[2]}, frame);
    const double l = Length(d);
    double pixel = 0;
    // A zero derivative has no direction and would divide by zero below; a point without a pixel
    // size has no scale to draw at.
    if (!(l > 0) || !vpt.GetPixelSizeAt(pixel, p)) continue;
    // Scales by the length after placing. A direction of length 4 at a pixel size of 0.5 is
    // multiplied by 10 * 0.5 / 4 = 1.25, giving 5 units, or 10 pixels.
    d = d * (kJointPixels * pixel / l);
    vpt.DrawLine3D(p, p + d, kMarkColour);
  }
  const Nurbs* src = HasSource() ? GetSource() : nullptr;
  if (src == nullptr) return;
  for (std::int32_t e = 0; e < src->elements.GetCount(); ++e) {
    const Element* el = src->elements[e];
    // Elements without a table have no listed edge and are left out, so only curves that are
    // partly listed show segments here.
    if (!IsCurve(el) || GetElemTable(e) == nullptr) continue;
    const Container<Seg>& segs = static_cast<const BaseCurve&>(*el).GetSegments();
    for (std::int32_t k = 0; k < segs.GetCount(); ++k)
      if (segs[k] != nullptr && !IsSelectedEdge(e, 0, k))
        segs[k]->DrawStyled(vpt, kUnlistedDash, kUnlistedStyle, kMarkColour, nullptr, frame);
  }
}

// --- the operation

JoinNurbs::JoinNurbs(Nurbs& model, const std::int32_t* kindMask, const JoinOpt& opt) {
  DynamicArray<EdgTopo> list;
  model.CollectEdgTopo(list, kindMask);
  Start(model, list, opt);
}

JoinNurbs::JoinNurbs(Nurbs& model, const std::int32_t* kindMask, IndexKind kind,
                     const DynamicArray<std::int32_t>& indices, const JoinOpt& opt) {
  DynamicArray<EdgTopo> list;
  if (kind == IndexKind::kElements)
    model.CollectElemEdgTopo(list, kindMask, indices);
  else
    CollectEdgesAtPoints(model, kindMask, indices, list);
  Start(model, list, opt);
  const Nurbs& result = *GetResultStage();
  if (kind == IndexKind::kElements) {
    auto* selection = new DArElemICell;
    // Without a stage the elements are counted in the model passed in; with one, in the last
    // stage's result. The selection is then simply 0 to n - 1.
    const std::int32_t n = lastStage.Get() != nullptr ? result.elements.GetCount()
                                                      : model.elements.GetCount();
    if (selection->array.SetCount(n))
      for (std::int32_t i = 0; i < n; ++i) selection->array[i] = i;
    ownedResult.Set(selection);
  } else if (lastStage.Get() != nullptr) {
    auto* selection = new DArPntICell;
    SelectPointsBySourceId(model, result, indices, selection->array);
    ownedResult.Set(selection);
  }
}

JoinNurbs::JoinNurbs(Nurbs& model, const std::int32_t* kindMask,
                     const DynamicArray<EdgTopo>& edgeList, const JoinOpt& opt) {
  DynamicArray<EdgTopo> list;
  // Filters out entries that are out of range or of another kind before the stages see them. Order
  // is kept and repeated entries stay.
  for (const EdgTopo& r : edgeList) {
    const Element* e = ElementAt(model, r.elemI);
    if (e == nullptr || r.loopI < 0 || r.loopI >= e->LoopCount() || r.edgI < 0 ||
        r.edgI >= e->EdgeCount(r.loopI))
      continue;
    if (kindMask == nullptr || (e->GetKindBit() & static_cast<std::uint32_t>(*kindMask)) != 0)
      list.Add(r, edgeList.GetCount());
  }
  Start(model, list, opt);
  auto* selection = new DArEtpCell;
  const EtpNurbs* last = lastStage.Get();
  // When no stage was built, the filtered list itself is the answer, as its edges still name the
  // same places in the source.
  selection->array.Assign(last != nullptr ? last->resultEdges : list);
  ownedResult.Set(selection);
}

// The build has to come first, as only its outcome shows whether the source is to be taken over.
// Options without a master are used for this build but not linked.
void JoinNurbs::Start(Nurbs& model, const DynamicArray<EdgTopo>& list, const JoinOpt& opt) {
  if (const SMaster<Cell>* m = opt.GetMaster()) options.Assign(*m);
  Build(model, list, opt, opt.Tolerance());
  // Written back, a join without stages hands its object the whole source.
  if (lastStage.Get() == nullptr) TakeSource(model);
}

// The links go before the stages they refer to, and the stages go last to first, since each has
// the result of an earlier one as its source.
void JoinNurbs::ClearStages() {
  firstStage.Release();
  lastStage.Release();
  joinStage.Clear();
  mergeStage.Clear();
  intStage.Clear();
}

void JoinNurbs::Destroy() {
  ClearStages();
  edges.Clear();
  options.Release();
  EditNurbs::Destroy();
}

// firstStage is set once per build while lastStage moves on with each call. With all three stages,
// first is the intersection and last is the join.
void JoinNurbs::LinkStage(EtpNurbs& stage) {
  const SMaster<Cell>* m = stage.GetMaster();
  if (m == nullptr) return;
  if (firstStage.Get() == nullptr) firstStage.Assign(*m);
  lastStage.Assign(*m);
}

SSlave<Cell> JoinNurbs::ProcessObj(const Cell* input) {
  if (input == nullptr) return SSlave<Cell>();
  if (BindOptionLink(options, input)) return SSlave<Cell>();
  if (input->ClassId() == EtpsCell::kClassId) {
    const auto& records = static_cast<const EtpsCell*>(input)->array;
    edges.Clear();
    // Sized up front and filled by index. If that fails the list has already been cleared, so the
    // old edges are gone.
    if (!edges.SetCount(records.GetCount())) return SSlave<Cell>();
    for (std::int32_t i = 0; i < records.GetCount(); ++i)
      edges[i] = EdgTopo{records[i].elemI, records[i].loopI, records[i].edgI};
    return SSlave<Cell>();
  }
  if (input->ClassId() == DArEtpCell::kClassId) {
    edges.Assign(static_cast<const DArEtpCell*>(input)->array);
    return SSlave<Cell>();
  }
  // One source: the first model assigned, or the built chain's.
  if (ClassRegistry::IsKindOf(input->ClassId(), Nurbs::kClassId) && source.Get() != nullptr)
    return SSlave<Cell>();
  return EditNurbs::ProcessObj(input);
}

void JoinNurbs::Rebuild() {
  Nurbs* src = source.Get();
  const JoinOpt* opt = options.Get();
  // Built by the constructor (no source of its own) or not fully assigned:
  // an earlier build stands.
  if (src == nullptr || opt == nullptr) {
    // The status is set only when there is no earlier build to fall back on.
    if (lastStage.Get() == nullptr) SetStatus(EditStatus::kNoSource);
    return;
  }
  // Uses the stored tolerance, not the one in the option block; the constructors go through Start,
  // which takes the block's.
  Build(*src, edges, *opt, tolerance);
}

void JoinNurbs::Build(Nurbs& src, const DynamicArray<EdgTopo>& edgeList, const JoinOpt& opt,
                      double tol) {
  // Earlier stages are dropped before src and edgeList are read, so neither may belong to a stage
  // of this operation.
  ClearStages();
  SetStatus(EditStatus::kBuilt);
  tolerance = tol;
  // An option the block does not hold counts as on; only a stored 0 turns its stage off.
  const auto on = [&](std::int32_t member) {
    const IntCell* v = opt.MemberValue<IntCell>(member);
    return v == nullptr || v->value != 0;
  };
  // Counted on the incoming list, before any stage has changed it, and used below to decide
  // whether joining has anything to work on.
  std::int32_t curveEdges = 0;
  for (const EdgTopo& e : edgeList)
    if (IsCurve(ElementAt(src, e.elemI))) ++curveEdges;

  // current and list move forward together after a stage, because the edges in list are indices
  // into current and mean nothing in another model.
  Nurbs* current = &src;
  const DynamicArray<EdgTopo>* list = &edgeList;
  if (on(JoinOpt::kIntCur)) {
    auto* stage = new IntEtpNurbs(*current, *list, tol);
    intStage.Set(stage);
    stage->Intersect();
    LinkStage(*stage);
    current = stage;
    list = &stage->resultEdges;
  }
  if (on(JoinOpt::kMergePnt)) {
    if (current->points.topo.GetCount() == 0) current->BuildPointTopology();
    auto* stage = new MergeNurbs(*current, &kAllKinds, *list, opt.MergeFlags());
    mergeStage.Set(stage);
    stage->Merge(tol);
    LinkStage(*stage);
    current = stage;
    list = &stage->resultEdges;
  }
  // With IntCur and MergePnt both off, lastStage is still empty here and no join is made, even if
  // JoinCur is on.
  if (on(JoinOpt::kJoinCur) && lastStage.Get() != nullptr && curveEdges > 0) {
    if (current->points.topo.GetCount() == 0) current->BuildPointTopology();
    auto* stage = new JoinEtpNurbs(*current, *list);
    joinStage.Set(stage);
    stage->Join(*current);
    LinkStage(*stage);
  }
}

void JoinNurbs::DrawAnnotations(Vpt<double>& vpt, const CSys<double>* frame) {
  if (IntEtpNurbs* s = intStage.Get(); s != nullptr && s->HasSource())
    s->DrawAnnotations(vpt, frame);
  if (MergeNurbs* s = mergeStage.Get(); s != nullptr && s->HasSource()) s->DrawAnnotations(vpt);
  if (JoinEtpNurbs* s = joinStage.Get(); s != nullptr && s->HasSource())
    s->DrawAnnotations(vpt, frame);
}

VaultObj* JoinNurbs::NewVaultObj() const {
  auto* v = new VaultObj;
  v->tolerance = tolerance;
  v->operationClass = ClassId();
  if (const JoinOpt* opt = options.Get()) {
    // The vault gets its own clone, so later changes to the linked options do not reach it. A
    // failed clone is recorded as class 0.
    Cell* clone = CloneCell(opt);
    v->holders[0].Set(clone);
    v->optionsClass = clone != nullptr ? clone->ClassId() : 0;
  }
  auto* list = new DArEtpCell;
  const EtpNurbs* first = firstStage.Get();
  const EtpNurbs* last = lastStage.Get();
  // The edges given to the first stage, which are indices into the source copied below. Edges of a
  // later stage would not fit that model.
  if (first != nullptr) list->array.Assign(first->edges);
  v->holders[1].Set(list);
  v->selectionClass = DArEtpCell::kClassId;
  if (first != nullptr && first->HasSource()) {
    auto* copy = new Nurbs;
    copy->CopyFrom(*first->GetSource());
    v->holders[3].Set(copy);
  }
  if (last != nullptr) {
    auto* result = new Nurbs;
    result->CopyFrom(static_cast<const Nurbs&>(*last));
    v->holders[4].Set(result);
  }
  return v;
}

// Once there is a stage, its answer is final, and the operation's own source is not consulted.
bool JoinNurbs::HasSource() const {
  if (const EtpNurbs* first = firstStage.Get()) return first->HasSource();
  return EditNurbs::HasSource();
}

Nurbs* JoinNurbs::GetSource() const {
  if (const EtpNurbs* first = firstStage.Get()) return first->HasSource() ? first->GetSource() : nullptr;
  return source.Get();
}

Nurbs* JoinNurbs::GetResultStage() {
  if (EtpNurbs* last = lastStage.Get()) return last;
  return this;
}

// A selection made by the constructor takes precedence over one held by the last stage.
Cell* JoinNurbs::GetOwnedResult() const {
  if (Cell* own = ownedResult.Get()) return own;
  const EtpNurbs* last = lastStage.Get();
  return last != nullptr ? last->GetOwnedResult() : nullptr;
}

// The reference belongs to the first stage when there is one, so it must not be kept across a
// Build, which replaces the stages.
DynamicArray<std::int32_t>& JoinNurbs::GetSourceElements() {
  if (EtpNurbs* first = firstStage.Get()) return first->GetSourceElements();
  return sourceElements;
}

DynamicArray<std::int32_t>& JoinNurbs::GetSourcePoints() {
  if (EtpNurbs* first = firstStage.Get()) return first->GetSourcePoints();
  return sourcePoints;
}
