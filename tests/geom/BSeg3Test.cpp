#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "geom/BSeg3.h"
#include "geom/CurveReader.h"
#include "geom/GeomTestUtil.h"
#include "geom/LSeg3.h"
#include "geom/Seg2.h"
#include "geom/SplineFixture.h"

using Seg = Seg3<double>;
using BSeg = BSeg3<double>;
using Foot = Seg::Foot;
using SegPtr = std::unique_ptr<Seg>;

namespace {

std::unique_ptr<BSeg> Make(const Spline& s) {
  auto b = std::make_unique<BSeg>();
  b->points.Copy(s.pts);
  b->knots.Assign(s.knots);
  b->UpdateBounds();
  return b;
}

BSeg* AsB(Seg* s) {
  return dynamic_cast<BSeg*>(s);
}

// The arch over [0, 3] in the XY plane, highest at x = 1.5.
std::unique_ptr<BSeg> Arch(double z = 0) {
  return Make(
      Spline("arch", 3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, z}, {1, 3, z}, {2, 3, z}, {3, 0, z}}));
}

// Numbers every control point i as the model point 10 + i.
void Number(BSeg& b) {
  for (int i = 0; i < b.points.GetCount(); ++i) {
    b.points[i].kind = 3;
    b.points[i].index = 10 + i;
  }
}

std::vector<Spline> AllFixtures() {
  std::vector<Spline> all = ClampedFixtures();
  for (const Spline& s : PeriodicFixtures()) all.push_back(s);
  return all;
}

double Gap(const Seg& a, const Seg& b, double t0, double t1) {
  return MaxGap([&](double t) { return At(a, t); }, [&](double t) { return At(b, t); }, t0, t1);
}

// The point of a periodic curve at any parameter.
V3 Wrapped(const Seg& s, double t) {
  const double a = s.StartParam(), b = s.EndParam(), period = b - a;
  while (t > b) t -= period;
  while (t < a) t += period;
  return At(s, t);
}

}  // namespace

TEST(BSeg3, EvaluationAgreesWithTheReference) {
  for (const Spline& s : AllFixtures()) {
    auto b = Make(s);
    std::vector<deboor::Pt> ref;
    for (const PntPos<double>& r : s.pts) ref.push_back({r.pos.x, r.pos.y, r.pos.z});
    const std::vector<double> knots = Values(s.knots);
    for (double t : {0.0, 0.13, 0.3, 0.5, 0.61, 0.99, 1.0}) {
      EXPECT_LE(Length(At(*b, t) - s.At(t)), s.Tol()) << s.name << " " << t;
      Seg::Derivs3 d;
      b->Derivs3At(d, t);
      EXPECT_LE(Length(d.row[0] - s.At(t)), s.Tol());
      const deboor::Pt dr = deboor::Deriv(knots, ref, s.knots.degree, t);
      EXPECT_LE(Length(d.row[1] - V3{dr[0], dr[1], dr[2]}), 100 * s.Tol()) << s.name << " " << t;
      PntVec<double> pv;
      b->PointDerivAt(pv, t);
      EXPECT_EQ(pv.v, d.row[1]);
      b->PointDeriv2At(pv, t);
      EXPECT_EQ(pv.v, d.row[2]);
      V3 u;
      b->TangentAt(u, t);
      EXPECT_NEAR(Length(u), 1, 1e-15);
    }
  }
  // A clamped curve ends exactly on its end points, and beyond the end the
  // last span's polynomial goes on.
  auto c = Make(ClampedFixtures()[3]);
  EXPECT_EQ(At(*c, 0), c->points[0].pos);
  EXPECT_EQ(At(*c, 1), c->points[6].pos);
  const V3 beyond = At(*c, 1.2);
  EXPECT_GT(Length(beyond - c->points[6].pos), 0.1);
  EXPECT_LE(Length(beyond - ClampedFixtures()[3].At(1.2)), 1e-9);
  // Where the derivative vanishes the tangent is zero.
  auto dot = Make(Spline("dot", 2, {0, 0, 0, 1, 1, 1}, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}));
  V3 u{9, 9, 9};
  dot->TangentAt(u, 0.5);
  EXPECT_EQ(u, (V3{0, 0, 0}));
  // Nothing to evaluate: the origin, nothing read.
  BSeg empty;
  EXPECT_EQ(At(empty, 0.5), (V3{0, 0, 0}));
}

