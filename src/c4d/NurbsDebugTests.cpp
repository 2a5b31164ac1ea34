/*
 * Runs and times the kernel's closest-point and intersection searches on the object's own model
 * and draws what they find. NurbsDebugThresholdTests takes one element, generates sources for it,
 * searches from each and prints a count and times by the element's place on screen.
 * NurbsDebugIterTests takes the whole model: its tests copy segments or surfaces, intersect the
 * pairs whose boxes overlap, and report setup and search time apart with a running average. The
 * cut objects are built on raw pointers to those copies, so the copies have to outlive them.
 */
#include "c4d/NurbsDebugTests.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "base/Container.h"
#include "base/DynamicString.h"
#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "c4d/NurbsDebug.h"
#include "cell/EdgTopo.h"
#include "element/BaseCurve.h"
#include "element/Element.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "element/SurFootPnt.h"
#include "element/Surface.h"
#include "geom/Approx.h"
#include "geom/Box2.h"
#include "geom/Box3.h"
#include "geom/ClosestOnCurve2D.h"
#include "geom/IterDebugCtx.h"
#include "geom/GeomRandomState.h"
#include "geom/NewPntCnt.h"
#include "geom/Seg2.h"
#include "geom/Seg3.h"
#include "geom/SegCutEdg.h"
#include "geom/SegQuery.h"
#include "geom/Vpt.h"
#include "options/AproxOpt.h"
#include "options/DebugNurbsOpt.h"
#include "surface/GSur.h"
#include "surface/SurCurveCut.h"
#include "surface/SurTree.h"

