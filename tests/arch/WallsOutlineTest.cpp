#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "arch/ArchCheck.h"
#include "arch/WallOffsetParams.h"
#include "arch/Walls2dNurbs.h"
#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "model/Loop.h"
#include "ops/OSeg.h"
#include "options/ParamVals.h"
#include "options/WallWindowEnums.h"
#include "support/Plans.h"

namespace {

TEST(WallOffsetParams, DualWidthsByHowTheLoopsUseTheEdge) {
  // Outer 0.2, inner 0.1. Rows: branch flags, entry flag, side, distance.
  struct Row {
    std::int32_t branch, entry, side;
    double dist;
  };
  const Row rows[] = {
      {1, 0, 0, 0.05}, {1, 0, 1, 0.05}, {1, 8, 0, 0.1}, {1, 8, 1, 0.1}, {2, 0, 0, 0.1},
      {2, 0, 1, 0.1},  {2, 8, 0, 0.2},  {2, 8, 1, 0.2}, {3, 0, 0, 0.1}, {3, 0, 1, 0.2},
      {3, 8, 0, 0.1},  {3, 8, 1, 0.2},  {6, 0, 0, 0},   {6, 0, 1, 0},   {6, 8, 0, 0.2},
      {6, 8, 1, 0.2},  {5, 0, 0, 0},    {5, 0, 1, 0},   {5, 8, 0, 0.1}, {5, 8, 1, 0.1},
      {0, 0, 0, 0.05}, {0, 0, 1, 0.05}, {0, 8, 0, 0.1}, {0, 8, 1, 0.1},
  };
  for (const Row& r : rows) {
    DualOffsetLoopParam p(r.side, 0.2, 0.1);
    EXPECT_EQ(p.Distance(r.entry, r.branch), r.dist)
        << "branch " << r.branch << " entry " << r.entry << " side " << r.side;
  }
  // Through the supplier: every vertex record of a line gets the distance.
  auto m = curvefix::Model({{0, 0, 0}, {2, 0, 0}});
  OSeg seg;
  seg.Init(curvefix::Line(*m, 0, 1), 0, CSys<double>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}},
           0.0);
  LoopBranch entry{};
  entry.flags = 8;
  DualOffsetLoopParam p(1, 0.2, 0.1);
  p.InitVertices(seg, entry, 2);
  ASSERT_EQ(seg.vertices.GetCount(), 2);
  for (const OIso<double>& v : seg.vertices) EXPECT_EQ(v.dist, 0.2);
}

TEST(WallOffsetParams, TaggedWidthAndSide) {
  WallCacheParam param;
  param.values.Add(new WallParamVal(2, 30), 4);  // centred
  param.values.Add(new WallParamVal(0, 30), 4);  // along the edge
  param.values.Add(new WallParamVal(1, 30), 4);  // against it
  std::unordered_map<std::int32_t, std::int32_t> ids{{11, 0}, {12, 1}, {13, 2}, {14, 0}, {15, 7}};
  auto m = curvefix::Model({{0, 0, 0}, {2, 0, 0}});
  std::unique_ptr<Seg3<double>> s(curvefix::Line(*m, 0, 1));
  struct Row {
    std::int32_t edgeId, reversed;
    double dist;
  };
  // 14 shares 11's value; 15 names no value; 16 is untagged.
  const Row rows[] = {{11, 0, 15}, {11, 1, 15}, {12, 0, 30}, {12, 1, 0}, {13, 0, 0},
                      {13, 1, 30}, {14, 0, 15}, {15, 0, 0},  {16, 0, 0}};
  for (std::int32_t side : {0, 1}) {
    ParamValOffsetLoopParam p(side, param.values, ids);
    for (const Row& r : rows) {
      s->tag1 = r.edgeId;
      EXPECT_EQ(p.Distance(s.get(), r.reversed), r.dist) << r.edgeId << " " << r.reversed;
    }
    EXPECT_EQ(p.Distance(nullptr, 0), 0);
  }
  const std::unordered_map<std::int32_t, std::int32_t> none;
  ParamValOffsetLoopParam empty(0, param.values, none);
  s->tag1 = 11;
  EXPECT_EQ(empty.Distance(s.get(), 0), 0);
}

