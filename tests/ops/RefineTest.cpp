// The refine operation and its data cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>

#include <memory>
#include <vector>

#include "base/SObject.h"
#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "cell/StreamBytes.h"
#include "cell/TestCrc.h"
#include "element/CurSurface.h"
#include "element/NurbsCurve.h"
#include "element/TriangleFixture.h"
#include "geom/GeomConst.h"
#include "geom/RecordingVpt.h"
#include "geom/Seg3.h"
#include "model/VaultObj.h"
#include "ops/EditLimits.h"
#include "ops/ModelFixtures.h"
#include "ops/RefineDataCell.h"
#include "ops/RefineNurbs.h"
#include "options/OptionEnums.h"
#include "surface/GSur.h"

namespace {

// ---- refinement data --------------------------------------------------

using Groups = std::vector<std::vector<std::int32_t>>;

Groups GroupsOf(const RefineDataCell& d) {
  Groups out;
  for (const RefineEdg& g : d.groups)
    out.push_back(
        {g.firstEdge, g.edgeCount, g.firstKnot, g.knotCount, g.firstRemoval, g.removalCount});
  return out;
}

Groups RecordsOf(const RefineDataCell& d) {
  Groups out;
  for (const SurfEtp& r : d.edgeRecords) out.push_back({r.elemI, r.loopI, r.edgI, r.orient});
  return out;
}

// Two groups over three records, three knots and one removal.
void Fill(RefineDataCell& d) {
  d.groups.Add(RefineEdg{0, 2, 0, 3, -1, 0});
  d.groups.Add(RefineEdg{2, 1, -1, 0, 0, 1});
  d.edgeRecords.Add(SurfEtp{1, 0, 2, 1});
  d.edgeRecords.Add(SurfEtp{4, 0, 0, 0});
  d.edgeRecords.Add(SurfEtp{0, 1, 3, -1});
  d.knots.Add(0.25);
  d.knots.Add(0.5);
  d.knots.Add(0.75);
  d.removals.Add(4);
}

StreamBytes FilledBytes() {
  StreamBytes b;
  b.I32(2).I32(0).I32(2).I32(0).I32(3).I32(-1).I32(0);
  b.I32(2).I32(1).I32(-1).I32(0).I32(0).I32(1);
  b.I32(3).I32(1).I32(0).I32(2).I32(1).I32(4).I32(0).I32(0).I32(0).I32(0).I32(1).I32(3).I32(-1);
  b.I32(3).F64(0.25).F64(0.5).F64(0.75);
  b.I32(1).I32(4);
  return b;
}

TEST(RefineData, ClassStoredFormAndCopies) {
  EXPECT_EQ(RefineDataCell::kClassId, TestCrc64We("REFDATAD"));
  EXPECT_EQ(RefineDataCell::kParentClassId, TestCrc64We("Cell"));
  EXPECT_EQ(RefineDataCell().SinceVersion(), 2020.0);
  std::unique_ptr<Cell> made(ClassRegistry::Create(RefineDataCell::kClassId));
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->ClassName(), "REFDATAD");
  EXPECT_EQ(GroupsOf(*static_cast<RefineDataCell*>(made.get())).size(), 0u);

  EXPECT_EQ(WriteCell(RefineDataCell()), StreamBytes().I32(0).I32(0).I32(0).I32(0).data);
  RefineDataCell d;
  Fill(d);
  EXPECT_EQ(WriteCell(d), FilledBytes().data);
  // Removals of a 2020 stream are read and kept.
  RefineDataCell back;
  ASSERT_TRUE(ReadCell(back, FilledBytes().data, 2020.0));
  EXPECT_EQ(WriteCell(back), FilledBytes().data);
  EXPECT_EQ(back.removals.GetCount(), 1);

  std::unique_ptr<Cell> clone(CloneCell(&d));
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(WriteCell(*clone), FilledBytes().data);
}

TEST(RefineData, DamagedStreamsFailCleanly) {
  struct Case {
    const char* what;
    StreamBytes bytes;
  };
  auto group = [](std::vector<std::int32_t> g) {
    StreamBytes b;
    b.I32(1);
    for (std::int32_t v : g) b.I32(v);
    return b;
  };
  // One record, two knots, one removal after the given single group.
  auto tail = [](StreamBytes b) {
    b.I32(1).I32(0).I32(0).I32(1).I32(-1);
    b.I32(2).F64(0.2).F64(0.4);
    b.I32(1).I32(0);
    return b;
  };
  const std::vector<Case> cases = {
      {"negative group count", StreamBytes().I32(-1)},
      {"groups beyond the bytes", StreamBytes().I32(2).I32(0).I32(1)},
      {"no record count", group({0, 1, -1, 0, -1, 0})},
      {"negative knot count", group({0, 1, -1, 0, -1, 0}).I32(0).I32(-3)},
      {"removals beyond the bytes", group({0, 1, -1, 0, -1, 0}).I32(0).I32(0).I32(5).I32(1)},
      {"records run past the array", tail(group({0, 2, -1, 0, -1, 0}))},
      {"a negative record count", tail(group({0, -1, -1, 0, -1, 0}))},
      {"knots start before the array", tail(group({0, 1, -1, 2, -1, 0}))},
      {"knots whose end overflows 32 bits", tail(group({0, 1, 2147483647, 1, -1, 0}))},
      {"removals run past the array", tail(group({0, 1, 0, 2, 0, 2}))},
  };
  for (const Case& c : cases) {
    RefineDataCell d;
    EXPECT_FALSE(ReadCell(d, c.bytes.data, 2020.0)) << c.what;
  }
  // The same tail with a fitting group reads.
  RefineDataCell ok;
  EXPECT_TRUE(ReadCell(ok, tail(group({0, 1, 0, 2, 0, 1})).data, 2020.0));
  EXPECT_TRUE(ReadCell(ok, tail(group({7, 0, -1, 0, 3, 0})).data, 2020.0));
}

