// Separation: exploding curves and faces along listed edges, and cutting
// curves at listed points, as the explode tool's executor runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cell/ClassRegistry.h"
#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArPntICell.h"
#include "cell/TestCrc.h"
#include "geom/GeomConst.h"
#include "geom/RecordingVpt.h"
#include "model/VaultObj.h"
#include "ops/ExplodeNurbs.h"
#include "ops/ExplodePntNurbs.h"
#include "ops/ModelFixtures.h"
#include "options/OptionEnums.h"

namespace {

using V3 = Vec3<double>;

// The tolerance the executors give every operation.
constexpr double kTol = kDefaultTolerance;

std::unique_ptr<ExplodeOpt> Options(std::int32_t cutTo) {
  auto opt = std::make_unique<ExplodeOpt>();
  *opt->MemberValue<ec_ExplCurTo>(ExplodeOpt::kExplCurTo)->ValuePtr() = cutTo;
  return opt;
}

std::unique_ptr<ExplodeNurbs> ExplodeEdges(Nurbs& m, const std::vector<EdgTopo>& list,
                                           const ExplodeOpt& opt) {
  DynamicArray<EdgTopo> edges;
  for (const EdgTopo& e : list) edges.Add(e);
  return std::make_unique<ExplodeNurbs>(m, nullptr, edges, opt, kTol);
}

std::vector<std::int32_t> SegmentCounts(const Nurbs& r) {
  std::vector<std::int32_t> out;
  for (const Element* e : r.elements)
    out.push_back(static_cast<const NurbsCurve*>(e)->GetSegmentCount());
  return out;
}

std::vector<std::int32_t> PointsOf(const Element& e) {
  std::vector<std::int32_t> out;
  PntTopo at;
  at.elemI = 0;
  do {
    out.push_back(e.GetPointIndex(at));
  } while (e.NextBoundaryPoint(at));
  return out;
}

// Every result point is referenced, and every reference names a point.
void ExpectPointsUsed(const Nurbs& r, const char* what) {
  std::set<std::int32_t> used;
  for (const Element* e : r.elements) {
    GridPntTopo at;
    do {
      PRefPair<const PRef<double>> refs = e->GetPointRefs(at);
      if (refs.ref != nullptr) used.insert(refs.ref->index);
    } while (e->NextPoint(at));
  }
  EXPECT_EQ(used.count(-1), 0u) << what;
  EXPECT_EQ(static_cast<std::int32_t>(used.size()), r.points.GetCount()) << what;
  EXPECT_TRUE(r.CheckTopology()) << what;
}

std::vector<std::string> Records(const ExplodeNurbs& op) {
  std::vector<std::string> out;
  for (const ExplPnt& p : op.newPoints.records)
    out.push_back(std::to_string(p.point) + ":" + std::to_string(p.first) + "+" +
                  std::to_string(p.count));
  return out;
}

TEST(Separate, ClassesAndFactories) {
  EXPECT_EQ(ExplodeNurbs::kClassId, TestCrc64We("EXPLNURBD"));
  EXPECT_EQ(ExplodePntNurbs::kClassId, TestCrc64We("EXPLPNTNURBD"));
  const struct {
    std::uint64_t id;
    const char* parent;
  } cases[] = {{ExplodeNurbs::kClassId, "ETPNURBD"}, {ExplodePntNurbs::kClassId, "EDITNURBD"}};
  for (const auto& c : cases) {
    const ClassEntry* entry = ClassRegistry::Find(c.id);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->parentId, TestCrc64We(c.parent));
    std::unique_ptr<Cell> made(ClassRegistry::Create(c.id));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ClassId(), c.id);
    EXPECT_EQ(made->SinceVersion(), 2020.0);
    auto* op = static_cast<EditNurbs*>(made.get());
    EXPECT_EQ(op->elements.GetCount(), 0);
    EXPECT_FALSE(op->HasSource());
    // Nothing to draw without a source.
    RecordingVpt vpt;
    op->DrawAnnotations(vpt);
    EXPECT_TRUE(vpt.calls.empty());
  }
}

