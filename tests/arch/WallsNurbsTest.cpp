// The 3D walls builder: bottom and top copies of the 2D outline, one face
// per paired outline segment, openings through both faces of a wall, the
// faces between partners, caps over the junctions, and the parts stacked
// objects ask for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

#include "arch/ArchCheck.h"
#include "arch/WallFSur.h"
#include "cell/ClassRegistry.h"
#include "element/CurSurface.h"
#include "element/CurveFixture.h"
#include "options/CacheParams.h"
#include "support/Plans.h"
#include "support/WallsBuild.h"

namespace {

using V3 = Vec3<double>;
using wallsfix::Run;

// The up vector of the axis.
V3 Up(std::int32_t axis) {
  return axis == 1 ? V3{0, 1, 0} : (axis == 5 ? V3{0, 0, -1} : V3{0, 0, 1});
}

testref::Loop2 Projected(const Element& e, std::int32_t l, int drop) {
  return archcheck::SampledLoop(e, l, 256, drop);
}

double ProjectedArea(const Element& e, int drop) {
  double a = 0;
  for (std::int32_t l = 0; l < e.LoopCount(); ++l) a += testref::SignedArea(Projected(e, l, drop));
  return std::fabs(a);
}

int DropOf(const V3& up) {
  return up.x != 0 ? 0 : (up.y != 0 ? 1 : 2);
}

// Area of the flat faces whose normal lies along dir and which lie at
// level along it (the reveals of openings face up and down too).
double FacingArea(const Nurbs& m, const V3& dir, double level) {
  double a = 0;
  for (const Element* e : m.elements) {
    if (e == nullptr || !IsFlatType(e->GetTypeId())) continue;
    const V3 n = archcheck::Normal(*e);
    if (Dot(n, dir) < 1 - 1e-9) continue;
    bool at = true;
    for (std::int32_t l = 0; l < e->LoopCount() && at; ++l)
      for (std::int32_t k = 0; k < e->EdgeCount(l) && at; ++k)
        at = std::fabs(std::fabs(Dot(e->GetEdgeSeg(EdgTopo{0, l, k})->GetPoint(0)->Pos(), dir)) -
                       std::fabs(level)) < 1e-9;
    if (at) a += ProjectedArea(*e, DropOf(dir));
  }
  return a;
}

std::int32_t FaceCount(const WallsNurbs& w) {
  std::int32_t n = 0;
  for (const auto* list : w.faces)
    for (const auto* f : *list) n += f != nullptr;
  return n;
}

TEST(WallsNurbs, ClassAndRegistry) {
  // CRC-64/WE of "WALLNURBD" and "EDITNURBD", computed outside the code.
  EXPECT_EQ(WallsNurbs::kClassId, 0x5E141FDA53F32B02ull);
  EXPECT_EQ(WallsNurbs::kParentClassId, 0xF265FBE10CFC1EE2ull);
  std::unique_ptr<Cell> made(ClassRegistry::Create(WallsNurbs::kClassId));
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->ClassName(), "WALLNURBD");
}

TEST(WallsNurbs, PairFacesNumbersTheFourSharedEdgesOncePerPair) {
  auto m = curvefix::Model(
      {{0, 0, 0}, {4, 0, 0}, {0, 0, 3}, {4, 0, 3}, {4, 1, 0}, {0, 1, 0}, {4, 1, 3}, {0, 1, 3}});
  std::unique_ptr<Seg3<double>> b0(curvefix::Line(*m, 0, 1)), t0(curvefix::Line(*m, 2, 3));
  std::unique_ptr<Seg3<double>> b1(curvefix::Line(*m, 4, 5)), t1(curvefix::Line(*m, 6, 7));
  Container<WallsNurbs::FaceList> table;
  table.Append(new WallsNurbs::FaceList);
  table.Append(new WallsNurbs::FaceList);
  table[0]->Append(WallsNurbs::Face::New(*b0, *t0, {1, 0, 0}, 2));
  table[1]->Append(WallsNurbs::Face::New(*b1, *t1, {0, 0, 0}, 2));
  std::int32_t counter = 10;
  WallsNurbs::PairFaces(counter, table, 0, 0);
  EXPECT_EQ(counter, 14);
  const WallsNurbs::Face& q = *(*table[0])[0];
  const WallsNurbs::Face& r = *(*table[1])[0];
  struct Row {
    const Seg3<double>* a;
    const Seg3<double>* b;
    std::int32_t id;
  };
  for (const Row& row : {Row{q.bottom.Get(), r.bottom.Get(), 10}, Row{q.top.Get(), r.top.Get(), 11},
                         Row{&q.endLine, &r.startLine, 12}, Row{&q.startLine, &r.endLine, 13}}) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ(row.a->Id, row.id);
    EXPECT_EQ(row.b->Id, row.id);
    EXPECT_EQ(row.a->tag0, 0x8000);
    EXPECT_EQ(row.b->tag0, 0x8000);
  }
  // The partner's turn finds the pair written; a slot outside the table
  // or without a partner face writes nothing.
  WallsNurbs::PairFaces(counter, table, 1, 0);
  WallsNurbs::PairFaces(counter, table, 0, 1);
  WallsNurbs::PairFaces(counter, table, 2, 0);
  EXPECT_EQ(counter, 14);
}