namespace cinema {

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;
using Clock = std::chrono::steady_clock;
using Seg2Ptr = std::unique_ptr<Seg2<double>>;
using Seg3Ptr = std::unique_ptr<Seg3<double>>;
using Cut2 = SegCutEdg<double, V2>;

// Test types of the "Iter" block.
enum IterTestTypes : std::int32_t {
  // These are stored option values and are compared as ranges: up to kSegRayX the threshold tests
  // run, from kSegSeg on the iteration tests, and AverageOf subtracts kSegSeg to get its slot.
  kSurfPnt = 0,
  kSurfRay = 1,
  kSegPnt = 2,
  kSegRayX = 3,
  kSegSeg = 4,
  kSurfSeg = 5,
  kSurfSurf = 6,
};

// Report anchors: the threshold tests' lines centred above their point,
// the iteration tests' below and right of theirs.
constexpr int kThresholdAnchor = 4;
constexpr int kIterAnchor = 3;
// A fixed screen column, because an iteration test reports on the whole model and has no single
// element to stand by.
constexpr double kIterReportX = 500;

double MsSince(Clock::time_point start) {
  return static_cast<double>(
             std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count()) /
         1000000.0;
}

// The static array keeps the averages from one draw to the next. The type must be kSegSeg to
// kSurfSurf, which map to slots 0 to 2; nothing is tested here, so callers pass a constant or
// check first, as IterAverage does.
IterRunningAverage& AverageOf(std::int32_t type) {
  static IterRunningAverage averages[3];
  return averages[type - kSegSeg];
}

IterDebugCtx MakeDebugCtx(const NurbsDebugCtx& ctx, const AproxOpt* iter) {
  IterDebugCtx d;
  // Borrowed from the current draw, so the context must not be kept beyond it.
  d.vpt = &ctx.viewport;
  d.single = IterInt(iter, AproxOpt::kSingle);
  d.singleBBTreeId = IterInt(iter, AproxOpt::kSingleBBTreeId);
  d.singleRangeId = IterInt(iter, AproxOpt::kSingleRangeId);
  d.singleShowChord = IterInt(iter, AproxOpt::kSingleShowChord);
  d.singleShowOBB = IterInt(iter, AproxOpt::kSingleShowOBB);
  // The watched searches stop at this step; a stored value below the
  // description's 1 (the block's default is 0) sets no limit instead of
  // stopping every search before its first result.
  const std::int32_t steps = IterInt(iter, AproxOpt::kMaxIterCnt);
  d.maxIterCnt = steps >= 1 ? steps : std::numeric_limits<std::int32_t>::max();
  d.drawMultiply = IterInt(iter, AproxOpt::kDrawMultiply);
  return d;
}

void ReportLine(Vpt<double>& vpt, double x, double y, int anchor, const char* text) {
  vpt.DrawText2D(V2{x, y}, anchor, text, 0, kDebugWhite);
}

void ThresholdReport(Vpt<double>& vpt, double x, double y, std::int32_t count, double total) {
  char line[128];
  Snprintf(line, sizeof line, "low thresh cnt\t: %d", count);
  ReportLine(vpt, x, y, kThresholdAnchor, line);
  // The time is divided by the hits counted, not by the sources tried: 4 hits in 2 ms show 0.5 ms.
  Snprintf(line, sizeof line, "iter TIME\t\t: %f ms", total / static_cast<double>(count));
  ReportLine(vpt, x, y + 20, kThresholdAnchor, line);
  Snprintf(line, sizeof line, "total TIME\t\t: %f ms", total);
  ReportLine(vpt, x, y + 40, kThresholdAnchor, line);
}

void IterReport(Vpt<double>& vpt, std::int32_t type, std::int32_t count, double setup,
                double iter) {
  IterRunningAverage& avg = AverageOf(type);
  // Added before the average is printed, so the average includes this run and has at least one run
  // to divide by.
  avg.sum += iter;
  ++avg.runs;
  char line[128];
  Snprintf(line, sizeof line, "new pnt count\t: %d", count);
  ReportLine(vpt, kIterReportX, 50, kIterAnchor, line);
  Snprintf(line, sizeof line, "ini TIME\t\t: %f ms", setup);
  ReportLine(vpt, kIterReportX, 70, kIterAnchor, line);
  Snprintf(line, sizeof line, "iter TIME\t\t: %f ms", iter);
  ReportLine(vpt, kIterReportX, 90, kIterAnchor, line);
  Snprintf(line, sizeof line, "iter TIME (avg)\t: %f ms", avg.Average());
  ReportLine(vpt, kIterReportX, 110, kIterAnchor, line);
}

bool InsideWidened(const Box3<double>& b, const V3& p, double tol) {
  if (!b.IsValid()) return false;
  // Written as a negated inside test, so a NaN coordinate counts as outside.
  for (int k = 0; k < 3; ++k)
    if (!(p[k] >= b.min[k] - tol && p[k] <= b.max[k] + tol)) return false;
  return true;
}

bool Overlap3(const Box3<double>& a, const Box3<double>& b, double tol) {
  if (!a.IsValid() || !b.IsValid()) return false;
  // Two intervals meet when each starts before the other ends. The tolerance bridges a gap: with
  // 0.1, the ranges 0 to 1 and 1.05 to 2 still overlap.
  for (int k = 0; k < 3; ++k)
    if (!(a.min[k] <= b.max[k] + tol && b.min[k] <= a.max[k] + tol)) return false;
  return true;
}

bool Overlap2(const Box2<double>& a, const Box2<double>& b, double tol) {
  if (!a.IsValid() || !b.IsValid()) return false;
  return a.min.x <= b.max.x + tol && b.min.x <= a.max.x + tol && a.min.y <= b.max.y + tol &&
         b.min.y <= a.max.y + tol;
}

// Plane coordinates (3, 2) become the world point (3, 0, 2).
V3 OnPlane(const V2& p) { return GroundPlane().ToGlobal(V3{p.x, p.y, 0}); }

// Calls f(segment) for every segment of every edge of the element.
template <class F>
void ForEdgeSegments(const Element& e, F&& f) {
  // An element without loops or an edge without segments gives no calls, and a null segment is
  // passed over, so f can take a reference.
  for (std::int32_t l = 0; l < e.LoopCount(); ++l)
    for (std::int32_t s = 0; s < e.EdgeCount(l); ++s)
      if (const Seg3<double>* seg = e.GetEdgeSeg(EdgTopo{-1, l, s})) f(*seg);
}

void DrawSegTree(const Seg3<double>& seg, Vpt<double>& vpt, std::int32_t level) {
  if (const SegBB<double>* tree = seg.GetSegBB()) DrawSegBBLevel(tree->root, vpt, level);
}

void DrawPatchTree(const Element& e, Vpt<double>& vpt, std::int32_t level) {
  const auto* s = dynamic_cast<const GSur*>(&e);
  // An element that is no GSur, or one without a tree, draws nothing.
  const SurTree* tree = s != nullptr ? GetSurSpace(*s) : nullptr;
  if (tree != nullptr) DrawSurSpaceLevel(*tree, tree->root, vpt, level);
}

// --- threshold tests

struct ThresholdRun {
  // The references point at the caller's objects, so a run is valid only inside the call that
  // built it.
  const NurbsDebugCtx& ctx;
  const Element& element;
  const AproxOpt* iter;
  const VectorArray<V3>& points;
  IterDebugCtx debug;
  // The factor for drawn positions; the searches themselves use the unscaled points.
  double m;
  bool showFoot;
};

std::int32_t ClosestPointTest(const ThresholdRun& r) {
  const auto* surface = dynamic_cast<const Surface*>(&r.element);
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < r.points.GetCount(); ++i) {
    if (!PassesSingle(r.iter, i)) continue;
    const V3& p = r.points[i];
    // The cheap box test goes first: a source farther than the tolerance from the box cannot have
    // a foot within it. Such a source is neither counted nor marked.
    if (surface == nullptr || !InsideWidened(r.element.box, p, kDebugTestTol)) continue;
    SurFootPnt foot;
    foot.Reset();
    surface->ClosestPointWatched(foot, p, kDebugTestTol, &r.debug);
    // Kinds 0 and 2 count as hits and are drawn at the foot in a colour each; any other kind is
    // marked at the source itself.
    if (foot.kind == 0 || foot.kind == 2) ++count;
    if (!r.showFoot) continue;
    if (foot.kind == 0)
      r.ctx.viewport.DrawPoint3D(foot.pos * r.m, 3, kDebugLightBlue);
    else if (foot.kind == 2)
      r.ctx.viewport.DrawPoint3D(foot.pos * r.m, 3, kDebugOrange);
    else
      r.ctx.viewport.DrawPoint3D(p * r.m, 3, kDebugRed);
  }
  return count;
}