TEST(BSeg3, KeepsItsShape) {
  for (const Spline& s : AllFixtures()) {
    auto b = Make(s);
    const double tol = s.Tol();
    const bool periodic = b->IsPeriodic();
    SCOPED_TRACE(s.name);

    DynamicArray<double> params;
    for (double u : {0.33, 0.71, 0.71}) params.Add(u);
    SegPtr ins(b->CopyInserted(params));
    EXPECT_EQ(ins->GetPointCount(), b->GetPointCount() + 3);
    EXPECT_EQ(ins->IsPeriodic(), periodic);
    EXPECT_LE(Gap(*b, *ins, 0, 1), tol) << "insert";

    for (int d = b->GetDegree() + 1; d <= 3; ++d) {
      SegPtr up(b->CopyElevated(d));
      ASSERT_NE(up, nullptr);
      EXPECT_EQ(up->GetDegree(), d);
      EXPECT_LE(Gap(*b, *up, 0, 1), tol) << "elevate to " << d;
    }

    SegPtr rev(b->Clone());
    rev->Reverse();
    EXPECT_EQ(rev->StartParam(), b->StartParam());
    EXPECT_LE(MaxGap([&](double t) { return At(*rev, 1 - t); }, [&](double t) { return At(*b, t); },
                     0, 1),
              tol)
        << "reverse";

    for (auto [t0, t1] : {std::pair{0.2, 0.7}, std::pair{0.0, 0.45}, std::pair{0.6, 1.0}}) {
      SegPtr piece(b->SubSegment(nullptr, nullptr, t0, t1, 1e-10));
      ASSERT_NE(piece, nullptr) << t0;
      EXPECT_FALSE(piece->IsPeriodic());
      EXPECT_EQ(piece->StartParam(), t0);
      EXPECT_EQ(piece->EndParam(), t1);
      EXPECT_LE(Gap(*b, *piece, t0, t1), tol) << "piece " << t0;
    }

    if (periodic) {
      SegPtr clamped(b->Clone());
      clamped->Clamp();
      EXPECT_FALSE(clamped->IsPeriodic());
      EXPECT_LE(Gap(*b, *clamped, 0, 1), tol) << "clamp";
      clamped->MakePeriodic();
      EXPECT_TRUE(clamped->IsPeriodic());
      EXPECT_EQ(clamped->GetPointCount(), b->GetPointCount());
      EXPECT_LE(Gap(*b, *clamped, 0, 1), 10 * tol) << "make periodic";

      for (int shift : {1, 2}) {
        SegPtr moved(b->Clone());
        moved->ShiftStart(shift);
        EXPECT_GT(moved->StartParam(), b->StartParam());
        EXPECT_LE(MaxGap([&](double t) { return At(*moved, t); },
                         [&](double t) { return Wrapped(*b, t); }, moved->StartParam(),
                         moved->EndParam()),
                  tol)
            << "shift " << shift;
        for (int i = 0; i < moved->GetDegree(); ++i)
          EXPECT_EQ(AsB(moved.get())->points[i].pos,
                    AsB(moved.get())->points[moved->GetPointCount() - moved->GetDegree() + i].pos);
      }
    }
  }
}

TEST(BSeg3, AppendJoinsAtTheEnd) {
  for (const Spline& s : ClampedFixtures()) {
    SCOPED_TRACE(s.name);
    auto a = Make(s);
    const V3 end = a->points[a->GetPointCount() - 1].pos;
    // A cubic that starts where a ends.
    auto b = Make(
        Spline("b", 3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1},
               {end, end + V3{1, 0, 0}, end + V3{2, 1, 0}, end + V3{3, 1, 1}, end + V3{4, 0, 0}}));
    SegPtr joined(a->Clone());
    joined->Append(*b, a->GetDegree());
    const BSeg& j = *AsB(joined.get());
    EXPECT_EQ(j.GetDegree(), 3);  // the other's higher degree raised this one
    EXPECT_TRUE(j.knots.Fits(j.GetPointCount()));
    EXPECT_LE(Gap(*a, j, 0, 1), s.Tol());
    // Beyond the joint the other curve, at its parameters scaled and moved.
    const double scale = (j.EndParam() - 1);
    EXPECT_LE(MaxGap([&](double v) { return At(j, 1 + v * scale); },
                     [&](double v) { return At(*b, v); }, 0, 1),
              1e-12 * 10);
    EXPECT_TRUE(j.box.IsValid());
    EXPECT_EQ(j.box.max.x, std::max(a->box.max.x, b->box.max.x));
  }
  // A line appended to a cubic is raised to it.
  auto arch = Arch();
  LSeg3<double> line({3, 0, 0}, {5, 0, 0});
  arch->Append(line, 3);
  EXPECT_EQ(arch->GetPointCount(), 8);
  EXPECT_EQ(At(*arch, arch->EndParam()), (V3{5, 0, 0}));
  // A zero end leg gives no speed to match: the knots stay finite.
  auto stub = Make(Spline("stub", 1, {0, 0, 0.5, 1, 1}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}));
  LSeg3<double> more({1, 0, 0}, {2, 0, 0});
  stub->Append(more, 1);
  for (double k : stub->knots) EXPECT_TRUE(std::isfinite(k));
  EXPECT_EQ(Values(stub->knots), (std::vector<double>{0, 0, 0.5, 1, 1, 2, 2}));
}