// A 4 x 3 rectangle, "Out+In" 0.2 / 0.1, in the xy plane.
struct RoomFixture {
  plans::Plan plan;
  WallsOpt opt;
  std::unique_ptr<Walls2dNurbs> walls;
  explicit RoomFixture(const Run& r = {}, plans::Plan p = plans::Rectangle(4, 3))
      : plan(std::move(p)) {
    wallsfix::SetOptions(opt, r);
    walls = wallsfix::Outline(*plan.model, opt);
  }
};

TEST(WallsNurbs, TopCopiesMoveByTheHeightAlongTheAxisOrNotAtAll) {
  struct Row {
    std::int32_t axis;
    V3 shift;
  };
  for (const Row& r : {Row{2, {0, 0, 2.6}}, Row{5, {0, 0, -2.6}}, Row{6, {0, 0, 0}},
                       Row{7, {0, 0, 0}}, Row{-2, {0, 0, 0}}}) {
    SCOPED_TRACE(r.axis);
    RoomFixture f({2, 0.2, 0.1, r.axis, 2.6});
    auto w = wallsfix::Raise(*f.walls, f.opt);
    ASSERT_EQ(w->bottomCopies.GetCount(), f.walls->elements.GetCount());
    ASSERT_EQ(w->topCopies.GetCount(), w->bottomCopies.GetCount());
    for (std::int32_t i = 0; i < w->bottomCopies.GetCount(); ++i) {
      const auto& b = static_cast<const BaseCurve&>(*w->bottomCopies[i]).GetSegments();
      const auto& t = static_cast<const BaseCurve&>(*w->topCopies[i]).GetSegments();
      ASSERT_EQ(b.GetCount(), t.GetCount());
      for (std::int32_t k = 0; k < b.GetCount(); ++k)
        for (int p = 0; p < b[k]->GetPointCount(); ++p) {
          const V3 d = t[k]->GetPoint(p)->Pos() - b[k]->GetPoint(p)->Pos();
          EXPECT_EQ(d.x, r.shift.x);
          EXPECT_EQ(d.y, r.shift.y);
          EXPECT_EQ(d.z, r.shift.z);
          // Copies number their own points: bottom and top apart.
          EXPECT_EQ(b[k]->GetPoint(p)->kind, 3);
          EXPECT_NE(b[k]->GetPoint(p)->index, t[k]->GetPoint(p)->index);
        }
    }
    EXPECT_EQ(FaceCount(*w), 8);
    EXPECT_TRUE(w->CheckTopology());
  }
}