// A segment worth asking about p: a line whose widened box holds p, a
// curve whose tree's root sphere comes within the tolerance.
bool IsCandidate(const Seg3<double>& seg, const V3& p) {
  if (seg.IsLine()) return InsideWidened(seg.box, p, kDebugTestTol);
  // A curve without a tree is no candidate. Otherwise the distance to the sphere's surface
  // decides: a centre 5 away with radius 4.5 leaves a gap of 0.5, and a point inside the sphere
  // gives a negative value, which passes.
  const SegBB<double>* tree = seg.GetSegBB();
  return tree != nullptr &&
         Length(p - tree->root.bubble.centre) - tree->root.bubble.radius <= kDebugTestTol;
}

std::int32_t SegPointTest(const ThresholdRun& r) {
  using Foot = CurFootPnt<double, V3>;
  DynamicArray<Foot> feet;
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < r.points.GetCount(); ++i) {
    if (!PassesSingle(r.iter, i)) continue;
    const V3& p = r.points[i];
    bool found = false;
    double best = 0;
    V3 kept{0, 0, 0};
    ForEdgeSegments(r.element, [&](const Seg3<double>& seg) {
      if (!IsCandidate(seg, p)) return;
      // The list is shared by all searches, so feet of the previous segment have to go before the
      // next one is asked.
      feet.Clear();
      VecApprox<double, V3> query(p, kDebugTestTol);
      SegFootPoints(query, feet, seg, &r.debug);
      for (const Foot& f : feet) {
        // Passes over feet without a parameter and keeps the nearest over all segments; at equal
        // distance the first one found stays.
        if (f.param == kUnset || (found && !(f.dist < best))) continue;
        found = true;
        best = f.dist;
        kept = f.point;
      }
    });
    // Counts sources, not feet: a source near three segments adds 1. SegRayTest in contrast counts
    // every hit.
    if (found) ++count;
    if (r.showFoot)
      r.ctx.viewport.DrawPoint3D((found ? kept : p) * r.m, 3,
                                 found ? kDebugLightBlue : kDebugRed);
  }
  return count;
}

std::int32_t SegRayTest(const ThresholdRun& r) {
  using Foot = CurFootPnt<double, V2>;
  // The flat copies are made once and serve all sources; a segment for which New2D gives null
  // takes no part.
  std::vector<Seg2Ptr> copies;
  const CSys<double> plane = GroundPlane();
  ForEdgeSegments(r.element, [&](const Seg3<double>& seg) {
    if (Seg2<double>* c = seg.New2D(plane, 0)) copies.emplace_back(c);
  });
  DynamicArray<Foot> hits;
  Vpt<double>& vpt = r.ctx.viewport;
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < r.points.GetCount(); ++i) {
    if (!PassesSingle(r.iter, i)) continue;
    const V3& p = r.points[i];
    // Plane x and y are world x and z, so the source's height is ignored, and q.y below holds the
    // world z.
    const V2 q{p.x, p.z};
    bool any = false;
    for (const Seg2Ptr& c : copies) {
      const Box2<double>& b = c->box;
      // The ray runs towards larger x, so only a box that ends before q, or lies beside it in y,
      // can be passed over. For a box from 0 to 4 in x, a source at 6 is skipped and one at -3 is
      // not.
      if (!b.IsValid() || !(b.max.x + kDebugTestTol >= q.x) ||
          !(q.y >= b.min.y - kDebugTestTol && q.y <= b.max.y + kDebugTestTol))
        continue;
      hits.Clear();
      RayXApprox<double> ray(q, kDebugTestTol);
      ClosestOnCurve2D(ray, hits, *c, &r.debug);
      if (hits.GetCount() == 0) continue;
      count += hits.GetCount();
      any = true;
      if (!r.showFoot) continue;
      for (const Foot& h : hits) vpt.DrawPoint3D(OnPlane(h.point) * r.m, 3, kDebugLightBlue);
      // Joins the source to the first hit; the loop then links hit 1 to hit 0, hit 3 to hit 2 and
      // so on, and a last hit without a partner gets no line.
      vpt.DrawLine3D(OnPlane(hits[0].point) * r.m, p * r.m, kDebugSlateBlue);
      for (std::int32_t k = 1; k < hits.GetCount(); k += 2)
        vpt.DrawLine3D(OnPlane(hits[k].point) * r.m, OnPlane(hits[k - 1].point) * r.m,
                       kDebugSlateBlue);
    }
    if (!any && r.showFoot) vpt.DrawPoint3D(p * r.m, 3, kDebugRed);
  }
  return count;
}

// --- iteration tests

// A random point of a planar segment: start + u (end - start).
V2 RandomSegPoint(const Seg2<double>& s) {
  const double t0 = s.StartParam(), t1 = s.EndParam();
  V2 p{0, 0};
  // The random number is scaled to the segment's parameter range, so the points are even in the
  // parameter and not in length.
  s.PointAt(p, t0 + GeomRandomState::Draw() * (t1 - t0));
  return p;
}