TEST(RefineData, AddEdgesRecordsEachEdgesOwnLoop) {
  auto m = opsfix::FaceWithHole();
  const std::int32_t curve = opsfix::Polyline(*m, {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}}, false);
  RefineDataCell d;
  DynamicArray<EdgTopo> list;
  for (EdgTopo e : {EdgTopo{0, 1, 2}, EdgTopo{0, 0, 0}, EdgTopo{curve, 0, 1}, EdgTopo{0, 2, 0},
                    EdgTopo{9, 0, 0}})
    list.Add(e);
  d.AddEdges(*m, list);
  const std::int32_t w = m->elements[0]->GetWinding();
  EXPECT_EQ(RecordsOf(d), (Groups{{0, 1, 2, w}, {0, 0, 0, w}, {curve, 0, 1, -1}}));
  EXPECT_EQ(GroupsOf(d),
            (Groups{{0, 1, -1, 0, -1, 0}, {1, 1, -1, 0, -1, 0}, {2, 1, -1, 0, -1, 0}}));
  d.AddEdges(*m, DynamicArray<EdgTopo>());
  EXPECT_EQ(d.groups.GetCount(), 3);
}

// Two flat faces bounded by curves: A (element 0) runs 0 -> 1, the quarter
// arc 1 -> 2 around the origin (corner 3), 2 -> 0; B (element 1) runs the
// same arc backwards 2 -> 1, then 1 -> 4 -> 2. Both wound 1.
std::unique_ptr<Nurbs> TwoCurvedFaces() {
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 2, 0}});
  Nurbs& r = *m;
  Container<Seg3<double>> a, b;
  a.Append(curvefix::Line(r, 0, 1));
  a.Append(opsfix::Quarter(r, 1, 3, 2));
  a.Append(curvefix::Line(r, 2, 0));
  b.Append(opsfix::Quarter(r, 2, 3, 1));
  b.Append(curvefix::Line(r, 1, 4));
  b.Append(curvefix::Line(r, 4, 2));
  r.elements.Append(new CurSurface(&r, 0, new NurbsCurve(&r, a, true), 1));
  r.elements.Append(new CurSurface(&r, 1, new NurbsCurve(&r, b, true), 1));
  return m;
}

constexpr double kTenDegrees = 0.17453292519943295;

Vec3<double> Tangent(const Seg3<double>& s, double t) {
  Vec3<double> d{0, 0, 0};
  s.TangentAt(d, t);
  return d / Length(d);
}

TEST(RefineData, ComputeGroupsEdges) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<Nurbs>()> make;
    Groups groups;
    Groups records;
  };
  const std::vector<Case> cases = {
      {"straight polylines give no group",
       [] {
         return opsfix::Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
       },
       {},
       {}},
      {"a curve's segments, straight or not, are groups of one",
       [] { return opsfix::HalfDisc(1); },
       {{0, 1, -1, 0, -1, 0}, {1, 1, -1, 0, -1, 0}, {2, 1, -1, 0, -1, 0}},
       {{0, 0, 0, -1}, {0, 0, 1, -1}, {0, 0, 2, -1}}},
      {"a shared edge is one group of two, starting at the partner",
       TwoCurvedFaces,
       {{0, 1, -1, 0, -1, 0},
        {1, 2, -1, 0, -1, 0},
        {3, 1, -1, 0, -1, 0},
        {4, 1, -1, 0, -1, 0},
        {5, 1, -1, 0, -1, 0}},
       {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, 0, 1, 1}, {0, 0, 2, 1}, {1, 0, 1, 1}, {1, 0, 2, 1}}},
  };
  for (const Case& c : cases) {
    auto m = c.make();
    RefineDataCell d;
    d.Compute(*m);
    EXPECT_EQ(GroupsOf(d), c.groups) << c.what;
    EXPECT_EQ(RecordsOf(d), c.records) << c.what;
  }
}

TEST(RefineData, RingOfPatchesIsOneChainAndEveryEdgeOnce) {
  auto m = opsfix::PatchRing();
  RefineDataCell d;
  d.Compute(*m);
  std::vector<std::vector<std::int32_t>> seen;
  std::int32_t longest = 0;
  for (const RefineEdg& g : d.groups) {
    longest = std::max(longest, g.edgeCount);
    for (std::int32_t k = 0; k < g.edgeCount; ++k) {
      const SurfEtp& r = d.edgeRecords[g.firstEdge + k];
      const std::vector<std::int32_t> key{r.elemI, r.loopI, r.edgI};
      EXPECT_EQ(std::count(seen.begin(), seen.end(), key), 0);
      seen.push_back(key);
    }
  }
  // Sixteen edges: the ring's eight shared sides in one chain, and each
  // face's two open sides in a chain of their own.
  EXPECT_EQ(seen.size(), 16u);
  EXPECT_EQ(longest, 8);
  EXPECT_EQ(d.groups.GetCount(), 5);
}

