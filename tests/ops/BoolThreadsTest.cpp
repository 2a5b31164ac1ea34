// Booleans on two threads at once, on separate models, give what one
// thread gives, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "ops/AddSubNurbs.h"
#include "ops/IntCutNurbs.h"
#include "ops/ModelFixtures.h"

namespace {

// The result as bytes: replaced list, point positions, each segment's ends.
std::vector<double> Fingerprint(std::int32_t which) {
  Nurbs a;
  opsfix::Polyline(a,
                   {{0, 0, 0},
                    {9, 0, 0},
                    {9, 3, 0},
                    {7, 3, 0},
                    {7, 1, 0},
                    {5, 1, 0},
                    {5, 3, 0},
                    {3, 3, 0},
                    {3, 1, 0},
                    {1, 1, 0},
                    {1, 3, 0},
                    {0, 3, 0}},
                   true);
  Nurbs b;
  opsfix::Polyline(b, {{-1, 2, 0}, {10, 2.5, 0}, {10, 4, 0}, {-1, 4.5, 0}}, true);
  std::vector<double> out;
  auto dump = [&](EditNurbs& r) {
    for (std::int32_t i : r.GetSourceElements()) out.push_back(i);
    for (const Pnt<double>& p : r.points.points) out.insert(out.end(), {p.x, p.y, p.z});
    for (const Element* e : r.elements)
      for (const Seg3<double>* s : static_cast<const BaseCurve*>(e)->GetSegments())
        for (std::int32_t k = 0; k < 2; ++k) {
          const Vec3<double> p = s->GetPoint(k)->Pos();
          out.insert(out.end(), {p.x, p.y, double(s->GetPoint(k)->index)});
        }
  };
  for (int round = 0; round < 20; ++round) {
    if (which == 0) {
      AxisPlane z;
      AddSubNurbs<AxisPlane> op(a, b, nullptr, 3, z, 1e-5);
      if (round == 0) dump(op);
    } else {
      IntCutNurbs op(a, b, nullptr, 0);
      op.tolerance = 1e-5;
      op.Cut();
      if (round == 0) dump(op);
    }
  }
  return out;
}

// A face cut of two crossing stars of n corners each: every piece's corners
// with their point numbers, loop after loop.
std::vector<double> FaceCutFingerprint(int n) {
  auto star = [n](double x, double phase) {
    std::vector<Vec3<double>> out;
    for (int i = 0; i < n; ++i) {
      const double r = i % 2 == 0 ? 4 : 5;
      const double t = phase + 2 * 3.14159265358979323846 * i / n;
      out.push_back({x + r * std::cos(t), r * std::sin(t), 0});
    }
    return out;
  };
  Nurbs a, b;
  opsfix::Face(a, {star(0, 0)});
  opsfix::Face(b, {star(1.5, 0.1)});
  IntCutNurbs op(a, b, nullptr, 1);
  op.tolerance = 1e-5;
  op.Cut();
  std::vector<double> out;
  for (const Element* e : op.elements)
    for (std::int32_t l = 0; l < e->LoopCount(); ++l) {
      out.push_back(-1);
      for (std::int32_t k = 0; k < e->EdgeCount(l); ++k) {
        const PRef<double>* r = e->GetEdgeSeg(EdgTopo{0, l, k})->GetPoint(0);
        const Vec3<double> p = r->Pos();
        out.insert(out.end(), {p.x, p.y, double(r->index)});
      }
    }
  return out;
}

}  // namespace

// The face rebuild keeps its lists per thread: a cut after a larger one,
// on the same thread or beside another thread's cuts, gives what a cut on
// a fresh thread gives.
TEST(BoolThreads, FaceCutsAfterOthersMatchAFreshThread) {
  const int sizes[2] = {96, 16};
  std::vector<double> fresh[2];
  for (int k = 0; k < 2; ++k) std::thread([&, k] { fresh[k] = FaceCutFingerprint(sizes[k]); }).join();
  ASSERT_GT(fresh[0].size(), fresh[1].size());
  ASSERT_FALSE(fresh[1].empty());
  bool same[2] = {true, true};
  auto rounds = [&](int t) {
    for (int round = 0; round < 6; ++round) {
      const int k = (round + t) % 2;
      same[t] = same[t] && FaceCutFingerprint(sizes[k]) == fresh[k];
    }
  };
  std::thread t0(rounds, 0), t1(rounds, 1);
  t0.join();
  t1.join();
  EXPECT_TRUE(same[0]);
  EXPECT_TRUE(same[1]);
}

TEST(BoolThreads, TwoThreadsMatchOne) {
  const std::vector<double> one[2] = {Fingerprint(0), Fingerprint(1)};
  ASSERT_FALSE(one[0].empty());
  ASSERT_FALSE(one[1].empty());
  std::vector<double> two[2];
  std::thread t0([&] { two[0] = Fingerprint(0); });
  std::thread t1([&] { two[1] = Fingerprint(1); });
  t0.join();
  t1.join();
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(two[k].size(), one[k].size());
    EXPECT_EQ(std::memcmp(two[k].data(), one[k].data(), one[k].size() * sizeof(double)), 0);
  }
}