// Moves every control point by d, then turns it by angle about c.
void MoveAndTurn(Seg2<double>& s, const V2& d, const V2& c, double angle) {
  const double cs = std::cos(angle), sn = std::sin(angle);
  for (int i = 0; i < s.GetPointCount(); ++i) {
    PRef<double>* ref = s.GetPointRef(i);
    if (ref == nullptr) continue;
    // The shift comes before the turn, and the offset is taken from c so that the turn leaves c in
    // place. With d = (1, 0), c at the origin and a quarter turn, (1, 0) goes to (2, 0) and then
    // to (0, 2).
    const V2 x = ref->XY() + d - c;
    ref->SetXY(V2{c.x + cs * x.x - sn * x.y, c.y + sn * x.x + cs * x.y});
  }
  // The overlap test reads the copy's box before a pair is searched, so the box has to follow the
  // moved points.
  s.UpdateBounds();
}

// Takes the copy's control points off their model points: a moved copy
// that kept the ids of the segment it copies would share its ends with the
// fixed segment, and the pair search passes over crossings of shared ends.
void FreePoints(Seg2<double>& s) {
  for (int i = 0; i < s.GetPointCount(); ++i)
    if (PRef<double>* ref = s.GetPointRef(i)) {
      ref->kind = -1;
      ref->index = -1;
    }
}

void SegSegTest(const NurbsDebugCtx& ctx, const AproxOpt* iter, const IterDebugCtx& debug) {
  Vpt<double>& vpt = ctx.viewport;
  const Clock::time_point setupStart = Clock::now();
  const CSys<double> plane = GroundPlane();
  const bool trees = IterInt(iter, AproxOpt::kShowBBTree) != 0;
  const std::int32_t level = IterInt(iter, AproxOpt::kBBTreeLevel);
  std::vector<Seg2Ptr> base;
  const Container<Element>& elements = ctx.model.elements;
  for (std::int32_t e = 0; e < elements.GetCount(); ++e) {
    if (elements[e] == nullptr) continue;
    ForEdgeSegments(*elements[e], [&](const Seg3<double>& seg) {
      if (Seg2<double>* c = seg.New2D(plane, 1)) base.emplace_back(c);
      // The trees are drawn from the model's own segments, not from the flat copies, and their
      // drawing counts as setup time.
      if (trees && seg.GetPointCount() > 2) DrawSegTree(seg, vpt, level);
    });
  }
  // Copies of the moving segment mapped onto the fixed one; a copy that
  // could not be mapped stays null and takes no further part.
  std::vector<Seg2Ptr> copies;
  // Also the number of points each copy is placed by: 1 shifts and turns it, 2 maps a pair onto a
  // pair. With any other value no copies are made and the model's segments are intersected among
  // themselves.
  const std::int32_t k = IterInt(iter, AproxOpt::kSrcPntTransfType);
  if ((base.size() == 1 || base.size() == 2) && (k == 1 || k == 2)) {
    // With two segments the second one moves; a single segment is cloned and so meets copies of
    // itself.
    Seg2Ptr moving = base.size() == 2 ? std::move(base[1]) : Seg2Ptr(base[0]->Clone());
    // The moving segment was taken out first, because this drops everything but the fixed one.
    base.resize(1);
    const Seg2<double>& fixed = *base[0];
    const std::int32_t n = SourceCount(iter);
    // Without a moving segment the list stays empty, and the search below falls back to the base
    // alone.
    for (std::int32_t i = 0; i < n && moving != nullptr; ++i) {
      copies.emplace_back(moving->Clone());
      if (copies.back() != nullptr) FreePoints(*copies.back());
    }
    // The same options then give the same copies. All fixed points are drawn first, then the
    // copies' own points, then the angles, so a different count shifts the later draws too.
    GeomRandomState::Reset();
    // Each copy has k entries in a row: with k = 2, copy 3 uses entries 6 and 7.
    std::vector<V2> fixedPts(static_cast<std::size_t>(n) * static_cast<std::size_t>(k));
    for (V2& p : fixedPts) p = RandomSegPoint(fixed);
    std::vector<V2> own(copies.size() * static_cast<std::size_t>(k));
    for (std::size_t i = 0; i < copies.size(); ++i)
      for (std::int32_t j = 0; j < k; ++j)
        own[i * k + j] = copies[i] != nullptr ? RandomSegPoint(*copies[i]) : V2{0, 0};
    for (std::size_t i = 0; i < copies.size(); ++i) {
      if (copies[i] == nullptr) continue;
      if (k == 2) {
        // A failed mapping empties the slot but keeps it, so index i goes on matching the point
        // lists and the shown ids.
        if (!Seg2<double>::MapByPointPairs(
                *copies[i], PointPair2<double>::Of(fixedPts[2 * i], fixedPts[2 * i + 1]),
                PointPair2<double>::Of(own[2 * i], own[2 * i + 1])))
          copies[i].reset();
      } else {
        // The copy's own point is brought onto the fixed one and the copy is turned about it, so
        // the two still meet there, at a random angle.
        const double angle = 2 * std::numbers::pi * GeomRandomState::Draw();
        MoveAndTurn(*copies[i], fixedPts[i] - own[i], fixedPts[i], angle);
      }
    }
    if (IterInt(iter, AproxOpt::kShowSrcPnt) != 0) {
      const bool ids = IterInt(iter, AproxOpt::kShowSrcPntId) != 0;
      for (std::size_t i = 0; i < copies.size(); ++i) {
        if (copies[i] == nullptr || !PassesSingle(iter, static_cast<std::int32_t>(i))) continue;
        DrawSeg2InFrame(*copies[i], vpt, kDebugGrey, plane);
        vpt.DrawPoint3D(OnPlane(fixedPts[k * i]), 2, kDebugWhite);
        if (k == 2) vpt.DrawPoint3D(OnPlane(fixedPts[2 * i + 1]), 2, kDebugWhite);
        if (ids) {
          V2 mid{0, 0};
          copies[i]->PointAt(mid, copies[i]->MidParam());
          vpt.DrawIntLabel(OnPlane(mid), static_cast<long long>(i), kDebugWhite);
        }
      }
    }
  }
  // Read after the sources and trees are drawn, so the setup time includes them.
  const double setup = MsSince(setupStart);

  const Clock::time_point iterStart = Clock::now();
  IntSegApprox<double, V2> query(kDebugTestTol);
  NewPntCnt counter;
  std::vector<std::unique_ptr<Cut2>> baseCuts, copyCuts;
  for (const Seg2Ptr& s : base) baseCuts.push_back(std::make_unique<Cut2>(s.get()));
  // A null copy keeps a null cut, so both lists share one index.
  for (const Seg2Ptr& s : copies) copyCuts.push_back(s != nullptr ? std::make_unique<Cut2>(s.get()) : nullptr);
  if (!copies.empty()) {
    // Copies exist only when the base was cut down to the fixed segment, so slot 0 is the whole
    // base here.
    Cut2& fixed = *baseCuts[0];
    for (std::size_t i = 0; i < copies.size(); ++i) {
      if (copyCuts[i] == nullptr || !PassesSingle(iter, static_cast<std::int32_t>(i))) continue;
      // The box test spares the search for pairs that are too far apart to meet within the
      // tolerance.
      if (Overlap2(copies[i]->box, base[0]->box, kDebugTestTol))
        Cut2::IntersectPair(query, counter, nullptr, fixed, *copyCuts[i], &debug);
    }
  } else {
    // The inner loop starts at a, so each segment is also searched against itself; three segments
    // give up to six pairs.
    for (std::size_t a = 0; a < base.size(); ++a)
      for (std::size_t b = a; b < base.size(); ++b)
        if (Overlap2(base[a]->box, base[b]->box, kDebugTestTol))
          Cut2::IntersectPair(query, counter, nullptr, *baseCuts[a], *baseCuts[b], &debug);
  }
  // Read before the results are drawn, so their markers and labels do not count as search time.
  const double iterMs = MsSince(iterStart);
  if (IterInt(iter, AproxOpt::kShowFootPnt) != 0) {
    const bool ids = IterInt(iter, AproxOpt::kShowFootPntId) != 0;
    // Only the cuts of the base segments are read; those held by the copies are not drawn.
    for (const std::unique_ptr<Cut2>& c : baseCuts)
      for (const Cut2::Cut& cut : c->cuts) {
        vpt.DrawPoint3D(OnPlane(cut.point), 4, kDebugLightBlue);
        if (ids) vpt.DrawIntLabel(OnPlane(cut.point), cut.vertex.index, kDebugLightBlue);
      }
  }
  IterReport(vpt, kSegSeg, counter.count, setup, iterMs);
}