TEST(RefineData, KnotsWhereTheTangentHasTurned) {
  auto m = opsfix::HalfDisc(1);
  RefineDataCell d;
  d.Compute(*m);
  d.removals.Add(3);
  d.groups[1].firstRemoval = 0;
  d.groups[1].removalCount = 1;
  d.ComputeKnots(*m, kTenDegrees);
  EXPECT_EQ(d.removals.GetCount(), 0);
  const Groups g = GroupsOf(d);
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(g[0], (std::vector<std::int32_t>{0, 1, 0, 8, -1, 0}));
  EXPECT_EQ(g[1], (std::vector<std::int32_t>{1, 1, 8, 8, -1, 0}));
  EXPECT_EQ(g[2], (std::vector<std::int32_t>{2, 1, -1, 0, -1, 0}));
  const Element& curve = *m->elements[0];
  for (std::int32_t s = 0; s < 2; ++s) {
    const Seg3<double>& seg = *curve.GetEdgeSeg(EdgTopo{0, 0, s});
    const Vec3<double> t0 = Tangent(seg, seg.StartParam());
    for (std::int32_t j = 0; j < 8; ++j) {
      const double t = d.knots[8 * s + j];
      const double turned = std::acos(std::clamp(Dot(t0, Tangent(seg, t)), -1.0, 1.0));
      EXPECT_NEAR(turned, (j + 1) * kTenDegrees, 1e-9) << s << " " << j;
    }
  }
  // No knots for an angle that is not a positive number.
  for (double angle : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    d.ComputeKnots(*m, angle);
    EXPECT_EQ(d.knots.GetCount(), 0);
    for (const RefineEdg& e : d.groups) EXPECT_EQ(e.firstKnot, -1);
  }
}

TEST(RefineData, SharedEdgeKnotsFollowTheFirstRecordsDirection) {
  auto m = TwoCurvedFaces();
  RefineDataCell d;
  d.Compute(*m);
  d.ComputeKnots(*m, kTenDegrees);
  // The arc's group: first record on B, which runs the arc from 2 to 1,
  // against the walk: its knots are mirrored onto B's own parameters.
  ASSERT_EQ(d.groups[1].knotCount, 8);
  for (std::int32_t k : {0, 2, 3, 4}) EXPECT_EQ(d.groups[k].knotCount, 0);
  const Seg3<double>& arc = *m->elements[1]->GetEdgeSeg(EdgTopo{1, 0, 0});
  const Vec3<double> end = Tangent(arc, arc.EndParam());
  for (std::int32_t j = 0; j < 8; ++j) {
    const double t = d.knots[d.groups[1].firstKnot + j];
    if (j > 0) {
      EXPECT_GT(t, d.knots[d.groups[1].firstKnot + j - 1]);
    }
    const double turned = std::acos(std::clamp(Dot(end, Tangent(arc, t)), -1.0, 1.0));
    EXPECT_NEAR(turned, (8 - j) * kTenDegrees, 1e-9) << j;
  }
}

// ---- the operation ----------------------------------------------------

struct RefineRun {
  std::unique_ptr<Nurbs> source;
  std::unique_ptr<RefineOpt> opt = std::make_unique<RefineOpt>();
  std::unique_ptr<RefineNurbs> op = std::make_unique<RefineNurbs>();

  // Source, block, then data when given; then the rebuild.
  void Go(double angle, const RefineDataCell* data = nullptr, std::int32_t mode = 1) {
    opt->MemberValue<DblCell>(RefineOpt::kAngle)->value = angle;
    opt->MemberValue<ec_RefMode>(RefineOpt::kMode)->Set(mode);
    op->tolerance = static_cast<double>(1e-5f);
    op->ProcessObj(source.get());
    op->ProcessObj(opt.get());
    if (data != nullptr) op->ProcessObj(data);
    op->Rebuild();
  }
};

std::vector<std::int32_t> Consumed(RefineNurbs& op) {
  const DynamicArray<std::int32_t>& c = op.GetSourceElements();
  return std::vector<std::int32_t>(c.begin(), c.end());
}

TEST(Refine, StraightCurvesGiveNothing) {
  RefineRun r;
  r.source = opsfix::Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  r.Go(kTenDegrees);
  EXPECT_EQ(r.op->elements.GetCount(), 0);
  EXPECT_TRUE(Consumed(*r.op).empty());
}

TEST(Refine, CircleKeepsItsShapeAndEdgeIds) {
  RefineRun r;
  r.source = opsfix::CircleOfArcs(2);
  auto& segs = static_cast<NurbsCurve*>(r.source->elements[0])->EditSegments();
  for (std::int32_t k = 0; k < 4; ++k) segs[k]->tag1 = 40 + k;
  r.Go(kTenDegrees);
  ASSERT_EQ(r.op->elements.GetCount(), 1);
  EXPECT_EQ(Consumed(*r.op), (std::vector<std::int32_t>{0}));
  const auto& out = static_cast<const NurbsCurve&>(*r.op->elements[0]);
  ASSERT_EQ(out.GetSegments().GetCount(), 4);
  for (std::int32_t k = 0; k < 4; ++k) {
    const Seg3<double>& a = *segs[k];
    const Seg3<double>& b = *out.GetSegments()[k];
    EXPECT_EQ(b.tag1, 40 + k);
    // 2 + 2 end knots and the 8 inserted ones; the range rescaled to [0, 1].
    EXPECT_EQ(b.GetKnots()->GetCount(), a.GetKnots()->GetCount() + 8);
    EXPECT_DOUBLE_EQ(b.StartParam(), 0);
    EXPECT_DOUBLE_EQ(b.EndParam(), 1);
    for (int i = 0; i <= 20; ++i) {
      const double u = i / 20.0;
      Vec3<double> pa{0, 0, 0}, pb{0, 0, 0};
      a.PointAt(pa, a.StartParam() + u * (a.EndParam() - a.StartParam()));
      b.PointAt(pb, u);
      EXPECT_LT(Length(pa - pb), 9.999999747378752e-6) << k << " " << u;
    }
  }
  EXPECT_TRUE(r.op->CheckTopology());
}