TEST(BSeg3, SimplifyRemovesWhatInsertionAdded) {
  const Spline s = ClampedFixtures()[3];
  auto b = Make(s);
  DynamicArray<double> params;
  params.Add(0.4);
  params.Add(0.9);
  SegPtr ins(b->CopyInserted(params));
  DynamicArray<KnotTopo<double>> removed;
  const std::int32_t ids[3] = {5, 6, 7};
  SegPtr simple(ins->CopySimplified(&removed, ids, 1e-9));
  EXPECT_EQ(Values(*simple->GetKnots()), Values(s.knots));
  EXPECT_LE(Gap(*b, *simple, 0, 1), 1e-9);
  ASSERT_EQ(removed.GetCount(), 2);
  EXPECT_EQ(removed[0].element, 5);
  EXPECT_EQ(removed[0].edge, 7);
  EXPECT_EQ(removed[0].reserved, -1);
  EXPECT_EQ(removed[0].knot, 0.9);
  EXPECT_EQ(removed[1].knot, 0.4);
  EXPECT_EQ(removed[1].knotIndex, 5);
  // One span: nothing to remove, no record.
  removed.Clear();
  auto arch = Arch();
  SegPtr same(arch->CopySimplified(&removed, ids, 1));
  EXPECT_EQ(Values(*same->GetKnots()), Values(arch->knots));
  EXPECT_EQ(removed.GetCount(), 0);
  // RemovalError: zero for a knot that was inserted, not for one the curve needs.
  EXPECT_LE(ins->RemovalError(5), 1e-9);
  EXPECT_GT(b->RemovalError(5), 1e-3);
  SegPtr less(ins->CopyRemoved(DynamicArray<std::int32_t>()));
  EXPECT_EQ(less->GetPointCount(), ins->GetPointCount());
  // A bent polyline of three points: its middle knot leaves a line of two,
  // which misses the bend by the bend's height.
  auto bent = Make(Spline("l", 1, {0, 0, 0.5, 1, 1}, {{0, 0, 0}, {1, 0.5, 0}, {2, 0, 0}}));
  EXPECT_NEAR(bent->RemovalError(2), 0.5, 1e-12);
  auto straight = Make(Spline("l", 1, {0, 0, 0.5, 1, 1}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
  EXPECT_LE(straight->RemovalError(2), 1e-15);
}

TEST(BSeg3, ElevationCopies) {
  auto quad = Make(Spline("q", 2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}));
  Number(*quad);
  quad->tag1 = 4;
  SegPtr cubic(quad->CopyElevated(3));
  const BSeg& c = *AsB(cubic.get());
  EXPECT_EQ(Values(c.knots), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(c.points[0].index, 10);
  EXPECT_EQ(c.points[3].index, 12);
  EXPECT_TRUE(c.points[1].IsFree());
  EXPECT_EQ(c.tag1, 4);
  EXPECT_TRUE(c.box.IsValid());
  // Not above the degree: a clone; above 3: none.
  SegPtr same(quad->CopyElevated(2));
  EXPECT_EQ(same->GetDegree(), 2);
  EXPECT_EQ(same->GetPointCount(), 3);
  SegPtr lower(quad->CopyElevated(1));
  EXPECT_EQ(lower->GetDegree(), 2);
  EXPECT_EQ(quad->CopyElevated(4), nullptr);
}

TEST(BSeg3, ElevationOnManyThreadsAtOnce) {
  // A periodic curve is elevated from a clamped copy in each thread's scratch.
  const Spline per = PeriodicFixtures()[0];
  auto p = Make(per);
  std::vector<std::thread> threads;
  std::vector<double> worst(4, 0);
  for (int k = 0; k < 4; ++k) {
    threads.emplace_back([&, k] {
      for (int i = 0; i < 50; ++i) {
        SegPtr up(p->CopyElevated(3));
        worst[k] = std::max(worst[k], up ? Gap(*p, *up, 0, 1) : 1.0);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int k = 0; k < 4; ++k) EXPECT_LE(worst[k], per.Tol()) << k;
}

TEST(BSeg3, Cases) {
  auto arch = Arch();
  EXPECT_EQ(arch->CopyToGlobal(CSys<double>(), 2), nullptr);
  EXPECT_EQ(arch->NewOffset({0, 0, 1}, 1), nullptr);
  EXPECT_EQ(arch->NewProjected(CSys<double>()), nullptr);
  // Its own clone is not the same segment while a reference is free.
  SegPtr clone(arch->Clone());
  EXPECT_FALSE(arch->IsSame(*clone));
  Number(*arch);
  clone.reset(arch->Clone());
  EXPECT_TRUE(arch->IsSame(*clone));
  AsB(clone.get())->knots[4] = 1.5;
  EXPECT_FALSE(arch->IsSame(*clone));
  LSeg3<double> line({0, 0, 0}, {3, 0, 0});
  EXPECT_FALSE(arch->IsSame(line));
  // Degenerate within a tolerance, and with one point.
  auto tight = Make(Spline("t", 2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {0.3, 0.3, 0}, {0, 0.4, 0.2}}));
  EXPECT_TRUE(tight->IsDegenerate(0.5));
  EXPECT_FALSE(tight->IsDegenerate(0.4));
  auto one = Make(Spline("one", 0, {0, 1}, {{1, 2, 3}}));
  EXPECT_TRUE(one->IsDegenerate(0));
  // Knots for one point more are refused.
  BKnot<double> more;
  more.Init(3, false, 5);
  EXPECT_FALSE(arch->SetKnots(more));
  BKnot<double> fits;
  fits.SetBezier(3, 0, 2);
  EXPECT_TRUE(arch->SetKnots(fits));
  EXPECT_EQ(arch->EndParam(), 2);
  arch->NormalizeRange();
  EXPECT_EQ(arch->EndParam(), 1);
  // Reversed knots keep the range.
  auto q =
      Make(Spline("q", 2, {0, 0, 0, 0.3, 1, 1, 1}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}));
  q->Reverse();
  EXPECT_EQ(Values(q->knots), (std::vector<double>{0, 0, 0, 0.7, 1, 1, 1}));
  EXPECT_EQ(q->points[0].pos, (V3{3, 1, 0}));
  // Shifting by less than one span changes nothing.
  auto per = Make(PeriodicFixtures()[1]);
  for (int s : {0, -1}) {
    per->ShiftStart(s);
    EXPECT_EQ(Values(per->knots), Values(PeriodicFixtures()[1].knots));
    EXPECT_EQ(per->points[0].pos, PeriodicFixtures()[1].pts[0].pos);
  }
  EXPECT_EQ(per->GetUniquePointCount(), 6);
  EXPECT_EQ(per->GrevilleIntervalCount(), 6);
}

TEST(BSeg3, InitializersAndCopies) {
  PntPos<double> a(0, 0, 0), b(2, 0, 0);
  a.index = 4;
  BSeg line;
  line.InitLine(a, b);
  EXPECT_EQ(Values(line.knots), (std::vector<double>{0, 0, 1, 1}));
  EXPECT_EQ(line.points[0].index, 4);
  EXPECT_TRUE(line.box.IsValid());
  BSeg range;
  range.InitLineRange(a, b, 2, 5);
  EXPECT_EQ(Values(range.knots), (std::vector<double>{2, 2, 5, 5}));
  BSeg free;
  free.InitLinePoints({1, 1, 1}, {2, 2, 2});
  EXPECT_TRUE(free.points[0].IsFree());
  EXPECT_EQ(At(free, 0.5), (V3{1.5, 1.5, 1.5}));
  BSeg arc;
  arc.InitArc({1, 0, 0}, {1, 1, 0}, {0, 1, 0});
  EXPECT_EQ(arc.GetPointCount(), 4);
  EXPECT_NEAR(Length(At(arc, 0.5)), 1, 3e-4);  // the cubic arc's known error

  // All points at one place, as many as the knots serve, clamped or not.
  for (bool periodic : {false, true}) {
    BKnot<double> k;
    k.Init(3, periodic, 7);
    BSeg at;
    PntPos<double> p(1, 2, 3);
    p.index = 8;
    at.InitAtPoint(p, k);
    EXPECT_EQ(at.GetPointCount(), 7) << periodic;
    EXPECT_TRUE(at.points[6].IsFree());
    EXPECT_LE(Length(At(at, at.EndParam()) - V3{1, 2, 3}), 1e-14);
    EXPECT_LE(Length(At(at, 0.99) - V3{1, 2, 3}), 1e-14);
  }
  auto arch = Arch();
  arch->Id = 12;
  SegPtr dot(arch->NewAtPoint(b));
  EXPECT_EQ(dot->Id, 12);
  EXPECT_EQ(dot->GetPointCount(), 4);

  // Local and back keeps the curve; mode 1 keeps the ids, mode 0 frees them.
  Number(*arch);
  const CSys<double> cs({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {5, 5, 0});
  SegPtr local(arch->CopyToLocal(cs, 1));
  SegPtr back(local->CopyToGlobal(cs, 0));
  EXPECT_EQ(local->GetPoint(1)->index, 11);
  EXPECT_TRUE(back->GetPoint(1)->IsFree());
  EXPECT_LE(Gap(*arch, *back, 0, 1), 1e-13);
  EXPECT_EQ(local->Id, 12);

  // As a line: the same two points and knots.
  SegPtr fromLine(Seg::CopyAsKind(LSeg3<double>({0, 0, 0}, {1, 1, 1}), 1, 1));
  ASSERT_NE(fromLine, nullptr);
  EXPECT_EQ(fromLine->GetKind(), 1);
  EXPECT_EQ(At(*fromLine, 0), (V3{1, 1, 1}));
  // From a surface's weighted references: Cartesian positions and ids.
  ObjectArray<PntPw4<double>> refs;
  refs.SetCount(3);
  refs[0] = PntPw4<double>(0, 0, 0, 1);
  refs[1] = PntPw4<double>(2, 4, 0, 2);  // (1, 2, 0) at weight 2
  refs[2] = PntPw4<double>(3, 0, 0, 1);
  refs[2].index = 6;
  BKnot<double> k2;
  k2.SetBezier(2, 0, 1);
  const int tag = 2;
  BSeg iso(refs, k2, 31, &tag);
  EXPECT_EQ(iso.Id, 31);
  EXPECT_EQ(iso.tag0, 2);
  EXPECT_EQ(iso.points[1].pos, (V3{1, 2, 0}));
  EXPECT_EQ(iso.points[2].index, 6);
  EXPECT_EQ(iso.GetDegree(), 2);
  EXPECT_TRUE(iso.box.IsValid());
  EXPECT_EQ(iso.box.max, (V3{3, 2, 0}));

  SegPtr empty(Seg::NewOfKind(1));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetPointCount(), 0);
  EXPECT_EQ(empty->GetDegree(), -1);
}

TEST(BSeg3, LinesAnswerThroughTheSpline) {
  LSeg3<double> line({0, 0, 0}, {3, 0, 0});
  line.start.index = 2;
  line.end.index = 5;
  SegPtr up(line.CopyElevated(3));
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(up->GetKind(), 1);
  EXPECT_EQ(up->GetDegree(), 3);
  EXPECT_EQ(up->GetPointCount(), 4);
  EXPECT_EQ(up->GetPoint(0)->index, 2);
  EXPECT_EQ(up->GetPoint(3)->index, 5);
  EXPECT_LE(Gap(line, *up, 0, 1), 1e-15);
  DynamicArray<double> params;
  params.Add(0.25);
  SegPtr ins(line.CopyInserted(params));
  ASSERT_NE(ins, nullptr);
  EXPECT_EQ(ins->GetPointCount(), 3);
  EXPECT_EQ(At(*ins, 0.25), (V3{0.75, 0, 0}));
  // A line and a two-point spline over the same points hash alike.
  BSeg two;
  two.InitLinePoints({0, 0, 0}, {3, 0, 0});
  std::uint32_t h1 = 7, h2 = 7;
  line.Hash(h1);
  two.Hash(h2);
  EXPECT_EQ(h1, h2);
}

TEST(BSeg3, HashFollowsFloatResolution) {
  auto a = Arch();
  std::uint32_t base = 0;
  a->Hash(base);
  auto b = Arch();
  b->points[2].pos.y = std::nextafter(3.0, 4.0);  // far below float resolution
  std::uint32_t same = 0;
  b->Hash(same);
  EXPECT_EQ(same, base);
  b->points[2].pos.y = 3.001;
  std::uint32_t other = 0;
  b->Hash(other);
  EXPECT_NE(other, base);
}

TEST(BSeg3, BodyLayoutAndRoundTrip) {
  auto q =
      Make(Spline("q", 2, {0, 0, 0, 0.5, 1, 1, 1}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}));
  for (int i = 0; i < 4; ++i) q->points[i].index = i * 2;
  q->points[1].uvFirst = 3;
  q->points[1].uvCount = 2;
  MemBlock block(16);
  MemWriter writer(&block);
  ASSERT_TRUE(WriteSegment(writer, *q));
  Bytes expect;
  expect.I32(1).I32(4);
  expect.I32(0).I32(-1).I32(0).I32(2).I32(3).I32(2).I32(4).I32(-1).I32(0).I32(6).I32(-1).I32(0);
  expect.I32(2).I32(7);
  for (double k : {0.0, 0.0, 0.0, 0.5, 1.0, 1.0, 1.0}) expect.F64(k);
  EXPECT_EQ(BlockBytes(block), expect.data);

  Points<double> table;
  for (int i = 0; i < 8; ++i) table.points.Add(Pnt<double>::New(i, -i, 0));
  MemReader reader(&block);
  SegPtr back(ReadSegment(reader, table));
  ASSERT_NE(back, nullptr);
  const BSeg& r = *AsB(back.get());
  EXPECT_EQ(Values(r.knots), Values(q->knots));
  EXPECT_EQ(r.knots.degree, 2);
  EXPECT_EQ(r.points[3].index, 6);
  EXPECT_EQ(r.points[3].pos, (V3{6, -6, 0}));
  EXPECT_EQ(r.points[1].uvFirst, 3);
  EXPECT_EQ(r.points[1].kind, -1);
  EXPECT_TRUE(r.box.IsValid());
  // Writing it again gives the same bytes.
  MemBlock again(16);
  MemWriter w2(&again);
  ASSERT_TRUE(WriteSegment(w2, r));
  EXPECT_EQ(BlockBytes(again), BlockBytes(block));
}

TEST(BSeg3, DegreeWords) {
  struct Row {
    std::int32_t word, degree, points;
  };
  for (const Row& row : {Row{-1, 3, 4}, Row{4, 0, 2}, Row{5, 1, 2}, Row{3, 3, 4}}) {
    Bytes body;
    body.I32(1).I32(row.points);
    for (int i = 0; i < row.points; ++i) body.I32(-1).I32(-1).I32(0);
    const int count = row.points + row.degree + 1;
    body.I32(row.word).I32(count);
    // Clamped: degree + 1 zeros and ones, interior values evenly between.
    const double inner = count - 2 * row.degree - 1;
    for (int i = 0; i < count; ++i) body.F64(std::clamp((i - row.degree) / inner, 0.0, 1.0));
    MemBlock block(8);
    FillBlock(block, body.data);
    MemReader reader(&block);
    Points<double> table;
    SegPtr s(ReadSegment(reader, table));
    ASSERT_NE(s, nullptr) << row.word;
    EXPECT_EQ(s->GetDegree(), row.degree) << row.word;
  }
}

TEST(BSeg3, ReadRefusesBodiesThatMakeNoCurve) {
  // A valid quadratic body with 3 points, to be spoiled field by field.
  auto body = [](std::int32_t n, std::int32_t degree, std::int32_t count,
                 std::vector<double> knots) {
    Bytes b;
    b.I32(1).I32(n);
    for (int i = 0; i < 3; ++i) b.I32(i).I32(-1).I32(0);
    b.I32(degree).I32(count);
    for (double k : knots) b.F64(k);
    return b.data;
  };
  const std::vector<double> good = {0, 0, 0, 1, 1, 1};
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::vector<std::uint8_t> data;
  };
  const std::vector<Case> cases = {
      {"negative count", body(-1, 2, 6, good)},
      {"count beyond the bytes", body(1 << 30, 2, 6, good)},
      {"knot count beyond the bytes", body(3, 2, 1 << 28, good)},
      {"knots for other points", body(3, 2, 7, {0, 0, 0, 0.5, 1, 1, 1})},
      {"degree word -5", body(3, -5, 6, good)},
      {"NaN knot", body(3, 2, 6, {0, 0, 0, std::nan(""), 1, 1})},
      {"infinite knot", body(3, 2, 6, {0, 0, 0, 1, 1, inf})},
      {"falling knots", body(3, 2, 6, {0, 0, 0.5, 0.4, 1, 1})},
      {"short body", body(3, 2, 6, {0, 0, 0, 1})},
      // Accepted once, though no span of it can be evaluated.
      {"empty range", body(3, 2, 6, {-2, -1, 0, 0, 1, 2})},
  };
  Points<double> table;
  for (const Case& c : cases) {
    MemBlock block(16);
    FillBlock(block, c.data);
    MemReader reader(&block);
    EXPECT_EQ(ReadSegment(reader, table), nullptr) << c.what;
  }
  // An interior knot repeated more than degree + 1 times.
  Bytes run;
  run.I32(1).I32(5);
  for (int i = 0; i < 5; ++i) run.I32(-1).I32(-1).I32(0);
  run.I32(1).I32(7);
  for (double k : {0.0, 0.0, 0.5, 0.5, 0.5, 1.0, 1.0}) run.F64(k);
  MemBlock block(16);
  FillBlock(block, run.data);
  MemReader reader(&block);
  EXPECT_EQ(ReadSegment(reader, table), nullptr);
  // The good body reads.
  MemBlock ok(16);
  FillBlock(ok, body(3, 2, 6, good));
  MemReader r2(&ok);
  SegPtr s(ReadSegment(r2, table));
  EXPECT_NE(s, nullptr);
}

TEST(BSeg3, PointsTableAndFreePoints) {
  // Free references and indices the table does not hold keep their
  // positions.
  auto arch = Arch();
  arch->points[1].index = 0;
  arch->points[2].index = 40;
  Points<double> table;
  table.points.Add(Pnt<double>::New(7, 7, 7));
  arch->UpdatePositions(table);
  EXPECT_EQ(arch->points[0].pos, (V3{0, 0, 0}));
  EXPECT_EQ(arch->points[1].pos, (V3{7, 7, 7}));
  EXPECT_EQ(arch->points[2].pos, (V3{2, 3, 0}));
  arch->UpdatePosition(table, 9);  // no such reference
  // Free points of a periodic segment: the wrapped ones share.
  auto per = Make(PeriodicFixtures()[0]);
  Points<double> t2;
  per->CollectFreePoints(t2);
  EXPECT_EQ(t2.GetCount(), 5);
  EXPECT_EQ(per->points[5].index, per->points[0].index);
  EXPECT_EQ(per->points[6].index, per->points[1].index);
  // Remapped into a new table.
  Points<double> target;
  Remap remap(&target, &t2);
  remap.ResetMap();
  per->RemapPoints(remap);
  EXPECT_EQ(target.GetCount(), 5);
  EXPECT_EQ(per->points[6].index, per->points[1].index);
  per->UnlinkPoints();
  EXPECT_TRUE(per->points[0].IsFree());
  // In a plane: mode 0 frees every point.
  Number(*arch);
  std::unique_ptr<Seg2<double>> flat(arch->New2D(CSys<double>(), 0));
  EXPECT_EQ(flat->GetKind(), 1);
  EXPECT_EQ(flat->GetPointIndex(1), -1);
  std::unique_ptr<Seg2<double>> kept(arch->New2D(CSys<double>(), 1));
  EXPECT_EQ(kept->GetPointIndex(1), 11);
}

TEST(BSeg3, Measures) {
  auto straight =
      Make(Spline("s", 3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
  EXPECT_FALSE(straight->HasLengthTable());
  EXPECT_NEAR(straight->Length(), 3, 1e-14);
  EXPECT_TRUE(straight->HasLengthTable());
  EXPECT_EQ(straight->ParamAtLength(1.5), 0.5);
  EXPECT_NEAR(straight->LengthAt(0.5), 1.5, 1e-14);
  EXPECT_NEAR(straight->LengthEstimate(), 3, 1e-14);
  // A change of shape drops the table: the next query measures the new curve.
  straight->Scale2D({2, 1});
  EXPECT_NEAR(straight->Length(), 6, 1e-13);
  // Coincident points: one piece of length 0.
  auto dot = Make(
      Spline("dot", 3, {0, 0, 0, 0, 1, 1, 1, 1}, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}));
  EXPECT_EQ(dot->Length(), 0);
  EXPECT_EQ(dot->lengthTable.GetCount(), 1);
  // Two points never build a table; without length the start is answered.
  BSeg two;
  two.InitLinePoints({0, 0, 0}, {0, 3, 4});
  EXPECT_EQ(two.Length(), 5);
  EXPECT_FALSE(two.HasLengthTable());
  EXPECT_EQ(two.ParamAtLength(2.5), 0.5);
  EXPECT_EQ(two.LengthAt(0.2), 1);
  BSeg none;
  none.InitLinePoints({1, 1, 1}, {1, 1, 1});
  EXPECT_EQ(none.ParamAtLength(1), 0);
  EXPECT_EQ(none.LengthAt(0.5), 0);
}

TEST(BSeg3, Searches) {
  auto arch = Arch();
  // A cubic Bezier is searched in 3 brackets: 0, 1/3, 2/3, 1.
  DynamicArray<double> params;
  arch->knots.SpanParams(params, 3, false);
  const double step = 1.0 / 3;
  EXPECT_EQ(std::vector<double>(params.begin(), params.end()),
            (std::vector<double>{0, step, step * 2 + 0, 1}));
  Foot f = Foot::Fresh();
  ASSERT_TRUE(arch->FootPoint(f, {1.5, 5, 0}, 10, 1e-12));
  EXPECT_NEAR(f.param, 0.5, 1e-9);
  EXPECT_NEAR(f.dist, 5 - 2.25, 1e-9);
  f = Foot::Fresh();
  EXPECT_FALSE(arch->FootPoint(f, {1.5, 50, 0}, 1, 1e-12));
  EXPECT_EQ(f.param, DBL_MAX);
  // Two crossings of y = 1: the one nearer the plane's origin point.
  for (double ox : {0.0, 3.0}) {
    f = Foot::Fresh();
    ASSERT_TRUE(arch->PlaneCrossing(f, {{ox, 1, 0}, {0, 1, 0}}, 1, 1e-12));
    EXPECT_NEAR(f.point.y, 1, 1e-9);
    EXPECT_EQ(f.point.x < 1.5, ox == 0.0) << ox;
  }
  // z does not matter to the XY crossing.
  auto high = Arch(50);
  const double any[2] = {DBL_MAX, -DBL_MAX};
  f = Foot::Fresh();
  ASSERT_TRUE(high->CrossXYIn(f, {{1.5, -1, 0}, {0, 1, 0}}, any, 1e-6));
  EXPECT_NEAR(f.param, 0.5, 1e-6);
  // The range of ClosestToLineIn is on the line's parameter.
  const double low[2] = {0, 1}, beyond[2] = {5, 6};
  f = Foot::Fresh();
  EXPECT_TRUE(arch->ClosestToLineIn(f, {{1.5, 2.25, -1}, {0, 0, 1}}, low, 0.01));
  EXPECT_FALSE(arch->ClosestToLineIn(f, {{1.5, 2.25, -1}, {0, 0, 1}}, beyond, 0.01));
  f = Foot::Fresh();
  EXPECT_TRUE(arch->ClosestToLine(f, {{1.5, 2.25, 9}, {0, 0, 1}}, 1e-6));
  EXPECT_NEAR(f.param, 0.5, 1e-6);
  f = Foot::Fresh();
  ASSERT_TRUE(arch->FootPointIn(f, {1.5, 5, 0}, 0.6, 1, 10));
  EXPECT_NEAR(f.param, 0.6, 1e-12);
  f = Foot::Fresh();
  ASSERT_TRUE(high->FootPointView(f, {1.5, 5, 0}, 2, 10, 1e-12));
  EXPECT_NEAR(f.param, 0.5, 1e-9);
  EXPECT_FALSE(high->FootPointView(f, {1.5, 5, 0}, 6, 10, 1e-12));
  EXPECT_FALSE(high->FootPointViewIn(f, {1.5, 5, 0}, 9, 0, 1, 10));
  // Tangents from a point above the arch: two, one on each side.
  Seg::FootList list;
  ASSERT_TRUE(arch->TangentsFrom(list, {1.5, 4, 0}, 2));
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_LT(list[0].param, 0.5);
  EXPECT_GT(list[1].param, 0.5);
  list.Clear();
  ASSERT_TRUE(arch->PerpendicularsFrom(list, {1.5, 5, 0}, 7));
  EXPECT_NEAR(list[0].param, 0.5, 1e-6);
}

TEST(BSeg3, RangeTree) {
  auto arch = Arch();
  SegBB<double>* bb = arch->GetSegBB();
  ASSERT_NE(bb, nullptr);
  EXPECT_GE(bb->ranges.GetCount(), 8);
  EXPECT_EQ(arch->GetSegBB(), bb);
  arch->Reverse();  // new parameters: a new tree
  EXPECT_EQ(arch->tree.Get(), nullptr);
  BSeg two;
  two.InitLinePoints({0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(two.GetSegBB()->ranges.GetCount(), 1);
  // Translated and rotated in the plane; the box follows.
  arch->Translate2D({1, 1});
  EXPECT_EQ(arch->box.min, (V3{1, 1, 0}));
  arch->Rotate2D(std::numbers::pi / 2);
  EXPECT_NEAR(arch->box.max.x, -1, 1e-12);
  EXPECT_EQ(arch->tree.Get(), nullptr);
}

// Ranges that start or end on a repeated knot: an insertion at the start or
// end of a periodic segment, and stored bodies with such knots. The curve is
// the same, so every answer is finite and agrees with the plain curve.
TEST(BSeg3, RangesOnRepeatedKnotsEvaluate) {
  struct Case {
    std::string what;
    std::unique_ptr<BSeg> plain, edited;
  };
  std::vector<Case> cases;
  for (const Spline& s : PeriodicFixtures()) {
    const int p = s.knots.degree;
    for (int copies = 1; copies <= p + 1; ++copies) {
      for (double at : {s.Start(), s.End()}) {
        DynamicArray<double> list;
        for (int i = 0; i < copies; ++i) list.Add(at);
        auto edited = Make(s);
        edited->InsertKnots(list);
        cases.push_back(
            {s.name + (at == s.Start() ? " start x" : " end x") + std::to_string(copies), Make(s),
             std::move(edited)});
      }
    }
  }
  // Stored bodies, read back as the curve element reads them.
  const std::vector<Spline> stored = {
      Spline("stored start", 2, {-0.5, -0.25, 0, 0, 0.5, 1, 1.25, 1.5},
             {{0, 0, 0}, {2, 0, 1}, {3, 2, 0}, {1, 3, 1}, {0, 0, 0}}),
      Spline("stored end", 2, {-0.5, -0.25, 0, 0.5, 1, 1, 1.25, 1.5},
             {{0, 0, 0}, {2, 0, 1}, {3, 2, 0}, {1, 3, 1}, {0, 0, 0}}),
      Spline("stored both", 3, {-1, -0.5, 0, 0, 0, 0.5, 1, 1, 1.5, 2, 2.5},
             {{0, 0, 0}, {2, 0, 1}, {3, 2, 0}, {1, 3, 1}, {0, 1, 0}, {-1, 0, 1}, {0, 0, 2}}),
  };
  for (const Spline& s : stored) {
    MemBlock block(16);
    MemWriter writer(&block);
    ASSERT_TRUE(WriteSegment(writer, *Make(s)));
    MemReader reader(&block);
    Points<double> table;
    std::unique_ptr<Seg> read(ReadSegment(reader, table));
    ASSERT_NE(read, nullptr) << s.name;
    std::unique_ptr<BSeg> edited(AsB(read.release()));
    edited->points.Copy(s.pts);
    edited->UpdateBounds();
    cases.push_back({s.name, Make(s), std::move(edited)});
  }
  for (const Case& c : cases) {
    const BSeg& e = *c.edited;
    const double a = e.StartParam(), b = e.EndParam();
    for (int i = 0; i <= 16; ++i) {
      const double t = a + (b - a) * i / 16;
      V3 p;
      e.PointAt(p, t);
      Seg::Derivs3 d;
      e.Derivs3At(d, t);
      for (const V3& v : {p, d.row[1], d.row[2], d.row[3]})
        ASSERT_TRUE(std::isfinite(v.x + v.y + v.z)) << c.what << " t " << t;
      // Inside the range, the plain curve's own span evaluation; at the
      // ends, the limit from inside.
      const double inner = std::clamp(t, a + 1e-9, b - 1e-9);
      EXPECT_LT(Length(p - Spline::At(c.plain->points, c.plain->knots, inner)), 1e-6)
          << c.what << " t " << t;
      Seg::Derivs3 ref;
      c.plain->Derivs3At(ref, inner);
      EXPECT_LT(Length(d.row[1] - ref.row[1]), 1e-5 * (1 + Length(ref.row[1])))
          << c.what << " t " << t;
    }
    const double length = e.Length();
    ASSERT_TRUE(std::isfinite(length)) << c.what;
    EXPECT_NEAR(length, c.plain->Length(), 1e-7 * c.plain->Length()) << c.what;
  }
}