// Copies of the model's surfaces, their bounds made.
std::vector<std::unique_ptr<Element>> SurfaceCopies(const Nurbs& model) {
  std::vector<std::unique_ptr<Element>> out;
  // The copies read the model's points and never change them.
  Nurbs* owner = const_cast<Nurbs*>(&model);
  for (std::int32_t e = 0; e < model.elements.GetCount(); ++e) {
    const Element* el = model.elements[e];
    // Curves and null slots are left out, so an index into the result is not an element index of
    // the model.
    if (el == nullptr || el->GetTypeId() < kTypeTriangle) continue;
    if (Element* c = el->Clone(owner)) {
      // The overlap tests read the copy's box, so this has to run before the copy is handed out.
      c->Update();
      out.emplace_back(c);
    }
  }
  return out;
}

// Moves copy i of the surface/curve test onto the surface; false when the
// curve pair of a two-point move has coincident points.
bool MoveOntoSurface(Seg3<double>& copy, const VectorArray<V3>& s, const VectorArray<V3>& c,
                     std::int32_t i, std::int32_t k) {
  if (k == 1) {
    CSys<double> shift;
    // Only the origin is set: curve point (2, 0, 0) and surface point (5, 0, 0) give a shift of
    // (3, 0, 0).
    shift.origin = s[i] - c[i];
    copy.Transform(shift);
    return true;
  }
  const V3 up{0, 1, 0};
  const V3 &c0 = c[2 * i], &c1 = c[2 * i + 1], &s0 = s[2 * i], &s1 = s[2 * i + 1];
  const double from = Length(c1 - c0);
  // Coincident curve points have no direction and would divide by zero below; NaN fails this test
  // as well.
  if (!(from > 0)) return false;
  // The curve is stretched so that both points can land on their partners: pairs 2 and 3 apart
  // give 1.5.
  const double scale = Length(s1 - s0) / from;
  if (!std::isfinite(scale)) return false;
  const CSys<double> a = CSys<double>::FromTwoPoints(c0, c1, up);
  CSys<double> b = CSys<double>::FromTwoPoints(s0, s1, up);
  b.xAxis = b.xAxis * scale;
  b.yAxis = b.yAxis * scale;
  b.zAxis = b.zAxis * scale;
  // First expresses the copy in the frame of its own pair, then places those coordinates in the
  // scaled frame of the surface pair. The two steps cannot be swapped.
  copy.ToLocal(a, false);
  copy.Transform(b);
  return true;
}