TEST(Refine, SharedCurvedEdgeGetsTheSameKnotsAndPoints) {
  RefineRun r;
  r.source = TwoCurvedFaces();
  r.Go(kTenDegrees);
  ASSERT_EQ(r.op->elements.GetCount(), 2);
  EXPECT_EQ(Consumed(*r.op), (std::vector<std::int32_t>{0, 1}));
  // A runs the arc as its edge 1 from 1 to 2, B as its edge 0 from 2 to 1.
  const Element& a = *r.op->elements[0];
  const Element& b = *r.op->elements[1];
  const EdgTopo ea{0, 0, 1}, eb{1, 0, 0};
  const std::int32_t n = a.EdgePointCount(ea);
  ASSERT_EQ(n, b.EdgePointCount(eb));
  ASSERT_GT(n, 3);
  for (std::int32_t i = 0; i < n; ++i) {
    PntTopo pa, pb;
    pa.elemI = 0;
    pa.loopI = 0;
    pa.edgI = 1;
    pa.pntI = i;
    pb.elemI = 1;
    pb.loopI = 0;
    pb.edgI = 0;
    pb.pntI = n - 1 - i;
    EXPECT_EQ(a.GetPointIndex(pa), b.GetPointIndex(pb)) << i;
    EXPECT_GE(a.GetPointIndex(pa), 0) << i;
  }
  // Mirrored knots: A's knots are 1 - B's.
  const BKnot<double>& ka = *a.GetEdgeSeg(ea)->GetKnots();
  const BKnot<double>& kb = *b.GetEdgeSeg(eb)->GetKnots();
  ASSERT_EQ(ka.GetCount(), kb.GetCount());
  for (std::int32_t i = 0; i < ka.GetCount(); ++i)
    EXPECT_NEAR(ka[i], 1 - kb[kb.GetCount() - 1 - i], 1e-12) << i;
  EXPECT_TRUE(r.op->CheckTopology());
}

// A triangle as the source and its first edge recorded in d.
void TriangleWithFirstEdge(RefineRun& r, RefineDataCell& d) {
  r.source = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  r.source->elements.Append(trifix::Tri(*r.source, 0, 1, 2).release());
  DynamicArray<EdgTopo> list;
  list.Add(EdgTopo{0, 0, 0});
  d.AddEdges(*r.source, list);
}

TEST(Refine, TriangleWithAStraightEdgeBecomesACurveFace) {
  RefineRun r;
  RefineDataCell d;
  TriangleWithFirstEdge(r, d);
  r.Go(kTenDegrees, &d);
  ASSERT_EQ(r.op->elements.GetCount(), 1);
  const Element& e = *r.op->elements[0];
  EXPECT_EQ(e.GetTypeId(), 5);
  for (std::int32_t k = 0; k < 3; ++k) EXPECT_EQ(e.EdgePointCount(EdgTopo{0, 0, k}), 2);
  EXPECT_EQ(Consumed(*r.op), (std::vector<std::int32_t>{0}));
}

// Stored removal indexes far outside the knot vector are dropped before a
// mirrored record turns them into the face's own numbering.
TEST(Refine, ExtremeRemovalIndexesOnAMirroredRecordAreDropped) {
  for (const std::int32_t removal : {std::numeric_limits<std::int32_t>::min() + 1,
                                     std::numeric_limits<std::int32_t>::max(), -1, 4}) {
    RefineRun r;
    RefineDataCell d;
    TriangleWithFirstEdge(r, d);
    ASSERT_EQ(d.edgeRecords.GetCount(), 1);
    d.edgeRecords[0].orient = 1 - d.edgeRecords[0].orient;  // runs against the face
    d.removals.Add(removal);
    d.groups.Add(RefineEdg{0, 1, -1, 0, 0, 1});
    r.Go(kTenDegrees, &d, 0);
    ASSERT_EQ(r.op->elements.GetCount(), 1) << removal;
    EXPECT_EQ(r.op->elements[0]->EdgePointCount(EdgTopo{0, 0, 0}), 2) << removal;
  }
}

