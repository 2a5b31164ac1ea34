/*
 * Builds floors from small plans through one helper and compares the results with figures worked
 * out by hand: face areas, cap heights, normals, edge pairing and element counts. Each test picks
 * a plan, fills a FloorRun and calls RunFloor, which hands options, source and optional keys to a
 * FloorNurbs before rebuilding it. The tests then read the elements and outlines, or ask the built
 * model for parts by kind number. The last test repeats the main checks on several plan shapes, at
 * the origin and far away, to catch results that depend on position.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "arch/ArchCheck.h"
#include "arch/FloorNurbs.h"
#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "options/FloorDepthDistCell.h"
#include "options/ObjectEnums.h"
#include "support/Plans.h"

namespace {

using archcheck::V3;

// The inputs that vary between runs. All zero gives a flat floor on the outer rim; outIn 1 takes
// the rooms instead, and a negative depth goes below the plan.
struct FloorRun {
  std::int32_t outIn = 0;
  double offset = 0;
  double depth = 0;
};

// The plans lie in the xy plane: axis 2 (+Z).
std::unique_ptr<FloorNurbs> RunFloor(Nurbs& src, const FloorRun& r, FloorNurbsOpt& opt,
                                     const FloorCacheParam* param = nullptr) {
  opt.MemberValue<IntCell>(FloorNurbsOpt::kAxis)->value = 2;
  opt.MemberValue<ec_FloorLoops>(FloorNurbsOpt::kOutIn)->Set(r.outIn);
  opt.MemberValue<DistCell>(FloorNurbsOpt::kOffset)->value = r.offset;
  opt.MemberValue<FloorDepthDistCell>(FloorNurbsOpt::kDepth)->value = r.depth;
  auto f = std::make_unique<FloorNurbs>();
  f->tolerance = static_cast<float>(1e-5);
  // Options, source and keys all go in before Rebuild, since the tests read the result straight
  // after this call returns.
  f->ProcessObj(&opt);
  f->ProcessObj(&src);
  if (param != nullptr) f->ProcessObj(param);
  f->Rebuild();
  return f;
}

// Areas in ascending order, so that a comparison does not depend on element order. Null and
// non-flat elements are left out; a vertical flat face would still count, with area 0, because the
// area is taken in xy.
std::vector<double> FaceAreas(const Nurbs& m) {
  std::vector<double> out;
  for (const Element* e : m.elements)
    if (e != nullptr && IsFlatType(e->GetTypeId())) out.push_back(archcheck::XyArea(*e));
  std::sort(out.begin(), out.end());
  return out;
}

TEST(FloorBuilder, NestedLoopsTakeTheChosenList) {
  // 10 x 10 around 4 x 4. The rims of the two pieces walk clockwise, their
  // bounded faces counter-clockwise; an offset moves only the chosen side.
  struct Case {
    FloorRun run;
    std::vector<double> areas;
  };
  // With no offset both faces are whole squares, 4 x 4 and 10 x 10: the inner one is not
  // subtracted from the outer. Offset 1 with outIn 0 grows each side by 2, giving 6 x 6 and 12 x
  // 12; with outIn 1 it shrinks them to 2 x 2 and 8 x 8.
  const Case cases[] = {
      {{0, 0, 0}, {16, 100}},
      {{1, 0, 0}, {16, 100}},
      {{0, 1, 0}, {36, 144}},
      {{1, 1, 0}, {4, 64}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "outIn " << c.run.outIn << " offset " << c.run.offset);
    auto src = opsfix::SquareWithHole();
    FloorNurbsOpt opt;
    auto f = RunFloor(*src, c.run, opt);
    const std::vector<double> areas = FaceAreas(*f);
    // Fatal on a mismatch, because the loop below indexes the expected list by the size of the
    // actual one.
    ASSERT_EQ(areas.size(), c.areas.size());
    for (std::size_t i = 0; i < areas.size(); ++i) EXPECT_NEAR(areas[i], c.areas[i], 1e-9);
    ASSERT_EQ(f->outlines.GetCount(), 2);
    for (const Element* e : f->elements) EXPECT_GT(archcheck::Normal(*e).z, 0.5);
    EXPECT_TRUE(f->CheckTopology());
  }
}

TEST(FloorBuilder, OutlineTakesTheRimInlineTheRooms) {
  // Two 4 x 3 rooms sharing a wall: one rim, two rooms.
  for (std::int32_t outIn : {0, 1}) {
    plans::Plan p = plans::TwoRooms();
    FloorNurbsOpt opt;
    auto f = RunFloor(*p.model, {outIn, 0, 0}, opt);
    const std::vector<double> areas = FaceAreas(*f);
    // The rim encloses both rooms, 2 x 12 = 24, as one face; the rooms give one face of 12 each.
    const std::vector<double> expected =
        outIn == 0 ? std::vector<double>{24} : std::vector<double>{12, 12};
    ASSERT_EQ(areas.size(), expected.size()) << outIn;
    for (std::size_t i = 0; i < areas.size(); ++i) EXPECT_NEAR(areas[i], expected[i], 1e-9);
    EXPECT_EQ(f->outlines.GetCount(), static_cast<std::int32_t>(expected.size()));
  }
}

TEST(FloorBuilder, DepthMakesCapsFacingAway) {
  struct Case {
    double depth;
    std::size_t elements;
  };
  // Without depth there is just the base. With depth, a rectangle gives two caps and one side for
  // each of its four edges, 6 in all.
  for (const Case c : {Case{0, 1}, Case{0.3, 6}, Case{-0.3, 6}}) {
    SCOPED_TRACE(c.depth);
    plans::Plan p = plans::Rectangle(4, 3);
    FloorNurbsOpt opt;
    auto f = RunFloor(*p.model, {0, 0, c.depth}, opt);
    ASSERT_EQ(static_cast<std::size_t>(f->elements.GetCount()), c.elements);
    // The base comes first and stays in the plane; the moved copy second.
    const V3 base = archcheck::Normal(*f->elements[0]);
    double lo = 0, hi = 0;
    archcheck::ZRange(*f->elements[0], lo, hi);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 0.0);
    // The base faces away from the body: down when the body rises above it, up when it hangs
    // below. A flat floor also faces up, so depth 0 shares the second value.
    EXPECT_NEAR(base.z, c.depth > 0 ? -1 : 1, 1e-12);
    // A flat floor has no second element to look at.
    if (c.depth == 0) continue;
    const V3 top = archcheck::Normal(*f->elements[1]);
    archcheck::ZRange(*f->elements[1], lo, hi);
    EXPECT_NEAR(lo, c.depth, 1e-12);
    EXPECT_NEAR(hi, c.depth, 1e-12);
    EXPECT_NEAR(top.z, c.depth > 0 ? 1 : -1, 1e-12);
    // Closed means that each edge is shared by exactly two faces, so a missing side or a cap that
    // does not meet its sides shows up here.
    EXPECT_EQ(archcheck::UnpairedEdges(*f), 0);
    EXPECT_TRUE(f->CheckTopology());
  }
}

TEST(FloorBuilder, PartsStandAtTheCaps) {
  struct Case {
    double planZ;  // the plan flattened there first (0: left as drawn)
    double depth;
    std::uint32_t kind;
    double z;
  };
  // Kinds 6, 7 and 10 expect the higher cap, and 8, 9 and 11 the lower, whichever of the two is
  // the base: with depth -0.3, kind 7 stays at 0 and kind 9 drops to -0.3. Raising the plan to 5
  // moves the caps along, to 5 + 0.3 = 5.3 and 5 - 0.3 = 4.7, while kinds 4 and 5 stay at 0.
  const Case cases[] = {
      {0, 0.3, 7, 0.3}, {0, 0.3, 6, 0.3},   {0, 0.3, 9, 0},   {0, 0.3, 8, 0},
      {0, -0.3, 7, 0},  {0, -0.3, 9, -0.3}, {0, -0.3, 10, 0}, {0, -0.3, 11, -0.3},
      {5, 0.3, 4, 0},   {5, 0.3, 5, 0},     {5, 0.3, 7, 5.3}, {5, -0.3, 9, 4.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "z " << c.planZ << " depth " << c.depth << " kind " << c.kind);
    plans::Plan p = plans::Rectangle(4, 3);
    if (c.planZ != 0) p.model->FlattenToAxis(2, c.planZ);
    FloorNurbsOpt opt;
    auto f = RunFloor(*p.model, {0, 0, c.depth}, opt);
    // NewPart hands over a new model that the caller must delete.
    std::unique_ptr<Nurbs> part(f->NewPart(c.kind));
    ASSERT_NE(part, nullptr);
    ASSERT_GT(part->elements.GetCount(), 0);
    for (const Element* e : part->elements) {
      double lo = 0, hi = 0;
      archcheck::ZRange(*e, lo, hi);
      EXPECT_NEAR(lo, c.z, 1e-12);
      EXPECT_NEAR(hi, c.z, 1e-12);
      // Up to kind 9 each element must enclose the whole 4 x 3 rectangle; kinds 10 and 11 are held
      // to height and topology only.
      if (c.kind <= 9) {
        EXPECT_NEAR(archcheck::XyArea(*e), 12, 1e-9);
      }
    }
    for (const Pnt<double>& q : part->points.points) EXPECT_NEAR(q.z, c.z, 1e-12);
    EXPECT_TRUE(part->CheckTopology());
  }
  plans::Plan p = plans::Rectangle(4, 3);
  FloorNurbsOpt opt;
  auto f = RunFloor(*p.model, {0, 0, 0.3}, opt);
  // The kinds just outside 4 to 11 give no part when the floor has outlines. Without outlines kind
  // 3 does give one, as the next test shows.
  EXPECT_EQ(std::unique_ptr<Nurbs>(f->NewPart(3)), nullptr);
  EXPECT_EQ(std::unique_ptr<Nurbs>(f->NewPart(12)), nullptr);
}

TEST(FloorBuilder, PartsWithoutOutlinesOrSource) {
  // An open polyline encloses nothing: no outline, every kind a full copy.
  plans::Plan open = plans::OpenPolyline();
  FloorNurbsOpt opt;
  auto f = RunFloor(*open.model, {0, 0, 0.3}, opt);
  EXPECT_EQ(f->outlines.GetCount(), 0);
  for (std::uint32_t kind : {3u, 4u, 7u, 10u}) {
    std::unique_ptr<Nurbs> part(f->NewPart(kind));
    ASSERT_NE(part, nullptr) << kind;
    EXPECT_EQ(part->elements.GetCount(), f->elements.GetCount());
  }
  // The source gone: parts 10 and 11 are this model's copy, at the caps.
  auto src = std::make_unique<Nurbs>();
  opsfix::AddRect(*src, 0, 0, 4, 3);
  FloorNurbsOpt opt2;
  auto g = RunFloor(*src, {0, 0, 0.3}, opt2);
  // The source is destroyed after the rebuild but before any part is asked for, so the parts must
  // come from what g itself holds.
  src.reset();
  for (std::uint32_t kind : {10u, 11u}) {
    std::unique_ptr<Nurbs> part(g->NewPart(kind));
    ASSERT_NE(part, nullptr) << kind;
    EXPECT_EQ(part->elements.GetCount(), g->elements.GetCount());
    for (const Pnt<double>& q : part->points.points) EXPECT_NEAR(q.z, kind == 10 ? 0.3 : 0, 1e-12);
  }
}

TEST(FloorBuilder, StoredKeysSkipEdgesTheSourceLacks) {
  // Two rectangles; keys on the first one's edges and on edges no element
  // holds.
  struct Case {
    std::vector<IdEtp> keys;
    std::vector<double> areas;
  };
  const std::vector<IdEtp> first = {{0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 2, 0}, {0, 0, 3, 0}};
  // Bad keys go both before and after the four good ones, so one that cannot be resolved must
  // neither end the walk nor spoil the keys that follow.
  std::vector<IdEtp> mixed = {{7, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 99, 0}, {-1, 0, 0, 0}};
  mixed.insert(mixed.begin() + 2, first.begin(), first.end());
  // An empty list and a list of only bad keys must differ: the first means no restriction and
  // gives 2 x 2 = 4 and 4 x 3 = 12, the second selects nothing and leaves no face.
  const Case cases[] = {
      {{}, {4, 12}},                                     // no entries: every edge
      {first, {12}},                                     // the keyed rectangle only
      {mixed, {12}},                                     // bad keys skipped
      {{{7, 0, 0, 0}, {1, 0, 9, 0}, {0, 5, 0, 0}}, {}},  // only bad keys: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.size());
    auto src = std::make_unique<Nurbs>();
    opsfix::AddRect(*src, 0, 0, 4, 3);
    opsfix::AddRect(*src, 10, 0, 12, 2);
    FloorCacheParam param;
    param.values.Add(new FloorParamVal, 1);
    for (const IdEtp& k : c.keys) param.entries.Add(k);
    FloorNurbsOpt opt;
    auto f = RunFloor(*src, {0, 0, 0}, opt, &param);
    const std::vector<double> areas = FaceAreas(*f);
    ASSERT_EQ(areas.size(), c.areas.size());
    for (std::size_t i = 0; i < areas.size(); ++i) EXPECT_NEAR(areas[i], c.areas[i], 1e-9);
  }
}

TEST(FloorBuilder, OddAxesAndASecondRebuild) {
  // The first build uses axis 2; the odd axis is set afterwards, so the second Rebuild meets it
  // with a result already in place. Nothing is compared: the loop only requires that rebuilding
  // and asking for kinds 0 to 13 get through, whether or not a part comes back.
  for (const std::int32_t axis : {6, 7, -1, 13, -9}) {
    SCOPED_TRACE(axis);
    plans::Plan p = plans::RoomGrid(2, 2, 4, 3);
    FloorNurbsOpt opt;
    auto f = RunFloor(*p.model, {1, 0.1, 0.2}, opt);
    opt.MemberValue<IntCell>(FloorNurbsOpt::kAxis)->value = axis;
    f->Rebuild();
    for (std::uint32_t kind = 0; kind < 14; ++kind) std::unique_ptr<Nurbs> part(f->NewPart(kind));
  }
  plans::Plan p = plans::RoomGrid(2, 2, 4, 3);
  FloorNurbsOpt opt;
  auto f = RunFloor(*p.model, {1, 0, 0.2}, opt);
  const std::vector<double> first = FaceAreas(*f);
  const std::int32_t count = f->elements.GetCount();
  // A second Rebuild with unchanged input must replace the elements; if it appended to them, the
  // count would grow.
  f->Rebuild();
  EXPECT_EQ(f->elements.GetCount(), count);
  const std::vector<double> again = FaceAreas(*f);
  ASSERT_EQ(again.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_NEAR(again[i], first[i], 1e-12);
  EXPECT_TRUE(f->CheckTopology());
}

// The floor of every plan, as drawn and moved far from the origin.
TEST(FloorProperties, AreasCapsAndSides) {
  struct Family {
    const char* name;
    plans::Plan (*make)(double dx, double dy);
    // Scaled by the expected area when that is above 1, so that larger plans get the same relative
    // bound.
    double areaTol;  // arcs: the sampling bound of the reference
  };
  // The lambdas fix each plan's size and pass on only the move. They capture nothing, which lets
  // them convert to the plain function pointer in Family.
  const Family families[] = {
      {"rectangle", [](double dx, double dy) { return plans::Rectangle(4, 3, dx, dy); }, 1e-9},
      {"L-shape", [](double dx, double dy) { return plans::LShape(dx, dy); }, 1e-9},
      {"circle", [](double dx, double dy) { return plans::CircleOfArcs(2, dx, dy); }, 1e-3},
      {"grid", [](double dx, double dy) { return plans::RoomGrid(2, 2, 4, 3, dx, dy); }, 1e-9},
  };
  for (const Family& fam : families) {
    for (const V3 move : {V3{0, 0, 0}, V3{1000.1, -700.3, 0}}) {
      SCOPED_TRACE(testing::Message() << fam.name << " moved " << move.x);
      plans::Plan p = fam.make(move.x, move.y);
      // "Outline", no offset: the enclosed area.
      {
        FloorNurbsOpt opt;
        auto f = RunFloor(*p.model, {0, 0, 0}, opt);
        const std::vector<double> areas = FaceAreas(*f);
        ASSERT_EQ(areas.size(), 1u);
        EXPECT_NEAR(areas[0], p.area, fam.areaTol * std::max(1.0, p.area));
      }
      // "Inline": the rooms, summing to it.
      {
        FloorNurbsOpt opt;
        auto f = RunFloor(*p.model, {1, 0, 0}, opt);
        double sum = 0;
        for (double a : FaceAreas(*f)) sum += a;
        EXPECT_NEAR(sum, p.area, fam.areaTol * std::max(1.0, p.area));
      }
      // A depth either way: closed, caps at 0 and D, sides perimeter x |D|.
      for (double d : {0.25, -0.4}) {
        SCOPED_TRACE(d);
        FloorNurbsOpt opt;
        auto f = RunFloor(*p.model, {0, 0, d}, opt);
        EXPECT_EQ(archcheck::UnpairedEdges(*f), 0);
        // Slot 0 gathers the cap left in the plan, slot 1 the one moved by d. They are sums
        // because a cap may consist of several faces.
        double capArea[2] = {0, 0}, capNormal[2] = {0, 0}, sides = 0;
        for (const Element* e : f->elements) {
          double lo = 0, hi = 0;
          archcheck::ZRange(*e, lo, hi);
          // Exact equality picks out the caps, so every sampled point of a cap must have the
          // identical z; anything else is treated as a side.
          if (lo == hi) {
            const int at = std::fabs(lo - d) < 1e-12 ? 1 : 0;
            EXPECT_TRUE(at == 1 || lo == 0.0) << lo;
            capArea[at] += archcheck::XyArea(*e);
            capNormal[at] += archcheck::Normal(*e).z;
            continue;
          }
          EXPECT_NEAR(hi - lo, std::fabs(d), 1e-12);
          // A ruled side: its two horizontal edges have the side's length.
          double horizontal = 0;
          for (std::int32_t k = 0; k < e->EdgeCount(0); ++k) {
            const Seg3<double>* s = e->GetEdgeSeg(EdgTopo{0, 0, k});
            const V3 a = archcheck::At(*s, s->StartParam()), b = archcheck::At(*s, s->EndParam());
            // The upright edges differ in z at their ends and drop out. For a 4 long wall and
            // depth 0.25 the two level edges sum to 8, half of that is 4, and the side adds 4 x
            // 0.25 = 1.
            if (std::fabs(a.z - b.z) < 1e-12) horizontal += archcheck::Length(*s);
          }
          sides += horizontal / 2 * std::fabs(d);
        }
        for (int at : {0, 1}) EXPECT_NEAR(capArea[at], p.area, fam.areaTol * std::max(1.0, p.area));
        // The upper cap faces up, the lower one down.
        EXPECT_GT(capNormal[d > 0 ? 1 : 0], 0);
        EXPECT_LT(capNormal[d > 0 ? 0 : 1], 0);
        EXPECT_NEAR(sides, p.perimeter * std::fabs(d), fam.areaTol * p.perimeter);
        EXPECT_TRUE(f->CheckTopology());
      }
    }
  }
  // An offset d of a w x h rectangle, either way.
  for (const double d : {0.5, 0.25}) {
    plans::Plan p = plans::Rectangle(4, 3, 1000.1, -700.3);
    FloorNurbsOpt opt;
    auto out = RunFloor(*p.model, {0, d, 0}, opt);
    ASSERT_EQ(FaceAreas(*out).size(), 1u);
    EXPECT_NEAR(FaceAreas(*out)[0], (4 + 2 * d) * (3 + 2 * d), 1e-8);
    FloorNurbsOpt opt2;
    auto in = RunFloor(*p.model, {1, d, 0}, opt2);
    ASSERT_EQ(FaceAreas(*in).size(), 1u);
    EXPECT_NEAR(FaceAreas(*in)[0], (4 - 2 * d) * (3 - 2 * d), 1e-8);
  }
}

}  // namespace