TEST(WallsNurbs, ClosedRoomWallsAndTheirParts) {
  // Plan at level L: part 7 (outer top lines) lies at L + H, part 8 keeps
  // the 2D points and takes only the level.
  for (const double L : {0.0, 1.5}) {
    SCOPED_TRACE(L);
    RoomFixture f;
    if (L != 0) {
      f.plan.model->FlattenToAxis(2, L);
      f.walls = wallsfix::Outline(*f.plan.model, f.opt);
    }
    auto w = wallsfix::Raise(*f.walls, f.opt);
    EXPECT_EQ(archcheck::UnpairedEdges(*w), 0);
    EXPECT_TRUE(w->CheckTopology());
    const double footprint = 4.4 * 3.4 - 3.8 * 2.8;
    EXPECT_NEAR(FacingArea(*w, {0, 0, 1}, L + 2.6), footprint, 1e-9);
    EXPECT_NEAR(FacingArea(*w, {0, 0, -1}, L), footprint, 1e-9);
    EXPECT_EQ(w->level, L);
    struct Part {
      std::uint32_t kind;
      double area, z;
      double level;
    };
    for (const Part& p :
         {Part{7, 4.4 * 3.4, L + 2.6, L + 2.6}, Part{6, 3.8 * 2.8, L + 2.6, L + 2.6},
          Part{8, 3.8 * 2.8, L, L}, Part{9, 4.4 * 3.4, L, L}, Part{5, 4.4 * 3.4, 0, 0},
          Part{4, 3.8 * 2.8, 0, 0}}) {
      SCOPED_TRACE(p.kind);
      std::unique_ptr<Nurbs> part(w->NewPart(p.kind));
      ASSERT_NE(part, nullptr);
      ASSERT_EQ(part->elements.GetCount(), 1);
      EXPECT_NEAR(archcheck::XyArea(*part->elements[0]), p.area, 1e-9);
      double lo = 0, hi = 0;
      archcheck::ZRange(*part->elements[0], lo, hi);
      EXPECT_NEAR(lo, p.z, 1e-12);
      EXPECT_NEAR(hi, p.z, 1e-12);
      EXPECT_EQ(part->level, p.level);
      EXPECT_TRUE(part->CheckTopology());
    }
    // Part 8 is the 2D outline's own, point for point.
    std::unique_ptr<Nurbs> mine(w->NewPart(8)), theirs(f.walls->NewPart(8));
    ASSERT_EQ(mine->points.GetCount(), theirs->points.GetCount());
    for (std::int32_t i = 0; i < mine->points.GetCount(); ++i) {
      EXPECT_EQ(mine->points.points[i].x, theirs->points.points[i].x);
      EXPECT_EQ(mine->points.points[i].z, theirs->points.points[i].z);
    }
    // 10 the plan at the top, 11 as it is, 12 the 2D walls, others all.
    std::unique_ptr<Nurbs> top(w->NewPart(10)), bottom(w->NewPart(11));
    double lo = 0, hi = 0;
    archcheck::ZRange(*top->elements[0], lo, hi);
    EXPECT_NEAR(lo, L + 2.6, 1e-12);
    archcheck::ZRange(*bottom->elements[0], lo, hi);
    EXPECT_NEAR(hi, L, 1e-12);
    std::unique_ptr<Nurbs> copy(w->NewPart(12));
    ASSERT_EQ(copy->ClassId(), Walls2dNurbs::kClassId);
    EXPECT_EQ(static_cast<const Walls2dNurbs&>(*copy).pairs.GetCount(), f.walls->pairs.GetCount());
    std::unique_ptr<Nurbs> all(w->NewPart(3));
    EXPECT_EQ(all->elements.GetCount(), w->elements.GetCount());
  }
}

TEST(WallsNurbs, WithoutALiveSourceThePartsAreThisModel) {
  RoomFixture f;
  auto w = wallsfix::Raise(*f.walls, f.opt);
  const std::int32_t n = w->elements.GetCount();
  ASSERT_GT(n, 0);
  f.walls.reset();
  for (std::uint32_t kind : {4u, 5u, 8u, 9u, 10u, 11u, 12u, 13u}) {
    SCOPED_TRACE(kind);
    std::unique_ptr<Nurbs> part(w->NewPart(kind));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->ClassId(), Nurbs::kClassId);
    EXPECT_EQ(part->elements.GetCount(), n);
  }
  // The top copies are the builder's own.
  std::unique_ptr<Nurbs> top(w->NewPart(7));
  EXPECT_EQ(top->elements.GetCount(), 1);
  // A rebuild without a source empties the result.
  w->Rebuild();
  EXPECT_EQ(w->elements.GetCount(), 0);
}

