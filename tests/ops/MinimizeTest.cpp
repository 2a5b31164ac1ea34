// The minimize operation as the Minimize tool's executor runs it: straight
// runs of curves merge, knots within the threshold go, flat faces merge,
// freeform strips lose their knots together, the removed points and knots
// are listed and drawn, and the snapshot stands on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cell/ClassRegistry.h"
#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/TestCrc.h"
#include "element/CurSurface.h"
#include "geom/GeomConst.h"
#include "geom/RecordingVpt.h"
#include "model/VaultObj.h"
#include "ops/CollectQuadStrip.h"
#include "ops/CurMinElem.h"
#include "ops/GSurMinElem.h"
#include "ops/MinimizeNurbs.h"
#include "ops/ModelFixtures.h"
#include "options/MinimizeOpt.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;

constexpr std::int32_t kAllKinds = -1;

struct Options {
  int corn = 1;
  double angle = 0.017453292519943295;
  int knot = 1;
  double thresh = kDefaultTolerance;
};

std::unique_ptr<MinimizeOpt> MakeOptions(const Options& o) {
  auto opt = std::make_unique<MinimizeOpt>();
  opt->MemberValue<IntCell>(MinimizeOpt::kCorn)->value = o.corn;
  opt->MemberValue<DblCell>(MinimizeOpt::kCornAngle)->value = o.angle;
  opt->MemberValue<IntCell>(MinimizeOpt::kKnot)->value = o.knot;
  opt->MemberValue<DblCell>(MinimizeOpt::kKnotThresh)->value = o.thresh;
  return opt;
}

const NurbsCurve& CurveAt(const Nurbs& m, std::int32_t i) {
  return static_cast<const NurbsCurve&>(*m.elements[i]);
}

std::vector<V3> SegmentEnds(const NurbsCurve& c) {
  std::vector<V3> out;
  for (const Seg* s : c.segments) {
    V3 p{0, 0, 0};
    s->GetControlPoint(p, 0);
    out.push_back(p);
  }
  if (!c.segments.GetCount()) return out;
  const Seg& last = *c.segments[c.segments.GetCount() - 1];
  V3 p{0, 0, 0};
  last.GetControlPoint(p, last.GetPointCount() - 1);
  out.push_back(p);
  return out;
}

// An open polyline through (0,0), (1,0), then one unit at each bend, in
// degrees, turning left after every segment; its element index.
std::int32_t BentLine(Nurbs& m, const std::vector<double>& bends) {
  std::vector<V3> pts{{0, 0, 0}, {1, 0, 0}};
  double heading = 0;
  for (double b : bends) {
    heading += b * 3.141592653589793 / 180;
    pts.push_back(pts.back() + V3{std::cos(heading), std::sin(heading), 0});
  }
  return opsfix::Polyline(m, pts, false);
}

TEST(Minimize, ClassAndFactory) {
  EXPECT_EQ(MinimizeNurbs::kClassId, TestCrc64We("MIN_NURBD"));
  EXPECT_EQ(MinimizeNurbs::kParentClassId, TestCrc64We("ETPNURBD"));
  Cell* made = ClassRegistry::Create(MinimizeNurbs::kClassId);
  ASSERT_NE(made, nullptr);
  std::unique_ptr<MinimizeNurbs> op(static_cast<MinimizeNurbs*>(made));
  EXPECT_STREQ(op->ClassName(), "MIN_NURBD");
  EXPECT_EQ(op->SinceVersion(), 2020.0);
  EXPECT_EQ(op->elements.GetCount(), 0);
  EXPECT_EQ(op->minimizers.GetCount(), 0);
}