// A flat face with a loop that has no corners is not a valid boundary: it
// is neither copied nor consumed, so no knot can land on an edge other than
// the one a record names (the loops after the empty one would move up).
// The same face without it takes the knot on the named edge.
TEST(Refine, FaceWithALoopWithoutEdgesIsLeftAlone) {
  using opsfix::V3;
  const std::vector<V3> outer{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  const std::vector<V3> holeA{{1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0}};
  const std::vector<V3> holeB{{6, 6, 0}, {6, 8, 0}, {8, 8, 0}, {8, 6, 0}};
  struct Case {
    const char* name;
    std::vector<std::vector<V3>> loops;
    std::int32_t loop;  // the loop of the record's edge
    bool refined;
  };
  const std::vector<Case> cases = {
      {"empty loop between the outline and two holes", {outer, {}, holeA, holeB}, 2, false},
      {"empty loop before the outline", {{}, outer, holeA}, 1, false},
      {"no empty loop", {outer, holeA, holeB}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RefineRun r;
    r.source = std::make_unique<Nurbs>();
    opsfix::Face(*r.source, c.loops);
    const Element& src = *r.source->elements[0];
    RefineDataCell d;
    d.edgeRecords.Add(SurfEtp{0, c.loop, 0, src.GetWinding()});
    d.groups.Add(RefineEdg{0, 1, 0, 1, -1, 0});
    d.knots.Add(0.5);
    r.Go(kTenDegrees, &d, 0);
    EXPECT_TRUE(r.op->CheckTopology());
    if (!c.refined) {
      EXPECT_EQ(r.op->elements.GetCount(), 0);
      EXPECT_TRUE(Consumed(*r.op).empty());
      continue;
    }
    ASSERT_EQ(r.op->elements.GetCount(), 1);
    EXPECT_EQ(Consumed(*r.op), (std::vector<std::int32_t>{0}));
    const Element& out = *r.op->elements[0];
    ASSERT_EQ(out.LoopCount(), src.LoopCount());
    for (std::int32_t l = 0; l < src.LoopCount(); ++l) {
      ASSERT_EQ(out.EdgeCount(l), src.EdgeCount(l)) << l;
      for (std::int32_t k = 0; k < src.EdgeCount(l); ++k) {
        // The named line, raised to a cubic, takes one knot: five points.
        const Seg3<double>& s = *out.GetEdgeSeg(EdgTopo{0, l, k});
        EXPECT_EQ(s.GetPointCount(), l == c.loop && k == 0 ? 5 : 2) << l << " " << k;
        const std::unique_ptr<Seg3<double>> was(src.NewEdgeSeg(EdgTopo{0, l, k}));
        EXPECT_LT(Length(s.GetPoint(0)->Pos() - was->GetPoint(0)->Pos()), 1e-12) << l << " " << k;
      }
    }
  }
}

TEST(Refine, StripFacesAreRefinedOncePerDirection) {
  RefineRun r;
  r.source = opsfix::PatchStrip(3);
  r.source->BuildPointTopology();
  RefineDataCell d;
  // The chain across the strip's shared sides, one knot in the middle.
  RefineDataCell::CollectEdgeChain(*r.source, SurfEtp{0, 0, 2, 1}, d.edgeRecords);
  ASSERT_EQ(d.edgeRecords.GetCount(), 6);
  d.groups.Add(RefineEdg{0, d.edgeRecords.GetCount(), 0, 1, -1, 0});
  d.knots.Add(0.5);
  r.Go(kTenDegrees, &d, 0);
  ASSERT_EQ(r.op->elements.GetCount(), 3);
  for (std::int32_t k = 0; k < 3; ++k) {
    const auto& before = static_cast<const GSur&>(*r.source->elements[k]);
    const auto& after = static_cast<const GSur&>(*r.op->elements[k]);
    EXPECT_EQ(after.GetPointCountU() + after.GetPointCountV(),
              before.GetPointCountU() + before.GetPointCountV() + 1)
        << k;
  }
}

// Knots in both directions of one bicubic patch make a grid of
// (4 + ku)(4 + kv) points: within the budget the face is refined; past it
// the edit is refused, with its reason, and makes and consumes nothing.
TEST(Refine, FreeformGridBudget) {
  struct Case {
    std::int32_t ku, kv;
    bool refused;
  };
  for (const Case& c : {Case{2000, 0, false}, Case{400, 400, false}, Case{1100, 1100, true}}) {
    RefineRun r;
    r.source = opsfix::BicubicPatch();
    r.source->BuildPointTopology();
    RefineDataCell d;
    d.edgeRecords.Add(SurfEtp{0, 0, 0, 1});
    d.edgeRecords.Add(SurfEtp{0, 0, 1, 1});
    d.groups.Add(RefineEdg{0, 1, 0, c.ku, -1, 0});
    d.groups.Add(RefineEdg{1, 1, c.ku, c.kv, -1, 0});
    for (std::int32_t k = 0; k < c.ku; ++k) d.knots.Add((k + 0.5) / c.ku);
    for (std::int32_t k = 0; k < c.kv; ++k) d.knots.Add((k + 0.5) / c.kv);
    r.Go(kTenDegrees, &d, 0);
    EXPECT_EQ(r.op->Refused(), c.refused) << c.ku << " " << c.kv;
    if (c.refused) {
      EXPECT_EQ(r.op->Status(), EditStatus::kTooLarge);
      EXPECT_EQ(r.op->elements.GetCount(), 0);
      EXPECT_TRUE(Consumed(*r.op).empty());
      continue;
    }
    ASSERT_EQ(r.op->elements.GetCount(), 1);
    const auto& f = static_cast<const GSur&>(*r.op->elements[0]);
    EXPECT_EQ(f.GetPointCountU() * f.GetPointCountV(), (4 + c.ku) * (4 + c.kv));
  }
}

TEST(Refine, DamagedDataIsSkipped) {
  RefineRun r;
  r.source = opsfix::CircleOfArcs(1);
  RefineDataCell d;
  // A record naming no element, a run past the knots, a record on a loop
  // the curve lacks, and a fitting group with a NaN knot, a knot outside the
  // range and removals outside the knot vector.
  d.edgeRecords.Add(SurfEtp{5, 0, 0, -1});
  d.edgeRecords.Add(SurfEtp{0, 3, 0, -1});
  d.edgeRecords.Add(SurfEtp{0, 0, 2, -1});
  d.knots.Add(std::numeric_limits<double>::quiet_NaN());
  d.knots.Add(7.5);
  d.removals.Add(-4);
  d.removals.Add(99);
  d.groups.Add(RefineEdg{0, 1, -1, 0, -1, 0});
  d.groups.Add(RefineEdg{2, 1, 1, 5, -1, 0});
  d.groups.Add(RefineEdg{1, 1, -1, 0, -1, 0});
  d.groups.Add(RefineEdg{2, 1, 0, 2, 0, 2});
  r.Go(kTenDegrees, &d, 0);
  ASSERT_EQ(r.op->elements.GetCount(), 1);
  const auto& out = static_cast<const NurbsCurve&>(*r.op->elements[0]);
  const auto& in = static_cast<const NurbsCurve&>(*r.source->elements[0]);
  EXPECT_EQ(out.GetSegments()[2]->GetKnots()->GetCount(),
            in.GetSegments()[2]->GetKnots()->GetCount());
}

TEST(Refine, DrawingAndSnapshot) {
  RefineRun r;
  r.source = opsfix::HalfDisc(1);
  r.opt->MemberValue<IntCell>(RefineOpt::kShowKnots)->value = 0;
  r.Go(kTenDegrees);
  RecordingVpt vpt;
  r.op->DrawAnnotations(vpt, nullptr);
  EXPECT_TRUE(vpt.calls.empty());
  r.opt->MemberValue<IntCell>(RefineOpt::kShowKnots)->value = 1;
  r.op->DrawAnnotations(vpt, nullptr);
  EXPECT_FALSE(vpt.calls.empty());
  // Without a block nothing is drawn.
  RefineNurbs bare;
  bare.ProcessObj(r.source.get());
  RecordingVpt none;
  bare.DrawAnnotations(none, nullptr);
  EXPECT_TRUE(none.calls.empty());

  std::unique_ptr<VaultObj> v(static_cast<VaultObj*>(r.op->NewVaultObj()));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->operationClass, TestCrc64We("REFINENURBD"));
  EXPECT_EQ(v->selectionClass, TestCrc64We("REFDATAD"));
  EXPECT_EQ(v->tolerance, static_cast<double>(1e-5f));
  ASSERT_NE(v->holders[1].Get(), nullptr);
  EXPECT_EQ(WriteCell(*v->holders[1].Get()), WriteCell(r.op->data));
  v.reset();
  // The operation and the source live on; a mode-0 rebuild from the data
  // gives the same result.
  RefineRun again;
  again.source = opsfix::HalfDisc(1);
  again.Go(kTenDegrees, &r.op->data, 0);
  ASSERT_EQ(again.op->elements.GetCount(), r.op->elements.GetCount());
  EXPECT_EQ(WriteCell(*again.op), WriteCell(*r.op));
  EXPECT_EQ(RefineNurbs::kClassId, TestCrc64We("REFINENURBD"));
  EXPECT_EQ(RefineNurbs::kParentClassId, TestCrc64We("EDITNURBD"));
  std::unique_ptr<Cell> made(ClassRegistry::Create(RefineNurbs::kClassId));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(static_cast<RefineNurbs*>(made.get())->elements.GetCount(), 0);
}

// Two bicubic patches of 7 x 4 points sharing a column, their control grid
// creased along U at row 3. A tiny angle asks for more knots than a group
// may take.
std::unique_ptr<Nurbs> CreasedStrip() {
  auto m = std::make_unique<Nurbs>();
  std::vector<std::vector<std::int32_t>> ids(7, std::vector<std::int32_t>(7));
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < 7; ++j)
      ids[i][j] = opsfix::AddPoint(*m, opsfix::V3{1.0 * j, 1.0 * i, 2.0 * std::abs(i - 3)});
  for (int k = 0; k < 2; ++k) {
    opsfix::AddPatch(*m, opsfix::Columns(ids, 3 * k, 4), 3, 3);
  }
  return m;
}

