#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "arch/StairsFlightOps.h"
#include "arch/StairsNurbs.h"
#include "arch/StairsStep.h"
#include "arch/StairsStepOps.h"
#include "cell/DistCell.h"
#include "cell/GridPntTopo.h"
#include "cell/IntCell.h"
#include "element/CurSurface.h"
#include "geom/GeomConst.h"
#include "model/RuledSurface.h"
#include "options/ObjectEnums.h"
#include "support/StairsOutlines.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;
using stairsol::P2;

using Options = stairsol::TestOptions;

using Stairs = stairsol::BuiltStairs;

std::vector<V3> Points(const Element& e) {
  return stairsol::ElementPoints(e);
}

// Heights (z) of every control point of a curve, as a set.
std::set<double> Heights(const BaseCurve* c) {
  std::set<double> out;
  for (const Seg* s : const_cast<BaseCurve*>(c)->EditSegments())
    for (int i = 0; i < s->GetPointCount(); ++i) out.insert(s->GetPoint(i)->Pos().z);
  return out;
}

void ExpectAt(const BaseCurve* c, double z, const char* what) {
  ASSERT_NE(c, nullptr) << what;
  for (double h : Heights(c)) EXPECT_NEAR(h, z, 1e-12) << what;
}

// The height rules on hand-made step records, both height modes.
TEST(StairsSteps, HeightRules) {
  Options opt(1, 4, true);
  opt.Set(StairsNurbsOpt::kStepHeight, 0.15);
  opt.Set(StairsNurbsOpt::kTreadThick, 0.05);
  for (std::int32_t k = 0; k < 10; ++k) {
    opt.SetStepCount(k, 4 * k);
    opt.Set(StairsNurbsOpt::kStepLevel0 + k, 0.5 * k);
  }
  struct Row {
    std::int32_t mode, minLevel, maxLevel, k, n;
    bool treads;
    double base, riser, top, under1, under0;
  };
  const Row rows[] = {
      // "Step Height": base from the table's entry.
      {0, 1, 2, 2, 4, true, 0.6, 0.15, 0.6 + 0.45 - 0.05, 0.6 + 0.15, 0.6 + 0.3},
      {0, 1, 2, 2, 4, false, 0.6, 0.15, 0.6 + 0.45, 0.6 + 0.15, 0.6 + 0.3},
      // From the ground: neither underside edge of the first step, nor the
      // front edge of the second, goes below the base.
      {0, 0, 1, 0, 4, false, 0, 0.15, 0.15, 0, 0},
      {0, 0, 1, 1, 4, false, 0, 0.15, 0.3, 0, 0.15},
      // Above the ground the first step's front edge lies a riser below.
      {0, 1, 2, 0, 4, false, 0.6, 0.15, 0.75, 0.6 - 0.15, 0.6},
      // Levels past the table read entry 9, negative ones entry 0.
      {0, 12, 13, 0, 4, false, 36 * 0.15, 0.15, 36 * 0.15 + 0.15, 36 * 0.15 - 0.15, 36 * 0.15},
      {0, -1, 1, 0, 4, false, 0, 0.15, 0.15, 0, 0},
      // "Steps Levels": heights from the levels.
      {1, 1, 3, 1, 4, false, 0.5, 0.25, 0.5 + 0.5, 0.5, 0.75},
      {1, 2, 2, 1, 4, false, 1.0, 0, 1.0, 1.0, 1.0},
      {1, 10, 12, 0, 2, false, 4.5, 0, 4.5, 4.5, 4.5},
      {1, -1, 9, 0, 9, false, 0, 0.5, 0.5, 0, 0},
  };
  for (const Row& r : rows) {
    opt.HeightMode(r.mode);
    opt.SetInt(StairsNurbsOpt::kTreads, r.treads ? 1 : 0);
    StairsStep s;
    s.options = &opt;
    s.minLevel = r.minLevel;
    s.maxLevel = r.maxLevel;
    s.stepIndex = r.k;
    s.stepCount = r.n;
    EXPECT_NEAR(s.BaseHeight(), r.base, 1e-12) << r.mode << " " << r.minLevel << " " << r.k;
    EXPECT_NEAR(s.RiserHeight(), r.riser, 1e-12) << r.mode << " " << r.minLevel;
    EXPECT_NEAR(s.TopHeight(), r.top, 1e-12) << r.mode << " " << r.minLevel << " " << r.k;
    EXPECT_NEAR(s.UnderHeight(1), r.under1, 1e-12) << r.mode << " " << r.minLevel << " " << r.k;
    EXPECT_NEAR(s.UnderHeight(0), r.under0, 1e-12) << r.mode << " " << r.minLevel << " " << r.k;
  }
}