// Where an open curve of four lines is cut, by "ExplCurTo", with its first
// two segments listed.
TEST(Separate, CurveCutRules) {
  const struct {
    std::int32_t cutTo;
    std::vector<std::int32_t> counts;
    std::int32_t points;
  } cases[] = {
      {0, {1, 1, 2}, 7},  {1, {2, 2}, 6},    {2, {1, 1, 1, 1}, 8},
      {3, {4}, 5},        {7, {1, 1, 2}, 7},  // outside the items: the default
      {-1, {1, 1, 2}, 7},
  };
  for (const auto& c : cases) {
    const std::string what = "ExplCurTo " + std::to_string(c.cutTo);
    Nurbs m;
    opsfix::Polyline(m, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, false);
    auto opt = Options(c.cutTo);
    auto op = ExplodeEdges(m, {{0, 0, 0}, {0, 0, 1}}, *opt);
    EXPECT_EQ(SegmentCounts(*op), c.counts) << what;
    EXPECT_EQ(op->points.GetCount(), c.points) << what;
    ExpectPointsUsed(*op, what.c_str());
    ASSERT_EQ(op->GetSourceElements().GetCount(), 1) << what;
    // The listed segments as they reappear: two, each on a listed copy.
    ASSERT_EQ(op->resultEdges.GetCount(), 2) << what;
    for (const Element* e : op->elements) EXPECT_FALSE(e->IsClosed()) << what;
  }
}

TEST(Separate, CurvesEndToEnd) {
  // Three segments all listed: three curves; each inner point gets two new
  // points and shows the count 2.
  {
    Nurbs m;
    opsfix::Polyline(m, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, false);
    m.elements[0]->id = 41;
    auto opt = Options(0);
    auto op = ExplodeEdges(m, {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}, *opt);
    EXPECT_EQ(SegmentCounts(*op), (std::vector<std::int32_t>{1, 1, 1}));
    EXPECT_EQ(Records(*op), (std::vector<std::string>{"1:0+2", "2:2+2"}));
    EXPECT_EQ(op->points.GetCount(), 6);
    for (const Element* e : op->elements) EXPECT_EQ(e->id, 41);
    const std::vector<EdgTopo> out(op->resultEdges.begin(), op->resultEdges.end());
    ASSERT_EQ(out.size(), 3u);
    for (std::int32_t k = 0; k < 3; ++k) {
      EXPECT_EQ(out[k].elemI, k);
      EXPECT_EQ(out[k].edgI, 0);
    }
    auto* sel = static_cast<DArEtpCell*>(op->GetOwnedResult());
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(sel->ClassId(), DArEtpCell::kClassId);
    EXPECT_EQ(sel->array.GetCount(), 3);

    RecordingVpt vpt;
    op->DrawAnnotations(vpt);
    EXPECT_EQ(vpt.calls, (std::vector<std::string>{"Point3D 1 0 0 | 3 3", "Label 2 1 0 0 | 8",
                                                   "Point3D 2 0 0 | 3 3", "Label 2 2 0 0 | 8"}));
    // Placed by the object's frame.
    CSys<double> frame;
    frame.origin = V3{0, 0, 5};
    RecordingVpt moved;
    op->DrawAnnotations(moved, &frame);
    ASSERT_FALSE(moved.calls.empty());
    EXPECT_EQ(moved.calls[0], "Point3D 1 0 5 | 3 3");
  }
  // A closed curve whose segments are all listed stays one closed curve with
  // its own points when runs are kept together.
  {
    Nurbs m;
    opsfix::AddRect(m, 0, 0, 2, 1);
    auto opt = Options(1);
    auto op = ExplodeEdges(m, {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}}, *opt);
    EXPECT_EQ(SegmentCounts(*op), (std::vector<std::int32_t>{4}));
    EXPECT_TRUE(op->elements[0]->IsClosed());
    EXPECT_EQ(op->points.GetCount(), 4);
    EXPECT_TRUE(op->newPoints.records.GetCount() == 0);
  }
  // A closed curve with segment 2 listed is walked from that segment: the
  // listed segment alone, and the other three together, each open and with
  // new points at both cuts; the last piece ends on the first record.
  {
    Nurbs m;
    opsfix::AddRect(m, 0, 0, 2, 1);
    auto opt = Options(0);
    auto op = ExplodeEdges(m, {{0, 0, 2}}, *opt);
    EXPECT_EQ(SegmentCounts(*op), (std::vector<std::int32_t>{1, 3}));
    for (const Element* e : op->elements) EXPECT_FALSE(e->IsClosed());
    EXPECT_EQ(Records(*op), (std::vector<std::string>{"2:0+2", "3:2+2"}));
    EXPECT_EQ(op->points.GetCount(), 6);
    ExpectPointsUsed(*op, "closed, one listed");
    // The two pieces meet nowhere.
    const std::vector<std::int32_t> a = PointsOf(*op->elements[0]);
    const std::vector<std::int32_t> b = PointsOf(*op->elements[1]);
    for (std::int32_t p : a) EXPECT_EQ(std::count(b.begin(), b.end(), p), 0);
  }
}