TEST(RefineData, CreasedStripStopsWithinItsBounds) {
  auto m = CreasedStrip();
  RefineDataCell d;
  d.Compute(*m);
  std::int32_t chain = -1;
  for (std::int32_t g = 0; g < d.groups.GetCount(); ++g)
    if (d.groups[g].edgeCount == 4) chain = g;
  ASSERT_GE(chain, 0);
  for (double angle : {kTenDegrees, 1e-6}) {
    d.ComputeKnots(*m, angle);
    const RefineEdg& g = d.groups[chain];
    EXPECT_GT(g.knotCount, 0);
    EXPECT_LE(g.knotCount, kRefineMaxGroupKnots);
    for (std::int32_t k = 1; k < g.knotCount; ++k)
      EXPECT_LE(d.knots[g.firstKnot + k - 1], d.knots[g.firstKnot + k]);
  }
  // The tiny angle ran into the knot bound: the pass that would pass it was
  // not made, and the last complete one stays.
  EXPECT_GT(d.groups[chain].knotCount, kRefineMaxGroupKnots / 2);
}

struct Drawn {
  std::map<std::pair<int, int>, int> crosses;  // (colour, pixels) -> lines
  int plusLabels = 0;
  int labels = 0;
};

// Cross lines by colour and half-length in pixels (pixel size 0.1), and
// the text calls.
Drawn Tally(const RecordingVpt& vpt) {
  Drawn d;
  for (const std::string& call : vpt.calls) {
    double a[3], b[3];
    int colour = 0;
    if (std::sscanf(call.c_str(), "Line3D %lf %lf %lf %lf %lf %lf | %d", &a[0], &a[1], &a[2], &b[0],
                    &b[1], &b[2], &colour) == 7) {
      const double len = std::fabs(b[0] - a[0]) + std::fabs(b[1] - a[1]) + std::fabs(b[2] - a[2]);
      ++d.crosses[{colour, static_cast<int>(std::lround(len / 0.2))}];
    } else if (call.rfind("Text2D +", 0) == 0 || call.rfind("Label +", 0) == 0) {
      ++d.plusLabels;
    } else if (call.rfind("Text2D", 0) == 0 || call.rfind("Label", 0) == 0) {
      ++d.labels;
    }
  }
  return d;
}

