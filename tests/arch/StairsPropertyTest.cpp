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
  const char* name;
  std::vector<Outline> outlines;
  std::int32_t count;  // "Steps Count" for the count mode
};

std::vector<Family> Families() {
  const auto straight = [](std::int32_t n) {
    return Family{"straight", {stairsol::Flight(0, 0, 2, 0.3 * n, 0, 1)}, n};
  };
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

double Height(const V3& p, std::int32_t axis) {
  return Dot(p, stairsol::kFrameRows[axis][2]);
}

// The steps below each level, from the flights' own counts: each gap takes
// the most steps per gap of the flights spanning it.
std::vector<std::int64_t> StepsBelow(const StairsNurbs& s) {
  std::vector<std::int64_t> gap(10, 0);
  for (const StairsPlatf* f : s.flights) {
    if (f->IsLanding() || f->minLevel >= f->maxLevel || f->maxLevel >= 10) continue;
    const std::int64_t per = f->StepCount() / (f->maxLevel - f->minLevel);
    for (std::int32_t j = f->minLevel; j < f->maxLevel; ++j) gap[j + 1] = std::max(gap[j + 1], per);
  }
  for (std::size_t k = 1; k < 10; ++k) gap[k] += gap[k - 1];
  return gap;
}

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
              ASSERT_EQ(s.flights.GetCount(), static_cast<std::int32_t>(fam.outlines.size()))
                  << what;
              const std::vector<std::int64_t> below = StepsBelow(s);
              for (const StairsPlatf* f : s.flights) {
                if (f->IsLanding()) continue;
                const std::int32_t n = f->StepCount();
                ASSERT_GT(n, 0) << what;
                ASSERT_EQ(f->steps.GetCount(), n) << what;
                const double levelLo = 1.3 * f->minLevel, levelHi = 1.3 * f->maxLevel;
                const double base = heightMode == 1
                                        ? levelLo
                                        : static_cast<double>(below[f->minLevel]) * stepHeight;
                const double riser = heightMode == 1 ? (levelHi - levelLo) / n : stepHeight;
                const double cut = treads ? treadThick : 0;
                for (std::int32_t k = 0; k < n; ++k) {
                  const StairsStep& st = *f->steps[k];
                  if (type == 2) {
                    EXPECT_EQ(st.topFront, nullptr) << what;
                    continue;
                  }
                  ASSERT_NE(st.topFront, nullptr) << what << " step " << k;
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
                const double want = heightMode == 1 ? levelHi : base + n * stepHeight;
                for (const Seg* seg : const_cast<BaseCurve*>(lastTop)->EditSegments())
                  EXPECT_NEAR(Height(seg->GetPoint(0)->Pos(), axis) + cut, want, 1e-9) << what;
              }
              for (const Element* e : s.elements) {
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
        out.insert(out.end(), {q.x, q.y, q.z, static_cast<double>(p->index)});
      }
    } while (e->NextPoint(at));
  }
  return out;
}

TEST(StairsProperties, TwoThreadsBuildAsOneDoes) {
  const std::vector<Family> fams = Families();
  const Family& a = fams[4];  // curved
  const Family& b = fams[7];  // switchback
  const std::vector<double> wantA = BuildPositions(a, 1, 1), wantB = BuildPositions(b, 4, 0);
  ASSERT_FALSE(wantA.empty());
  ASSERT_FALSE(wantB.empty());
  std::vector<double> gotA, gotB;
  std::thread ta([&] { gotA = BuildPositions(a, 1, 1); });
  std::thread tb([&] { gotB = BuildPositions(b, 4, 0); });
  ta.join();
  tb.join();
  EXPECT_EQ(gotA, wantA);
  EXPECT_EQ(gotB, wantB);
}

}  // namespace
