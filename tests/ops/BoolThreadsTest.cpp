// Booleans on two threads at once, on separate models, give what one
// thread gives, bit for bit.
#include <gtest/gtest.h>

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

}  // namespace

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