TEST(Refine, PreviewAndResultKnotMarks) {
  RefineRun r;
  r.source = opsfix::HalfDisc(1);
  r.Go(kTenDegrees);
  // Mode 1: the 16 new knots of the two arcs as size-4 marks in colour 3
  // labelled "+", and the arcs' own end knots as size-4 crosses in colour 8
  // (two per arc; the line has none).
  RecordingVpt preview;
  r.op->DrawAnnotations(preview, nullptr);
  Drawn p = Tally(preview);
  EXPECT_EQ(p.crosses, (std::map<std::pair<int, int>, int>{{{3, 4}, 48}, {{8, 4}, 12}}));
  EXPECT_EQ(p.plusLabels, 16);
  // "ShowKnotsVal" 0 drops the labels only.
  r.opt->MemberValue<IntCell>(RefineOpt::kShowKnotsVal)->value = 0;
  RecordingVpt bare;
  r.op->DrawAnnotations(bare, nullptr);
  Drawn b = Tally(bare);
  EXPECT_EQ(b.crosses, p.crosses);
  EXPECT_EQ(b.plusLabels + b.labels, 0);
  // Mode 0: the result's knots, ten per arc, in colour 3 with their values.
  r.opt->MemberValue<IntCell>(RefineOpt::kShowKnotsVal)->value = 1;
  r.opt->MemberValue<ec_RefMode>(RefineOpt::kMode)->Set(0);
  RecordingVpt result;
  r.op->DrawAnnotations(result, nullptr);
  Drawn q = Tally(result);
  EXPECT_EQ(q.crosses, (std::map<std::pair<int, int>, int>{{{3, 4}, 60}}));
  EXPECT_EQ(q.labels, 20);
  EXPECT_EQ(q.plusLabels, 0);
}

