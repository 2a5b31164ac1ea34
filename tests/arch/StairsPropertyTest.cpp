/*
 * Builds whole staircases from a set of plan outlines and checks the result against heights and
 * areas worked out independently here. A family's outlines go through stairsol::Build for one of
 * six planes, then stairsol::Rebuild fills a StairsNurbs, whose flights, steps and elements are
 * measured along the rows of stairsol::kFrameRows. Expected heights come from the flights' own
 * step counts, summed level by level, or from a fixed 1.3 per level, depending on the height mode.
 * Treads and landings are also rebuilt one at a time into scratch objects, so that their faces can
 * be measured apart from the rest. One test compares builds running on two threads with the same
 * builds done one after the other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "arch/StairsNurbs.h"
#include "cell/DistCell.h"
#include "cell/GridPntTopo.h"
#include "cell/IntCell.h"
#include "geom/GeomConst.h"
#include "options/ObjectEnums.h"
#include "support/StairsOutlines.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;
using stairsol::Outline;

// The outline families, each in (u, v) of the stairs frame; pieces of one
// family lie apart so that each is its own loop.
struct Family {
  // Starts the failure text, which then lists the option values of the combination that failed.
  const char* name;
  std::vector<Outline> outlines;
  std::int32_t count;  // "Steps Count" for the count mode
};

// The order matters: the thread test picks its families by index, 4 for "curved" and 7 for
// "switchback". A new family belongs at the end, or those indices must change too.
std::vector<Family> Families() {
  // The run grows with n, so in count mode a step is 0.3 deep whatever n is: 17 steps share a run
  // of 5.1.
  const auto straight = [](std::int32_t n) {
    return Family{"straight", {stairsol::Flight(0, 0, 2, 0.3 * n, 0, 1)}, n};
  };
  // In "L" and "switchback" the pieces are connected by their level numbers, not by touching: the
  // first flight of "L" ends at v = 1.2 and its landing begins at v = 1.5. "0 to 2" has one flight
  // spanning two level gaps, which exercises the division of its steps in StepsBelow.
  return {
      straight(1),
      straight(2),
      straight(3),
      straight(17),
      {"curved", {stairsol::Flight(0, 0, 2, 1.5, 0, 1, 0.6)}, 5},
      {"triangle", {stairsol::Polygon({{0, 0}, {1, 1.2}, {2, 0}}, {-1, -1, 0})}, 4},
      {"L",
       {stairsol::Flight(0, 0, 2, 1.2, 0, 1), stairsol::Landing(0, 1.5, 2, 2, 1),
        stairsol::Flight(3, 1.5, 2, 0.9, 1, 2)},
       4},
      {"switchback",
       {stairsol::Flight(0, 0, 2, 1.5, 0, 1), stairsol::Landing(0, 2, 5, 2, 1),
        stairsol::Flight(3, 4.5, 2, 1.5, 1, 2), stairsol::Landing(0, 6.5, 5, 2, 2),
        stairsol::Flight(0, 9, 2, 0.9, 2, 3)},
       5},
      {"0 to 2", {stairsol::Flight(0, 0, 2, 2.7, 0, 2)}, 9},
  };
}

// Projects onto the third row of the plane's frame, the up direction, so one set of expected
// values serves all six planes.
double Height(const V3& p, std::int32_t axis) {
  return Dot(p, stairsol::kFrameRows[axis][2]);
}

// The steps below each level, from the flights' own counts: each gap takes
// the most steps per gap of the flights spanning it.
std::vector<std::int64_t> StepsBelow(const StairsNurbs& s) {
  // Until the summing at the end, gap[k] holds the steps between level k - 1 and level k. gap[0]
  // stays 0, as nothing lies below level 0.
  std::vector<std::int64_t> gap(10, 0);
  for (const StairsPlatf* f : s.flights) {
    // Landings add no steps. Requiring minLevel below maxLevel keeps the divisor positive, and the
    // limit of 10 keeps gap[j + 1] inside the vector.
    if (f->IsLanding() || f->minLevel >= f->maxLevel || f->maxLevel >= 10) continue;
    // Integer division: nine steps from level 0 to 2 count as 4 for each of the two gaps.
    const std::int64_t per = f->StepCount() / (f->maxLevel - f->minLevel);
    // Flights spanning the same gap climb it side by side, so the largest count decides the gap's
    // height; adding the counts would raise the levels above too far.
    for (std::int32_t j = f->minLevel; j < f->maxLevel; ++j) gap[j + 1] = std::max(gap[j + 1], per);
  }
  // Running sums turn steps per gap into steps below a level. With five steps in each flight of
  // the switchback, gaps of 5, 5, 5 become 0, 5, 10, 15, and the levels above stay at 15.
  for (std::size_t k = 1; k < 10; ++k) gap[k] += gap[k - 1];
  return gap;
}

// Sweeps every combination: 9 families, 6 planes, 3 types, and two choices each for treads, height
// mode and depth mode, 1296 builds in all.
TEST(StairsProperties, EveryStepRisesAlikeAndFlightsClimbTheirHeight) {
  const double stepHeight = 0.17, treadThick = 0.04;
  for (const Family& fam : Families())
    for (std::int32_t axis = 0; axis < 6; ++axis)
      for (std::int32_t type : {0, 1, 2})
        for (bool treads : {false, true})
          for (std::int32_t heightMode : {0, 1})
            for (std::int32_t depthMode : {0, 1}) {
              const std::string what = std::string(fam.name) + " n" + std::to_string(fam.count) +
                                       " axis " + std::to_string(axis) + " type " +
                                       std::to_string(type) + (treads ? " treads" : "") +
                                       " heights " + std::to_string(heightMode) + " depth " +
                                       std::to_string(depthMode);
              StairsNurbsOpt opt;
              opt.MemberValue<IntCell>(StairsNurbsOpt::kAxis)->value = axis;
              *opt.MemberValue<ec_Stairs>(StairsNurbsOpt::kType)->ValuePtr() = type;
              *opt.MemberValue<ec_StepDeptMode>(StairsNurbsOpt::kStepDepthMode)->ValuePtr() =
                  depthMode;
              *opt.MemberValue<ec_StepHeightMode>(StairsNurbsOpt::kStepHeightMode)->ValuePtr() =
                  heightMode;
              opt.MemberValue<IntCell>(StairsNurbsOpt::kStepCount)->value = fam.count;
              opt.MemberValue<IntCell>(StairsNurbsOpt::kTreads)->value = treads ? 1 : 0;
              opt.MemberValue<DistCell>(StairsNurbsOpt::kStepHeight)->value = stepHeight;
              opt.MemberValue<DistCell>(StairsNurbsOpt::kTreadThick)->value = treadThick;
              auto built = stairsol::Build(fam.outlines, axis);
              StairsNurbs s;
              stairsol::Rebuild(s, built, &opt);
              // Landings count as flights here too, so there is one entry per outline. Two
              // outlines merged into one loop, or one dropped, would show up at this point.
              ASSERT_EQ(s.flights.GetCount(), static_cast<std::int32_t>(fam.outlines.size()))
                  << what;
              const std::vector<std::int64_t> below = StepsBelow(s);
              for (const StairsPlatf* f : s.flights) {
                if (f->IsLanding()) continue;
                // Read from the flight and not taken from fam.count, because in depth mode the
                // count follows from the step depth.
                const std::int32_t n = f->StepCount();
                // Must hold before going on: n divides the level distance below and n - 1 indexes
                // the last step.
                ASSERT_GT(n, 0) << what;
                ASSERT_EQ(f->steps.GetCount(), n) << what;
                const double levelLo = 1.3 * f->minLevel, levelHi = 1.3 * f->maxLevel;
                // In height mode 1 a level lies at 1.3 times its number; otherwise the steps below
                // it set its height. For the second flight of "L" in count mode, that is 1.3
                // against 4 * 0.17 = 0.68.
                const double base = heightMode == 1
                                        ? levelLo
                                        : static_cast<double>(below[f->minLevel]) * stepHeight;
                // Mode 1 divides the distance between the levels evenly, 1.3 / 4 = 0.325 for a
                // flight of "L" with four steps; mode 0 uses the step height whatever the levels
                // are.
                const double riser = heightMode == 1 ? (levelHi - levelLo) / n : stepHeight;
                // With treads the front stops one tread thickness short of the step's top: the
                // first step at 0.17 has its front end at 0.13.
                const double cut = treads ? treadThick : 0;
                for (std::int32_t k = 0; k < n; ++k) {
                  const StairsStep& st = *f->steps[k];
                  // Type 2 has no front to measure, with or without treads, so a null topFront is
                  // the whole check for its steps.
                  if (type == 2) {
                    EXPECT_EQ(st.topFront, nullptr) << what;
                    continue;
                  }
                  ASSERT_NE(st.topFront, nullptr) << what << " step " << k;
                  // All control points are tested, which also covers the curved family: a curve
                  // whose control points share one height lies entirely at that height.
                  for (const Seg* seg : st.topFront->EditSegments())
                    for (int i = 0; i < seg->GetPointCount(); ++i)
                      EXPECT_NEAR(Height(seg->GetPoint(i)->Pos(), axis),
                                  base + riser * (k + 1) - cut, 1e-9)
                          << what << " step " << k;
                }
                if (type == 2) continue;
                // The last top reaches the flight's height: its level, or
                // its steps times the step height.
                const BaseCurve* lastTop = f->steps[n - 1]->topFront.get();
                ASSERT_NE(lastTop, nullptr) << what;
                // In mode 1 the goal is the upper level itself and not a multiple of the riser, so
                // a flight that falls short of its landing fails here.
                const double want = heightMode == 1 ? levelHi : base + n * stepHeight;
                for (const Seg* seg : const_cast<BaseCurve*>(lastTop)->EditSegments())
                  EXPECT_NEAR(Height(seg->GetPoint(0)->Pos(), axis) + cut, want, 1e-9) << what;
              }
              for (const Element* e : s.elements) {
                // The cursor starts on the element's first point, hence the do-while: that point
                // is read before NextPoint moves on. Positions for which GetPointRef gives null
                // are skipped.
                GridPntTopo at;
                do {
                  if (const PRef<double>* p = e->GetPointRef(at)) {
                    const V3 q = p->Pos();
                    ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z))
                        << what;
                  }
                } while (e->NextPoint(at));
              }
              // Floating steps without stringers are their treads only.
              EXPECT_EQ(type == 2 && !treads, s.elements.GetCount() == 0) << what;
            }
}

}  // namespace

namespace {

// Every point position of every element of a build of the family.
std::vector<double> BuildPositions(const Family& fam, std::int32_t axis, std::int32_t type) {
  // Options, model and staircase are all local, so two concurrent calls share nothing through this
  // function but the family they read. Only plane and type are set; fam.count is not used and the
  // step count comes from the option defaults.
  StairsNurbsOpt opt;
  opt.MemberValue<IntCell>(StairsNurbsOpt::kAxis)->value = axis;
  *opt.MemberValue<ec_Stairs>(StairsNurbsOpt::kType)->ValuePtr() = type;
  auto built = stairsol::Build(fam.outlines, axis);
  StairsNurbs s;
  stairsol::Rebuild(s, built, &opt);
  std::vector<double> out;
  for (const Element* e : s.elements) {
    GridPntTopo at;
    do {
      if (const PRef<double>* p = e->GetPointRef(at)) {
        const V3 q = p->Pos();
        // The index follows the three coordinates, so two builds with equal positions but
        // differently numbered or shared points still compare unequal.
        out.insert(out.end(), {q.x, q.y, q.z, static_cast<double>(p->index)});
      }
    } while (e->NextPoint(at));
  }
  return out;
}

// The expected lists are made on one thread first. The two threads then build different families,
// planes and types, so state leaking from one build into the other would change a list. The
// comparison is exact, without a tolerance.
TEST(StairsProperties, TwoThreadsBuildAsOneDoes) {
  const std::vector<Family> fams = Families();
  const Family& a = fams[4];  // curved
  const Family& b = fams[7];  // switchback
  const std::vector<double> wantA = BuildPositions(a, 1, 1), wantB = BuildPositions(b, 4, 0);
  // Two empty lists would compare equal and prove nothing. These checks also have to come before
  // the threads start, since an early return with an unjoined std::thread ends the program.
  ASSERT_FALSE(wantA.empty());
  ASSERT_FALSE(wantB.empty());
  std::vector<double> gotA, gotB;
  // Each thread writes its own vector, and the vectors are read after both joins, so no lock is
  // needed.
  std::thread ta([&] { gotA = BuildPositions(a, 1, 1); });
  std::thread tb([&] { gotB = BuildPositions(b, 4, 0); });
  ta.join();
  tb.join();
  EXPECT_EQ(gotA, wantA);
  EXPECT_EQ(gotB, wantB);
}

}  // namespace

namespace {

// The plan area of an outline drawn of lines only (-1 with a curved edge).
double PlanArea(const Outline& o) {
  // Shoelace formula over the edges' start points, each edge ending where the next one starts. The
  // absolute value makes the drawing direction irrelevant; a 2 x 0.3 rectangle gives 0.6 either
  // way.
  double a = 0;
  for (std::size_t i = 0; i < o.size(); ++i) {
    if (o[i].pts.size() != 2) return -1;
    const stairsol::P2 p = o[i].pts[0], q = o[(i + 1) % o.size()].pts[0];
    a += p.u * q.v - q.u * p.v;
  }
  return std::fabs(a) / 2;
}

// True when all edges carry the same level and it is above 0. Edges all at level 0 or all without
// a level (-1) give false, as does any mix. The outline must have at least one edge.
bool IsLandingOutline(const Outline& o) {
  for (const auto& e : o)
    if (e.level != o[0].level) return false;
  return o[0].level > 0;
}

// Starts inside out, so the first point sets both ends; lo above hi means no point was seen.
struct Span {
  double lo = 1e300, hi = -1e300;
};

// Heights of every point of the surfaces along the axis's up direction;
// with top, the plan area of the faces lying wholly at the highest one.
Span Heights(const Container<Surface>& faces, std::int32_t axis, double* topArea = nullptr) {
  Span s;
  for (const Surface* f : faces)
    for (const V3& p : stairsol::ElementPoints(*f)) {
      s.lo = std::min(s.lo, Height(p, axis));
      s.hi = std::max(s.hi, Height(p, axis));
    }
  if (topArea == nullptr) return s;
  *topArea = 0;
  const V3* rows = stairsol::kFrameRows[axis];
  // A second pass is needed because the highest level is known only after all faces have been
  // seen.
  for (const Surface* f : faces) {
    const std::vector<V3> pts = stairsol::ElementPoints(*f);
    // A face without points would otherwise pass the test below, which looks for a point that is
    // off the height.
    bool top = !pts.empty();
    for (const V3& p : pts) top = top && std::fabs(Height(p, axis) - s.hi) < 1e-9;
    if (!top) continue;
    double a = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
      const V3 &p = pts[i], &q = pts[(i + 1) % pts.size()];
      a += Dot(p, rows[0]) * Dot(q, rows[1]) - Dot(q, rows[0]) * Dot(p, rows[1]);
    }
    *topArea += std::fabs(a) / 2;
  }
  return s;
}

// The plan (x, y of the stairs frame) of every point of the faces lying
// wholly at height h.
std::vector<stairsol::P2> PlanAt(const Container<Surface>& faces, std::int32_t axis, double h) {
  // The points of all matching faces go into one list and the face borders are lost. That is
  // enough for MeetOnlyAlong, which needs only the extremes: if all corners of a straight-edged
  // footprint lie on one side of a line, so does the footprint.
  const V3* rows = stairsol::kFrameRows[axis];
  std::vector<stairsol::P2> out;
  for (const Surface* f : faces) {
    const std::vector<V3> pts = stairsol::ElementPoints(*f);
    bool at = !pts.empty();
    for (const V3& p : pts) at = at && std::fabs(Height(p, axis) - h) < 1e-9;
    if (!at) continue;
    for (const V3& p : pts) out.push_back({Dot(p, rows[0]), Dot(p, rows[1])});
  }
  return out;
}

// Two footprints of straight edges on either side of the line from a to b,
// each reaching it along the whole of a to b: their interiors are disjoint
// and they meet only along that line. Empty when so, else what is wrong.
std::string MeetOnlyAlong(const std::vector<stairsol::P2>& below,
                          const std::vector<stairsol::P2>& above, stairsol::P2 a, stairsol::P2 b) {
  const double du = b.u - a.u, dv = b.v - a.v, len = std::hypot(du, dv);
  // A line without length has no sides to compare, and the offsets below divide by len.
  if (len < 1e-9) return {};
  const double tol = 1e-9;
  // Offset from the line (left positive) and position along it.
  const auto off = [&](stairsol::P2 p) { return (du * (p.v - a.v) - dv * (p.u - a.u)) / len; };
  // For a line from (2, 0.3) to (0, 0.3), len is 2 and the offset is 0.3 - v: a lower corner at v
  // = 0 gets 0.3, an upper one at v = 0.6 gets -0.3. The position along the line runs from 0 at a
  // to 2 at b.
  const auto along = [&](stairsol::P2 p) { return (du * (p.u - a.u) + dv * (p.v - a.v)) / len; };
  // The lower footprint's farthest point decides which side is its own; points on the line have
  // offsets near zero whose sign is mere rounding.
  double side = 0;
  for (const stairsol::P2& p : below)
    if (std::fabs(off(p)) > std::fabs(side)) side = off(p);
  if (std::fabs(side) <= tol) return "lower footprint has no area beside its back line";
  const double sign = side > 0 ? 1 : -1;
  const auto check = [&](const std::vector<stairsol::P2>& pts, double want,
                         const char* which) -> std::string {
    // If no point touches the line, lo and hi keep these values and the extent check at the end
    // reports it.
    double lo = 1e300, hi = -1e300, far = 0;
    for (const stairsol::P2& p : pts) {
      // Multiplying by want makes a footprint's own side positive, so one test serves both the
      // lower and the upper one.
      const double o = want * off(p);
      if (o < -tol) return std::string(which) + " footprint crosses the step line";
      far = std::max(far, o);
      if (o <= tol) {
        lo = std::min(lo, along(p));
        hi = std::max(hi, along(p));
      }
    }
    if (far <= tol) return std::string(which) + " footprint has no area";
    if (std::fabs(lo) > tol || std::fabs(hi - len) > tol)
      return std::string(which) + " footprint does not reach along the whole step line";
    return {};
  };
  std::string r = check(below, sign, "lower");
  return r.empty() ? check(above, -sign, "upper") : r;
}

// Treads, landings and stringers over the outline families: each tread's
// top at its step's rise and TreadThick below it, consecutive treads apart
// in height and (without extensions) covering the flight's plan; landings
// flat at their level, where the flights ending and starting there meet
// them; stringers between the ground (or a flat flight's lowest tread)
// and the highest tread.
TEST(StairsProperties, TreadsLandingsAndStringers) {
  const double stepHeight = 0.17, treadThick = 0.04;
  for (const Family& fam : Families())
    for (std::int32_t axis = 0; axis < 6; ++axis)
      for (std::int32_t kind = 0; kind < 4; ++kind)
        for (std::int32_t heightMode : {0, 1}) {
          // Both depth modes, on alternate planes (the run time stays modest).
          const std::int32_t depthMode = (axis + heightMode) % 2;
          {
            // Kinds 0 to 2 are the three types without stringers; kind 3 is type 2 again with
            // stringers switched on.
            const std::int32_t type = kind < 3 ? kind : 2;
            const bool stringers = kind == 3;
            const std::string what = std::string(fam.name) + " n" + std::to_string(fam.count) +
                                     " axis " + std::to_string(axis) + " type " +
                                     std::to_string(type) + (stringers ? " stringers" : "") +
                                     " heights " + std::to_string(heightMode) + " depth " +
                                     std::to_string(depthMode);
            stairsol::TestOptions opt(type, fam.count, true);
            opt.SetInt(StairsNurbsOpt::kAxis, axis);
            *opt.MemberValue<ec_StepDeptMode>(StairsNurbsOpt::kStepDepthMode)->ValuePtr() =
                depthMode;
            opt.HeightMode(heightMode);
            opt.SetInt(StairsNurbsOpt::kRisers, 1);
            opt.SetInt(StairsNurbsOpt::kOpenStringers, stringers ? 1 : 0);
            opt.SetInt(StairsNurbsOpt::kOpenStrCnt, 2);
            opt.Set(StairsNurbsOpt::kOpenStrSideOffset, 0.1);
            opt.Set(StairsNurbsOpt::kStepHeight, stepHeight);
            opt.Set(StairsNurbsOpt::kTreadThick, treadThick);
            // Extensions would make neighbouring treads overlap in plan, and both the area sum and
            // the step line check below depend on their not doing so.
            for (std::int32_t m :
                 {StairsNurbsOpt::kTreadExtendFront, StairsNurbsOpt::kTreadExtendBack,
                  StairsNurbsOpt::kTreadExtendSide})
              opt.Set(m, 0);
            auto built = stairsol::Build(fam.outlines, axis);
            StairsNurbs s;
            stairsol::Rebuild(s, built, &opt);
            const std::vector<std::int64_t> below = StepsBelow(s);
            const auto levelBase = [&](std::int32_t level) {
              return heightMode == 1 ? 1.3 * level : static_cast<double>(below[level]) * stepHeight;
            };
            // Starting lowest at 0 makes the ground the lower bound for stringers unless a tread
            // reaches below it: a riser of 0.03 under a 0.04 tread would put the first underside
            // at -0.01.
            double planArea = 0, treadArea = 0, highest = 0, lowest = 0;
            bool straight = true;
            for (const Outline& o : fam.outlines) {
              if (IsLandingOutline(o)) continue;
              const double a = PlanArea(o);
              // One curved edge in a flight clears this flag. PlanArea's -1 then spoils planArea,
              // which is read only while the flag holds.
              straight = straight && a >= 0;
              planArea += a;
            }
            // The top of the flights ending at each level.
            std::vector<std::vector<double>> ends(10), starts(10);
            for (const StairsPlatf* f : s.flights) {
              if (f->IsLanding()) continue;
              const std::int32_t n = f->StepCount();
              ASSERT_GT(n, 0) << what;
              const double base = levelBase(f->minLevel);
              const double riser =
                  heightMode == 1 ? 1.3 * (f->maxLevel - f->minLevel) / n : stepHeight;
              Span previous;
              std::vector<stairsol::P2> previousPlan;
              const V3* rows = stairsol::kFrameRows[axis];
              for (std::int32_t k = 0; k < n; ++k) {
                // Each tread is built alone into a scratch Nurbs, so the faces measured belong to
                // this step and no other.
                Nurbs tmp;
                NewPntCnt counter;
                Container<Surface> tread;
                f->steps[k]->BuildTread(tread, &tmp, counter);
                ASSERT_GT(tread.GetCount(), 0) << what << " step " << k;
                double area = 0;
                const Span h = Heights(tread, axis, &area);
                treadArea += area;
                EXPECT_NEAR(h.hi, base + riser * (k + 1), 1e-9) << what << " step " << k;
                EXPECT_NEAR(h.lo, h.hi - treadThick, 1e-9) << what << " step " << k;
                // The next underside lies riser - treadThick above the previous top, 0.13 for a
                // riser of 0.17. In mode 1 a one-level flight of 33 or more steps has risers below
                // 0.04, and its treads then overlap in height.
                if (k > 0 && riser > treadThick) {
                  EXPECT_GT(h.lo, previous.hi) << what << " " << k;
                }
                // Without extensions consecutive treads meet only along
                // their step line (the lines of straight flights are
                // straight).
                const std::vector<stairsol::P2> plan = PlanAt(tread, axis, h.hi);
                if (k > 0 && straight) {
                  const std::vector<V3> line = stairsol::ElementPoints(*f->steps[k]->frontLine);
                  ASSERT_GE(line.size(), 2u) << what;
                  const stairsol::P2 a{Dot(line.front(), rows[0]), Dot(line.front(), rows[1])};
                  const stairsol::P2 b{Dot(line.back(), rows[0]), Dot(line.back(), rows[1])};
                  // The result is compared with the empty string, so a failure prints which
                  // footprint is wrong and how.
                  EXPECT_EQ(MeetOnlyAlong(previousPlan, plan, a, b), "")
                      << what << " steps " << k - 1 << ", " << k;
                }
                previousPlan = plan;
                lowest = std::min(lowest, h.lo);
                previous = h;
              }
              // After the loop, previous holds the last tread, whose top is where the flight
              // arrives.
              highest = std::max(highest, previous.hi);
              if (f->maxLevel < 10) ends[f->maxLevel].push_back(previous.hi);
              if (f->minLevel < 10) starts[f->minLevel].push_back(base);
            }
            // Together with the step line check this shows that the treads tile the plan: that one
            // rules out overlap between neighbours, equal total area rules out gaps. The triangle
            // counts as straight and must give 2 * 1.2 / 2 = 1.2.
            if (straight) {
              EXPECT_NEAR(treadArea, planArea, 1e-9) << what;
            }
            // A separate loop, because ends and starts must hold all flights before any landing is
            // compared, whatever the order in s.flights.
            for (const StairsPlatf* f : s.flights) {
              if (!f->IsLanding()) continue;
              Nurbs tmp;
              NewPntCnt counter;
              f->BuildLanding(&tmp, counter);
              Container<Surface> faces;
              // The cast is unchecked, so this relies on BuildLanding adding nothing but surfaces
              // to tmp.
              for (std::int32_t i = 0; i < tmp.elements.GetCount(); ++i)
                faces.Add(static_cast<Surface*>(tmp.elements.Take(i)), 8);
              double top = 0;
              const Span h = Heights(faces, axis, &top);
              const double base = levelBase(f->minLevel);
              EXPECT_NEAR(h.hi, base, 1e-9) << what << " landing";
              EXPECT_GT(top, 0) << what << " landing";
              // In "L" with mode 0 and four steps, the lower flight's last tread and the landing
              // must both be at 0.68.
              for (double e : ends[f->minLevel]) EXPECT_NEAR(e, base, 1e-9) << what << " ends";
              for (double b : starts[f->minLevel]) EXPECT_NEAR(b, base, 1e-9) << what << " starts";
            }
            std::int32_t stringerFaces = 0;
            const std::int32_t name = s.ElementNameIndex("Stringers", 5);
            for (const Element* e : s.elements) {
              // Stringer faces are told apart from the other elements by the name index stored in
              // matI.
              if (e->matI != name) continue;
              ++stringerFaces;
              for (const V3& p : stairsol::ElementPoints(*e)) {
                EXPECT_GE(Height(p, axis), lowest - 1e-9) << what;
                EXPECT_LE(Height(p, axis), highest + 1e-9) << what;
              }
            }
            // Works both ways: stringers must appear when switched on, and no face may carry their
            // name when they are off.
            EXPECT_EQ(stringers, stringerFaces > 0) << what;
          }
        }
}

}  // namespace