struct WallsRun {
  std::int32_t type = 2;
  double outVal = 0.2;
  double inVal = 0.1;
  std::int32_t axis = 2;
};

std::unique_ptr<Walls2dNurbs> RunWalls(Nurbs& src, const WallsRun& r, WallsOpt& opt,
                                       const WallCacheParam* param = nullptr) {
  opt.MemberValue<IntCell>(WallsOpt::kAxis)->value = r.axis;
  opt.MemberValue<ec_WallsType>(WallsOpt::kType)->Set(r.type);
  opt.MemberValue<DistCell>(WallsOpt::kOutVal)->value = r.outVal;
  opt.MemberValue<DistCell>(WallsOpt::kInVal)->value = r.inVal;
  auto w = std::make_unique<Walls2dNurbs>();
  w->tolerance = static_cast<float>(1e-5);
  w->ProcessObj(&opt);
  w->ProcessObj(&src);
  if (param != nullptr) w->ProcessObj(param);
  w->Rebuild();
  return w;
}

std::int32_t FirstFlags(const Element& e) {
  const auto& segs = static_cast<const BaseCurve&>(e).GetSegments();
  return segs.GetCount() > 0 ? segs[0]->tag0 : 0;
}

// The xy areas of the curves whose first segment carries the flag, sorted.
std::vector<double> LineAreas(const Nurbs& m, std::int32_t flag) {
  std::vector<double> out;
  for (const Element* e : m.elements)
    if (e != nullptr && (FirstFlags(*e) & flag) != 0) out.push_back(archcheck::XyArea(*e));
  std::sort(out.begin(), out.end());
  return out;
}

void ExpectAreas(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;
}

TEST(Walls2d, RectangleOutAndInPairsEveryEdge) {
  plans::Plan p = plans::Rectangle(4, 3);
  WallsOpt opt;
  auto w = RunWalls(*p.model, {}, opt);
  ExpectAreas(LineAreas(*w, kTagWallOut), {4.4 * 3.4});
  ExpectAreas(LineAreas(*w, kTagWallIn), {3.8 * 2.8});
  // One record per id up to the largest, each edge with one outer and one
  // inner segment.
  std::int32_t largest = -1;
  for (const Element* e : w->elements)
    for (const Seg3<double>* s : static_cast<const BaseCurve*>(e)->GetSegments())
      largest = std::max(largest, s->Id);
  ASSERT_EQ(largest, 3);
  ASSERT_EQ(w->pairs.GetCount(), largest + 1);
  for (std::int32_t id = 0; id <= largest; ++id) {
    const SegPair* r = w->PairOf(id);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->count, 2) << id;
    std::int32_t flags = 0;
    for (const EdgTopo& at : r->seg) {
      const Seg3<double>* s = w->elements[at.elemI]->GetEdgeSeg(at);
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->Id, id);
      flags |= s->tag0 & (kTagWallOut | kTagWallIn);
    }
    EXPECT_EQ(flags, kTagWallOut | kTagWallIn) << id;
  }
  EXPECT_EQ(w->PairOf(-1), nullptr);
  EXPECT_EQ(w->PairOf(largest + 1), nullptr);
  // One group, outer line first.
  ASSERT_EQ(w->groups.GetCount(), 1);
  ASSERT_EQ(w->groups[0]->GetCount(), 2);
  EXPECT_NE(FirstFlags(*w->elements[(*w->groups[0])[0]]) & kTagWallOut, 0);
  EXPECT_EQ(w->frame.xAxis, (Vec3<double>{-1, 0, 0}));
  EXPECT_TRUE(w->CheckTopology());
}

