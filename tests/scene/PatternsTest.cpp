// Recognition of the active object's curves by the creation tool on the bar,
// and the choice of the pattern under the cursor, on the snapping scene with
// a plain NURBS object's wrap.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "cell/ClassRegistry.h"
#include "element/GeomPick.h"
#include "geom/NSeg3.h"
#include "geom/ViewAxis.h"
#include "scene/Patterns.h"
#include "support/SnapScene.h"
#include "support/TestViewport.h"
#include "support/ToolStandIns.h"

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;
using Pattern = BasePattern<double>;

// The front view's plane, which the scene's working plane is set to: (u, v,
// lift) in it map to the world through it.
const CSys<double> kPlane = AxisViewPlane(5);

V3 At(double u, double v, double lift = 0) { return kPlane.ToGlobal({u, v, lift}); }

// A model of curves, each given as a list of segments over points of its
// own; the helpers append one curve.
struct ModelBuilder {
  std::unique_ptr<Nurbs> m = std::make_unique<Nurbs>();
  std::int32_t Point(const V3& p) {
    m->points.points.Add(Pnt<double>::New(p.x, p.y, p.z));
    return m->points.points.GetCount() - 1;
  }
  Seg3<double>* Line(const V3& a, const V3& b) {
    const std::int32_t i = Point(a), j = Point(b);
    return curvefix::Line(*m, i, j);
  }
  // The arc from a to b whose end tangents meet at corner.
  Seg3<double>* Arc(const V3& a, const V3& corner, const V3& b) {
    auto* s = new NSeg3<double>();
    s->InitArc(a, corner, b, Point(a), Point(corner), Point(b));
    return s;
  }
  void Curve(std::vector<Seg3<double>*> segs, bool closed) {
    Container<Seg3<double>> list;
    for (Seg3<double>* s : segs) list.Append(s);
    m->elements.Append(new NurbsCurve(m.get(), list, closed));
  }
  // The polygon through the plane points, lifted off the plane.
  void Polygon(const std::vector<V2>& q, bool closed, double lift = 0) {
    std::vector<Seg3<double>*> segs;
    const std::size_t n = q.size();
    for (std::size_t i = 0; i + (closed ? 0 : 1) < n; ++i)
      segs.push_back(Line(At(q[i].x, q[i].y, lift), At(q[(i + 1) % n].x, q[(i + 1) % n].y, lift)));
    Curve(segs, closed);
  }
  // The parallelogram with sides 2 and 1 whose first corner has the angle.
  void Parallelogram(double degrees, double lift = 0) {
    const double a = degrees * std::numbers::pi / 180;
    const V2 d{std::cos(a), std::sin(a)};
    Polygon({{0, 0}, {2, 0}, {2 + d.x, d.y}, {d.x, d.y}}, true, lift);
  }
  // Quarter arcs of the circle about (cu, cv) of radius r, from angle 0 on,
  // closed when all four are given.
  void Quarters(double cu, double cv, double r, int count, double lift = 0) {
    std::vector<Seg3<double>*> segs;
    const V2 dir[5] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    for (int k = 0; k < count; ++k) {
      const V2 a = dir[k], b = dir[k + 1];
      segs.push_back(Arc(At(cu + r * a.x, cv + r * a.y, lift),
                         At(cu + r * (a.x + b.x), cv + r * (a.y + b.y), lift),
                         At(cu + r * b.x, cv + r * b.y, lift)));
    }
    Curve(segs, count == 4);
  }
  Nurbs* Take() { return m.release(); }
};

