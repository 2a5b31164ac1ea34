#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "arch/StairsFlightOps.h"
#include "arch/StairsNurbs.h"
#include "arch/StairsStep.h"
#include "element/NurbsCurve.h"
#include "support/StairsOutlines.h"

namespace {

using V3 = Vec3<double>;
using Options = stairsol::TestOptions;

constexpr double kEps = 1e-9;

struct Box {
  V3 lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
  void Add(const V3& p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
};

void ExpectBox(const Box& b, const V3& lo, const V3& hi, const std::string& what) {
  EXPECT_NEAR(b.lo.x, lo.x, kEps) << what;
  EXPECT_NEAR(b.lo.y, lo.y, kEps) << what;
  EXPECT_NEAR(b.lo.z, lo.z, kEps) << what;
  EXPECT_NEAR(b.hi.x, hi.x, kEps) << what;
  EXPECT_NEAR(b.hi.y, hi.y, kEps) << what;
  EXPECT_NEAR(b.hi.z, hi.z, kEps) << what;
}

// The elements named name, in model order.
std::vector<const Element*> Named(Nurbs& m, const char* name) {
  const std::int32_t index = m.ElementNameIndex(name, 5);
  std::vector<const Element*> out;
  for (const Element* e : m.elements)
    if (e != nullptr && e->matI == index) out.push_back(e);
  return out;
}

// The boxes of consecutive groups of per elements.
std::vector<Box> Boxes(const std::vector<const Element*>& els, std::size_t per) {
  std::vector<Box> out;
  for (std::size_t i = 0; i < els.size(); ++i) {
    if (i % per == 0) out.emplace_back();
    for (const V3& p : stairsol::ElementPoints(*els[i])) out.back().Add(p);
  }
  return out;
}

using Stairs = stairsol::BuiltStairs;

// A 2 x 0.9 flight of three steps of 0.2 from the ground; treads 0.05.
struct FlightOptions : Options {
  explicit FlightOptions(std::int32_t type) : Options(type, 3, true) {
    SetInt(kMaterials, 1);
    Set(kStepHeight, 0.2);
    Set(kTreadThick, 0.05);
    Set(kTreadExtendFront, 0);
    Set(kTreadExtendBack, 0);
    Set(kTreadExtendSide, 0);
  }
};

// Tread footprints: the step's own with no extensions; front and sides
// grow outward by e (the front toward the step below); the back only for
// floating steps.
TEST(StairsTreads, FootprintFollowsTheExtensions) {
  struct Row {
    std::int32_t type;
    double front, side, back;
    double backGrows;  // what the back line moves by
  };
  for (const Row& r : {Row{1, 0, 0, 0, 0}, Row{1, 0.1, 0.1, 0.1, 0}, Row{0, 0.1, 0.1, 0.1, 0},
                       Row{2, 0.1, 0.1, 0.07, 0.07}, Row{2, 0, 0.05, 0, 0}}) {
    FlightOptions opt(r.type);
    opt.Set(StairsNurbsOpt::kTreadExtendFront, r.front);
    opt.Set(StairsNurbsOpt::kTreadExtendSide, r.side);
    opt.Set(StairsNurbsOpt::kTreadExtendBack, r.back);
    Stairs st({stairsol::Flight(0, 0, 2, 0.9, 0, 1)}, opt);
    const std::string what = "type " + std::to_string(r.type) + " e " + std::to_string(r.front);
    const std::vector<const Element*> treads = Named(*st.s, "Treads");
    // A prism per step: top, base and four walls.
    ASSERT_EQ(treads.size(), 3u * 6) << what;
    const std::vector<Box> boxes = Boxes(treads, 6);
    for (std::size_t k = 0; k < 3; ++k) {
      const double top = 0.2 * static_cast<double>(k + 1);
      ExpectBox(boxes[k], {-r.side, 0.3 * k - r.front, top - 0.05},
                {2 + r.side, 0.3 * (k + 1) + r.backGrows, top},
                what + " step " + std::to_string(k));
    }
  }
}

// A ring tread grows only at its front line (here the outer ring).
TEST(StairsTreads, RingTreadGrowsAtItsFrontOnly) {
  FlightOptions opt(1);
  opt.Set(StairsNurbsOpt::kTreadExtendFront, 0.1);
  opt.Set(StairsNurbsOpt::kTreadExtendSide, 0.3);
  stairsol::RingStep ring(opt);
  Nurbs& m = ring.model;
  StairsStep& s = ring.step;
  NewPntCnt counter;
  Container<Surface> out;
  s.BuildTread(out, &m, counter);
  ASSERT_GT(out.GetCount(), 0);
  std::set<double> rings;
  for (const Surface* f : out)
    for (const V3& p : stairsol::ElementPoints(*f))
      rings.insert(std::round(std::max(std::fabs(p.x), std::fabs(p.y)) * 1e6) / 1e6);
  EXPECT_EQ(rings, (std::set<double>{1, 2.1}));
}

// Risers: a ruled face per front segment for thickness 0, a band on the
// outward side otherwise (the other side for floating steps' "Back"); the
// first stops at the base, later ones at the previous tread (its top, or
// its underside for "Back"); side extension on open steps.
TEST(StairsTreads, RisersBetweenTheTreads) {
  struct Row {
    std::int32_t type, riserType;
    double thick;
    std::size_t faces;  // per step
    double y0, y1;      // across the front line at v = 0.3 k
    double drop;        // the second riser's bottom below its tread
  };
  for (const Row& r : {Row{1, 0, 0, 1, 0, 0, 0.15}, Row{1, 1, 0.02, 6, -0.02, 0, 0.15},
                       Row{2, 0, 0.02, 6, -0.02, 0, 0.15}, Row{2, 1, 0.02, 6, 0, 0.02, 0.2}}) {
    FlightOptions opt(r.type);
    opt.SetInt(StairsNurbsOpt::kRisers, 1);
    opt.RiserType(r.riserType);
    opt.Set(StairsNurbsOpt::kRiserThick, r.thick);
    opt.Set(StairsNurbsOpt::kRiserExtendSide, 0.03);
    Stairs st({stairsol::Flight(0, 0, 2, 0.9, 0, 1)}, opt);
    const std::string what = "type " + std::to_string(r.type) + " riser type " +
                             std::to_string(r.riserType) + " thick " + std::to_string(r.thick);
    const std::vector<const Element*> risers = Named(*st.s, "Risers");
    ASSERT_EQ(risers.size(), 3 * r.faces) << what;
    const std::vector<Box> boxes = Boxes(risers, r.faces);
    for (std::size_t k = 0; k < 3; ++k) {
      const double h = 0.2 * static_cast<double>(k + 1) - 0.05;
      ExpectBox(boxes[k], {-0.03, 0.3 * k + r.y0, k == 0 ? 0.0 : h - r.drop},
                {2.03, 0.3 * k + r.y1, h}, what + " step " + std::to_string(k));
    }
  }
}

// Without Risers, or without Treads, no riser.
TEST(StairsTreads, RisersNeedTreads) {
  FlightOptions opt(1);
  opt.SetInt(StairsNurbsOpt::kRisers, 1);
  opt.SetInt(StairsNurbsOpt::kTreads, 0);
  Stairs st({stairsol::Flight(0, 0, 2, 0.9, 0, 1)}, opt);
  EXPECT_TRUE(Named(*st.s, "Risers").empty());
  EXPECT_TRUE(Named(*st.s, "Treads").empty());
  EXPECT_FALSE(Named(*st.s, "Stairs").empty());
}

// A 2 x 2 landing at level 1 (height 1.3 by the levels), its edges at
// u = 0 and at v = 2 free (no edge id), the others attached.
struct LandingCase {
  stairsol::Built built = stairsol::Build({stairsol::Landing(0, 0, 2, 2, 1)}, 2);
  std::unique_ptr<StairsNurbs> s = std::make_unique<StairsNurbs>();
  explicit LandingCase(Options& opt) {
    opt.HeightMode(1);
    auto* c = static_cast<NurbsCurve*>(built.model->elements[0]);
    c->segments[0]->tag1 = -1;
    c->segments[1]->tag1 = -1;
    stairsol::Rebuild(*s, built, &opt);
  }
};

TEST(StairsLandings, BodiesTreadsAndSlabs) {
  struct Row {
    const char* name;
    std::int32_t type;
    bool treads, stringers;
    double treadThick, side, offset;
    double bodyLo, bodyHi;  // no body when equal
    double slabLo;          // the floating slab's bottom; no slab when 0
  };
  const double b = 1.3, h = 0.15, t = 0.05;
  for (const Row& r : {
           Row{"box", 0, true, false, t, 0, 0, 0, b - t, 0},
           Row{"box no treads", 0, false, false, t, 0, 0, 0, b, 0},
           Row{"slab", 1, true, false, t, 0.1, 0, b - h, b - t, 0},
           Row{"slab no treads", 1, false, false, t, 0, 0, b - h, b, 0},
           Row{"slab too thin", 1, true, false, 0.2, 0, 0, 0, 0, 0},
           Row{"floating", 2, true, false, t, 0.1, 0.2, 0, 0, 0},
           Row{"floating stringers", 2, true, true, t, 0.1, 0.2, 0, 0, b - h},
       }) {
    Options opt(r.type, 3, r.treads);
    opt.SetInt(StairsNurbsOpt::kMaterials, 1);
    opt.SetInt(StairsNurbsOpt::kOpenStringers, r.stringers ? 1 : 0);
    opt.Set(StairsNurbsOpt::kStepHeight, h);
    opt.Set(StairsNurbsOpt::kTreadThick, r.treadThick);
    opt.Set(StairsNurbsOpt::kTreadExtendSide, r.side);
    opt.Set(StairsNurbsOpt::kOpenStrSideOffset, r.offset);
    LandingCase lc(opt);
    ASSERT_EQ(lc.s->flights.GetCount(), 1) << r.name;
    ASSERT_TRUE(lc.s->flights[0]->IsLanding()) << r.name;
    const std::vector<const Element*> body = Named(*lc.s, "Stairs");
    if (r.bodyLo == r.bodyHi) {
      EXPECT_TRUE(body.empty()) << r.name;
    } else {
      ASSERT_EQ(body.size(), 6u) << r.name;
      ExpectBox(Boxes(body, 6)[0], {0, 0, r.bodyLo}, {2, 2, r.bodyHi}, r.name);
    }
    const std::vector<const Element*> treads = Named(*lc.s, "Treads");
    const std::size_t prisms = (r.treads ? 1 : 0) + (r.slabLo != 0 ? 1 : 0);
    ASSERT_EQ(treads.size(), 6 * prisms) << r.name;
    if (!r.treads) continue;
    const std::vector<Box> boxes = Boxes(treads, 6);
    // The tread overhangs the free edges only.
    ExpectBox(boxes[0], {-r.side, 0, b - r.treadThick}, {2, 2 + r.side, b}, r.name);
    if (r.slabLo != 0)
      ExpectBox(boxes[1], {r.offset, 0, r.slabLo}, {2, 2 - r.offset, b - t},
                std::string(r.name) + " slab");
  }
}

TEST(StairsLandings, LevelZeroIsNeverALanding) {
  Options opt(0, 3, true);
  Stairs st({stairsol::Landing(0, 0, 2, 2, 0)}, opt);
  for (const StairsPlatf* f : st.s->flights) EXPECT_FALSE(f->IsLanding());
}

TEST(StairsStringers, RangeTable) {
  struct Row {
    std::int32_t n;
    double t, o, l;
    bool closed;
    std::int32_t i;
    bool ok;
    double a, b;
  };
  const Row rows[] = {
      {1, 0.05, 0.3, 2, false, 0, true, 0.95, 1.05},    // one, centred, 2t wide
      {3, 0.05, 0.1, 2, false, 0, true, 0.1, 0.15},     // open first
      {3, 0.05, 0.1, 2, false, 2, true, 1.85, 1.9},     // open last
      {3, 0.05, 0.1, 2, false, 1, true, 0.975, 1.025},  // middle: pitch 0.875
      {4, 0.05, 0.1, 4, true, 1, true, 1, 1.05},        // ring: no side offset
      {1, 1.5, 0, 2, false, 0, true, 0, 2},             // clamped both ends
      {2, 0.5, -0.2, 2, false, 0, true, 0, 0.3},        // start below 0
      {2, -0.5, 0.1, 2, false, 1, true, 1.9, 2},        // ends ordered, end clamped
      {3, 0.05, 0, 2, false, -1, false, 0, 0},
      {3, 0.05, 0, 2, false, 3, false, 0, 0},
      {0, 0.05, 0, 2, false, 0, false, 0, 0},
      {2, 0.05, 0, 0, false, 0, false, 0, 0},
      {2147483647, 0, 0, 2, false, 100, false, 0, 0},  // at most 100 stringers
  };
  for (const Row& r : rows) {
    Options opt(2, 3, true);
    opt.SetInt(StairsNurbsOpt::kOpenStrCnt, r.n);
    opt.Set(StairsNurbsOpt::kOpenStrThick, r.t);
    opt.Set(StairsNurbsOpt::kOpenStrSideOffset, r.o);
    double range[2] = {-7, -7};
    const bool ok = StringerRange(r.l, opt, range, r.closed, r.i);
    EXPECT_EQ(ok, r.ok) << r.n << " " << r.i;
    if (!ok || !r.ok) continue;
    EXPECT_NEAR(range[0], r.a, 1e-12) << r.n << " " << r.i;
    EXPECT_NEAR(range[1], r.b, 1e-12) << r.n << " " << r.i;
  }
}

// Stringers of a three-step floating flight, 2 wide.
TEST(StairsStringers, PiecesUnderTheSteps) {
  struct Row {
    const char* name;
    std::int32_t n;
    double t, o;
    std::size_t faces;  // of every stringer
    double x0, x1;      // across the first stringer (from the start side at u = 2)
  };
  for (const Row& r : {
           // Five faces a step, a back cap at the last.
           Row{"one", 1, 0.05, 0, 16, 0.95, 1.05},
           Row{"two", 2, 0.05, 0.1, 16, 1.85, 1.9},
           // Profiles and degenerate caps only.
           Row{"thin", 3, 0, 0.1, 2 + 1 + 2, 1.9, 1.9},
           Row{"too wide", 2, 0.95, 0.05, 0, 0, 0},
           Row{"most", 2147483647, 0, 0, 5, 0, 0},
       }) {
    Options opt(2, 3, true);
    opt.SetInt(StairsNurbsOpt::kOpenStringers, 1);
    opt.SetInt(StairsNurbsOpt::kOpenStrCnt, r.n);
    opt.Set(StairsNurbsOpt::kOpenStrThick, r.t);
    opt.Set(StairsNurbsOpt::kOpenStrSideOffset, r.o);
    opt.Set(StairsNurbsOpt::kStepHeight, 0.2);
    Stairs st({stairsol::Flight(0, 0, 2, 0.9, 0, 1)}, opt);
    // Named with Materials off.
    const std::vector<const Element*> faces = Named(*st.s, "Stringers");
    const std::size_t count = r.faces == 0 ? 0 : r.n > 100 ? 100 : static_cast<std::size_t>(r.n);
    ASSERT_EQ(faces.size(), count * r.faces) << r.name;
    EXPECT_TRUE(Named(*st.s, "Treads").empty()) << r.name;
    if (count == 0 || r.n > 100) continue;
    const Box first = Boxes(faces, r.faces)[0];
    EXPECT_NEAR(first.lo.x, r.x0, kEps) << r.name;
    EXPECT_NEAR(first.hi.x, r.x1, kEps) << r.name;
    // From the ground along the slope to the last step's top (below its
    // tread), and along the whole flight.
    EXPECT_NEAR(first.lo.z, 0, kEps) << r.name;
    EXPECT_NEAR(first.hi.z, 0.6 - 0.05, kEps) << r.name;
    EXPECT_NEAR(first.lo.y, 0, kEps) << r.name;
    EXPECT_NEAR(first.hi.y, 0.9, kEps) << r.name;
  }
}

}  // namespace

namespace {

std::unique_ptr<BaseCurve> LineCurve(Nurbs& m, const V3& a, const V3& b) {
  VectorArray<V3> pts;
  pts.Add(a);
  pts.Add(b);
  auto* c = new NurbsCurve(&m);
  c->SetPolyline(pts, false);
  return std::unique_ptr<BaseCurve>(c);
}

// A later step whose raised front line has no length gives no corners for
// its notch: no piece, and the stringer's corners stay as they were.
TEST(StairsStringers, NoPieceOnAZeroLengthFront) {
  Options opt(2, 3, true);
  opt.SetInt(StairsNurbsOpt::kOpenStringers, 1);
  opt.Set(StairsNurbsOpt::kOpenStrThick, 0.05);
  Nurbs m;
  StairsStep s;
  s.options = &opt;
  s.stepIndex = 1;
  s.stepCount = 3;
  s.underBack = LineCurve(m, {0, 0.6, 0.2}, {2, 0.6, 0.2});
  s.topBack = LineCurve(m, {0, 0.6, 0.35}, {2, 0.6, 0.35});
  StringerState state;
  state.s0.SetPos({7, 7, 7});
  NewPntCnt counter;
  for (bool zero : {true, false}) {
    s.topFront = zero ? LineCurve(m, {1, 0.3, 0.35}, {1, 0.3, 0.35})
                      : LineCurve(m, {0, 0.3, 0.35}, {2, 0.3, 0.35});
    std::unique_ptr<Container<Element>> piece(s.BuildStringerPiece(&m, counter, state, false, 0));
    if (zero) {
      EXPECT_EQ(piece, nullptr);
      EXPECT_EQ(state.s0.Pos(), (V3{7, 7, 7}));
    } else {
      ASSERT_NE(piece, nullptr);
      // Pentagon profile, top, end-side pentagon, bottom and riser.
      EXPECT_EQ(piece->GetCount(), 5);
      EXPECT_EQ(state.s0.Pos(), (V3{0.95, 0.6, 0.2}));
    }
  }
}

}  // namespace

namespace {

// A ring's riser: a ruled face per front segment, or a band on the front
// line's outward side (here outside the outer ring).
TEST(StairsTreads, RingRisers) {
  for (double thick : {0.0, 0.02}) {
    FlightOptions opt(1);
    opt.SetInt(StairsNurbsOpt::kRisers, 1);
    opt.RiserType(0);
    opt.Set(StairsNurbsOpt::kRiserThick, thick);
    stairsol::RingStep ring(opt);
    NewPntCnt counter;
    Container<Surface> out;
    ring.step.BuildRiser(out, &ring.model, counter);
    // Four ruled faces; or a two-loop band's caps and its eight walls.
    EXPECT_EQ(out.GetCount(), thick > 0 ? 10 : 4) << thick;
    std::set<double> rings;
    for (const Surface* f : out)
      for (const V3& p : stairsol::ElementPoints(*f))
        rings.insert(std::round(std::max(std::fabs(p.x), std::fabs(p.y)) * 1e6) / 1e6);
    EXPECT_EQ(rings, thick > 0 ? (std::set<double>{2, 2.02}) : (std::set<double>{2})) << thick;
  }
}

}  // namespace

namespace {

// The position of p along a square of half-side r round the origin, drawn
// clockwise about +z from (-r, -r) as the test squares are, as a fraction
// of its perimeter; -1 off the square.
double SquareFraction(const V3& p, double r) {
  if (std::fabs(std::max(std::fabs(p.x), std::fabs(p.y)) - r) > kEps) return -1;
  double s = 0;
  if (std::fabs(p.x + r) <= kEps && p.y < r - kEps) s = p.y + r;  // up the left side
  else if (std::fabs(p.y - r) <= kEps && p.x < r - kEps) s = 2 * r + (p.x + r);
  else if (std::fabs(p.x - r) <= kEps && p.y > -r + kEps) s = 4 * r + (r - p.y);
  else s = 6 * r + (r - p.x);
  return s / (8 * r);
}

// Stringers under a built ring flight of two floating steps (square step
// lines of half-side 3, 2 and 1, the outer one the front): on every step
// line stringer i starts at i/n of the line's length and is t long.
TEST(StairsStringers, RingSpreadsThemEvenly) {
  for (std::int32_t n : {4, 6}) {
    const double t = 0.05;
    Options opt(2, 2, true);
    opt.SetInt(StairsNurbsOpt::kOpenStringers, 1);
    opt.SetInt(StairsNurbsOpt::kOpenStrCnt, n);
    opt.Set(StairsNurbsOpt::kOpenStrThick, t);
    opt.Set(StairsNurbsOpt::kOpenStrSideOffset, 0.1);
    opt.Set(StairsNurbsOpt::kStepHeight, 0.2);
    stairsol::RingStep ring(opt);
    Nurbs& m = ring.model;
    NewPntCnt counter;
    Container<Seg3<double>> none;
    StairsPlatf flight(&opt, &m, counter, none, {});
    ASSERT_EQ(flight.StepCount(), 0);
    const double radii[] = {3, 2, 1};
    for (double r : radii) {
      NurbsCurve* line = ring.Square(r).release();
      line->NumberPoints(counter);
      ASSERT_TRUE(flight.stepLines.Add(line, 3));
    }
    flight.CreateSteps();
    ASSERT_EQ(flight.steps.GetCount(), 2);
    for (std::int32_t k = 0; k < 2; ++k) {
      ASSERT_TRUE(flight.steps[k]->IsRing());
      flight.steps[k]->Build(&m, counter, k == 1);
    }
    const std::int32_t first = m.elements.GetCount();
    flight.BuildStringers(&m, counter);
    const std::vector<const Element*> all = Named(m, "Stringers");
    ASSERT_EQ(static_cast<std::int32_t>(all.size()), m.elements.GetCount() - first) << n;
    ASSERT_EQ(all.size() % n, 0u) << n;
    const std::size_t per = all.size() / n;
    ASSERT_GT(per, 0u) << n;
    for (std::int32_t i = 0; i < n; ++i) {
      for (double r : radii) {
        double lo = 2, hi = -2;
        for (std::size_t j = per * i; j < per * (i + 1); ++j)
          for (const V3& p : stairsol::ElementPoints(*all[j])) {
            const double f = SquareFraction(p, r);
            if (f < 0) continue;
            lo = std::min(lo, f);
            hi = std::max(hi, f);
          }
        const std::string what =
            "n " + std::to_string(n) + " stringer " + std::to_string(i) + " r " + std::to_string(r);
        ASSERT_LE(lo, hi) << what << ": no point on this line";
        EXPECT_NEAR(lo, static_cast<double>(i) / n, kEps) << what;
        EXPECT_NEAR(hi - lo, t / (8 * r), kEps) << what;
      }
    }
  }
}

}  // namespace