void SurfSegTest(const NurbsDebugCtx& ctx, const AproxOpt* iter, const IterDebugCtx& debug) {
  Vpt<double>& vpt = ctx.viewport;
  const Clock::time_point setupStart = Clock::now();
  std::vector<std::unique_ptr<Element>> surfaces = SurfaceCopies(ctx.model);
  std::vector<Seg3Ptr> segs;
  const Container<Element>& elements = ctx.model.elements;
  for (std::int32_t e = 0; e < elements.GetCount(); ++e) {
    const auto* curve = elements[e] != nullptr && elements[e]->GetTypeId() <= kTypeNurbsCurve
                            ? dynamic_cast<const BaseCurve*>(elements[e])
                            : nullptr;
    if (curve == nullptr) continue;
    const Container<Seg3<double>>& list = curve->GetSegments();
    for (std::int32_t s = 0; s < list.GetCount(); ++s)
      if (list[s] != nullptr) segs.emplace_back(list[s]->Clone());
  }
  const std::int32_t k = IterInt(iter, AproxOpt::kSrcPntTransfType);
  // Only a model with exactly one surface and one segment is spread into many copies; any other is
  // intersected as it stands.
  if (surfaces.size() == 1 && segs.size() == 1 && (k == 1 || k == 2)) {
    const std::int32_t n = SourceCount(iter);
    // At most 2000000, since SourceCount caps n at 1000000 and k is 1 or 2, so the product fits 32
    // bits.
    const std::int32_t want = n * k;
    VectorArray<V3> surfPts, curvePts;
    surfPts.SetCount(want);
    curvePts.SetCount(want);
    // Each of the two generation calls restarts the random sequence, so neither list depends on
    // the other. The surface points get noise, the curve points below do not.
    GenerateSourcePoints(ctx, surfPts, *surfaces[0], IterInt(iter, AproxOpt::kSrcPntGeomType),
                         true, false);
    // The generator takes an element, so a clone of the segment is wrapped in a curve of its own.
    Container<Seg3<double>> one;
    one.Append(segs[0]->Clone());
    NurbsCurve temp(nullptr, one, segs[0]->IsPeriodic());
    GenerateSourcePoints(ctx, curvePts, temp, kSourceSeg, false, false);
    // Generation may have emptied either list: then the segment stays.
    if (n > 0 && surfPts.GetCount() >= want && curvePts.GetCount() >= want) {
      const bool single = IterInt(iter, AproxOpt::kSingle) != 0;
      std::int32_t first = 0, last = n - 1;
      if (single) {
        const std::int32_t id = IterInt(iter, AproxOpt::kSingleSrcId);
        // The id is clamped instead of filtered, so one copy is tried for any stored value: with
        // 10 sources, 25 gives 9 and -3 gives 0.
        first = last = id < 0 ? 0 : (id > n - 1 ? n - 1 : id);
      }
      std::vector<Seg3Ptr> copies;
      std::vector<std::int32_t> pairOf;
      for (std::int32_t i = first; i <= last; ++i) {
        Seg3Ptr copy(segs[0]->Clone());
        if (copy != nullptr && MoveOntoSurface(*copy, surfPts, curvePts, i, k)) {
          copies.push_back(std::move(copy));
          pairOf.push_back(i);
        }
      }
      // Waits until after the loop, because every copy is cloned from segs[0]. If no copy could be
      // moved, the list is empty and the search has no pairs.
      segs = std::move(copies);
      if (IterInt(iter, AproxOpt::kShowSrcPnt) != 0) {
        for (const Seg3Ptr& s : segs) s->Draw(vpt, kDebugGreen, nullptr, nullptr);
        for (std::int32_t i = first; i <= last; ++i)
          for (std::int32_t j = 0; j < k; ++j) {
            vpt.DrawPoint3D(surfPts[k * i + j], 2, kDebugWhite);
            vpt.DrawPoint3D(curvePts[k * i + j], 2, kDebugWhite);
          }
      }
    }
  }
  // Comes after the move, so the trees shown belong to the segments that are really intersected.
  if (IterInt(iter, AproxOpt::kShowBBTree) != 0) {
    const std::int32_t level = IterInt(iter, AproxOpt::kBBTreeLevel);
    for (const std::unique_ptr<Element>& s : surfaces) DrawPatchTree(*s, vpt, level);
    for (const Seg3Ptr& s : segs) DrawSegTree(*s, vpt, level);
  }
  const double setup = MsSince(setupStart);

  const Clock::time_point iterStart = Clock::now();
  IntSurApprox<double> query({{0, 0, 0}, {0, 0, 0}}, kDebugTestTol);
  NewPntCnt counter;
  // One scratch serves all pairs; its lists are made at the first Get and stay until Destroy
  // below.
  SegCutScratch scratch;
  std::vector<std::unique_ptr<SegCutEdg<double>>> segCuts;
  for (const Seg3Ptr& s : segs) segCuts.push_back(std::make_unique<SegCutEdg<double>>(s.get()));
  // The cast below relies on SurfaceCopies, which lets only elements from kTypeTriangle up into
  // the list.
  std::vector<std::unique_ptr<CutSurface>> cuts;
  for (const std::unique_ptr<Element>& s : surfaces)
    cuts.push_back(std::make_unique<CutSurface>(static_cast<Surface*>(s.get()), nullptr));
  for (std::size_t a = 0; a < surfaces.size(); ++a) {
    const std::int32_t type = surfaces[a]->GetTypeId();
    for (std::size_t b = 0; b < segs.size(); ++b) {
      if (!Overlap3(surfaces[a]->box, segs[b]->box, kDebugTestTol)) continue;
      // A two-point segment against a flat surface goes to IntersectSeg, which gets no debug
      // context, so the watching options have no effect on such pairs.
      if (segs[b]->GetPointCount() == 2 && IsFlatType(type))
        SurCurveCut::IntersectSeg(query, counter, scratch.Get(), *cuts[a], *segCuts[b]);
      else
        SurCurveCut::Intersect(query, counter, scratch.Get(), *cuts[a], *segCuts[b], &debug);
    }
  }
  const double iterMs = MsSince(iterStart);
  if (IterInt(iter, AproxOpt::kShowFootPnt) != 0) {
    const bool ids = IterInt(iter, AproxOpt::kShowFootPntId) != 0;
    for (const std::unique_ptr<CutSurface>& c : cuts) {
      // Cuts on the surface's edges and points in its interior are kept in separate lists and are
      // drawn in a colour each.
      for (const Container<SegCutEdg<double>>* loop : c->edgeCuts) {
        if (loop == nullptr) continue;
        for (const SegCutEdg<double>* edge : *loop) {
          if (edge == nullptr) continue;
          for (const SegCutEdg<double>::Cut& cut : edge->cuts) {
            vpt.DrawPoint3D(cut.point, 4, kDebugOrange);
            if (ids) vpt.DrawIntLabel(cut.point, cut.vertex.index, kDebugWhite);
          }
        }
      }
      for (const SurFootPnt& p : c->interior) {
        vpt.DrawPoint3D(p.pos, 4, kDebugLightBlue);
        if (ids) vpt.DrawIntLabel(p.pos, p.pntI, kDebugWhite);
      }
    }
  }
  // Comes after the drawing above, which still reads the cuts.
  for (std::unique_ptr<CutSurface>& c : cuts) SurCurveCut::Destroy(*c);
  scratch.Destroy();
  IterReport(vpt, kSurfSeg, counter.count, setup, iterMs);
}