// The snapping scene with the working plane on the front view's plane, the
// edge snap alone on and the active object a plain NURBS object over the
// model given.
struct PatternRig {
  explicit PatternRig(Nurbs* model, std::uint64_t bar = standins::kRectNTool) {
    rig.AllOff();
    rig.Set(SnapOpt::kEdg, 1);
    rig.scene.focus.ucs.SetFrame(kPlane, 5);
    rig.scene.focus.ucs.SetUcsType(1);
    rig.scene.focus.activeClassId = bar;
    wrap = &rig.Add(model);
    wrap->kind = Wrap<double>::kPlainNurbs;
    rig.scene.active = wrap;
  }
  WrapLink Build() { return BuildPatterns(patterns, rig.scene, kPatternTolerance); }
  // Snaps at the plane point and picks the pattern there.
  void PickAt(double u, double v) {
    rig.Aim(At(u, v));
    rig.scene.Snap(nullptr, true);
    PickPattern(current, patterns, rig.scene);
  }
  std::vector<std::int32_t> Styles() const {
    std::vector<std::int32_t> out;
    for (const Pattern* p : patterns) out.push_back(p->style);
    return out;
  }
  std::vector<std::int32_t> Elements() const {
    std::vector<std::int32_t> out;
    for (const Pattern* p : patterns) out.push_back(p->elements[0]);
    return out;
  }
  // A new model for the object, as an edit installs it.
  void Edit(Nurbs* model) {
    wrap->cache.model.Set(model);
    ++wrap->hostChanges;
  }

  SnapRig rig;
  SnapBWrap* wrap;
  Container<Pattern> patterns;
  SSlave<Pattern> current;
};

const std::uint64_t kSquareNTool = ClassIdOf("SquareNTool");

// A class derived from the rectangle tool: a kind of it, not it. (The
// shared stand-ins are not entered here: this suite's UCS tests register a
// drag tool of their own under another parent.)
void RegisterSquareTool() {
  ClassRegistry::Insert(ClassEntry{+[]() -> Cell* { return nullptr; },
                                   +[]() -> const char* { return "SquareNTool"; },
                                   standins::kRectNTool, kSquareNTool});
}

}  // namespace

TEST(Patterns, RectangleCornersMustLieStrictlyBetween89And91Degrees) {
  struct Row {
    double degrees;
    bool rect;
  } rows[] = {{90, true}, {89.5, true}, {90.9, true}, {89.1, true},
              {91.5, false}, {88.5, false}, {60, false}};
  for (const Row& row : rows) {
    ModelBuilder b;
    b.Parallelogram(row.degrees);
    PatternRig r(b.Take());
    r.Build();
    ASSERT_EQ(r.patterns.GetCount(), row.rect ? 1 : 0) << row.degrees;
    if (!row.rect) continue;
    const Pattern& p = *r.patterns[0];
    EXPECT_TRUE(p.IsRectPattern());
    EXPECT_FALSE(p.IsCurPattern() || p.IsCircPattern() || p.IsArcPattern());
    EXPECT_EQ(p.style, 10);
    const auto& rect = static_cast<const RectPattern<double>&>(p);
    const double a = row.degrees * std::numbers::pi / 180;
    const V2 want[4] = {{0, 0}, {2, 0}, {2 + std::cos(a), std::sin(a)}, {std::cos(a), std::sin(a)}};
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(rect.corners[k].x, want[k].x, 1e-12) << row.degrees << " corner " << k;
      EXPECT_NEAR(rect.corners[k].y, want[k].y, 1e-12) << row.degrees << " corner " << k;
    }
  }
}