TEST(WallsNurbs, SourceThatIsNoWallOutlineGivesCopiesButNoFaces) {
  RoomFixture f;
  Nurbs plain;
  plain.CopyFrom(static_cast<const Nurbs&>(*f.walls));
  auto w = wallsfix::Raise(plain, f.opt);
  EXPECT_EQ(w->bottomCopies.GetCount(), 2);
  EXPECT_EQ(w->topCopies.GetCount(), 2);
  EXPECT_EQ(FaceCount(*w), 0);
  EXPECT_EQ(w->elements.GetCount(), 0);
  std::unique_ptr<Nurbs> part(w->NewPart(12));
  EXPECT_EQ(part->ClassId(), Nurbs::kClassId);
  // Without options nothing is built at all.
  WallsNurbs none;
  none.ProcessObj(f.walls.get());
  none.Rebuild();
  EXPECT_EQ(none.bottomCopies.GetCount(), 0);
}

TEST(WallsNurbs, HeightZeroCapsFaceBothWays) {
  // Two rooms: the T junctions leave gaps between the wall tops that only
  // caps close; at height 0 they face up and down on one level.
  RoomFixture f({2, 0.2, 0.1, 2, 0}, plans::TwoRooms());
  auto w = wallsfix::Raise(*f.walls, f.opt);
  const double footprint = 8.4 * 3.4 - 2 * 3.85 * 2.8;
  EXPECT_NEAR(FacingArea(*w, {0, 0, 1}, 0), footprint, 1e-9);
  EXPECT_NEAR(FacingArea(*w, {0, 0, -1}, 0), footprint, 1e-9);
  for (const Element* e : w->elements) {
    double lo = 0, hi = 0;
    archcheck::ZRange(*e, lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
  }
}

// A window rectangle (x 1 .. 2, z 0.9 .. 2.1) on the bottom wall's outer
// line y = -0.2, tagged as a window frame.
struct WindowFixture : RoomFixture {
  std::unique_ptr<Nurbs> outline = std::make_unique<Nurbs>();
  WinFrameCacheParam param;
  std::unique_ptr<FramesNurbs> frames;
  explicit WindowFixture(const plans::Opening& o = plans::Window()) {
    plans::AddOpening(*outline, o, -0.2);
    for (std::int32_t e = 0; e < 4; ++e) param.entries.Add(IdEtp{0, 0, e, 0});
    frames = std::make_unique<FramesNurbs>(*outline, param, *walls, 2, wallsfix::kTol);
  }
};

// Whether the ray p + t dir (t in [-1, 1], dir along y) meets a face
// crossing it.
bool RayHitsAFace(const Nurbs& m, const V3& p) {
  for (const Element* e : m.elements) {
    if (e == nullptr || !IsFlatType(e->GetTypeId())) continue;
    if (std::fabs(archcheck::Normal(*e).y) < 0.5) continue;
    double y = 0;
    const Seg3<double>* s = e->GetEdgeSeg(EdgTopo{0, 0, 0});
    if (s == nullptr) continue;
    y = s->GetPoint(0)->Pos().y;
    if (y < p.y - 1 || y > p.y + 1) continue;
    std::vector<testref::Loop2> loops;
    for (std::int32_t l = 0; l < e->LoopCount(); ++l) loops.push_back(Projected(*e, l, 1));
    if (testref::WindingNumber(loops, {p.x, p.z}) != 0) return true;
  }
  return false;
}

TEST(WallsNurbs, WindowCutsMatchingOpeningsThroughBothFaces) {
  WindowFixture f;
  ASSERT_EQ(f.frames->groups.GetCount(), 1);
  ASSERT_EQ(f.frames->groups[0]->frames.GetCount(), 1);
  auto w = wallsfix::Raise(*f.walls, f.opt, {f.frames.get()});
  const Frame& frame = *f.frames->groups[0]->frames[0];
  WallsNurbs::Face* face =
      WallsNurbs::FaceAt(w->faces, EdgTopo{frame.wallEdge.elemI, 0, frame.wallEdge.edgI});
  ASSERT_NE(face, nullptr);
  WallsNurbs::Face* other = WallsNurbs::FaceAt(w->faces, face->partner);
  ASSERT_NE(other, nullptr);
  auto* a = dynamic_cast<WallFSur<double>*>(face);
  auto* b = dynamic_cast<WallFSur<double>*>(other);
  ASSERT_TRUE(a != nullptr && b != nullptr);
  ASSERT_EQ(a->openings.GetCount(), 1);
  ASSERT_EQ(b->openings.GetCount(), 1);
  // Every opening segment met its partner: the reveals consumed them.
  for (const auto* loop : {a->openings[0], b->openings[0]}) {
    ASSERT_EQ(loop->GetCount(), 4);
    for (const Seg3<double>* s : *loop) {
      EXPECT_EQ(s->Id, -1);
      EXPECT_EQ(s->tag0 & 0x8000, 0);
    }
  }
  EXPECT_EQ(archcheck::UnpairedEdges(*w), 0);
  EXPECT_TRUE(w->CheckTopology());
  // Both faces of the bottom wall lose the window; the reveals are 0.3 deep.
  const double window = 1.0 * 1.2;
  double outer = 0, inner = 0, reveals = 0;
  for (const Element* e : w->elements) {
    if (e == nullptr || !IsFlatType(e->GetTypeId())) continue;
    const V3 n = archcheck::Normal(*e);
    double lo = 1e300, hi = -1e300;
    for (std::int32_t k = 0; k < e->EdgeCount(0); ++k) {
      const double y = e->GetEdgeSeg(EdgTopo{0, 0, k})->GetPoint(0)->Pos().y;
      lo = std::min(lo, y);
      hi = std::max(hi, y);
    }
    // The projected opening lies on the inner face within rounding.
    if (std::fabs(n.y) > 0.5 && std::fabs(lo + 0.2) < 1e-12 && std::fabs(hi + 0.2) < 1e-12)
      outer += ProjectedArea(*e, 1);
    if (std::fabs(n.y) > 0.5 && std::fabs(lo - 0.1) < 1e-12 && std::fabs(hi - 0.1) < 1e-12)
      inner += ProjectedArea(*e, 1);
    if (std::fabs(n.y) < 0.5 && std::fabs(lo + 0.2) < 1e-12 && std::fabs(hi - 0.1) < 1e-12) {
      const V3 c = archcheck::At(*e->GetEdgeSeg(EdgTopo{0, 0, 0}), 0);
      if (c.x > 0.5 && c.x < 2.5 && c.z > 0.5 && c.z < 2.5) reveals += 1;
    }
  }
  EXPECT_NEAR(outer, 4.4 * 2.6 - window, 1e-9);
  EXPECT_NEAR(inner, 3.8 * 2.6 - window, 1e-9);
  EXPECT_EQ(reveals, 4);
  EXPECT_FALSE(RayHitsAFace(*w, {1.5, 0, 1.5}));
  EXPECT_TRUE(RayHitsAFace(*w, {0.5, 0, 1.5}));
}

TEST(WallsNurbs, FrameNamingAMissingFaceStillConsumesItsIds) {
  // Two windows on the bottom wall; the first frame's wall edge is made to
  // name no face.
  WindowFixture f;
  plans::AddOpening(*f.outline, {2.5, 3.2, 0.9, 2.1}, -0.2);
  for (std::int32_t e = 0; e < 4; ++e) f.param.entries.Add(IdEtp{1, 0, e, 0});
  f.frames = std::make_unique<FramesNurbs>(*f.outline, f.param, *f.walls, 2, wallsfix::kTol);
  ASSERT_EQ(f.frames->groups.GetCount(), 2);
  Frame& lost = *f.frames->groups[0]->frames[0];
  const Frame& kept = *f.frames->groups[1]->frames[0];
  const std::int32_t lostEdges = lost.edges.GetCount();
  ASSERT_EQ(lostEdges, 4);
  lost.wallEdge.elemI = 9;
  WallsNurbs w;
  w.tolerance = wallsfix::kTol;
  w.ProcessObj(f.walls.get());
  w.ProcessObj(&f.opt);
  w.ProcessObj(f.frames.get());
  NewPntCnt counter;
  std::int32_t ids = 0, grow = 0;
  w.MakeCopies(*f.walls, {0, 0, 2.6}, counter);
  w.MakeFaces(*f.walls, 2, grow);
  EXPECT_EQ(grow, 16);
  for (std::int32_t i = 0; i < w.faces.GetCount(); ++i)
    for (std::int32_t j = 0; j < w.faces[i]->GetCount(); ++j)
      WallsNurbs::PairFaces(ids, w.faces, i, j);
  ASSERT_EQ(ids, 16);
  w.CutOpenings(ids, counter, grow);
  EXPECT_EQ(ids, 16 + lostEdges + kept.edges.GetCount());
  EXPECT_EQ(grow, 16 + 2 + kept.edges.GetCount() + 2);
  auto* face = dynamic_cast<WallFSur<double>*>(
      WallsNurbs::FaceAt(w.faces, EdgTopo{kept.wallEdge.elemI, 0, kept.wallEdge.edgI}));
  ASSERT_NE(face, nullptr);
  ASSERT_EQ(face->openings.GetCount(), 1);
  std::vector<std::int32_t> got;
  for (const Seg3<double>* s : *face->openings[0]) got.push_back(s->Id);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::int32_t>{20, 21, 22, 23}));
}

