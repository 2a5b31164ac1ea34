#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "element/CurveFixture.h"
#include "model/MergeNurbs.h"

namespace {

// The sweep finds exactly the pairs a test of every pair finds, in the
// same order: boxes of random lines on a coarse grid (many ties and
// touching boxes), some with a non-finite bound.
TEST(MergePartners, SweepMatchesEveryPairTest) {
  struct Family {
    unsigned seedFirst, seedLast;
    int lines;
    double tol;
    int nonFinite;  // lines whose box gets a NaN or infinite bound
  };
  const Family families[] = {{1, 20, 40, 0.0, 0}, {21, 40, 60, 0.5, 0}, {41, 50, 30, 0.25, 3}};
  for (const Family& f : families) {
    for (unsigned seed = f.seedFirst; seed <= f.seedLast; ++seed) {
      SCOPED_TRACE(seed);
      std::mt19937 rng(seed);
      std::uniform_int_distribution<int> at(0, 12);
      Nurbs m;
      for (int i = 0; i < f.lines; ++i) {
        const std::int32_t p = m.points.GetCount();
        for (int k = 0; k < 2; ++k) m.points.points.Add(Pnt<double>::New(at(rng), at(rng), 0));
        m.elements.Append(curvefix::Curve(m, {curvefix::Line(m, p, p + 1)}, false).release());
        m.elements[i]->Update();
      }
      const double bad[3] = {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
      for (int k = 0; k < f.nonFinite; ++k) {
        Box3<double>& b = m.elements[static_cast<std::int32_t>(rng() % f.lines)]->box;
        (k % 2 == 0 ? b.min.y : b.max.x) = bad[k % 3];
      }
      DynamicArray<std::int32_t> elems;
      for (int i = f.lines - 1; i >= 0; --i) elems.Add(i);  // not in element order
      DynamicArray<Interval> runs;
      DynamicArray<std::int32_t> partners;
      MergeNurbs::MeetingPartners(m, elems, f.tol, runs, partners);
      ASSERT_EQ(runs.GetCount(), f.lines);
      for (std::int32_t i = 0; i < f.lines; ++i) {
        const Box3<double>& a = m.elements[elems[i]]->box;
        std::vector<std::int32_t> want;
        for (std::int32_t j = i + 1; j < f.lines; ++j) {
          const Box3<double>& b = m.elements[elems[j]]->box;
          const double t = f.tol;
          if (!(b.min.x - t > a.max.x || a.min.x - t > b.max.x || b.min.y - t > a.max.y ||
                a.min.y - t > b.max.y || b.min.z - t > a.max.z || a.min.z - t > b.max.z))
            want.push_back(j);
        }
        std::vector<std::int32_t> got;
        for (std::int32_t k = runs[i].first; k < runs[i].first + runs[i].count; ++k)
          got.push_back(partners[k]);
        EXPECT_EQ(got, want) << "position " << i;
      }
    }
  }
}

}  // namespace