// Straight runs of listed lines: which points go and how many segments stay.
TEST(Minimize, CornerPointsOfCurves) {
  struct Case {
    const char* name;
    std::vector<double> bends;
    Options opts;
    std::int32_t listed;  // leading segments listed; -1 every one
    std::int32_t segments;
    std::vector<std::int32_t> removed;
  };
  const std::vector<Case> cases = {
      {"three collinear, all listed", {0, 0}, {}, -1, 1, {1, 2}},
      {"first two listed", {0, 0}, {}, 2, 2, {1}},
      {"half degree bend merges", {0.5}, {}, -1, 1, {1}},
      {"degree and a half stays", {1.5}, {}, -1, 2, {}},
      {"corners and knots off", {0, 0}, {0, 0.017453292519943295, 0, 1e-5}, -1, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Nurbs m;
    const std::int32_t e = BentLine(m, c.bends);
    auto opt = MakeOptions(c.opts);
    std::unique_ptr<MinimizeNurbs> op;
    if (c.listed < 0) {
      op = std::make_unique<MinimizeNurbs>(m, kAllKinds, *opt, kDefaultTolerance);
    } else {
      DynamicArray<EdgTopo> list;
      for (std::int32_t k = 0; k < c.listed; ++k) list.Add(EdgTopo{e, 0, k});
      op = std::make_unique<MinimizeNurbs>(m, kAllKinds, list, *opt);
    }
    ASSERT_EQ(op->elements.GetCount(), 1);
    EXPECT_EQ(CurveAt(*op, 0).segments.GetCount(), c.segments);
    ASSERT_EQ(op->GetSourceElements().GetCount(), 1);
    EXPECT_EQ(op->GetSourceElements()[0], e);
    std::vector<std::int32_t> removed(op->GetSourcePoints().begin(), op->GetSourcePoints().end());
    EXPECT_EQ(removed, c.removed);
    // The ends stay where they were.
    const std::vector<V3> ends = SegmentEnds(CurveAt(*op, 0));
    EXPECT_LT(Length(ends.front() - curvefix::PosOf(m, 0)), 1e-12);
    EXPECT_LT(Length(ends.back() - curvefix::PosOf(m, m.points.GetCount() - 1)), 1e-12);
  }
}

// A clamped cubic over seven control points drawn from seed, knots at the
// quarters; its control points are appended to m.
Seg* CoarseCubic(Nurbs& m, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<std::int32_t> ids;
  for (int i = 0; i < 7; ++i)
    ids.push_back(opsfix::AddPoint(m, {i + 0.5 * u(rng), 2 * u(rng), u(rng)}));
  return curvefix::Spline(m, 3, ids, {0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1});
}

// The coarse cubic refined at the params, as a one-segment curve of a new
// model whose points are its control points moved by noise (fixed seed).
std::unique_ptr<Nurbs> RefinedCubic(const Seg& coarse, const std::vector<double>& params,
                                    double noise, std::uint32_t seed = 7) {
  DynamicArray<double> at;
  for (double t : params) at.Add(t);
  std::unique_ptr<Seg> fine(coarse.CopyInserted(at));
  auto m = std::make_unique<Nurbs>();
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<std::int32_t> ids;
  for (int i = 0; i < fine->GetPointCount(); ++i) {
    V3 p{0, 0, 0};
    fine->GetControlPoint(p, i);
    ids.push_back(opsfix::AddPoint(*m, p + V3{u(rng), u(rng), u(rng)} * noise));
  }
  const BKnot<double>& k = *fine->GetKnots();
  std::vector<double> knots(k.begin(), k.end());
  Container<Seg> segs;
  segs.Append(curvefix::Spline(*m, 3, ids, knots));
  m->elements.Append(new NurbsCurve(m.get(), segs, false));
  return m;
}

TEST(Minimize, KnotsOfCurves) {
  Nurbs coarseModel;
  std::unique_ptr<Seg> coarse(CoarseCubic(coarseModel, 11));
  const std::vector<double> inserted{0.125, 0.375, 0.6, 0.875};
  auto opt = MakeOptions({0, 0.017453292519943295, 1, kDefaultTolerance});

  // Exact refinement: just the inserted knots go, and the shape stays.
  {
    auto m = RefinedCubic(*coarse, inserted, 0);
    const Seg& fine = *CurveAt(*m, 0).segments[0];
    MinimizeNurbs op(*m, kAllKinds, *opt, kDefaultTolerance);
    ASSERT_EQ(op.elements.GetCount(), 1);
    const Seg& out = *CurveAt(op, 0).segments[0];
    const BKnot<double>& want = *coarse->GetKnots();
    const BKnot<double>& got = *out.GetKnots();
    ASSERT_EQ(got.GetCount(), want.GetCount());
    for (std::int32_t i = 0; i < got.GetCount(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12);
    for (int i = 0; i <= 64; ++i) {
      V3 a{0, 0, 0}, b{0, 0, 0};
      coarse->PointAt(a, i / 64.0);
      out.PointAt(b, i / 64.0);
      EXPECT_LT(Length(a - b), 1e-9) << i;
    }
    // Each record names the knot's index and value in the source segment.
    ASSERT_EQ(op.minimizers.GetCount(), 1);
    const auto& removed = static_cast<const CurMinElem&>(*op.minimizers[0]).removed;
    ASSERT_EQ(removed.GetCount(), 4);
    std::vector<double> values;
    for (const KnotTopo<double>& k : removed) {
      EXPECT_EQ(k.element, 0);
      EXPECT_EQ(k.edge, 0);
      ASSERT_GE(k.knotIndex, 0);
      ASSERT_LT(k.knotIndex, fine.GetKnots()->GetCount());
      EXPECT_EQ((*fine.GetKnots())[k.knotIndex], k.knot);
      values.push_back(k.knot);
    }
    std::sort(values.begin(), values.end());
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], inserted[i], 1e-15);
    // The removed knots are drawn as crosses of 4 pixels in colour 7.
    RecordingVpt vpt;
    op.DrawAnnotations(vpt);
    std::int32_t lines = 0;
    for (const std::string& c : vpt.calls)
      lines += c.rfind("Line3D", 0) == 0 && c.size() > 4 && c.compare(c.size() - 4, 4, " | 7") == 0;
    EXPECT_EQ(lines, 3 * 4);
  }
  // Noise of a hundred thresholds on the control points: no knot goes.
  {
    auto m = RefinedCubic(*coarse, inserted, 100 * kDefaultTolerance);
    const std::int32_t before = CurveAt(*m, 0).segments[0]->GetKnots()->GetCount();
    MinimizeNurbs op(*m, kAllKinds, *opt, kDefaultTolerance);
    ASSERT_EQ(op.elements.GetCount(), 1);
    EXPECT_EQ(CurveAt(op, 0).segments[0]->GetKnots()->GetCount(), before);
    EXPECT_EQ(static_cast<const CurMinElem&>(*op.minimizers[0]).removed.GetCount(), 0);
  }
}