TEST(StairsSteps, OutlinesOnTheBuilder) {
  // "Floating Steps" without stringers: no outline at all, only the treads
  // (prisms of the four-sided footprint).
  {
    Options opt(2, 3, true);
    Stairs st({stairsol::Flight(0, 0, 2, 0.9, 0, 1)}, opt);
    ASSERT_EQ(st.s->flights[0]->steps.GetCount(), 3);
    for (const StairsStep* s : st.s->flights[0]->steps)
      for (const auto* c : {&s->topFront, &s->topBack, &s->topStartSide, &s->topEndSide,
                            &s->underFront, &s->underBack, &s->underStartSide, &s->underEndSide})
        EXPECT_EQ(c->get(), nullptr);
    EXPECT_EQ(st.s->elements.GetCount(), 3 * 6);
  }
  // "Solid Slab" from the ground, treads off: tops at full riser heights,
  // the first step's underside at the base, the second's front edge too.
  Options opt(1, 3, false);
  opt.Set(StairsNurbsOpt::kStepHeight, 0.2);
  Stairs st({stairsol::Flight(0, 0, 2, 0.9, 0, 1)}, opt);
  const StairsStep& s0 = st.Step(0, 0);
  const StairsStep& s1 = st.Step(0, 1);
  ExpectAt(s0.topFront.get(), 0.2, "top 0");
  ExpectAt(s0.topStartSide.get(), 0.2, "top side 0");
  ExpectAt(s1.topBack.get(), 0.4, "top 1");
  ExpectAt(s0.underFront.get(), 0, "under front 0");
  ExpectAt(s0.underBack.get(), 0, "under back 0");
  ExpectAt(s1.underFront.get(), 0, "under front 1");
  ExpectAt(s1.underBack.get(), 0.2, "under back 1");
  // The second step's side rises from 0 to 0.2 along its piece.
  const std::set<double> side = Heights(s1.underEndSide.get());
  ASSERT_EQ(side.size(), 2u);
  EXPECT_NEAR(*side.begin(), 0, 1e-12);
  EXPECT_NEAR(*side.rbegin(), 0.2, 1e-12);
  // The top outline is closed on its own points: four distinct corners,
  // none shared with the step lines.
  const PRef<double>* a = CurveEndRef(s0.topFront.get(), true);
  const PRef<double>* b = CurveEndRef(s0.topEndSide.get(), false);
  EXPECT_EQ(a->index, b->index);
  EXPECT_NE(a->index, CurveEndRef(s0.underFront.get(), true)->index);
}

// Closed step lines: no side copies, no side faces.
TEST(StairsSteps, RingStepHasNoSides) {
  Options opt(1, 2, false);
  opt.Set(StairsNurbsOpt::kStepHeight, 0.2);
  stairsol::RingStep ring(opt);
  Nurbs& m = ring.model;
  StairsStep& s = ring.step;
  EXPECT_EQ(s.ringWinding, 0);
  NewPntCnt counter;
  s.Build(&m, counter, true);
  EXPECT_NE(s.topFront, nullptr);
  EXPECT_NE(s.underBack, nullptr);
  EXPECT_EQ(s.topStartSide, nullptr);
  EXPECT_EQ(s.underStartSide, nullptr);
  EXPECT_EQ(s.underEndSide, nullptr);
  // Top ring face, four ruled underside pieces, four front and four back
  // faces: no side faces.
  EXPECT_EQ(m.elements.GetCount(), 1 + 4 + 4 + 4);
  ASSERT_EQ(m.elements[0]->GetTypeId(), kTypeCurSurface);
  EXPECT_EQ(static_cast<const CurSurface*>(m.elements[0])->loops.GetCount(), 2);
}

double PlanArea(const std::vector<V3>& p) {
  double a = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const V3& u = p[i];
    const V3& v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return std::fabs(a) / 2;
}