TEST(Walls2d, WidthsBySideAndType) {
  struct Case {
    const char* name;
    plans::Plan (*make)();
    WallsRun run;
    std::vector<double> outer, inner;
  };
  const Case cases[] = {
      // The shared wall takes half the inner width towards each room.
      {"two rooms", [] { return plans::TwoRooms(); }, {}, {8.4 * 3.4}, {3.85 * 2.8, 3.85 * 2.8}},
      // "Out": the wall stands outside the outline.
      {"out", [] { return plans::Rectangle(4, 3); }, {0, 0.2, 0.1, 2}, {4.4 * 3.4}, {12}},
      // "In": inside it.
      {"in", [] { return plans::Rectangle(4, 3); }, {1, 0.2, 0.1, 2}, {12}, {3.8 * 2.8}},
      {"no widths", [] { return plans::Rectangle(4, 3); }, {2, 0, 0, 2}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plans::Plan p = c.make();
    WallsOpt opt;
    auto w = RunWalls(*p.model, c.run, opt);
    ExpectAreas(LineAreas(*w, kTagWallOut), c.outer);
    ExpectAreas(LineAreas(*w, kTagWallIn), c.inner);
  }
}

TEST(Walls2d, TaggedWidthsAndStoredKeys) {
  struct Case {
    const char* name;
    std::vector<IdEtp> keys;
    std::size_t curves;
  };
  // Value 0 is a centred wall of 0.3, value 1 a zero width.
  const std::vector<IdEtp> all = {{0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 2, 0}, {0, 0, 3, 0}};
  const Case cases[] = {
      {"centred", all, 2},
      {"zero widths", {{0, 0, 0, 1}, {0, 0, 1, 1}, {0, 0, 2, 1}, {0, 0, 3, 1}}, 0},
      {"bad keys only", {{3, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 9, 0}, {0, 0, 0, 5}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plans::Plan p = plans::Rectangle(4, 3);
    WallCacheParam param;
    param.values.Add(new WallParamVal(2, 0.3), 2);
    param.values.Add(new WallParamVal(2, 0), 2);
    for (const IdEtp& k : c.keys)
      if (k.elemI == 0 && k.loopI == 0 && k.edgI < 4 && k.value < 2)
        param.SetKey(*p.model, k, 4);
      else
        param.entries.Add(k);
    WallsOpt opt;
    auto w = RunWalls(*p.model, {}, opt, &param);
    ASSERT_EQ(static_cast<std::size_t>(w->elements.GetCount()), c.curves);
    if (c.curves == 2) {
      ExpectAreas(LineAreas(*w, kTagWallOut), {4.3 * 3.3});
      ExpectAreas(LineAreas(*w, kTagWallIn), {3.7 * 2.7});
    }
  }
}

TEST(Walls2d, PartsByKind) {
  plans::Plan p = plans::Rectangle(4, 3);
  p.model->FlattenToAxis(2, 5.0);
  WallsOpt opt;
  auto w = RunWalls(*p.model, {}, opt);
  struct Row {
    std::uint32_t kind;
    double area;
    double z;
  };
  for (const Row r : {Row{5, 4.4 * 3.4, 0}, Row{7, 4.4 * 3.4, 5}, Row{9, 4.4 * 3.4, 5},
                      Row{4, 3.8 * 2.8, 0}, Row{6, 3.8 * 2.8, 5}, Row{8, 3.8 * 2.8, 5}}) {
    SCOPED_TRACE(r.kind);
    std::unique_ptr<Nurbs> part(w->NewPart(r.kind));
    ASSERT_EQ(part->elements.GetCount(), 1);
    EXPECT_NEAR(archcheck::XyArea(*part->elements[0]), r.area, 1e-9);
    double lo = 0, hi = 0;
    archcheck::ZRange(*part->elements[0], lo, hi);
    EXPECT_EQ(lo, r.z);
    EXPECT_EQ(hi, r.z);
    EXPECT_TRUE(part->CheckTopology());
  }
  std::unique_ptr<Nurbs> copy(w->NewPart(12));
  ASSERT_EQ(copy->ClassId(), Walls2dNurbs::kClassId);
  const auto& c = static_cast<const Walls2dNurbs&>(*copy);
  EXPECT_EQ(c.elements.GetCount(), w->elements.GetCount());
  ASSERT_EQ(c.pairs.GetCount(), w->pairs.GetCount());
  EXPECT_EQ(c.options.Get(), w->options.Get());
  std::unique_ptr<Nurbs> src(w->NewPart(10));
  EXPECT_EQ(src->elements.GetCount(), 1);
  std::unique_ptr<Nurbs> other(w->NewPart(3));
  EXPECT_EQ(other->elements.GetCount(), w->elements.GetCount());
  // The source gone: parts 10 and 11 are a copy of this model.
  p.model.reset();
  for (std::uint32_t kind : {10u, 11u}) {
    std::unique_ptr<Nurbs> part(w->NewPart(kind));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->elements.GetCount(), w->elements.GetCount());
  }
}

}  // namespace

namespace {

using V3 = Vec3<double>;

// Distance of p from the plan edge's line, or from its circle for an arc
// (the arcs of the plans are quarters of one circle: centre from the arc's
// ends and its middle control point).
double DistanceFromEdge(const Seg3<double>& edge, const Vec3<double>& p) {
  const Vec3<double> a = edge.GetPoint(0)->Pos();
  const Vec3<double> b = edge.GetPoint(edge.GetPointCount() - 1)->Pos();
  if (edge.IsLine()) {
    const Vec3<double> u = (b - a) / Length(b - a);
    const Vec3<double> d = p - a;
    return Length(d - Dot(d, u) * u);
  }
  // A quarter arc: the centre completes the corner control point's square.
  const Vec3<double> corner = edge.GetPoint(1)->Pos();
  const Vec3<double> c = a + b - corner;
  return std::fabs(Length(p - c) - Length(a - c));
}

}  // namespace

// Every wall line of every plan lies at its asked width from its plan edge.
TEST(Walls2dProperties, LinesAtTheirWidths) {
  struct Family {
    const char* name;
    plans::Plan (*make)(double dx, double dy);
    double tol;
    // Whether a plan edge lies on the outline of the whole plan (grids:
    // on the outer rectangle); every edge of a single outline does.
    bool grid;
  };
  const Family families[] = {
      {"rectangle", [](double x, double y) { return plans::Rectangle(4, 3, x, y); }, 1e-9, false},
      {"L-shape", [](double x, double y) { return plans::LShape(x, y); }, 1e-9, false},
      {"hexagon", [](double x, double y) { return plans::Hexagon(2, x, y); }, 1e-9, false},
      {"circle", [](double x, double y) { return plans::CircleOfArcs(2, x, y); }, 1e-9, false},
      {"two rooms", [](double x, double y) { return plans::TwoRooms(x, y); }, 1e-9, true},
      {"3x3 grid", [](double x, double y) { return plans::RoomGrid(3, 3, 4, 3, x, y); }, 1e-9,
       true},
      {"polyline", [](double x, double y) { return plans::OpenPolyline(x, y); }, 1e-9, false},
  };
  for (const Family& fam : families) {
    for (const std::int32_t type : {0, 1, 2}) {
      for (const std::int32_t axis : {2, 1, 5}) {
        for (const double dx : {0.0, 1000.1}) {
          // Moves are checked in the ground plane.
          if (dx != 0 && axis != 2) continue;
          const double dy = dx != 0 ? -700.3 : 0.0;
          SCOPED_TRACE(testing::Message()
                       << fam.name << " type " << type << " axis " << axis << " moved " << dx);
          // The plan drawn in the axis' plane; the rims are told on its xy
          // original.
          plans::Plan p = fam.make(dx, dy);
          const plans::Plan flat = fam.make(dx, dy);
          plans::IntoAxisPlane(*p.model, axis);
          WallsOpt opt;
          auto w = RunWalls(*p.model, {type, 0.2, 0.1, axis}, opt);
          EXPECT_TRUE(w->CheckTopology());
          const double outer = type != 1 ? 0.2 : 0.0, inner = type != 0 ? 0.1 : 0.0;
          Box3<double> box;
          for (const Pnt<double>& q : flat.model->points.points) box.Add(V3{q.x, q.y, q.z});
          std::int32_t checked = 0;
          for (const Element* e : w->elements) {
            for (const Seg3<double>* s : static_cast<const BaseCurve*>(e)->GetSegments()) {
              if ((s->tag0 & kTagBranch) == 0 || s->Id < 0) continue;
              ASSERT_LT(s->Id, w->branchEdges.GetCount());
              const std::int32_t at = w->branchEdges[s->Id];
              ASSERT_GE(at, 0);
              const EdgTopo edge = w->edges[at];
              const Seg3<double>* src = p.model->elements[edge.elemI]->GetEdgeSeg(edge);
              const Seg3<double>* orig = flat.model->elements[edge.elemI]->GetEdgeSeg(edge);
              const V3 a = orig->GetPoint(0)->Pos();
              const V3 b = orig->GetPoint(orig->GetPointCount() - 1)->Pos();
              const auto onRim = [&](double u, double lo, double hi) {
                return std::fabs(u - lo) < 1e-9 || std::fabs(u - hi) < 1e-9;
              };
              const bool rim = !fam.grid || (onRim(a.x, box.min.x, box.max.x) && a.x == b.x) ||
                               (onRim(a.y, box.min.y, box.max.y) && a.y == b.y);
              const bool outside = (s->tag0 & kTagWallOut) != 0;
              double want = 0;
              if (!p.closed)
                want = outer / 2;
              else if (!rim)
                want = inner / 2;
              else
                want = outside ? outer : inner;
              for (int k = 0; k <= 4; ++k) {
                const double t = s->StartParam() + (s->EndParam() - s->StartParam()) * k / 4;
                EXPECT_NEAR(DistanceFromEdge(*src, archcheck::At(*s, t)), want, fam.tol)
                    << "id " << s->Id << " flags " << s->tag0;
              }
              ++checked;
            }
          }
          // Something was built wherever a width asks for a line.
          const bool expectLines = p.closed ? true : outer > 0;
          EXPECT_EQ(checked > 0, expectLines);
        }
      }
    }
  }
}

// A free wall continuing the bottom outer wall in line: the tangent run
// reaches an edge used on both sides, so the free wall keeps the outer
// wall's full width on the run's side and none on the other.
TEST(Walls2d, TangentRunCarriesTheOuterWidth) {
  plans::Plan p = plans::RoomGrid(1, 1, 4, 3);
  Nurbs& m = *p.model;
  const std::int32_t end = opsfix::AddPoint(m, V3{6, 0, 0});
  m.elements.Append(curvefix::Curve(m, {curvefix::Line(m, 1, end)}, false).release());
  const std::int32_t spur = m.elements.GetCount() - 1;
  WallsOpt opt;
  auto w = RunWalls(m, {}, opt);
  std::vector<double> ys;
  for (const Element* e : w->elements)
    for (const Seg3<double>* s : static_cast<const BaseCurve*>(e)->GetSegments()) {
      if (s->Id < 0 || s->Id >= w->branchEdges.GetCount()) continue;
      const std::int32_t at = w->branchEdges[s->Id];
      if (at < 0 || w->edges[at].elemI != spur) continue;
      const V3 a = archcheck::At(*s, s->StartParam()), b = archcheck::At(*s, s->EndParam());
      EXPECT_EQ(a.y, b.y);
      // Along the free wall below it, against it on the line itself.
      EXPECT_EQ((s->tag0 & kTagAgainst) != 0, a.y == 0.0);
      ys.push_back(a.y);
    }
  // The way back is cut where the tip's cap meets it.
  std::sort(ys.begin(), ys.end());
  ASSERT_GE(ys.size(), 2u);
  EXPECT_NEAR(ys.front(), -0.2, 1e-12);
  EXPECT_EQ(ys[1], 0.0);
  EXPECT_EQ(ys.back(), 0.0);
}

// Axes naming no plane build in a degenerate frame without a fault, and a
// second rebuild gives the first one's result again.
TEST(Walls2d, OddAxesAndASecondRebuild) {
  for (const std::int32_t axis : {6, 7, -1, 13, -9}) {
    SCOPED_TRACE(axis);
    plans::Plan p = plans::RoomGrid(2, 2, 4, 3);
    WallsOpt opt;
    auto w = RunWalls(*p.model, {2, 0.2, 0.1, axis}, opt);
    EXPECT_TRUE(w->CheckTopology());
  }
  plans::Plan p = plans::TwoRooms();
  WallsOpt opt;
  auto w = RunWalls(*p.model, {}, opt);
  const std::int32_t curves = w->elements.GetCount(), pairCount = w->pairs.GetCount();
  const std::vector<double> outer = LineAreas(*w, kTagWallOut);
  w->Rebuild();
  EXPECT_EQ(w->elements.GetCount(), curves);
  EXPECT_EQ(w->pairs.GetCount(), pairCount);
  ExpectAreas(LineAreas(*w, kTagWallOut), outer);
  EXPECT_TRUE(w->CheckTopology());
}