std::int32_t SharedPoints(const Element& a, const Element& b) {
  std::set<std::int32_t> pa;
  for (std::int32_t p : PointsOf(a)) pa.insert(p);
  std::set<std::int32_t> shared;
  for (std::int32_t p : PointsOf(b))
    if (pa.count(p) != 0) shared.insert(p);
  return static_cast<std::int32_t>(shared.size());
}

TEST(Separate, FacesPartOnlyAlongListedEdges) {
  const struct {
    const char* what;
    std::vector<EdgTopo> edges;
    std::int32_t points, shared;
    std::vector<std::string> draws;
  } cases[] = {
      {"shared edge unlisted", {{0, 0, 0}, {1, 0, 0}}, 6, 2, {}},
      {"shared edge listed",
       {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 3}},
       8,
       0,
       {"Point3D 1 0 0 | 3 3", "Label 2 1 0 0 | 8", "Point3D 1 1 0 | 3 3", "Label 2 1 1 0 | 8"}},
  };
  for (const auto& c : cases) {
    auto m = opsfix::TwoQuads();
    auto opt = Options(0);
    auto op = ExplodeEdges(*m, c.edges, *opt);
    ASSERT_EQ(op->elements.GetCount(), 2) << c.what;
    EXPECT_EQ(op->GetSourceElements().GetCount(), 2) << c.what;
    EXPECT_EQ(op->points.GetCount(), c.points) << c.what;
    EXPECT_EQ(SharedPoints(*op->elements[0], *op->elements[1]), c.shared) << c.what;
    ExpectPointsUsed(*op, c.what);
    RecordingVpt vpt;
    op->DrawAnnotations(vpt);
    EXPECT_EQ(vpt.calls, c.draws) << c.what;
  }
}

// Freeform patches: inner control points get new points of their own, and
// the shared column stays shared unless its edge is listed.
TEST(Separate, FreeformStripPartsAtListedEdges) {
  for (const bool listShared : {false, true}) {
    const char* what = listShared ? "shared edge listed" : "shared edge unlisted";
    auto m = opsfix::PatchStrip(2);
    m->BuildPointTopology();
    std::vector<EdgTopo> list;
    for (std::int32_t e = 0; e < 2; ++e)
      for (std::int32_t k = 0; k < m->elements[e]->EdgeCount(0); ++k)
        if (listShared || m->IsBorderEdge(e, 0, k)) list.push_back(EdgTopo{e, 0, k});
    auto opt = Options(0);
    auto op = ExplodeEdges(*m, list, *opt);
    ASSERT_EQ(op->elements.GetCount(), 2) << what;
    EXPECT_EQ(op->points.GetCount(), listShared ? 32 : 28) << what;
    EXPECT_EQ(SharedPoints(*op->elements[0], *op->elements[1]), listShared ? 0 : 4) << what;
    ExpectPointsUsed(*op, what);
    std::int32_t doubled = 0;
    for (const ExplPnt& p : op->newPoints.records) doubled += p.count == 2 ? 1 : 0;
    EXPECT_EQ(doubled, listShared ? 4 : 0) << what;
  }
}