// The largest distance between two segments at equal parameters, over
// 2048 steps of [0, 1].
double Deviation(const Seg& a, const Seg& b) {
  double most = 0;
  for (int i = 0; i <= 2048; ++i) {
    V3 pa{0, 0, 0}, pb{0, 0, 0};
    a.PointAt(pa, i / 2048.0);
    b.PointAt(pb, i / 2048.0);
    most = std::max(most, Length(pa - pb));
  }
  return most;
}

// Noisy cubics near the threshold: every removal, replayed one at a time
// on the curve as reduced so far, moves it by at most the threshold; all
// of them together may move it further, never by more than their sum. The
// largest total is recorded as "largest_total_over_threshold".
TEST(Minimize, EachKnotRemovalStaysWithinTheThreshold) {
  const double thresh = kDefaultTolerance;
  auto opt = MakeOptions({0, 0.017453292519943295, 1, thresh});
  const std::vector<double> inserted{0.125, 0.375, 0.625, 0.875};
  double largest = 0;
  int several = 0;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    for (double share : {0.5, 0.75, 1.0, 1.5}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", noise " << share);
      Nurbs coarseModel;
      std::unique_ptr<Seg> coarse(CoarseCubic(coarseModel, seed));
      auto m = RefinedCubic(*coarse, inserted, share * thresh, seed);
      const Seg& source = *CurveAt(*m, 0).segments[0];
      MinimizeNurbs op(*m, kAllKinds, *opt, kDefaultTolerance);
      ASSERT_EQ(op.elements.GetCount(), 1);
      const Seg& result = *CurveAt(op, 0).segments[0];
      const auto& removed = static_cast<const CurMinElem&>(*op.minimizers[0]).removed;
      std::unique_ptr<Seg> at(source.Clone());
      for (const KnotTopo<double>& k : removed) {
        DynamicArray<std::int32_t> one;
        one.Add(k.knotIndex);
        std::unique_ptr<Seg> next(at->CopyRemoved(one));
        EXPECT_LE(Deviation(*at, *next), thresh) << k.knotIndex;
        at = std::move(next);
      }
      ASSERT_EQ(at->GetPointCount(), result.GetPointCount());
      for (int i = 0; i < result.GetPointCount(); ++i) {
        V3 a{0, 0, 0}, b{0, 0, 0};
        at->GetControlPoint(a, i);
        result.GetControlPoint(b, i);
        EXPECT_LT(Length(a - b), 1e-12) << i;
      }
      const double total = Deviation(source, result);
      EXPECT_LE(total, removed.GetCount() * thresh);
      largest = std::max(largest, total / thresh);
      several += removed.GetCount() > 1 ? 1 : 0;
    }
  }
  EXPECT_GT(several, 0);
  RecordProperty("largest_total_over_threshold", std::to_string(largest));
  std::printf("largest total deviation: %.3f x the knot threshold\n", largest);
}

// The positions of the element's points, in cursor order.
std::vector<V3> PointsOf(const Element& e) {
  std::vector<V3> out;
  PntTopo at;
  do {
    V3 p{0, 0, 0};
    e.GetPointPos(p, at);
    out.push_back(p);
  } while (e.NextPoint(at));
  return out;
}

bool IsBoxCorner(const V3& p) {
  auto bit = [](double v) { return std::fabs(v) < 1e-12 || std::fabs(v - 1) < 1e-12; };
  return bit(p.x) && bit(p.y) && bit(p.z);
}

// A divided box minimizes back to six quads on its eight corners, each
// facing out, and the division points are listed as removed.
TEST(Minimize, DividedBoxBackToSixQuads) {
  for (bool quads : {false, true}) {
    SCOPED_TRACE(quads ? "faces of four quads" : "faces of eight points");
    auto m = opsfix::DividedBox(quads);
    auto opt = MakeOptions({});
    MinimizeNurbs op(*m, kAllKinds, *opt, kDefaultTolerance);
    ASSERT_EQ(op.elements.GetCount(), 6);
    EXPECT_EQ(op.GetSourceElements().GetCount(), m->elements.GetCount());
    // Every point but the corners goes: 12 edge middles, 6 face centres.
    EXPECT_EQ(op.GetSourcePoints().GetCount(), quads ? 18 : 12);
    for (std::int32_t p : op.GetSourcePoints()) EXPECT_GE(p, 8);
    for (const Element* e : op.elements) {
      ASSERT_EQ(e->GetTypeId(), kTypeQuad);
      const std::vector<V3> pts = PointsOf(*e);
      ASSERT_EQ(pts.size(), 4u);
      V3 centre{0, 0, 0};
      for (const V3& p : pts) {
        EXPECT_TRUE(IsBoxCorner(p)) << p.x << " " << p.y << " " << p.z;
        centre = centre + p * 0.25;
      }
      V3 normal{0, 0, 0};
      ASSERT_TRUE(static_cast<const Surface*>(e)->GetNormal(normal));
      EXPECT_GT(Dot(normal, centre - V3{0.5, 0.5, 0.5}), 0.4);
    }
  }
}