TEST(WallsNurbs, AnOpenCurveDoesNotRunOnFromItsLastFaceToItsFirst) {
  // Two faces of an open curve along x: (0..2) and (2..4) at y = 0; the
  // partners are not read here.
  auto m = curvefix::Model({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {0, 0, 3}, {2, 0, 3}, {4, 0, 3}});
  std::unique_ptr<Seg3<double>> b0(curvefix::Line(*m, 0, 1)), b1(curvefix::Line(*m, 1, 2));
  std::unique_ptr<Seg3<double>> t0(curvefix::Line(*m, 3, 4)), t1(curvefix::Line(*m, 4, 5));
  for (const bool closed : {false, true}) {
    SCOPED_TRACE(closed);
    WallsNurbs::FaceList list;
    list.Append(WallsNurbs::Face::New(*b0, *t0, {1, 0, 0}, 2));
    list.Append(WallsNurbs::Face::New(*b1, *t1, {1, 0, 1}, 2));
    WallsNurbs::CollectCuts(list, closed, wallsfix::kTol);
    const WallsNurbs::Face& first = *list[0];
    const WallsNurbs::Face& last = *list[1];
    // The shared edge at x = 2 carries points 1 and 4 on both faces.
    ASSERT_EQ(first.endCuts.GetCount(), 2);
    EXPECT_EQ(first.endCuts[0].id, 1);
    EXPECT_EQ(last.startCuts[1].id, 4);
    // The last face ends on its own end line (points 2, 5) unless the curve
    // runs on into the first face's start line (points 0, 3).
    ASSERT_EQ(last.endCuts.GetCount(), 2);
    EXPECT_EQ(last.endCuts[0].id, closed ? 0 : 2);
    EXPECT_EQ(last.endCuts[1].id, closed ? 3 : 5);
    EXPECT_EQ(first.startCuts[0].id, 0);
    EXPECT_EQ(last.bottomCuts[last.bottomCuts.GetCount() - 1].id, closed ? 0 : 2);
  }
}