// Every segment of a closed curve listed, each its own piece: every corner
// gets two new points, the last piece ending on the first piece's record.
// An open curve whose start another curve shares is parted there too.
TEST(Separate, CurveEndsThatArePartedWithoutACut) {
  {
    Nurbs m;
    opsfix::AddRect(m, 0, 0, 2, 1);
    auto opt = Options(0);
    auto op = ExplodeEdges(m, {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}}, *opt);
    EXPECT_EQ(SegmentCounts(*op), (std::vector<std::int32_t>{1, 1, 1, 1}));
    EXPECT_EQ(Records(*op), (std::vector<std::string>{"0:0+2", "1:2+2", "2:4+2", "3:6+2"}));
    EXPECT_EQ(op->points.GetCount(), 8);
    ExpectPointsUsed(*op, "closed, all listed");
  }
  {
    Nurbs m;
    opsfix::Polyline(m, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false);
    // A second curve from the first one's start.
    Container<Seg3<double>> segs;
    const std::int32_t q = opsfix::AddPoint(m, {0, 1, 0});
    segs.Append(curvefix::Line(m, 0, q));
    m.elements.Append(new NurbsCurve(&m, segs, false));
    auto opt = Options(3);
    auto op = ExplodeEdges(m, {{0, 0, 0}}, *opt);
    EXPECT_EQ(SegmentCounts(*op), (std::vector<std::int32_t>{2}));
    EXPECT_EQ(Records(*op), (std::vector<std::string>{"0:0+2"}));
    // Its start is a new point, not the shared one; the unused half of the
    // record makes no point.
    EXPECT_EQ(op->points.GetCount(), 3);
    ExpectPointsUsed(*op, "shared start");
  }
}

TEST(Separate, WholeBoxGivesEveryFaceItsOwnCorners) {
  auto m = opsfix::BoxOfQuads();
  auto opt = Options(0);
  ExplodeNurbs op(*m, nullptr, *opt, kTol);
  EXPECT_EQ(op.elements.GetCount(), 6);
  EXPECT_EQ(op.points.GetCount(), 24);
  ExpectPointsUsed(op, "box");
  ASSERT_EQ(op.newPoints.records.GetCount(), 8);
  for (const ExplPnt& p : op.newPoints.records) EXPECT_EQ(p.count, 3);
  EXPECT_EQ(op.GetOwnedResult(), nullptr);
  // Curves only: the faces are not touched.
  const std::int32_t curves = 2;
  ExplodeNurbs none(*m, &curves, *opt, kTol);
  EXPECT_EQ(none.elements.GetCount(), 0);
  EXPECT_EQ(none.GetSourceElements().GetCount(), 0);
}

// One face of two listed by element: only it is consumed, with its own
// corners, and the result is every result element. The neighbour's side of
// the shared points takes counter numbers that no result reference uses;
// they must not become points of the result.
TEST(Separate, ElementListLeavesEveryResultElement) {
  auto m = opsfix::TwoQuads();
  auto opt = Options(0);
  DynamicArray<std::int32_t> list;
  list.Add(0);
  list.Add(7);  // names nothing
  ExplodeNurbs op(*m, nullptr, list, *opt, kTol);
  ASSERT_EQ(op.elements.GetCount(), 1);
  EXPECT_EQ(op.GetSourceElements().GetCount(), 1);
  EXPECT_EQ(op.points.GetCount(), 4);
  ExpectPointsUsed(op, "element list");
  auto* sel = static_cast<DArElemICell*>(op.GetOwnedResult());
  ASSERT_NE(sel, nullptr);
  EXPECT_EQ(sel->ClassId(), DArElemICell::kClassId);
  ASSERT_EQ(sel->array.GetCount(), 1);
  EXPECT_EQ(sel->array[0], 0);
}

TEST(Separate, RebuildRepeatsTheFirstRun) {
  auto m = opsfix::BoxOfQuads();
  opsfix::Polyline(*m, {{0, 0, 3}, {1, 0, 3}, {2, 0, 3}}, false);
  auto opt = Options(0);
  auto op = ExplodeEdges(*m, {{0, 0, 1}, {6, 0, 0}, {3, 0, 2}}, *opt);
  const std::int32_t elements = op->elements.GetCount(), points = op->points.GetCount();
  const std::vector<std::string> records = Records(*op);
  const std::int32_t consumed = op->GetSourceElements().GetCount();
  const std::int32_t outEdges = op->resultEdges.GetCount();
  op->Rebuild();
  EXPECT_EQ(op->elements.GetCount(), elements);
  EXPECT_EQ(op->points.GetCount(), points);
  EXPECT_EQ(Records(*op), records);
  EXPECT_EQ(op->GetSourceElements().GetCount(), consumed);
  EXPECT_EQ(op->resultEdges.GetCount(), outEdges);
  ExpectPointsUsed(*op, "rebuilt");
}