void SurfSurfTest(const NurbsDebugCtx& ctx, const AproxOpt* iter, const IterDebugCtx& debug) {
  Vpt<double>& vpt = ctx.viewport;
  const Clock::time_point setupStart = Clock::now();
  std::vector<std::unique_ptr<Element>> surfaces = SurfaceCopies(ctx.model);
  if (IterInt(iter, AproxOpt::kShowBBTree) != 0) {
    const std::int32_t level = IterInt(iter, AproxOpt::kBBTreeLevel);
    for (const std::unique_ptr<Element>& s : surfaces) DrawPatchTree(*s, vpt, level);
  }
  const double setup = MsSince(setupStart);

  const Clock::time_point iterStart = Clock::now();
  NewPntCnt counter;
  std::vector<std::unique_ptr<CutSurface>> cuts;
  for (const std::unique_ptr<Element>& s : surfaces)
    cuts.push_back(std::make_unique<CutSurface>(static_cast<Surface*>(s.get()), nullptr));
  // The inner loop starts behind a, so a pair is searched once and no surface meets itself: 4
  // surfaces give up to 6 pairs.
  for (std::size_t a = 0; a < surfaces.size(); ++a)
    for (std::size_t b = a + 1; b < surfaces.size(); ++b)
      if (Overlap3(surfaces[a]->box, surfaces[b]->box, kDebugTestTol))
        IntersectSurfacesApprox(counter, *cuts[a], *cuts[b], &debug, kDebugTestTol);
  const double iterMs = MsSince(iterStart);
  // The cuts are not drawn in this test; the number for the report is already in the counter.
  for (std::unique_ptr<CutSurface>& c : cuts) SurCurveCut::Destroy(*c);
  IterReport(vpt, kSurfSurf, counter.count, setup, iterMs);
}

}  // namespace

// Plane y runs along world z and the plane's third axis along world y. That is opposite to the
// cross product of the first two, so the frame is left-handed.
CSys<double> GroundPlane() { return CSys<double>({1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0}); }