// --- properties --------------------------------------------------------------

struct Family {
  const char* name;
  plans::Plan (*make)(double dx, double dy);
  // The wall footprint for "Type", outer and inner widths.
  double (*footprint)(std::int32_t type, double o, double i);
};

double RectFoot(std::int32_t t, double o, double i) {
  const double w = 4, h = 3;
  const double out = t != 1 ? (w + 2 * o) * (h + 2 * o) : w * h;
  const double in = t != 0 ? (w - 2 * i) * (h - 2 * i) : w * h;
  return out - in;
}
// Offsets of a polygon with mitred corners: A + P d + d^2 K, K the sum of
// tan(turn / 2) over the corners (negative turns at reflex corners).
double PolyFoot(double A, double P, double K, std::int32_t t, double o, double i) {
  const double out = t != 1 ? A + P * o + K * o * o : A;
  const double in = t != 0 ? A - P * i + K * i * i : A;
  return out - in;
}
double LFoot(std::int32_t t, double o, double i) {
  return PolyFoot(18, 20, 4, t, o, i);
}
double HexFoot(std::int32_t t, double o, double i) {
  const double r = 2;
  return PolyFoot(1.5 * std::sqrt(3.0) * r * r, 6 * r, 2 * std::sqrt(3.0), t, o, i);
}
double CircleFoot(std::int32_t t, double o, double i) {
  const double r = 2, pi = std::numbers::pi;
  return (t != 1 ? pi * (r + o) * (r + o) : pi * r * r) -
         (t != 0 ? pi * (r - i) * (r - i) : pi * r * r);
}
// k x k rooms of 4 x 3: shared walls give half the inner width to each room.
double GridFoot(int cols, int rows, std::int32_t t, double o, double i) {
  const double W = cols * 4.0, H = rows * 3.0;
  const double out = t != 1 ? (W + 2 * o) * (H + 2 * o) : W * H;
  if (t == 0) return out - W * H;
  double rooms = 0;
  for (int c = 0; c < cols; ++c)
    for (int r = 0; r < rows; ++r) {
      const double dx = (c == 0 ? i : i / 2) + (c == cols - 1 ? i : i / 2);
      const double dy = (r == 0 ? i : i / 2) + (r == rows - 1 ? i : i / 2);
      rooms += (4 - dx) * (3 - dy);
    }
  return out - rooms;
}
double TwoFoot(std::int32_t t, double o, double i) {
  return GridFoot(2, 1, t, o, i);
}
double NineFoot(std::int32_t t, double o, double i) {
  return GridFoot(3, 3, t, o, i);
}
// A band of width o around the three lines (lengths 4, 3, 3), mitred, its
// free ends carried on by o / 2.
double LineFoot(std::int32_t t, double o, double) {
  return t != 1 ? o * (10 + o) : 0;
}