TEST(StairsSteps, BodyFacesOfAStraightSlab) {
  Options opt(1, 3, false);
  opt.Set(StairsNurbsOpt::kStepHeight, 0.2);
  opt.SetInt(StairsNurbsOpt::kMaterials, 1);
  Stairs st({stairsol::Flight(0, 0, 2, 0.9, 0, 1)}, opt);
  // Top, bottom, front and two sides per step; the last step adds its back.
  const Container<Element>& el = st.s->elements;
  ASSERT_EQ(el.GetCount(), 3 * 5 + 1);
  const std::int32_t name = st.s->ElementNameIndex("Stairs", 5);
  for (const Element* e : el) EXPECT_EQ(e->matI, name);
  // Step 1: a flat bottom in its slope plane, from the front edge at 0 to
  // the back edge at 0.2 (v from 0.3 to 0.6).
  const Element& bottom = *el[5 + 1];
  EXPECT_TRUE(IsFlatType(bottom.GetTypeId()));
  for (const V3& p : Points(bottom)) EXPECT_NEAR(p.z, (p.y - 0.3) / 0.3 * 0.2, 1e-12);
  // Front faces: the first from the underside (0) to 0.2, the second from
  // the first step's top (0.2) to 0.4.
  std::set<double> f0, f1;
  for (const V3& p : Points(*el[2])) f0.insert(p.z);
  for (const V3& p : Points(*el[5 + 2])) f1.insert(p.z);
  EXPECT_EQ(f0, (std::set<double>{0, 0.2}));
  EXPECT_EQ(f1, (std::set<double>{0.2, 0.4}));
  // The last element is the back face at v = 0.9.
  for (const V3& p : Points(*el[15])) EXPECT_NEAR(p.y, 0.9, 1e-12);
}

// One step: its top face covers the whole 4 x 3 plan on four distinct
// corners.
TEST(StairsSteps, OneStepTopIsTheWholeOutline) {
  Options opt(1, 1, false);
  Stairs st({stairsol::Flight(0, 0, 4, 3, 0, 1)}, opt);
  ASSERT_GE(st.s->elements.GetCount(), 1);
  const Element& top = *st.s->elements[0];
  ASSERT_EQ(top.GetTypeId(), kTypeCurSurface);
  std::vector<V3> corners;
  for (const Seg* s : static_cast<const CurSurface&>(top).loops[0]->segments)
    corners.push_back(s->GetPoint(0)->Pos());
  ASSERT_EQ(corners.size(), 4u);
  EXPECT_NEAR(PlanArea(corners), 12, 1e-12);
  std::set<std::pair<double, double>> distinct;
  for (const V3& p : corners) distinct.insert({p.x, p.y});
  EXPECT_EQ(distinct.size(), 4u);
}

TEST(StairsSteps, CurvedUndersides) {
  // Bottom and top edges cubic: every step's chain is four segments, one
  // curved: a patch underside.
  const P2 a{0, 0}, b{0, 1.2}, c{2, 1.2}, d{2, 0};
  const stairsol::Outline arc{stairsol::Line(a, b, -1),
                              {{b, {0.7, 1.7}, {1.3, 1.7}, c}, 1},
                              stairsol::Line(c, d, -1),
                              {{d, {1.3, 0.5}, {0.7, 0.5}, a}, 0}};
  Options opt(1, 3, false);
  Stairs st({arc}, opt);
  ASSERT_EQ(st.s->flights[0]->steps.GetCount(), 3);
  EXPECT_TRUE(IsFreeformType(st.s->elements[1]->GetTypeId()));
  // Two segments on each edge (matched): six in the chain, a flat bottom.
  const stairsol::Outline two{stairsol::Line(a, b, -1),
                              stairsol::Line(b, {1, 1.2}, 1),
                              {{{1, 1.2}, {1.3, 1.5}, {1.7, 1.5}, c}, 1},
                              stairsol::Line(c, d, -1),
                              {{d, {1.7, 0.3}, {1.3, 0.3}, {1, 0}}, 0},
                              stairsol::Line({1, 0}, a, 0)};
  Stairs flat({two}, opt);
  ASSERT_EQ(flat.s->flights[0]->steps.GetCount(), 3);
  EXPECT_TRUE(IsFlatType(flat.s->elements[1]->GetTypeId()));
}