void DrawSeg2InFrame(const Seg2<double>& seg, Vpt<double>& vpt, int colour,
                     const CSys<double>& frame) {
  const auto mapped = [&](const V2& p) { return frame.ToGlobal(V3{p.x, p.y, 0}); };
  // Two points make a straight line, which needs neither knots nor samples.
  if (seg.GetPointCount() == 2) {
    V2 a{0, 0}, b{0, 0};
    seg.GetControlPoint(a, 0);
    seg.GetControlPoint(b, 1);
    vpt.DrawLine3D(mapped(a), mapped(b), colour);
    return;
  }
  const BKnot<double>* knots = seg.GetKnots();
  if (knots == nullptr) return;
  static thread_local ThreadLocal<SMBuff<DynamicArray<double>>> scratch;
  // The buffer is borrowed from this thread's scratch and params refers into it, so the hold has
  // to live until the loop is done.
  SSlave<SMBuff<DynamicArray<double>>> hold = scratch->Take();
  DynamicArray<double>& params = hold.Get()->buffer;
  const int steps = vpt.GetCurveSteps();
  // The step count is raised to at least 1, so a viewport that answers 0 or less still gets
  // samples.
  knots->SpanSamples(params, steps < 1 ? 1 : steps, seg.IsPeriodic(), 0);
  V3 last{0, 0, 0};
  for (std::int32_t i = 0; i < params.GetCount(); ++i) {
    V2 p{0, 0};
    seg.PointAt(p, params[i]);
    const V3 at = mapped(p);
    // The first sample only sets the starting point: 5 samples give 4 lines, and a single one
    // gives none.
    if (i > 0) vpt.DrawLine3D(last, at, colour);
    last = at;
  }
}

SegCutScratch::Lists& SegCutScratch::Get() {
  // Made on the first request and kept, so later calls return the same lists.
  if (held == nullptr) held = std::make_unique<Held>();
  return held->lists;
}

const IterRunningAverage* IterAverage(std::int32_t type) {
  // Tests the range before AverageOf, which would otherwise index outside its array.
  return type >= kSegSeg && type <= kSurfSurf ? &AverageOf(type) : nullptr;
}

void NurbsDebugThresholdTests(const NurbsDebugCtx& ctx, const Element& element) {
  const AproxOpt* iter = IterBlock(ctx.options);
  const std::int32_t type = IterInt(iter, AproxOpt::kType);
  if (type < kSurfPnt || type > kSegRayX) return;
  const bool curve = element.GetTypeId() <= kTypeNurbsCurve;
  // The two surface tests need a surface, so a curve takes part only from kSegPnt on.
  if (curve && type < kSegPnt) return;
  Box2<double> screen;
  // The box is measured on screen to centre the report on the element and start it past the box's
  // largest y.
  screen.FromViewport(ctx.viewport, element.box);
  const double x = (screen.min.x + screen.max.x) * 0.5;
  const double y0 = screen.max.y;
  VectorArray<V3> points;
  // Leaves before anything is generated when the array cannot be set to the wanted count.
  if (!points.SetCount(SourceCount(iter))) return;
  GenerateSourcePoints(ctx, points, element, IterInt(iter, AproxOpt::kSrcPntGeomType), true, true);
  const ThresholdRun run{ctx,
                         element,
                         iter,
                         points,
                         MakeDebugCtx(ctx, iter),
                         DrawMultiply(iter),
                         IterInt(iter, AproxOpt::kShowFootPnt) != 0};
  const bool trees = IterInt(iter, AproxOpt::kShowBBTree) != 0;
  const std::int32_t level = IterInt(iter, AproxOpt::kBBTreeLevel);
  // Starts after the sources are made and drawn, so the time covers the searches, their markers
  // and, if asked for, the trees.
  const Clock::time_point start = Clock::now();
  std::int32_t count = 0;
  if (type == kSurfPnt) count = ClosestPointTest(run);
  if (type <= kSurfRay) {
    if (trees && IsFreeformType(element.GetTypeId())) DrawPatchTree(element, ctx.viewport, level);
    ThresholdReport(ctx.viewport, x, y0 + 10, count, MsSince(start));
    return;
  }
  count = type == kSegPnt ? SegPointTest(run) : SegRayTest(run);
  if (trees)
    ForEdgeSegments(element, [&](const Seg3<double>& seg) { DrawSegTree(seg, ctx.viewport, level); });
  ThresholdReport(ctx.viewport, x, y0 + 30, count, MsSince(start));
}

void NurbsDebugIterTests(const NurbsDebugCtx& ctx) {
  const AproxOpt* iter = IterBlock(ctx.options);
  const IterDebugCtx debug = MakeDebugCtx(ctx, iter);
  switch (IterInt(iter, AproxOpt::kType)) {
    case kSegSeg:
      SegSegTest(ctx, iter, debug);
      break;
    case kSurfSeg:
      SurfSegTest(ctx, iter, debug);
      break;
    case kSurfSurf:
      SurfSurfTest(ctx, iter, debug);
      break;
    default:
      break;
  }
}

}  // namespace cinema