// The 4 x 3 rectangle as one closed polygon from corner `first`, running
// clockwise when reversed.
plans::Plan RectPolygon(int first, bool reversed, double dx, double dy) {
  plans::Plan p = plans::Rectangle(4, 3, dx, dy);
  p.model = plans::NewModel();
  std::vector<V3> c = {{dx, dy, 0}, {dx + 4, dy, 0}, {dx + 4, dy + 3, 0}, {dx, dy + 3, 0}};
  if (reversed) std::reverse(c.begin(), c.end());
  std::rotate(c.begin(), c.begin() + first, c.end());
  opsfix::AddPolygon(*p.model, c);
  return p;
}

const Family kFamilies[] = {
    {"rectangle", [](double x, double y) { return plans::Rectangle(4, 3, x, y); }, RectFoot},
    {"rectangle from its third corner",
     [](double x, double y) { return RectPolygon(2, false, x, y); }, RectFoot},
    {"rectangle reversed", [](double x, double y) { return RectPolygon(1, true, x, y); }, RectFoot},
    {"L-shape", [](double x, double y) { return plans::LShape(x, y); }, LFoot},
    {"hexagon", [](double x, double y) { return plans::Hexagon(2, x, y); }, HexFoot},
    {"circle", [](double x, double y) { return plans::CircleOfArcs(2, x, y); }, CircleFoot},
    {"two rooms", [](double x, double y) { return plans::TwoRooms(x, y); }, TwoFoot},
    {"3x3 grid", [](double x, double y) { return plans::RoomGrid(3, 3, 4, 3, x, y); }, NineFoot},
    {"polyline", [](double x, double y) { return plans::OpenPolyline(x, y); }, LineFoot},
};

// Every family, type and axis, with and without automatic windows, moved
// or not: closed walls whose tops sum to the plan's wall footprint.
TEST(WallsProperties, ClosedWallsOverTheFootprint) {
  for (const Family& fam : kFamilies) {
    for (const std::int32_t type : {0, 1, 2}) {
      for (const std::int32_t axis : {1, 2, 5}) {
        for (const bool windows : {false, true}) {
          // Windows are cut on a positive and a negative ground axis, which
          // is what they tell apart; the free-standing polyline's walls take
          // them on one of their two outer lines.
          if (windows && axis == 1) continue;
          for (const double dx : {0.0, 1000.1}) {
            // Moving the plan is checked in the ground plane.
            if (dx != 0 && (axis != 2 || windows)) continue;
            SCOPED_TRACE(testing::Message() << fam.name << " type " << type << " axis " << axis
                                            << " windows " << windows << " moved " << dx);
            plans::Plan p = fam.make(dx, dx != 0 ? -700.3 : 0.0);
            plans::IntoAxisPlane(*p.model, axis);
            WallsOpt opt;
            wallsfix::SetOptions(opt, {type, 0.2, 0.1, axis, 2.6});
            auto walls = wallsfix::Outline(*p.model, opt);
            std::unique_ptr<FramesNurbs> frames;
            if (windows) frames = wallsfix::AutoWindows(*walls, axis);
            auto w = wallsfix::Raise(*walls, opt, {frames.get()});
            EXPECT_TRUE(w->CheckTopology());
            const double foot = fam.footprint(type, 0.2, 0.1);
            const V3 up = Up(axis);
            // Curved walls: 256 chords per quarter arc lose about 2.4e-5 of the
            // area (the chords cut off (r_o^2 - r_i^2) pi t^2 / 6, t = pi / 512).
            const double tol = fam.footprint == CircleFoot ? 1e-4 : 1e-9;
            EXPECT_NEAR(FacingArea(*w, up, 2.6), foot, tol);
            EXPECT_NEAR(FacingArea(*w, up * -1.0, 0), foot, tol);
            if (foot > 0) {
              EXPECT_EQ(archcheck::UnpairedEdges(*w), 0);
            }
          }
        }
      }
    }
  }
}