TEST(StairsSteps, OrientSurfaceTowardReversesAFaceThatPointsAway) {
  Nurbs m;
  std::unique_ptr<Seg> lo(Seg::NewOfKind(0)), hi(Seg::NewOfKind(0));
  lo->InitLinePoints({0, 0, 0}, {1, 0, 0});
  hi->InitLinePoints({0, 1, 0}, {1, 1, 0});
  const std::int32_t flip = 0;
  std::unique_ptr<Surface> quad(NewRuledSurface(&m, *lo, *hi, &flip));
  ASSERT_NE(quad, nullptr);
  V3 n;
  ASSERT_TRUE(quad->GetNormal(n));
  const V3 away = n * -1.0;
  EXPECT_TRUE(OrientSurfaceToward(*quad, away));
  V3 after;
  ASSERT_TRUE(quad->GetNormal(after));
  EXPECT_GT(Dot(after, away), 0);
  // Already facing: unchanged.
  EXPECT_TRUE(OrientSurfaceToward(*quad, away));
  V3 same;
  quad->GetNormal(same);
  EXPECT_TRUE(same == after);
  // The slope frame: x along the rise, level across it.
  const CSys<double> f = MakeSlopeFrame({0, 0, 1}, {0, 3, 4}, {0, 0, 1});
  EXPECT_NEAR(f.xAxis.y, 0.6, 1e-15);
  EXPECT_NEAR(f.xAxis.z, 0.8, 1e-15);
  EXPECT_NEAR(f.yAxis.x, 1, 1e-15);
  EXPECT_NEAR(f.zAxis.y, -0.8, 1e-15);
  EXPECT_NEAR(f.zAxis.z, 0.6, 1e-15);
}

// Flights and landings past level 9 read the table's last entry.
TEST(StairsSteps, HighLevelsUseTheLastEntry) {
  Options opt(1, 9, false);
  opt.Set(StairsNurbsOpt::kStepHeight, 0.1);
  Stairs st({stairsol::Flight(0, 0, 2, 2.7, 0, 9), stairsol::Flight(10, 0, 2, 2.7, 10, 11),
             stairsol::Landing(20, 0, 2, 2, 12)},
            opt);
  ASSERT_EQ(st.s->flights.GetCount(), 3);
  EXPECT_EQ(opt.StepCount(9), 9);
  for (const StairsPlatf* f : st.s->flights) {
    if (f->minLevel != 10) continue;
    ExpectAt(f->steps[0]->topFront.get(), 0.9 + 0.1, "flight 10 to 11");
  }
}

}  // namespace

namespace {

// The element estimate: the body, riser and stringer parts; a stored
// stringer count of any size counts the hundred that are built.
TEST(StairsSteps, ElementEstimate) {
  struct Row {
    std::int32_t type, stringerCount, index;
    bool treads, risers, stringers;
    std::int64_t want;
  };
  // One-segment lines and pieces: body (1 + 2) + 1 + 1 + 1 = 6, risers
  // 2 + 4 = 6.
  const Row rows[] = {
      {0, 1, 0, false, false, false, 6},
      {1, 1, 0, true, false, false, 12},
      {1, 1, 0, true, true, false, 18},
      {2, 1, 0, true, true, false, 12},
      {2, 3, 0, false, false, true, 16},
      {2, 3, 1, false, false, true, 15},
      {2, 2147483647, 0, false, false, true, 501},
      {2, -4, 1, false, false, true, 0},
  };
  Nurbs m;
  const auto line = [&](V3 a, V3 b) {
    Container<Seg> one;
    Seg* s = Seg::NewOfKind(0);
    s->InitLinePoints(a, b);
    one.Append(s);
    return std::make_unique<NurbsCurve>(&m, one, false);
  };
  auto front = line({1, 0, 0}, {0, 0, 0}), back = line({1, 1, 0}, {0, 1, 0});
  auto start = line({1, 0, 0}, {1, 1, 0}), end = line({0, 0, 0}, {0, 1, 0});
  for (const Row& r : rows) {
    Options opt(r.type, 3, r.treads);
    opt.SetInt(StairsNurbsOpt::kRisers, r.risers ? 1 : 0);
    opt.SetInt(StairsNurbsOpt::kOpenStringers, r.stringers ? 1 : 0);
    opt.SetInt(StairsNurbsOpt::kOpenStrCnt, r.stringerCount);
    StairsStep s;
    s.options = &opt;
    s.stepIndex = r.index;
    s.frontLine = front.get();
    s.backLine = back.get();
    s.startSidePiece = start.get();
    s.endSidePiece = end.get();
    EXPECT_EQ(s.CountElements(), r.want) << r.type << " " << r.stringerCount << " " << r.index;
  }
}

}  // namespace