// Faces and their groups: which merge, which points stay.
TEST(Minimize, FlatFaceGroups) {
  struct Case {
    const char* name;
    double tilt;           // degrees the second quad turns about the shared edge
    bool listAll;          // else the first quad's edge 0 is left out
    std::int32_t results;  // result faces
    std::vector<std::int32_t> removed;
  };
  const std::vector<Case> cases = {
      {"coplanar pair merges", 0, true, 1, {1, 2}},
      {"two degrees apart stay apart", 2, true, 2, {}},
      {"an unlisted edge keeps its face alone", 0, false, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // TwoQuads with the far side of the second quad turned about x = 1.
    const double a = c.tilt * 3.141592653589793 / 180;
    const double x = 1 + std::cos(a), z = std::sin(a);
    auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {x, 0, z}, {x, 1, z}});
    opsfix::AddQuad(*m, 0, 1, 2, 3);
    opsfix::AddQuad(*m, 1, 4, 5, 2);
    auto opt = MakeOptions({});
    std::unique_ptr<MinimizeNurbs> op;
    if (c.listAll) {
      op = std::make_unique<MinimizeNurbs>(*m, kAllKinds, *opt, kDefaultTolerance);
    } else {
      DynamicArray<EdgTopo> list;
      for (std::int32_t f = 0; f < 2; ++f)
        for (std::int32_t k = 0; k < 4; ++k)
          if (f != 0 || k != 0) list.Add(EdgTopo{f, 0, k});
      op = std::make_unique<MinimizeNurbs>(*m, kAllKinds, list, *opt);
    }
    EXPECT_EQ(op->elements.GetCount(), c.results);
    std::vector<std::int32_t> removed(op->GetSourcePoints().begin(), op->GetSourcePoints().end());
    EXPECT_EQ(removed, c.removed);
    if (c.results == 1) {
      ASSERT_EQ(op->elements[0]->GetTypeId(), kTypeQuad);
      EXPECT_EQ(op->GetSourceElements().GetCount(), 2);
    }
  }
}

// Where a shared boundary ends on a straight run of a face, or three
// groups meet there, the point stays in every face: no T-junction.
TEST(Minimize, JunctionPointStays) {
  struct Case {
    const char* name;
    std::unique_ptr<Nurbs> (*make)();
    std::int32_t faces;
  };
  const Case cases[] = {{"shared boundary ends", &opsfix::LJunction, 2},
                        {"three groups meet", &opsfix::HingedFaces, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = c.make();
    auto opt = MakeOptions({});
    MinimizeNurbs op(*m, kAllKinds, *opt, kDefaultTolerance);
    ASSERT_EQ(op.elements.GetCount(), c.faces);
    for (const Element* e : op.elements) {
      bool holds = false;
      for (const V3& p : PointsOf(*e)) holds = holds || Length(p - V3{1, 1, 0}) < 1e-12;
      EXPECT_TRUE(holds);
    }
    EXPECT_EQ(op.GetSourcePoints().GetCount(), 0);
  }
}

std::int32_t CountCalls(const RecordingVpt& vpt, const std::string& prefix,
                        const std::string& ints) {
  std::int32_t n = 0;
  for (const std::string& c : vpt.calls)
    n += c.rfind(prefix, 0) == 0 && c.size() >= ints.size() &&
         c.compare(c.size() - ints.size(), ints.size(), ints) == 0;
  return n;
}

// The element-list variant: the selection it leaves, the snapshot, the
// drawing of the removed points and a second rebuild.
TEST(Minimize, SelectionSnapshotDrawingRebuild) {
  auto m = opsfix::DividedBox(false);
  auto opt = MakeOptions({});
  DynamicArray<std::int32_t> list;
  for (std::int32_t i = 0; i < 6; ++i) list.Add(i);
  auto op = std::make_unique<MinimizeNurbs>(*m, kAllKinds, list, *opt, kDefaultTolerance);
  ASSERT_EQ(op->elements.GetCount(), 6);
  // Every edge of every quad is listed, each once.
  EXPECT_EQ(op->resultEdges.GetCount(), 24);
  for (std::int32_t i = 0; i < 24; ++i)
    for (std::int32_t j = 0; j < i; ++j)
      EXPECT_FALSE(op->resultEdges[i].elemI == op->resultEdges[j].elemI &&
                   op->resultEdges[i].edgI == op->resultEdges[j].edgI);
  const Cell* left = op->GetOwnedResult();
  ASSERT_NE(left, nullptr);
  ASSERT_EQ(left->ClassId(), DArElemICell::kClassId);
  const auto& sel = static_cast<const DArElemICell*>(left)->array;
  std::vector<std::int32_t> picked(sel.begin(), sel.end());
  std::sort(picked.begin(), picked.end());
  EXPECT_EQ(picked, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));

  // Markers of size 3 in colour 7 on the twelve edge middles.
  RecordingVpt vpt;
  op->DrawAnnotations(vpt);
  EXPECT_EQ(CountCalls(vpt, "Point3D", "| 3 7"), 12);
  opt->MemberValue<IntCell>(MinimizeOpt::kShowRedCorn)->value = 0;
  RecordingVpt quiet;
  op->DrawAnnotations(quiet);
  EXPECT_EQ(CountCalls(quiet, "Point3D", ""), 0);
  opt->MemberValue<IntCell>(MinimizeOpt::kShowRedCorn)->value = 1;

  // The snapshot holds its own copies: deleting it leaves the operation and
  // the source alive.
  {
    std::unique_ptr<VaultObj> v(op->NewVaultObj());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->operationClass, MinimizeNurbs::kClassId);
    EXPECT_EQ(v->tolerance, kDefaultTolerance);
    EXPECT_EQ(v->optionsClass, MinimizeOpt::kClassId);
    ASSERT_NE(v->holders[0].Get(), nullptr);
    EXPECT_NE(v->holders[0].Get(), static_cast<Cell*>(opt.get()));
    EXPECT_EQ(v->selectionClass, DArEtpCell::kClassId);
    ASSERT_NE(v->holders[1].Get(), nullptr);
    EXPECT_EQ(static_cast<const DArEtpCell*>(v->holders[1].Get())->array.GetCount(),
              op->edges.GetCount());
    ASSERT_NE(v->holders[3].Get(), nullptr);
    ASSERT_NE(v->holders[4].Get(), nullptr);
    EXPECT_NE(v->holders[3].Get(), static_cast<Cell*>(m.get()));
    EXPECT_EQ(static_cast<const Nurbs*>(v->holders[4].Get())->elements.GetCount(), 6);
  }
  EXPECT_EQ(op->elements.GetCount(), 6);
  EXPECT_EQ(m->elements.GetCount(), 6);

  // A second rebuild starts from empty and gives the same result.
  const std::vector<std::int32_t> removed(op->GetSourcePoints().begin(),
                                          op->GetSourcePoints().end());
  op->Rebuild();
  EXPECT_EQ(op->elements.GetCount(), 6);
  EXPECT_EQ(op->GetSourceElements().GetCount(), 6);
  EXPECT_EQ(std::vector<std::int32_t>(op->GetSourcePoints().begin(), op->GetSourcePoints().end()),
            removed);
  EXPECT_EQ(op->minimizers.GetCount(), 6);
}