// Inputs handed over one cell at a time, as a snapshot is replayed: the same
// result as the constructor; without an option block nothing is made.
TEST(Separate, AssignedInputsRebuildLikeTheConstructor) {
  auto m = opsfix::TwoQuads();
  auto opt = Options(0);
  auto made = ExplodeEdges(*m, {{0, 0, 1}, {1, 0, 3}}, *opt);
  for (const bool withOptions : {true, false}) {
    std::unique_ptr<Cell> cell(ClassRegistry::Create(ExplodeNurbs::kClassId));
    auto* op = static_cast<ExplodeNurbs*>(cell.get());
    DArEtpCell list;
    list.array.Add(EdgTopo{0, 0, 1});
    list.array.Add(EdgTopo{1, 0, 3});
    op->ProcessObj(m.get());
    op->ProcessObj(&list);
    if (withOptions) op->ProcessObj(opt.get());
    op->Rebuild();
    if (!withOptions) {
      EXPECT_EQ(op->elements.GetCount(), 0);
      EXPECT_EQ(op->points.GetCount(), 0);
      continue;
    }
    EXPECT_EQ(op->elements.GetCount(), made->elements.GetCount());
    EXPECT_EQ(op->points.GetCount(), made->points.GetCount());
    EXPECT_EQ(Records(*op), Records(*made));
  }
}

TEST(Separate, SnapshotOwnsCopies) {
  auto m = opsfix::TwoQuads();
  auto opt = Options(2);
  auto op = ExplodeEdges(*m, {{0, 0, 1}}, *opt);
  std::unique_ptr<VaultObj> v(op->NewVaultObj());
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->tolerance, kTol);
  EXPECT_EQ(v->operationClass, ExplodeNurbs::kClassId);
  EXPECT_EQ(v->optionsClass, ExplodeOpt::kClassId);
  EXPECT_EQ(v->selectionClass, DArEtpCell::kClassId);
  ASSERT_NE(v->holders[0].Get(), nullptr);
  EXPECT_NE(v->holders[0].Get(), opt.get());
  EXPECT_EQ(*static_cast<ExplodeOpt*>(v->holders[0].Get())
                 ->MemberValue<ec_ExplCurTo>(ExplodeOpt::kExplCurTo)
                 ->ConstValuePtr(),
            2);
  auto* sel = static_cast<DArEtpCell*>(v->holders[1].Get());
  ASSERT_NE(sel, nullptr);
  ASSERT_EQ(sel->array.GetCount(), 1);
  EXPECT_EQ(sel->array[0].edgI, 1);
  auto* src = static_cast<Nurbs*>(v->holders[3].Get());
  auto* res = static_cast<Nurbs*>(v->holders[4].Get());
  ASSERT_NE(src, nullptr);
  ASSERT_NE(res, nullptr);
  EXPECT_NE(src, m.get());
  EXPECT_NE(res, op.get());
  EXPECT_EQ(src->elements.GetCount(), m->elements.GetCount());
  EXPECT_EQ(res->points.GetCount(), op->points.GetCount());
  v.reset();
  // The operation and its source outlive the snapshot.
  EXPECT_EQ(op->elements.GetCount(), 1);
  EXPECT_TRUE(op->HasSource());
}

std::unique_ptr<ExplodePntNurbs> CutAt(Nurbs& m, std::initializer_list<std::int32_t> ids) {
  DynamicArray<std::int32_t> list;
  for (std::int32_t i : ids) list.Add(i);
  return std::make_unique<ExplodePntNurbs>(m, list, kTol);
}