// A wall gap of 0.25, less than the walls are thick (0.3): the windows keep
// clear of the corners by the thickness, and a free wall takes them on one
// of its lines, so the walls stay closed.
TEST(WallsProperties, WindowsNearACornerOrOnAFreeWallKeepTheWallsClosed) {
  for (plans::Plan (*make)() :
       {+[] { return plans::LShape(); }, +[] { return plans::OpenPolyline(); }}) {
    plans::Plan p = make();
    SCOPED_TRACE(p.name);
    WallsOpt opt;
    wallsfix::SetOptions(opt, {});
    auto walls = wallsfix::Outline(*p.model, opt);
    auto frames = wallsfix::AutoWindows(*walls, 2, 0.25);
    auto w = wallsfix::Raise(*walls, opt, {frames.get()});
    EXPECT_TRUE(w->CheckTopology());
    EXPECT_GT(w->elements.GetCount(), 0);
    EXPECT_EQ(archcheck::UnpairedEdges(*w), 0);
    EXPECT_GT(frames->groups.GetCount(), 0);
  }
}

TEST(WallsProperties, DoorRemovesItsFootprintFromTheBottom) {
  WindowFixture f(plans::Door());
  auto w = wallsfix::Raise(*f.walls, f.opt, {f.frames.get()});
  const double foot = RectFoot(2, 0.2, 0.1);
  EXPECT_NEAR(FacingArea(*w, {0, 0, 1}, 2.6), foot, 1e-9);
  EXPECT_NEAR(FacingArea(*w, {0, 0, -1}, 0), foot - 0.9 * 0.3, 1e-9);
  EXPECT_EQ(archcheck::UnpairedEdges(*w), 0);
  EXPECT_FALSE(RayHitsAFace(*w, {2.9, 0, 1.0}));
}

std::vector<unsigned char> Bytes(const Nurbs& m) {
  MemBlock block;
  MemWriter writer(&block);
  if (!m.Write(writer)) return {};
  return curvefix::BlockBytes(block);
}

// Builds the walls with automatic windows of a plan; the stored bytes.
std::vector<unsigned char> WallsBytes(plans::Plan (*make)()) {
  plans::Plan p = make();
  WallsOpt opt;
  wallsfix::SetOptions(opt, {});
  auto walls = wallsfix::Outline(*p.model, opt);
  auto frames = wallsfix::AutoWindows(*walls, 2);
  auto w = wallsfix::Raise(*walls, opt, {frames.get()});
  return Bytes(*w);
}

TEST(WallsProperties, TwoThreadsMatchOneThreadBitForBit) {
  plans::Plan (*a)() = [] { return plans::RoomGrid(3, 3, 4, 3); };
  plans::Plan (*b)() = [] { return plans::LShape(); };
  const std::vector<unsigned char> wantA = WallsBytes(a), wantB = WallsBytes(b);
  ASSERT_FALSE(wantA.empty());
  std::vector<unsigned char> gotA, gotB;
  std::thread ta([&] { gotA = WallsBytes(a); });
  std::thread tb([&] { gotB = WallsBytes(b); });
  ta.join();
  tb.join();
  EXPECT_EQ(gotA, wantA);
  EXPECT_EQ(gotB, wantB);
}

}  // namespace