TEST(Patterns, RectangleNeedsFourStraightSegmentsOfAClosedCurve) {
  ModelBuilder b;
  b.Polygon({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, false);          // open
  b.Polygon({{0, 0}, {2, 0}, {2, 1}, {1, 1.5}, {0, 1}}, true);  // five sides
  b.Quarters(5, 5, 1, 4);                                      // four arcs
  b.Polygon({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, true);           // the one
  PatternRig r(b.Take());
  r.Build();
  EXPECT_EQ(r.Elements(), std::vector<std::int32_t>{3});
}

TEST(Patterns, TheLineToolTakesPolylinesAndSingleSegments) {
  ModelBuilder b;
  b.Polygon({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, true);
  // Two segments, one curved: neither a polyline nor a single segment.
  b.Curve({b.Line(At(0, 3), At(1, 3)), b.Arc(At(1, 3), At(2, 3), At(2, 4))}, false);
  b.Polygon({{0, 5}, {1, 5}, {1, 6}}, false);
  b.Curve({b.Arc(At(4, 0), At(5, 0), At(5, 1))}, false);
  PatternRig r(b.Take(), standins::kLineNTool);
  r.Build();
  ASSERT_EQ(r.Elements(), (std::vector<std::int32_t>{0, 2, 3}));
  for (const Pattern* p : r.patterns) EXPECT_TRUE(p->IsCurPattern());
  const auto& closed = static_cast<const CurPattern<double>&>(*r.patterns[0]);
  EXPECT_EQ(closed.lineType.Get(), 0);
  EXPECT_EQ(closed.closed, 1);
  ASSERT_EQ(closed.points.GetCount(), 4);
  EXPECT_EQ(closed.points[2], At(2, 1));
  EXPECT_EQ(closed.weights.GetCount(), 0);
  const auto& open = static_cast<const CurPattern<double>&>(*r.patterns[1]);
  EXPECT_EQ(open.closed, 0);
  ASSERT_EQ(open.points.GetCount(), 3);
  EXPECT_EQ(open.points[0], At(0, 5));
  EXPECT_EQ(open.points[2], At(1, 6));
  // The arc's control points and weights: 1, cos 45°, 1.
  const auto& spline = static_cast<const CurPattern<double>&>(*r.patterns[2]);
  EXPECT_EQ(spline.lineType.Get(), 1);
  EXPECT_EQ(spline.closed, 0);
  ASSERT_EQ(spline.points.GetCount(), 3);
  EXPECT_EQ(spline.points[1], At(5, 0));
  ASSERT_EQ(spline.weights.GetCount(), 3);
  EXPECT_DOUBLE_EQ(spline.weights[0], 1);
  EXPECT_NEAR(spline.weights[1], std::sqrt(0.5), 1e-12);
}

TEST(Patterns, CirclesFromFourArcs) {
  ModelBuilder b;
  b.Quarters(3, 2, 1.5, 4);
  b.Quarters(9, 2, 1, 3);  // open: no circle
  PatternRig r(b.Take(), standins::kCircleNTool);
  r.Build();
  ASSERT_EQ(r.Elements(), std::vector<std::int32_t>{0});
  ASSERT_TRUE(r.patterns[0]->IsCircPattern());
  const auto& c = static_cast<const CircPattern<double>&>(*r.patterns[0]);
  // The second and fourth segments start at the top and the bottom.
  EXPECT_NEAR(Length(c.centre - At(3, 2)), 0, 1e-12);
  EXPECT_NEAR(Length(c.onCircle - At(3, 3.5)), 0, 1e-12);
  EXPECT_DOUBLE_EQ(c.radius, 1.5);
}

TEST(Patterns, OpenTangentArcs) {
  ModelBuilder b;
  b.Quarters(0, 0, 2, 2);  // a half circle
  b.Quarters(5, 0, 1, 4);  // closed
  // Two quarter arcs meeting at a kink.
  b.Curve({b.Arc(At(0, 5), At(1, 5), At(1, 6)), b.Arc(At(1, 6), At(2, 6), At(2, 7))}, false);
  PatternRig r(b.Take(), standins::kArcNTool);
  r.Build();
  ASSERT_EQ(r.Elements(), std::vector<std::int32_t>{0});
  ASSERT_TRUE(r.patterns[0]->IsArcPattern());
  const auto& a = static_cast<const ArcPattern<double>&>(*r.patterns[0]);
  EXPECT_EQ(a.start, At(2, 0));
  EXPECT_EQ(a.end, At(-2, 0));
  // A point of the arc strictly between its ends.
  const V3 m = kPlane.ToLocal(a.middle);
  EXPECT_NEAR(std::hypot(m.x, m.y), 2, 1e-12);
  EXPECT_NEAR(m.z, 0, 1e-15);
  EXPECT_GT(m.y, 0.5);
}

TEST(Patterns, OffThePlane) {
  // Lifted 2e-5: beyond the tolerance for every recogniser that tests the
  // plane; the curve recogniser tests it only for UCS types 1 to 3.
  struct Row {
    std::uint64_t bar;
    double lift;
    std::int32_t ucsType;
    bool found;
  } rows[] = {
      {standins::kRectNTool, 2e-5, 0, false},   {standins::kRectNTool, 5e-6, 0, true},
      {standins::kCircleNTool, 2e-5, 1, false}, {standins::kCircleNTool, -5e-6, 1, true},
      {standins::kArcNTool, 2e-5, 1, false},    {standins::kArcNTool, 5e-6, 1, true},
      {standins::kLineNTool, 2e-5, 0, true},    {standins::kLineNTool, 2e-5, 1, false},
      {standins::kLineNTool, 2e-5, 2, false},   {standins::kLineNTool, 2e-5, 3, false},
      {standins::kLineNTool, 5e-6, 3, true},
  };
  for (const Row& row : rows) {
    ModelBuilder b;
    if (row.bar == standins::kRectNTool || row.bar == standins::kLineNTool)
      b.Parallelogram(90, row.lift);
    else
      b.Quarters(0, 0, 1, row.bar == standins::kCircleNTool ? 4 : 2, row.lift);
    PatternRig r(b.Take(), row.bar);
    r.rig.scene.focus.ucs.SetUcsType(row.ucsType);
    r.Build();
    EXPECT_EQ(r.patterns.GetCount(), row.found ? 1 : 0)
        << "lift " << row.lift << " type " << row.ucsType;
  }
}

TEST(Patterns, NothingForAnotherToolOrObject) {
  RegisterSquareTool();
  struct Row {
    const char* what;
    std::uint64_t bar;
    std::int32_t kind;
    bool alive;
  } rows[] = {
      {"point tool", standins::kPointNTool, Wrap<double>::kPlainNurbs, true},
      {"creation base", standins::kCreateNTool, Wrap<double>::kPlainNurbs, true},
      {"kind of rectangle tool", kSquareNTool, Wrap<double>::kPlainNurbs, true},
      {"no bar class", 0, Wrap<double>::kPlainNurbs, true},
      {"parametric object", standins::kRectNTool, Wrap<double>::kParametric, true},
      {"host polygon object", standins::kRectNTool, Wrap<double>::kHostPolygon, true},
      {"dead object", standins::kRectNTool, Wrap<double>::kPlainNurbs, false},
  };
  ASSERT_TRUE(ClassRegistry::IsKindOf(kSquareNTool, standins::kRectNTool));
  for (const Row& row : rows) {
    ModelBuilder b;
    b.Parallelogram(90);
    PatternRig r(b.Take(), row.bar);
    r.patterns.Append(new Pattern);  // an earlier build goes in any case
    r.wrap->kind = row.kind;
    r.wrap->alive = row.alive;
    const WrapLink w = r.Build();
    EXPECT_EQ(r.patterns.GetCount(), 0) << row.what;
    EXPECT_EQ(w.Get(), r.wrap) << row.what;
  }
  // No active object: an empty link.
  ModelBuilder b;
  b.Parallelogram(90);
  PatternRig r(b.Take());
  r.rig.scene.active = nullptr;
  EXPECT_EQ(r.Build().Get(), nullptr);
  EXPECT_EQ(r.patterns.GetCount(), 0);
}

TEST(Patterns, PatternsLinkTheWorldModelAndThePlane) {
  ModelBuilder b;
  b.Parallelogram(90);
  PatternRig r(b.Take());
  // The object's frame moves it off the plane: its world copy is what the
  // recognisers see.
  r.wrap->frame = CSys<double>({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, kPlane.zAxis * 1e-3);
  r.Build();
  EXPECT_EQ(r.patterns.GetCount(), 0);
  r.wrap->frame = CSys<double>({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, kPlane.yAxis * 7.0);
  ++r.wrap->hostChanges;
  r.Build();
  ASSERT_EQ(r.patterns.GetCount(), 1);
  NurbsLink world;
  r.wrap->GetWorldNurbs(world);
  EXPECT_EQ(r.patterns[0]->model.Get(), world.Get());
  EXPECT_EQ(r.patterns[0]->plane.Get(), &r.rig.scene.focus.ucs);
  const auto& rect = static_cast<const RectPattern<double>&>(*r.patterns[0]);
  EXPECT_NEAR(rect.corners[2].x, 2, 1e-12);
  EXPECT_NEAR(rect.corners[2].y, 8, 1e-12);
}

TEST(Patterns, AMoveMarksThePatternUnderTheCursor) {
  ModelBuilder b;
  b.Polygon({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, true);
  b.Polygon({{4, 0}, {6, 0}, {6, 1}, {4, 1}}, true);
  PatternRig r(b.Take());
  r.Build();
  ASSERT_EQ(r.patterns.GetCount(), 2);
  r.PickAt(5, 0);
  ASSERT_EQ(r.current.Get(), r.patterns[1]);
  EXPECT_EQ(r.Styles(), (std::vector<std::int32_t>{10, 11}));
  r.PickAt(0, 0.5);
  ASSERT_EQ(r.current.Get(), r.patterns[0]);
  EXPECT_EQ(r.Styles(), (std::vector<std::int32_t>{11, 10}));
  // Over nothing: no pattern, every style back to the preview.
  r.PickAt(3, 3);
  EXPECT_EQ(r.current.Get(), nullptr);
  EXPECT_EQ(r.Styles(), (std::vector<std::int32_t>{10, 10}));
  // Once the object dies nothing is picked; the focus drops the patterns
  // when the active object changes.
  r.PickAt(5, 0);
  ASSERT_NE(r.current.Get(), nullptr);
  r.wrap->alive = false;
  PickPattern(r.current, r.patterns, r.rig.scene);
  EXPECT_EQ(r.current.Get(), nullptr);
  EXPECT_EQ(r.Styles(), (std::vector<std::int32_t>{10, 10}));
}

TEST(Patterns, ThePickIsTheBestElementPickOnTheModelElseTheFirstCandidate) {
  ModelBuilder b;
  b.Polygon({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, true);
  b.Polygon({{4, 0}, {6, 0}, {6, 1}, {4, 1}}, true);
  PatternRig r(b.Take());
  r.Build();
  NurbsLink world;
  r.wrap->GetWorldNurbs(world);
  ModelBuilder other;
  other.Parallelogram(90);
  std::unique_ptr<Nurbs> otherModel(other.Take());
  auto pick = [](std::int32_t flags, const NurbsLink& model, GeomPick* g) {
    auto* p = new GeomEventPick(flags, {0, 0, 0}, {0, 0, 0}, 0, 0);
    p->nurbs = model;
    p->geomPick.Set(g);
    return EventSnaps<double>::Hold(p);
  };
  const NurbsLink otherLink(*otherModel->GetMaster());
  struct Row {
    const char* what;
    std::vector<PickHandle> candidates;
    Pattern* want;
  } rows[] = {
      // The best (the greatest kind word in an axis view) on the model.
      {"best", {pick(0x1000, world, new CurPick(0, 0, -1, 0.5)),
                pick(0x8000, world, new CurPick(1, 0, -1, 0.5))}, r.patterns[1]},
      // The best on another model, then one without a record, then the
      // first fitting candidate.
      {"first fitting", {pick(0x8000, otherLink, new CurPick(1, 0, -1, 0.5)),
                         pick(0x4000, world, nullptr),
                         pick(0x1000, world, new CurPick(0, 1, -1, 0.5)),
                         pick(0x1000, world, new CurPick(1, 1, -1, 0.5))}, r.patterns[0]},
      {"none fits", {pick(0x8000, otherLink, new CurPick(0, 0, -1, 0.5))}, nullptr},
      // An element the patterns do not hold.
      {"unrecognised element", {pick(0x1000, world, new CurPick(5, 0, -1, 0.5))}, nullptr},
  };
  for (Row& row : rows) {
    r.rig.Aim(At(0, 0));
    auto* snaps = new EventSnaps<double>(kPlane, *r.rig.event);
    for (const PickHandle& h : row.candidates) snaps->AddCandidate(h);
    r.rig.event->snaps.Set(snaps);
    PickPattern(r.current, r.patterns, r.rig.scene);
    EXPECT_EQ(r.current.Get(), row.want) << row.what;
  }
}

TEST(Patterns, AModelEditRetiresThePatternsOfTheOldWorldCopy) {
  ModelBuilder b;
  b.Polygon({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, true);
  PatternRig r(b.Take());
  r.Build();
  ASSERT_EQ(r.patterns.GetCount(), 1);
  const NurbsLink builtFor = PatternModel(r.rig.scene);
  ASSERT_EQ(builtFor.Get(), r.patterns[0]->model.Get());
  r.PickAt(1, 0);
  ASSERT_EQ(r.current.Get(), r.patterns[0]);
  // The edit puts another curve at element 0 under the cursor: the old
  // pattern's index now names it, but the pattern stood for the old copy.
  ModelBuilder edited;
  edited.Polygon({{0, 0}, {2, 0}, {1, 2}}, true);
  r.Edit(edited.Take());
  // The link kept from the build tells that the copy changed (the copy is
  // refreshed when asked for).
  const NurbsLink now = PatternModel(r.rig.scene);
  EXPECT_NE(now.Get(), nullptr);
  EXPECT_FALSE(now == builtFor);
  EXPECT_EQ(builtFor.Get(), nullptr);
  r.PickAt(1, 0);
  EXPECT_EQ(r.current.Get(), nullptr);
  ASSERT_EQ(r.patterns.GetCount(), 1);
  EXPECT_EQ(r.patterns[0]->style, BasePattern<double>::kPreviewStyle);
  // A rebuild finds what the new copy holds.
  ModelBuilder again;
  again.Polygon({{0, 0}, {3, 0}, {3, 1}, {0, 1}}, true);
  r.Edit(again.Take());
  r.Build();
  r.PickAt(1, 0);
  ASSERT_NE(r.current.Get(), nullptr);
  EXPECT_EQ(r.current.Get(), r.patterns[0]);
}

TEST(Patterns, DrawingDrawsEachElementInItsStyle) {
  ModelBuilder b;
  b.Polygon({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, true);
  b.Polygon({{4, 0}, {6, 0}, {6, 1}, {4, 1}}, true);
  PatternRig r(b.Take());
  r.Build();
  r.PickAt(5, 0);
  TestViewport both;
  DrawPatterns(r.patterns, both);
  NurbsLink world;
  r.wrap->GetWorldNurbs(world);
  TestViewport want;
  world.Get()->elements[0]->Draw(want, 10, nullptr);
  world.Get()->elements[1]->Draw(want, 11, nullptr);
  ASSERT_FALSE(want.calls.empty());
  EXPECT_EQ(both.calls, want.calls);
  // Once the model is gone, nothing.
  TestViewport none;
  r.Edit(nullptr);
  r.wrap->GetWorldNurbs(world);
  Pattern orphan(NurbsLink(), PatternPlaneLink(), 0);
  orphan.Draw(none);
  EXPECT_TRUE(none.calls.empty());
}

// The focus side of the same rule: after the edit the next move rebuilds
// from the new copy instead of keeping patterns that can no longer match.
TEST(Patterns, TheFocusRebuildsThemWhenTheWorldCopyChanges) {
  ModelBuilder b;
  b.Polygon({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, true);
  PatternRig r(b.Take());
  Focus& focus = r.rig.scene.focus;
  r.rig.Aim(At(1, 0));
  focus.ProcessEvent();
  ASSERT_NE(focus.patterns.Get(), nullptr);
  ASSERT_EQ(focus.patterns.Get()->GetCount(), 1);
  EXPECT_NE(focus.activePattern.Get(), nullptr);
  ModelBuilder edited;
  edited.Polygon({{0, 0}, {2, 0}, {1, 2}}, true);
  r.Edit(edited.Take());
  r.rig.Aim(At(1, 0));
  focus.ProcessEvent();
  ASSERT_NE(focus.patterns.Get(), nullptr);
  EXPECT_EQ(focus.patterns.Get()->GetCount(), 0);
  EXPECT_EQ(focus.activePattern.Get(), nullptr);
}