TEST(Separate, CutAtPoints) {
  enum Shape { kOpen, kClosed, kFace };
  const struct {
    const char* what;
    Shape shape;
    std::vector<std::int32_t> ids;
    std::vector<std::int32_t> counts;  // segments per result curve
    std::vector<std::int32_t> split;
    std::int32_t points;
    std::vector<std::string> draws;
  } cases[] = {
      {"inner point of an open curve",
       kOpen,
       {1},
       {1, 2},
       {1, 1},
       5,
       {"Point3D 1 0 0 | 3 3", "Label 2 1 0 0 | 10"}},
      {"one point of a closed curve",
       kClosed,
       {0},
       {4},
       {0, 0},
       5,
       {"Point3D 0 0 0 | 3 3", "Label 2 0 0 0 | 10"}},
      {"two points of a closed curve",
       kClosed,
       {1, 3},
       {2, 2},
       {1, 1, 3, 3},
       6,
       {"Point3D 2 0 0 | 3 3", "Label 2 2 0 0 | 10", "Point3D 0 1 0 | 3 3", "Label 2 0 1 0 | 10"}},
      {"indexes outside the table",
       kOpen,
       {-1, 99, 2},
       {2, 1},
       {2, 2},
       5,
       {"Point3D 2 0 0 | 3 3", "Label 2 2 0 0 | 10"}},
      {"nothing listed", kOpen, {}, {}, {}, 0, {}},
      {"only outside indexes", kOpen, {-5, 4}, {}, {}, 0, {}},
      {"faces stay", kFace, {1, 2}, {}, {}, 0, {}},
  };
  for (const auto& c : cases) {
    std::unique_ptr<Nurbs> m;
    if (c.shape == kFace) {
      m = opsfix::TwoQuads();
    } else {
      m = std::make_unique<Nurbs>();
      if (c.shape == kOpen) {
        opsfix::Polyline(*m, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, false);
      } else {
        opsfix::AddRect(*m, 0, 0, 2, 1);
      }
    }
    DynamicArray<std::int32_t> list;
    for (std::int32_t i : c.ids) list.Add(i);
    ExplodePntNurbs op(*m, list, kTol);
    EXPECT_EQ(SegmentCounts(op), c.counts) << c.what;
    for (const Element* e : op.elements) EXPECT_FALSE(e->IsClosed()) << c.what;
    EXPECT_EQ(std::vector<std::int32_t>(op.splitPoints.begin(), op.splitPoints.end()), c.split)
        << c.what;
    EXPECT_EQ(op.points.GetCount(), c.points) << c.what;
    EXPECT_EQ(op.GetSourceElements().GetCount(), c.counts.empty() ? 0 : 1) << c.what;
    ExpectPointsUsed(op, c.what);
    RecordingVpt vpt;
    op.DrawAnnotations(vpt);
    EXPECT_EQ(vpt.calls, c.draws) << c.what;
    // The selection: the new end points at the cuts, each a point of the
    // result at a listed position.
    auto* sel = static_cast<DArPntICell*>(op.GetOwnedResult());
    if (c.ids.empty()) {
      EXPECT_EQ(sel, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(sel, nullptr) << c.what;
    ASSERT_EQ(sel->array.GetCount(), static_cast<std::int32_t>(c.split.size())) << c.what;
    for (std::int32_t k = 0; k < sel->array.GetCount(); ++k) {
      const std::int32_t p = sel->array[k];
      ASSERT_TRUE(p >= 0 && p < op.points.GetCount()) << c.what;
      const Pnt<double>& rp = op.points.points[p];
      bool atListed = false;
      for (std::int32_t s : c.split) {
        const Pnt<double>& sp = m->points.points[s];
        atListed = atListed || (rp.x == sp.x && rp.y == sp.y && rp.z == sp.z);
      }
      EXPECT_TRUE(atListed) << c.what;
    }
  }
}

TEST(Separate, CutAtPointsRebuildRepeats) {
  Nurbs m;
  opsfix::Polyline(m, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, false);
  auto op = CutAt(m, {1, 2});
  const std::vector<std::int32_t> counts = SegmentCounts(*op);
  const std::int32_t points = op->points.GetCount();
  op->Rebuild();
  EXPECT_EQ(SegmentCounts(*op), counts);
  EXPECT_EQ(op->points.GetCount(), points);
  EXPECT_EQ(std::vector<std::int32_t>(op->splitPoints.begin(), op->splitPoints.end()),
            (std::vector<std::int32_t>{1, 1, 2, 2}));
  EXPECT_EQ(op->GetSourceElements().GetCount(), 1);
}

}  // namespace