// Without a linked option block nothing is minimized or drawn.
TEST(Minimize, NoOptionBlock) {
  auto m = opsfix::DividedBox(false);
  Cell* made = ClassRegistry::Create(MinimizeNurbs::kClassId);
  ASSERT_NE(made, nullptr);
  std::unique_ptr<MinimizeNurbs> op(static_cast<MinimizeNurbs*>(made));
  op->ProcessObj(m.get());
  op->Rebuild();
  EXPECT_EQ(op->elements.GetCount(), 0);
  EXPECT_EQ(op->GetSourceElements().GetCount(), 0);
  RecordingVpt vpt;
  op->DrawAnnotations(vpt);
  EXPECT_TRUE(vpt.calls.empty());
  // With a block and an edge list assigned, the rebuild minimizes.
  auto opt = MakeOptions({});
  op->ProcessObj(opt.get());
  DArEtpCell list;
  m->CollectEdgTopo(list.array, nullptr);
  op->ProcessObj(&list);
  op->Rebuild();
  EXPECT_EQ(op->elements.GetCount(), 6);
}

// --- freeform surfaces and their knot strips

const GSur& SurfaceAt(const Nurbs& m, std::int32_t i) {
  return static_cast<const GSur&>(*m.elements[i]);
}

// The result element that replaces source element i (one source each).
const Element* ResultFor(MinimizeNurbs& op, std::int32_t i) {
  const DynamicArray<std::int32_t>& sources = op.GetSourceElements();
  for (std::int32_t k = 0; k < sources.GetCount() && k < op.elements.GetCount(); ++k)
    if (sources[k] == i) return op.elements[k];
  return nullptr;
}

const GSur& ResultSurface(MinimizeNurbs& op, std::int32_t i) {
  const Element* e = ResultFor(op, i);
  EXPECT_NE(e, nullptr) << "no result for " << i;
  return static_cast<const GSur&>(*e);
}

// The grid fits both knot vectors.
bool GridFitsKnots(const GSur& s) {
  return s.knotU.GetCount() == s.GetPointCountU() + s.knotU.degree + 1 &&
         s.knotV.GetCount() == s.GetPointCountV() + s.knotV.degree + 1;
}

// The largest distance between the two surfaces over a 9 x 9 sample of
// [0, 1]^2.
double SurfaceDistance(const GSur& a, const GSur& b) {
  double d = 0;
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j) {
      V3 p{0, 0, 0}, q{0, 0, 0};
      a.PointAt(p, i / 8.0, j / 8.0);
      b.PointAt(q, i / 8.0, j / 8.0);
      d = std::max(d, Length(p - q));
    }
  return d;
}