// The midpoints of the lines drawn in one colour, in call order.
std::vector<Vec3<double>> LineMidpoints(const RecordingVpt& vpt, int colour) {
  std::vector<Vec3<double>> out;
  for (const std::string& call : vpt.calls) {
    double a[3], b[3];
    int c = 0;
    if (std::sscanf(call.c_str(), "Line3D %lf %lf %lf %lf %lf %lf | %d", &a[0], &a[1], &a[2], &b[0],
                    &b[1], &b[2], &c) == 7 &&
        c == colour)
      out.push_back({(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2});
  }
  return out;
}

// With a frame, the preview's new-knot marks and the existing knots'
// crosses are both placed by it: each mark lies where the frame maps the
// mark drawn without one.
TEST(Refine, PreviewMarksFollowTheFrame) {
  RefineRun r;
  r.source = opsfix::HalfDisc(1);
  r.Go(kTenDegrees);
  const double c = std::cos(0.7), s = std::sin(0.7);
  const CSys<double> frame({c, s, 0}, {-s, c, 0}, {0, 0, 1}, {5, -3, 2});
  RecordingVpt plain, framed;
  r.op->DrawAnnotations(plain, nullptr);
  r.op->DrawAnnotations(framed, &frame);
  for (int colour : {3, 8}) {
    const std::vector<Vec3<double>> a = LineMidpoints(plain, colour);
    const std::vector<Vec3<double>> b = LineMidpoints(framed, colour);
    ASSERT_EQ(a.size(), b.size()) << colour;
    ASSERT_FALSE(a.empty()) << colour;
    // The recording keeps six digits.
    for (std::size_t i = 0; i < a.size(); ++i)
      EXPECT_LT(Length(frame.ToGlobal(a[i]) - b[i]), 1e-4) << colour << " " << i;
  }
}

// Fixed-seed planar arcs (circles of random radius) and convex cubics, and a
// strip of bicubic patches.
std::vector<std::unique_ptr<Nurbs>> PropertyFixtures() {
  std::vector<std::unique_ptr<Nurbs>> out;
  std::mt19937 rng(2023);
  std::uniform_real_distribution<double> u(0.5, 3.0);
  for (int k = 0; k < 2; ++k) out.push_back(opsfix::CircleOfArcs(u(rng)));
  for (int k = 0; k < 2; ++k) {
    const double w = u(rng), h = u(rng), s = u(rng) / 4;
    auto m = curvefix::Model({{0, 0, 0}, {s, h, 0}, {w - s, h, 0}, {w, 0, 0}});
    m->elements.Append(curvefix::Curve(*m, {curvefix::Cubic(*m, 0, 1, 2, 3)}, false).release());
    out.push_back(std::move(m));
  }
  out.push_back(opsfix::PatchStrip(2));
  return out;
}

double ParamAt(double a, double b, double u) {
  return a + u * (b - a);
}

// The largest turn of the control polygon of a freeform face along each
// direction, rows with coincident neighbours passed over.
double LargestPolygonTurn(const GSur& f) {
  double worst = 0;
  for (int dir = 0; dir < 2; ++dir) {
    const int n = dir == 0 ? f.GetPointCountU() : f.GetPointCountV();
    const int rows = dir == 0 ? f.GetPointCountV() : f.GetPointCountU();
    for (int row = 0; row < rows; ++row)
      for (int l = 1; l + 1 < n; ++l) {
        Vec3<double> p[3];
        for (int k = 0; k < 3; ++k)
          f.GetPosition(p[k], dir == 0 ? GridPos{l - 1 + k, row} : GridPos{row, l - 1 + k});
        const Vec3<double> a = p[1] - p[0], b = p[2] - p[1];
        if (Length(a) < 1e-10 || Length(b) < 1e-10) continue;
        worst =
            std::max(worst, std::acos(std::clamp(Dot(a, b) / (Length(a) * Length(b)), -1.0, 1.0)));
      }
  }
  return worst;
}

TEST(Refine, ShapeKeptAngleMetAndSnapshotRebuildsTheSame) {
  for (double degrees : {10.0, 5.0, 1.0}) {
    const double angle = degrees * 3.14159265358979323846 / 180;
    std::int32_t fixture = 0;
    for (auto& source : PropertyFixtures()) {
      const std::string at = std::to_string(degrees) + " deg, fixture " + std::to_string(fixture++);
      RefineRun r;
      r.source = std::move(source);
      r.Go(angle);
      const DynamicArray<std::int32_t>& from = r.op->GetSourceElements();
      ASSERT_EQ(from.GetCount(), r.op->elements.GetCount()) << at;
      ASSERT_GT(from.GetCount(), 0) << at;
      for (std::int32_t e = 0; e < from.GetCount(); ++e) {
        const Element& before = *r.source->elements[from[e]];
        const Element& after = *r.op->elements[e];
        if (after.GetTypeId() == 1) {
          const auto& a = static_cast<const NurbsCurve&>(before).GetSegments();
          const auto& b = static_cast<const NurbsCurve&>(after).GetSegments();
          ASSERT_EQ(a.GetCount(), b.GetCount()) << at;
          for (std::int32_t s = 0; s < a.GetCount(); ++s) {
            for (int i = 0; i <= 40; ++i) {
              Vec3<double> pa{0, 0, 0}, pb{0, 0, 0};
              a[s]->PointAt(pa, ParamAt(a[s]->StartParam(), a[s]->EndParam(), i / 40.0));
              b[s]->PointAt(pb, ParamAt(b[s]->StartParam(), b[s]->EndParam(), i / 40.0));
              EXPECT_LT(Length(pa - pb), 9.999999747378752e-6) << at;
            }
            // Consecutive distinct knots: the tangent turns by at most the
            // angle (no inflexion on these curves).
            const BKnot<double>& k = *b[s]->GetKnots();
            for (int j = k.degree; j + 1 < k.GetCount() - k.degree; ++j) {
              const Vec3<double> t0 = Tangent(*b[s], k[j]), t1 = Tangent(*b[s], k[j + 1]);
              EXPECT_LE(std::acos(std::clamp(Dot(t0, t1), -1.0, 1.0)), angle + 1e-9) << at;
            }
          }
        } else {
          const auto& fa = static_cast<const GSur&>(before);
          const auto& fb = static_cast<const GSur&>(after);
          double a0, a1, b0, b1, c0, c1, d0, d1;
          ASSERT_TRUE(GSur::ParamRange(fa.knotU, a0, a1) && GSur::ParamRange(fa.knotV, b0, b1));
          ASSERT_TRUE(GSur::ParamRange(fb.knotU, c0, c1) && GSur::ParamRange(fb.knotV, d0, d1));
          for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 8; ++j) {
              Vec3<double> pa{0, 0, 0}, pb{0, 0, 0};
              fa.PointAt(pa, ParamAt(a0, a1, i / 8.0), ParamAt(b0, b1, j / 8.0));
              fb.PointAt(pb, ParamAt(c0, c1, i / 8.0), ParamAt(d0, d1, j / 8.0));
              EXPECT_LT(Length(pa - pb), 9.999999747378752e-6) << at;
            }
          EXPECT_LE(LargestPolygonTurn(fb), angle + 1e-9) << at;
          if (degrees == 1.0) {
            EXPECT_GT(fb.GetPointCountU() * fb.GetPointCountV(),
                      fa.GetPointCountU() * fa.GetPointCountV())
                << at;
          }
        }
      }
      EXPECT_TRUE(r.op->CheckTopology()) << at;
      // The snapshot's data, used as it stands, gives the same result.
      std::unique_ptr<VaultObj> v(static_cast<VaultObj*>(r.op->NewVaultObj()));
      ASSERT_NE(v, nullptr);
      RefineRun again;
      again.source = std::make_unique<Nurbs>();
      again.source->CopyFrom(*r.source);
      again.Go(angle, static_cast<const RefineDataCell*>(v->holders[1].Get()), 0);
      EXPECT_EQ(WriteCell(*again.op), WriteCell(*r.op)) << at;
    }
  }
}

TEST(Refine, NoKnotsForAnAngleThatIsNotAPositiveNumberAndASecondRebuildStartsOver) {
  for (double angle : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    RefineRun r;
    r.source = opsfix::CircleOfArcs(1);
    r.Go(angle);
    // Copied and consumed, unchanged but for the rescaled ranges.
    ASSERT_EQ(r.op->elements.GetCount(), 1) << angle;
    EXPECT_EQ(r.op->data.knots.GetCount(), 0) << angle;
    const auto& a = static_cast<const NurbsCurve&>(*r.source->elements[0]).GetSegments();
    const auto& b = static_cast<const NurbsCurve&>(*r.op->elements[0]).GetSegments();
    for (std::int32_t s = 0; s < 4; ++s)
      EXPECT_EQ(b[s]->GetKnots()->GetCount(), a[s]->GetKnots()->GetCount()) << angle;
  }
  RefineRun r;
  r.source = opsfix::HalfDisc(1);
  r.Go(kTenDegrees);
  const std::vector<std::uint8_t> once = WriteCell(*r.op);
  r.op->Rebuild();
  EXPECT_EQ(r.op->elements.GetCount(), 1);
  EXPECT_EQ(Consumed(*r.op), (std::vector<std::int32_t>{0}));
  EXPECT_EQ(WriteCell(*r.op), once);
}

}  // namespace