void ExpectSameKnots(const BKnot<double>& got, const BKnot<double>& want, const char* what) {
  ASSERT_EQ(got.GetCount(), want.GetCount()) << what;
  for (std::int32_t i = 0; i < got.GetCount(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << what;
}

// The model point of grid entry (i, j).
std::int32_t GridPoint(const GSur& s, std::int32_t i, std::int32_t j) {
  const PRef<double>* r = s.GetGridRef(i, j);
  return r != nullptr ? r->index : -2;
}

// The model points along every edge of every result element.
std::vector<std::vector<std::int32_t>> EdgePointRuns(const MinimizeNurbs& op,
                                                     std::vector<std::int32_t>& owner) {
  std::vector<std::vector<std::int32_t>> runs;
  for (std::int32_t e = 0; e < op.elements.GetCount(); ++e) {
    const Element* el = op.elements[e];
    if (el == nullptr) continue;
    for (std::int32_t l = 0; l < el->LoopCount(); ++l)
      for (std::int32_t j = 0; j < el->EdgeCount(l); ++j) {
        PntTopo at;
        at.elemI = e;
        at.loopI = l;
        at.edgI = j;
        std::vector<std::int32_t> run;
        do run.push_back(el->GetPointIndex(at));
        while (el->NextEdgePoint(at));
        runs.push_back(run);
        owner.push_back(e);
      }
  }
  return runs;
}

// Edges of two elements that end at the same two points but do not run
// through the same points between them (a crack).
std::int32_t UnsharedEdgeCount(const MinimizeNurbs& op) {
  std::vector<std::int32_t> owner;
  const auto runs = EdgePointRuns(op, owner);
  std::int32_t cracks = 0;
  for (std::size_t a = 0; a < runs.size(); ++a)
    for (std::size_t b = a + 1; b < runs.size(); ++b) {
      const auto& x = runs[a];
      const auto& y = runs[b];
      if (owner[a] == owner[b] || x.empty() || y.empty() || x.front() == x.back()) continue;
      const bool same = x.front() == y.front() && x.back() == y.back();
      const bool turned = x.front() == y.back() && x.back() == y.front();
      if (!same && !turned) continue;
      std::vector<std::int32_t> z = y;
      if (turned) std::reverse(z.begin(), z.end());
      if (x != z) ++cracks;
    }
  return cracks;
}

// One bicubic surface of 5 x 5 random points, all edges listed: each
// direction loses the inserted knots when every iso curve lets them go.
TEST(MinimizeFreeform, OneSurfaceLosesWhatEveryIsoCurveAllows) {
  struct Case {
    const char* name;
    std::vector<double> u, v;
    bool moved;  // one inner control point moved by 100 x the threshold
    bool knot;   // "Knot"
    bool edge0;  // edge 0 listed
    std::int32_t uKnots, vKnots;
    bool rational = false;
  };
  const std::vector<Case> cases = {
      {"refined along U", {0.3}, {}, false, true, true, 9, 9},
      {"refined along V", {}, {0.7}, false, true, true, 9, 9},
      {"refined both ways", {0.3}, {0.7}, false, true, true, 9, 9},
      {"a moved point keeps both", {0.3}, {0.7}, true, true, true, 10, 10},
      {"knot removal off", {0.3}, {0.7}, false, false, true, 10, 10},
      {"an unlisted edge along U keeps U", {0.3}, {0.7}, false, true, false, 10, 9},
      {"rational, refined both ways", {0.3}, {0.7}, false, true, true, 9, 9, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Nurbs coarse;
    const auto ids = opsfix::RandomPointGrid(coarse, 5, 5, 3);
    if (c.rational) {
      std::vector<std::vector<double>> w(5, std::vector<double>(5));
      for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) w[i][j] = 1 + 0.3 * ((i + j) % 3);
      opsfix::AddPatch<NurbsSurface>(coarse, ids, 3, 3, &w);
    } else {
      opsfix::AddPatch(coarse, ids, 3, 3);
    }
    auto m = opsfix::Refined(coarse, {c.u}, {c.v});
    auto& fine = static_cast<GSur&>(*m->elements[0]);
    if (c.moved) {
      PRef<double>* r = fine.GetGridRefEdit(2, 2);
      V3 p{0, 0, 0};
      fine.GetPosition(p, GridPos{2, 2});
      p.z += 100 * kDefaultTolerance;
      r->SetPosIndex(p, r->index);
      m->points.points[r->index].z = p.z;
    }
    const std::int32_t fineKnots = fine.knotU.GetCount() + fine.knotV.GetCount();
    auto opt = MakeOptions({1, 0.017453292519943295, c.knot ? 1 : 0, kDefaultTolerance});
    DynamicArray<EdgTopo> list;
    for (std::int32_t k = c.edge0 ? 0 : 1; k < 4; ++k) list.Add(EdgTopo{0, 0, k});
    MinimizeNurbs op(*m, kAllKinds, list, *opt);
    ASSERT_EQ(op.elements.GetCount(), 1);
    EXPECT_EQ(op.GetSourceElements().GetCount(), 1);
    EXPECT_EQ(op.resultEdges.GetCount(), c.edge0 ? 4 : 3);
    const GSur& out = ResultSurface(op, 0);
    EXPECT_EQ(out.knotU.GetCount(), c.uKnots);
    EXPECT_EQ(out.knotV.GetCount(), c.vKnots);
    EXPECT_TRUE(GridFitsKnots(out));
    if (!c.moved) {
      EXPECT_LT(SurfaceDistance(out, SurfaceAt(coarse, 0)), 5e-9);
    }
    // Marks of 10 pixels at both ends of each removed knot's iso line.
    RecordingVpt vpt;
    op.DrawAnnotations(vpt);
    const std::int32_t removed = fineKnots - c.uKnots - c.vKnots;
    EXPECT_EQ(CountCalls(vpt, "Line3D", " | 7"), 2 * removed);
    opt->MemberValue<IntCell>(MinimizeOpt::kShowRedKnot)->value = 0;
    RecordingVpt quiet;
    op.DrawAnnotations(quiet);
    EXPECT_EQ(CountCalls(quiet, "Line3D", ""), 0);
  }
}

// A strip of random patches refined exactly along its shared edges (and each
// patch across them) loses just the inserted knots, keeps its shape and its
// shared points.
TEST(MinimizeFreeform, RefinedStripLosesJustTheInsertedKnots) {
  auto coarse = opsfix::RandomPatchStrip(3, 5);
  auto m = opsfix::Refined(*coarse, {{0.5, 0.8}, {0.5, 0.8}, {0.5, 0.8}}, {{0.25}, {0.6}, {0.1}});
  auto opt = MakeOptions({});
  MinimizeNurbs op(*m, kAllKinds, *opt, kDefaultTolerance);
  ASSERT_EQ(op.elements.GetCount(), 3);
  // The strip is 16 long: the shape holds within 1e-9 of that.
  for (std::int32_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const GSur& out = ResultSurface(op, k);
    const GSur& want = SurfaceAt(*coarse, k);
    ExpectSameKnots(out.knotU, want.knotU, "U");
    ExpectSameKnots(out.knotV, want.knotV, "V");
    EXPECT_LT(SurfaceDistance(out, want), 16e-9);
  }
  for (std::int32_t k = 0; k + 1 < 3; ++k) {
    const GSur& a = ResultSurface(op, k);
    const GSur& b = ResultSurface(op, k + 1);
    for (std::int32_t i = 0; i < a.GetPointCountU(); ++i) {
      EXPECT_GE(GridPoint(a, i, a.GetPointCountV() - 1), 0);
      EXPECT_EQ(GridPoint(a, i, a.GetPointCountV() - 1), GridPoint(b, i, 0)) << k << " " << i;
    }
  }
  EXPECT_GT(op.GetSourcePoints().GetCount(), 0);
}

// Two patches whose U runs oppositely along the shared edge: the knot that
// goes from one goes at the mirrored index from the other, and the edge
// keeps its points.
TEST(MinimizeFreeform, OppositeDirectionsMirrorTheIndex) {
  auto coarse = opsfix::RandomTurnedPair(9);
  auto m = opsfix::Refined(*coarse, {{0.2}, {0.8}}, {});
  auto opt = MakeOptions({});
  MinimizeNurbs op(*m, kAllKinds, *opt, kDefaultTolerance);
  ASSERT_EQ(op.elements.GetCount(), 2);
  for (std::int32_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const GSur& out = ResultSurface(op, k);
    ExpectSameKnots(out.knotU, SurfaceAt(*coarse, k).knotU, "U");
    EXPECT_LT(SurfaceDistance(out, SurfaceAt(*coarse, k)), 7e-9);
  }
  const GSur& a = ResultSurface(op, 0);
  const GSur& b = ResultSurface(op, 1);
  ASSERT_EQ(a.GetPointCountU(), 5);
  ASSERT_EQ(b.GetPointCountU(), 5);
  for (std::int32_t i = 0; i < 5; ++i) {
    EXPECT_GE(GridPoint(a, i, 3), 0);
    EXPECT_EQ(GridPoint(a, i, 3), GridPoint(b, 4 - i, 3)) << i;
  }
}

// A ring of four patches is one closed strip: the middle row goes from all
// of them or, when one iso curve of the ring bends, from none.
TEST(MinimizeFreeform, RingClosesOnItself) {
  for (const double bend : {0.0, 0.1}) {
    SCOPED_TRACE(bend);
    auto m = opsfix::MiddleRowRing(bend);
    auto opt = MakeOptions({});
    MinimizeNurbs op(*m, kAllKinds, *opt, kDefaultTolerance);
    ASSERT_EQ(op.elements.GetCount(), 4);
    for (std::int32_t k = 0; k < 4; ++k)
      EXPECT_EQ(ResultSurface(op, k).GetPointCountU(), bend == 0 ? 2 : 3) << k;
    // The strip through patch 0's edge 0 closes and starts there.
    ASSERT_EQ(op.minimizers.GetCount(), 4);
    const std::int32_t g = op.minimizers[0]->edgeLinks[0].edgeI;
    ASSERT_GE(g, 0);
    MinimizeEdgeNet net(op.sharedEdges);
    DynamicArray<FwdEdgI> strip;
    EXPECT_TRUE(CollectQuadStrip(strip, net, FwdEdgI{g, 0}));
    ASSERT_EQ(strip.GetCount(), 4);
    EXPECT_EQ(strip[0].edgeI, g);
    if (bend == 0) {
      EXPECT_EQ(op.GetSourcePoints().GetCount(), 4);
    }
  }
}

// A flat face beside a freeform surface ends with the surface's new
// boundary curve on the shared edge, turned its own way, on shared points;
// whichever of the two comes first in the model.
TEST(MinimizeFreeform, FlatFaceTakesTheSurfaceBoundary) {
  for (const bool faceFirst : {false, true}) {
    SCOPED_TRACE(faceFirst ? "face first" : "surface first");
    auto m = opsfix::PatchOverFace(faceFirst);
    const std::int32_t face = faceFirst ? 0 : 1, patch = faceFirst ? 1 : 0;
    auto opt = MakeOptions({});
    MinimizeNurbs op(*m, kAllKinds, *opt, kDefaultTolerance);
    ASSERT_EQ(op.elements.GetCount(), 2);
    const GSur& p = ResultSurface(op, patch);
    ASSERT_EQ(p.GetPointCountU(), 4);
    const Element* f = ResultFor(op, face);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->GetTypeId(), kTypeCurSurface);
    const NurbsCurve& loop = *static_cast<const CurSurface&>(*f).loops[0];
    ASSERT_EQ(loop.segments.GetCount(), 4);
    // The loop still runs end to end.
    for (std::int32_t k = 0; k < 4; ++k) {
      const Seg& s = *loop.segments[k];
      const Seg& t = *loop.segments[(k + 1) % 4];
      EXPECT_EQ(s.GetPoint(s.GetPointCount() - 1)->index, t.GetPoint(0)->index) << k;
    }
    const Seg& curve = *loop.segments[0];
    ASSERT_EQ(curve.GetPointCount(), 4);
    ExpectSameKnots(*curve.GetKnots(), p.knotU, "edge");
    for (std::int32_t i = 0; i < 4; ++i) {
      V3 a{0, 0, 0}, b{0, 0, 0};
      curve.GetControlPoint(a, i);
      p.GetPosition(b, GridPos{3 - i, 0});
      EXPECT_LT(Length(a - b), 1e-12) << i;
      EXPECT_EQ(curve.GetPoint(i)->index, GridPoint(p, 3 - i, 0)) << i;
    }
    // The knot takes the source's rows 1 to 3 with it, edge points too.
    std::vector<std::int32_t> gone;
    for (std::int32_t i = 1; i <= 3; ++i)
      for (std::int32_t j = 0; j < 4; ++j) gone.push_back(GridPoint(SurfaceAt(*m, patch), i, j));
    std::sort(gone.begin(), gone.end());
    std::vector<std::int32_t> listed(op.GetSourcePoints().begin(), op.GetSourcePoints().end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, gone);
  }
}

// Where the second surface of a strip has fewer interior knots (a higher
// degree over the same edge points), an index interior to the first is no
// knot of the second: it goes from neither, and every grid fits its knots.
TEST(MinimizeFreeform, IndexOutsideASurfaceInteriorStays) {
  for (const bool linearFirst : {true, false}) {
    SCOPED_TRACE(linearFirst ? "linear first" : "cubic first");
    auto m = opsfix::DegreeStepPair(linearFirst, 13);
    const std::int32_t flat = linearFirst ? 0 : 1, cubic = linearFirst ? 1 : 0;
    auto opt = MakeOptions({});
    MinimizeNurbs op(*m, kAllKinds, *opt, kDefaultTolerance);
    ASSERT_EQ(op.elements.GetCount(), 2);
    const GSur& a = ResultSurface(op, flat);
    const GSur& b = ResultSurface(op, cubic);
    EXPECT_TRUE(GridFitsKnots(a));
    EXPECT_TRUE(GridFitsKnots(b));
    EXPECT_EQ(a.knotU.GetCount(), SurfaceAt(*m, flat).knotU.GetCount());
    EXPECT_EQ(b.knotU.GetCount(), SurfaceAt(*m, cubic).knotU.GetCount());
    ASSERT_EQ(a.GetPointCountU(), 6);
    ASSERT_EQ(b.GetPointCountU(), 6);
    for (std::int32_t i = 0; i < 6; ++i) EXPECT_EQ(GridPoint(a, i, 0), GridPoint(b, 5 - i, 0));
  }
}

// A strip that meets a surface a second time, by its other two edges, gives
// it the removals of each meeting once, in each direction, so every surface
// of the strip loses its knot and the shared edges keep one set of points.
TEST(MinimizeFreeform, SurfaceMetTwiceTakesItsRemovalsOnce) {
  auto m = opsfix::FoldOverCorner();
  auto opt = MakeOptions({});
  MinimizeNurbs op(*m, kAllKinds, *opt, kDefaultTolerance);
  ASSERT_EQ(op.elements.GetCount(), 4);
  const GSur& a = ResultSurface(op, 0);
  // Met first by edges 3 and 1 (V), then again by 0 and 2 (U).
  EXPECT_EQ(a.GetPointCountU(), 4);
  EXPECT_EQ(a.GetPointCountV(), 4);
  EXPECT_LT(SurfaceDistance(a, SurfaceAt(*m, 0)), 1e-9);
  for (std::int32_t k = 1; k < 4; ++k) {
    EXPECT_EQ(ResultSurface(op, k).GetPointCountU(), 4) << k;
    EXPECT_EQ(ResultSurface(op, k).GetPointCountV(), 4) << k;
    EXPECT_LT(SurfaceDistance(ResultSurface(op, k), SurfaceAt(*m, k)), 1e-9) << k;
  }
  // Every edge a result shares with another runs through the same points.
  EXPECT_EQ(UnsharedEdgeCount(op), 0);
}

}  // namespace
