#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "arch/ArchCheck.h"
#include "arch/RoofNurbs.h"
#include "arch/RoofSlope.h"
#include "arch/RoofSurf.h"
#include "base/IdT.h"
#include "base/Sort.h"
#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "cell/StreamBytes.h"
#include "geom/LSeg3.h"
#include "ops/ModelFixtures.h"
#include "options/ObjectEnums.h"
#include "options/OffsetOpt.h"
#include "options/RoofSlopeOpt.h"
#include "support/PolygonRef.h"
#include "support/RoofOutlines.h"
#include "surface/GSur.h"

namespace {

using V3 = Vec3<double>;

// The plan in the xy plane under Axis 2 with a straight profile.
std::unique_ptr<RoofNurbs> RoofOver(const std::vector<V3>& corners, RoofNurbsOpt& opt,
                                    Shape1dNurbs* profile) {
  auto src = std::make_unique<Nurbs>();
  opsfix::AddPolygon(*src, corners);
  opt.MemberValue<IntCell>(RoofNurbsOpt::kAxis)->value = 2;
  auto r = std::make_unique<RoofNurbs>();
  r->tolerance = kDefaultTolerance;
  r->ProcessObj(&opt);
  r->ProcessObj(src.get());
  if (profile != nullptr) r->ProcessObj(profile);
  r->Rebuild();
  return r;
}

struct FaceShape {
  int eaves = 0;
  int startSide = 0;
  int endSide = 0;
  int unmarked = 0;
  std::vector<archcheck::EdgeKey> eaveKeys;
};

FaceShape ShapeOf(const Element& e) {
  FaceShape f;
  for (std::int32_t l = 0; l < e.LoopCount(); ++l)
    for (std::int32_t k = 0; k < e.EdgeCount(l); ++k) {
      const Seg3<double>* s = e.GetEdgeSeg(EdgTopo{0, l, k});
      if (s == nullptr) continue;
      const std::int32_t bits = s->tag0 & (kRoofEaveBit | kRoofStartSideBit | kRoofEndSideBit);
      if (bits == kRoofEaveBit) {
        ++f.eaves;
        f.eaveKeys.push_back(archcheck::KeyOf(*s));
      } else if (bits == kRoofStartSideBit) {
        ++f.startSide;
      } else if (bits == kRoofEndSideBit) {
        ++f.endSide;
      } else {
        ++f.unmarked;
      }
    }
  return f;
}

TEST(RoofFaces, HipOnTenByFourFourFlatFacesInEdgeOrder) {
  // Two trapezoids (eave, two hips, ridge: area (10 + 6) / 2 * 2) and two
  // triangles (eave, two hips: 4 * 2 / 2), all facing up, rising to 2.
  RoofNurbsOpt opt;
  Shape1dNurbs profile;
  auto r = RoofOver({V3{0, 0, 0}, V3{10, 0, 0}, V3{10, 4, 0}, V3{0, 4, 0}}, opt, &profile);
  ASSERT_EQ(r->rings.GetCount(), 1);
  const Container<RoofEdge>& ring = *r->rings[0];
  ASSERT_EQ(ring.GetCount(), 4);
  ASSERT_EQ(r->elements.GetCount(), 4);
  double total = 0;
  for (std::int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const Element& e = *r->elements[i];
    EXPECT_TRUE(IsFlatType(e.GetTypeId()));
    const FaceShape f = ShapeOf(e);
    EXPECT_EQ(f.eaves, 1);
    EXPECT_EQ(f.unmarked, 0);
    ASSERT_EQ(f.eaveKeys.size(), 1u);
    EXPECT_EQ(f.eaveKeys[0], archcheck::KeyOf(*ring[i]->segment.Get()));
    const double len = archcheck::Length(*ring[i]->segment.Get(), 1);
    const bool longSide = len > 5;
    EXPECT_EQ(f.startSide + f.endSide, longSide ? 3 : 2);
    EXPECT_GE(f.startSide, 1);
    EXPECT_GE(f.endSide, 1);
    const double area = archcheck::XyArea(e);
    EXPECT_NEAR(area, longSide ? 16.0 : 4.0, 1e-9);
    total += area;
    EXPECT_GT(archcheck::Normal(e).z, 0.5);
    double lo = 0, hi = 0;
    archcheck::ZRange(e, lo, hi);
    EXPECT_NEAR(lo, 0.0, 1e-12);
    EXPECT_NEAR(hi, 2.0, 1e-9);
  }
  EXPECT_NEAR(total, 40.0, 1e-9);
  // Every skeleton line bounds two faces; only the four eaves stand alone.
  EXPECT_EQ(archcheck::UnpairedEdges(*r), 4);
  EXPECT_TRUE(r->CheckTopology());
}

TEST(RoofFaces, OutputModelReadsBackThroughTheRegistry) {
  // Flat faces under the straight profile, patches under a curved one (its
  // edge curves' inner points among the result's points).
  Shape1dNurbs straight;
  Shape1dNurbs bent;
  Shape1dNurbs::AddArcCurve(bent, 0.4);
  bent.straight = 0;
  for (Shape1dNurbs* profile : {&straight, &bent}) {
    SCOPED_TRACE(profile == &bent);
    RoofNurbsOpt opt;
    auto r = RoofOver({V3{0, 0, 0}, V3{10, 0, 0}, V3{10, 4, 0}, V3{0, 4, 0}}, opt, profile);
    ASSERT_EQ(r->elements.GetCount(), 4);
    EXPECT_EQ(r->points.GetCount(), profile == &bent ? 10 : 6);
    const std::vector<std::uint8_t> bytes = WriteCell(*r);
    std::unique_ptr<Cell> made(ClassRegistry::Create(RoofNurbs::kClassId));
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(ReadCell(*made, bytes, 2027.0));
    const auto& back = static_cast<const Nurbs&>(*made);
    ASSERT_EQ(back.points.GetCount(), r->points.GetCount());
    for (std::int32_t i = 0; i < back.points.GetCount(); ++i) {
      const Pnt<double>& a = r->points.points[i];
      const Pnt<double>& b = back.points.points[i];
      EXPECT_EQ(V3(a.x, a.y, a.z), V3(b.x, b.y, b.z)) << i;
    }
    ASSERT_EQ(back.elements.GetCount(), 4);
    for (std::int32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(back.elements[i]->GetTypeId(), r->elements[i]->GetTypeId());
      if (profile == &straight) {
        EXPECT_NEAR(archcheck::XyArea(*back.elements[i]), archcheck::XyArea(*r->elements[i]),
                    1e-12);
      }
    }
    EXPECT_EQ(Hex(WriteCell(*made)), Hex(bytes));
  }
}

TEST(RoofFaces, JoinedGroupGivesOneFaceWithBothEaves) {
  // A collinear point on the bottom side: its two edges lie in one plane and
  // make one face, the hip roof's trapezoid; the second edge's face is
  // empty.
  RoofNurbsOpt opt;
  Shape1dNurbs profile;
  auto r =
      RoofOver({V3{0, 0, 0}, V3{4, 0, 0}, V3{10, 0, 0}, V3{10, 4, 0}, V3{0, 4, 0}}, opt, &profile);
  ASSERT_EQ(r->rings.GetCount(), 1);
  ASSERT_EQ(r->rings[0]->GetCount(), 5);
  ASSERT_EQ(r->elements.GetCount(), 4);
  int joined = 0;
  double total = 0;
  for (const Element* e : r->elements) {
    const FaceShape f = ShapeOf(*e);
    EXPECT_EQ(f.unmarked, 0);
    if (f.eaves == 2) {
      ++joined;
      EXPECT_NEAR(archcheck::XyArea(*e), 16.0, 1e-9);
    } else {
      EXPECT_EQ(f.eaves, 1);
    }
    total += archcheck::XyArea(*e);
    EXPECT_GT(archcheck::Normal(*e).z, 0.5);
  }
  EXPECT_EQ(joined, 1);
  EXPECT_NEAR(total, 40.0, 1e-9);
}

TEST(RoofFaces, CurvedEaveOrCurvedProfileMakesTheFaceCurved) {
  // The face of a curved eave is curved even under a straight profile; a
  // profile that is not straight makes every face curved.
  Nurbs m;
  for (V3 q : {V3{0, 0, 0}, V3{1, 1, 0}, V3{2, 0, 0}})
    m.points.points.Add(Pnt<double>::New(q.x, q.y, q.z));
  Container<RoofEdge> edges;
  auto* arc = new RoofEdge;
  arc->segment.Set(opsfix::Quarter(m, 0, 1, 2));
  edges.Append(arc);
  auto* straight = new RoofEdge;
  straight->segment.Set(new LSeg3<double>(V3{2, 0, 0}, V3{0, 0, 0}));
  edges.Append(straight);
  const CSys<double> frame = OffsetAxisFrame(2);
  Shape1dNurbs flat;
  Shape1dNurbs bent;
  bent.straight = 0;
  EXPECT_EQ(RoofSurf(edges, 0, &flat, &frame).curved, 1);
  EXPECT_EQ(RoofSurf(edges, 1, &flat, &frame).curved, 0);
  EXPECT_EQ(RoofSurf(edges, 1, &bent, &frame).curved, 1);
  // A curved face is not a flat surface.
  RoofSurf face(edges, 0, &flat, &frame);
  EXPECT_EQ(RoofSurf::ToSurface(face, &m), nullptr);
}

TEST(RoofFaces, ChainSegmentsTurnsAndOrdersFromTheEave) {
  // Eave 0 -> 1, then a side 2 -> 1 (turned), a side 2 -> 3 (kept); 3 -> 0
  // closes the chain. Point identity is kind and index, never position.
  const auto line = [](std::int32_t a, std::int32_t b) {
    auto* s = new LSeg3<double>(V3{double(a), 0, 0}, V3{double(b), 0, 0});
    s->GetPointRef(0)->kind = s->GetPointRef(1)->kind = 3;
    s->GetPointRef(0)->index = a;
    s->GetPointRef(1)->index = b;
    return s;
  };
  Container<Seg3<double>> list;
  list.Append(line(0, 1));
  list.Append(line(3, 0));
  list.Append(line(2, 3));
  list.Append(line(2, 1));
  EXPECT_TRUE(RoofSurf::ChainSegments(list));
  const std::int32_t order[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(list[i]->GetPoint(0)->index, order[i][0]);
    EXPECT_EQ(list[i]->GetPoint(1)->index, order[i][1]);
  }
  // A free end (index -1) never continues a chain.
  Container<Seg3<double>> open;
  open.Append(line(0, 1));
  Seg3<double>* loose = line(1, 0);
  loose->GetPointRef(0)->index = -1;
  open.Append(loose);
  EXPECT_FALSE(RoofSurf::ChainSegments(open));
  Container<Seg3<double>> none;
  EXPECT_FALSE(RoofSurf::ChainSegments(none));
}

}  // namespace

namespace {

// Face vertices on none of the planes of the face's eaves (rising at angle
// from each eave, up +Z), within 1e-7.
int OffPlaneVertices(const Element& e, double angle) {
  std::vector<std::pair<V3, V3>> planes;
  std::vector<V3> vertices;
  const V3 up{0, 0, 1};
  for (std::int32_t l = 0; l < e.LoopCount(); ++l)
    for (std::int32_t k = 0; k < e.EdgeCount(l); ++k) {
      const Seg3<double>* s = e.GetEdgeSeg(EdgTopo{0, l, k});
      if (s == nullptr) continue;
      const V3 a = archcheck::At(*s, s->StartParam());
      const V3 b = archcheck::At(*s, s->EndParam());
      vertices.push_back(a);
      if ((s->tag0 & kRoofEaveBit) == 0) continue;
      V3 d = b - a;
      d = d * (1 / std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
      V3 n{up.y * d.z - up.z * d.y, up.z * d.x - up.x * d.z, up.x * d.y - up.y * d.x};
      // Turning a face up may reverse its loop, and with it the eave: either
      // side's plane counts (one rising outward meets no inner vertex).
      planes.push_back({a, up * std::cos(angle) + n * std::sin(angle)});
      planes.push_back({a, up * std::cos(angle) - n * std::sin(angle)});
    }
  int off = 0;
  for (const V3& v : vertices) {
    bool on = false;
    for (const auto& [a, n] : planes) {
      const V3 w = v - a;
      on = on || std::fabs(w.x * n.x + w.y * n.y + w.z * n.z) <= 1e-7;
    }
    off += on ? 0 : 1;
  }
  return off;
}

// Seeded outlines through the whole builder: every outline edge is the eave
// of exactly one face, every face faces up, and the faces' plan areas add up
// to the outline's.
TEST(RoofFaces, SeededOutlinesAreCoveredByOneFacePerEdge) {
  struct Family {
    const char* name;
    std::uint32_t first, last;
    roofol::Loop2 (*make)(std::uint32_t seed);
    // Gable ends from the options, with a ratio from the seed.
    bool gable = false;
  };
  const Family families[] = {
      {"orthogonal grid", 1, 12,
       [](std::uint32_t s) { return roofol::Orthogonal(s, 2 + int(s % 4), true); }},
      {"orthogonal real", 1, 12,
       [](std::uint32_t s) { return roofol::Orthogonal(s, 2 + int(s % 4), false); }},
      {"side points", 1, 8,
       [](std::uint32_t s) {
         return roofol::WithSidePoints(roofol::Orthogonal(s, 1 + int(s % 3), false), s);
       }},
      {"star", 1, 8,
       [](std::uint32_t s) { return roofol::Star(s, 3 + int(s % 6), 2, 5, s % 2 == 0); }},
      {"orthogonal gable", 1, 10,
       [](std::uint32_t s) { return roofol::Orthogonal(s, 1 + int(s % 4), s % 2 == 0); }, true},
  };
  for (const Family& f : families)
    for (std::uint32_t seed = f.first; seed <= f.last; ++seed) {
      const roofol::Loop2 outline = f.make(seed);
      std::vector<V3> corners;
      for (const roofol::P2& p : outline) corners.push_back(V3{p.x, p.y, 0});
      RoofNurbsOpt opt;
      if (f.gable) {
        opt.MemberValue<ec_HipGable>(RoofNurbsOpt::kType)->Set(1);
        opt.MemberValue<RoofSlopeOpt>(RoofNurbsOpt::kSlope)
            ->MemberValue<DblCell>(RoofSlopeOpt::kRatio)
            ->value = 0.1 * double(seed % 10);
      }
      Shape1dNurbs profile;
      auto r = RoofOver(corners, opt, &profile);
      std::ostringstream what;
      what << f.name << " seed " << seed << " n " << outline.size();
      SCOPED_TRACE(what.str());
      std::size_t eaves = 0;
      double area = 0;
      for (const Element* e : r->elements) {
        if (!f.gable) {
          EXPECT_EQ(OffPlaneVertices(*e, 0.78539816339744831), 0);
        }
        eaves += ShapeOf(*e).eaves;
        area += archcheck::XyArea(*e);
        // Gable ends stand upright.
        if (f.gable)
          EXPECT_GT(archcheck::Normal(*e).z, -1e-9);
        else
          EXPECT_GT(archcheck::Normal(*e).z, 0.0);
      }
      EXPECT_EQ(eaves, outline.size());
      const double plan = std::fabs(testref::SignedArea(outline));
      EXPECT_NEAR(area, plan, 1e-6 * plan);
    }
}

}  // namespace

namespace {

// A profile that is not straight: one open arc from (0, 0, 0) to (1, 0, 0)
// bulging to +y.
struct BentProfile {
  Shape1dNurbs shape;
  BentProfile() {
    Shape1dNurbs::AddArcCurve(shape, 0.4);
    shape.straight = 0;
  }
};

// The faces of ring 0 of a roof built without a profile, made here under
// profile with a counter of its own.
struct RingFaces {
  std::unique_ptr<RoofNurbs> roof;
  RoofNurbsOpt opt;
  NewPntCnt counter;
  Container<RoofSurf> faces;

  RingFaces(const std::vector<V3>& corners, const Shape1dNurbs* profile) {
    roof = RoofOver(corners, opt, nullptr);
    counter.count = 1000;
    if (roof->rings.GetCount() > 0)
      RoofSurf::MakeAll(faces, *roof->rings[0], profile, &roof->frame, &roof->pool->slopes,
                        &counter);
  }
};

std::vector<std::int32_t> TiedOrder(int n) {
  std::vector<IdT<double>> ids;
  for (int p = 0; p < n; ++p) ids.push_back({p, 2.0});
  SortRange(ids.data(), 0, n - 1);
  std::vector<std::int32_t> order;
  for (const IdT<double>& e : ids) order.push_back(e.id);
  return order;
}

std::int32_t EaveIndex(const RoofSurf& f, const Container<RoofEdge>& ring) {
  for (const Seg3<double>* s : f.segments)
    if (s != nullptr && (s->tag0 & kRoofEaveBit) != 0)
      for (std::int32_t i = 0; i < ring.GetCount(); ++i)
        if (archcheck::KeyOf(*s) == archcheck::KeyOf(*ring[i]->segment.Get())) return i;
  return -1;
}

const std::vector<V3> kTenByFour = {V3{0, 0, 0}, V3{10, 0, 0}, V3{10, 4, 0}, V3{0, 4, 0}};

TEST(RoofCurvedFaces, StraightProfileKeepsEdgeOrderAndMeasuresNothing) {
  Shape1dNurbs straight;
  RingFaces rf(kTenByFour, &straight);
  ASSERT_EQ(rf.faces.GetCount(), 4);
  for (std::int32_t i = 0; i < 4; ++i) {
    const RoofSurf& f = *rf.faces[i];
    EXPECT_EQ(f.curved, 0);
    EXPECT_EQ(EaveIndex(f, *rf.roof->rings[0]), i);
    EXPECT_EQ(f.topHeight, std::numeric_limits<double>::lowest());
    EXPECT_EQ(f.topPoints.GetCount(), 0);
    EXPECT_EQ(f.bottom.Get(), nullptr);
  }
  EXPECT_EQ(rf.counter.count, 1000);
}

TEST(RoofCurvedFaces, CurvedProfileOnTheRectangle) {
  // Hips rise from the corners to the ridge ends (2, 2, 2) and (8, 2, 2):
  // every face tops out at 2, so the four sort as the program's sort lays
  // out four equal keys. A triangle has its apex as its one top point and a
  // degenerate top there; a trapezoid has the two ridge ends and a straight
  // top along the ridge, from its start side to its end side.
  BentProfile bent;
  RingFaces rf(kTenByFour, &bent.shape);
  const Container<RoofEdge>& ring = *rf.roof->rings[0];
  ASSERT_EQ(rf.faces.GetCount(), 4);
  std::vector<std::int32_t> order;
  for (const RoofSurf* f : rf.faces) order.push_back(EaveIndex(*f, ring));
  EXPECT_EQ(order, TiedOrder(4));
  for (const RoofSurf* f : rf.faces) {
    const std::int32_t i = EaveIndex(*f, ring);
    SCOPED_TRACE(i);
    ASSERT_GE(i, 0);
    const Seg3<double>& eave = *ring[i]->segment.Get();
    const bool longSide = archcheck::Length(eave, 1) > 5;
    EXPECT_EQ(f->curved, 1);
    EXPECT_NEAR(f->topHeight, 2.0, 1e-12);
    ASSERT_EQ(f->topPoints.GetCount(), longSide ? 2 : 1);
    for (const RoofTopPnt& t : f->topPoints) {
      EXPECT_EQ(t.kind, 3);
      EXPECT_NEAR(t.pos.z, 2.0, 1e-12);
      EXPECT_NEAR(t.pos.y, 2.0, 1e-12);
    }
    ASSERT_NE(f->bottom.Get(), nullptr);
    ASSERT_NE(f->top.Get(), nullptr);
    ASSERT_NE(f->left.Get(), nullptr);
    ASSERT_NE(f->right.Get(), nullptr);
    const Seg3<double>& top = *f->top.Get();
    ASSERT_EQ(top.GetPointCount(), 2);
    const V3 t0 = top.GetPoint(0)->Pos(), t1 = top.GetPoint(1)->Pos();
    const V3 b0 = f->bottom.Get()->GetPoint(0)->Pos();
    const V3 b1 = f->bottom.Get()->GetPoint(1)->Pos();
    EXPECT_EQ(b0, eave.GetPoint(0)->Pos());
    EXPECT_EQ(b1, eave.GetPoint(1)->Pos());
    if (longSide) {
      // Above the eave's start and end, 2 in from the short sides.
      EXPECT_NEAR(std::fabs(t1.x - t0.x), 6.0, 1e-12);
      EXPECT_NEAR(std::fabs(t0.x - b0.x), 2.0, 1e-12);
      EXPECT_NEAR(std::fabs(t1.x - b1.x), 2.0, 1e-12);
    } else {
      EXPECT_EQ(t0, t1);
      EXPECT_EQ(top.GetPoint(0)->index, top.GetPoint(1)->index);
    }
    // The sides share the eave corners and the top's ends.
    EXPECT_TRUE(SamePointRef(f->left.Get()->GetPoint(0), f->bottom.Get()->GetPoint(0)));
    EXPECT_TRUE(
        SamePointRef(f->left.Get()->GetPoint(f->left.Get()->GetPointCount() - 1), top.GetPoint(0)));
    EXPECT_TRUE(SamePointRef(f->right.Get()->GetPoint(0), f->bottom.Get()->GetPoint(1)));
    EXPECT_TRUE(SamePointRef(f->right.Get()->GetPoint(f->right.Get()->GetPointCount() - 1),
                             top.GetPoint(1)));
  }
  // One edge curve per hip, its inner points numbered once: the arc's one
  // inner control point on each of the four.
  EXPECT_EQ(rf.counter.count, 1004);

  // Through the builder: four patches, none flat.
  RoofNurbsOpt opt;
  auto r = RoofOver(kTenByFour, opt, &bent.shape);
  ASSERT_EQ(r->elements.GetCount(), 4);
  for (const Element* e : r->elements) EXPECT_FALSE(IsFlatType(e->GetTypeId()));
  // 4 corners, 2 ridge ends and the hips' 4 inner points.
  EXPECT_EQ(r->points.GetCount(), 10);
}

}  // namespace

namespace {

TEST(RoofCurvedFaces, ThreeOrMoreInnerNodesGiveADegreeOneSplineTop) {
  // A wing wider than the main roof: the valleys from (8, 4) and (2, 4)
  // reach the main ridge at (6, 2, 2) and (4, 2, 2), and the lines from
  // there meet the wing's ridge at (5, 3, 3). The bottom face's upper
  // boundary runs (2, 2) (4, 2) (5, 3) (6, 2) (8, 2).
  BentProfile bent;
  RingFaces rf({V3{0, 0, 0}, V3{10, 0, 0}, V3{10, 4, 0}, V3{8, 4, 0}, V3{8, 9, 0}, V3{2, 9, 0},
                V3{2, 4, 0}, V3{0, 4, 0}},
               &bent.shape);
  const RoofSurf* bottomFace = nullptr;
  for (const RoofSurf* f : rf.faces)
    if (EaveIndex(*f, *rf.roof->rings[0]) >= 0 && f->bottom.Get() != nullptr &&
        f->bottom.Get()->GetPoint(0)->Pos().y == 0)
      bottomFace = f;
  ASSERT_NE(bottomFace, nullptr);
  ASSERT_EQ(bottomFace->topPoints.GetCount(), 5);
  const Seg3<double>* top = bottomFace->top.Get();
  ASSERT_NE(top, nullptr);
  EXPECT_FALSE(top->IsLine());
  EXPECT_EQ(top->GetKind(), 1);
  EXPECT_EQ(top->GetDegree(), 1);
  ASSERT_EQ(top->GetPointCount(), 5);
  // From the eave's start side (the ridge end above the eave's start) to
  // its end side, every node a new point.
  const V3 start = bottomFace->bottom.Get()->GetPoint(0)->Pos();
  const double xs[5] = {2, 4, 5, 6, 8};
  const double heights[5] = {2, 2, 3, 2, 2};
  const bool forward = start.x < 5;
  for (int i = 0; i < 5; ++i) {
    const int k = forward ? i : 4 - i;
    const PRef<double>* p = top->GetPoint(i);
    EXPECT_EQ(p->kind, 3) << i;
    EXPECT_NEAR(p->Pos().x, xs[k], 1e-9) << i;
    EXPECT_NEAR(p->Pos().z, heights[k], 1e-9) << i;
  }
  EXPECT_NEAR(bottomFace->topHeight, 3.0, 1e-9);
  // Sorted by top height: the lowest faces first.
  for (std::int32_t i = 1; i < rf.faces.GetCount(); ++i)
    EXPECT_LE(rf.faces[i - 1]->topHeight, rf.faces[i]->topHeight) << i;
}

}  // namespace

namespace {

TEST(RoofCurvedFaces, JoinedCurvedFaceGetsOneStraightEave) {
  // The bottom side's two edges lie in one plane: under a curved profile
  // their face's two eaves become one from (0, 0) to (10, 0), and the face
  // keeps the trapezoid's sides and ridge.
  BentProfile bent;
  RingFaces rf({V3{0, 0, 0}, V3{4, 0, 0}, V3{10, 0, 0}, V3{10, 4, 0}, V3{0, 4, 0}}, &bent.shape);
  int joined = 0;
  for (const RoofSurf* f : rf.faces) {
    if (f->groups.GetCount() != 2) continue;
    ++joined;
    int eaves = 0;
    for (const Seg3<double>* s : f->segments) {
      if ((s->tag0 & kRoofEaveBit) == 0) continue;
      ++eaves;
      EXPECT_TRUE(s->IsLine());
      const V3 a = s->GetPoint(0)->Pos(), b = s->GetPoint(1)->Pos();
      EXPECT_NEAR(std::fabs(a.x - b.x), 10.0, 1e-12);
      EXPECT_EQ(a.y, 0.0);
      EXPECT_EQ(b.y, 0.0);
    }
    EXPECT_EQ(eaves, 1);
    // Eave, two hips, ridge.
    EXPECT_EQ(f->segments.GetCount(), 4);
    EXPECT_EQ(f->topPoints.GetCount(), 2);
    ASSERT_NE(f->bottom.Get(), nullptr);
    EXPECT_NEAR(archcheck::Length(*f->bottom.Get(), 1), 10.0, 1e-12);
    EXPECT_NE(f->left.Get(), nullptr);
    EXPECT_NE(f->right.Get(), nullptr);
  }
  EXPECT_EQ(joined, 1);
  RoofNurbsOpt opt;
  auto r = RoofOver({V3{0, 0, 0}, V3{4, 0, 0}, V3{10, 0, 0}, V3{10, 4, 0}, V3{0, 4, 0}}, opt,
                    &bent.shape);
  EXPECT_EQ(r->elements.GetCount(), 4);
}

// A segment between two referenced points.
Seg3<double>* Ref(V3 a, std::int32_t ka, std::int32_t ia, V3 b, std::int32_t kb, std::int32_t ib,
                  std::int32_t bits) {
  auto* s = new LSeg3<double>(a, b);
  s->GetPointRef(0)->kind = ka;
  s->GetPointRef(0)->index = ia;
  s->GetPointRef(1)->kind = kb;
  s->GetPointRef(1)->index = ib;
  s->tag0 = bits;
  return s;
}

TEST(RoofCurvedFaces, OpenChainTopPointKeepsItsKindAndReadsNoTableRecord) {
  // A face whose chain did not close keeps its collection order: its second
  // start-side line begins at outline point 6, one past the table's last
  // record (new points 0 to 5). That point stays an outline point at its
  // own position, in the top points and in the top curve.
  const CSys<double> frame = OffsetAxisFrame(2);
  Shape1dNurbs straight;
  RoofSurf f;
  f.profile = &straight;
  f.frame = &frame;
  f.curved = 1;
  f.segments.Append(Ref(V3{0, 0, 0}, 0, 0, V3{4, 0, 0}, 0, 1, kRoofEaveBit));
  f.segments.Append(Ref(V3{7, 7, 0}, 0, 9, V3{1, 1, 1}, 3, 0, kRoofStartSideBit));
  f.segments.Append(Ref(V3{6, 6, 0}, 0, 6, V3{2, 1, 1}, 3, 5, kRoofStartSideBit));
  EXPECT_FALSE(RoofSurf::ChainSegments(f.segments));
  RoofPointTable table;
  EXPECT_NEAR(f.TopHeight(table), 1.0, 1e-12);
  ASSERT_EQ(table.GetCount(), 6);
  EXPECT_EQ(table[0].id, 0);
  EXPECT_EQ(table[3].id, -1);
  EXPECT_EQ(table[5].value.w, 1.0);
  f.CollectTopPoints();
  ASSERT_EQ(f.topPoints.GetCount(), 1);
  EXPECT_EQ(f.topPoints[0].kind, 0);
  EXPECT_EQ(f.topPoints[0].index, 6);
  NewPntCnt counter;
  f.BuildBoundaryCurves(counter, table);
  ASSERT_NE(f.top.Get(), nullptr);
  for (int i = 0; i < 2; ++i) {
    const PRef<double>* p = f.top.Get()->GetPoint(i);
    EXPECT_EQ(p->kind, 0);
    EXPECT_EQ(p->index, 6);
    EXPECT_EQ(p->Pos(), (V3{6, 6, 0}));
  }
  // No slope rises from the eave's corners: no sides, so no patch.
  EXPECT_EQ(f.left.Get(), nullptr);
  EXPECT_EQ(f.right.Get(), nullptr);
  Nurbs owner;
  EXPECT_EQ(RoofSurf::ToSurface(f, &owner), nullptr);
  EXPECT_EQ(f.bottom.Get(), nullptr);
}

// A hip slope at the corner (0, 0) of a rectangle rising at 45 degrees
// inward from the bottom edge (plane A) and the left edge (plane B).
struct Hip {
  RoofSlope slope;
  PntPos<double> ridge{2, 2, 2};
  Hip() {
    const double c = std::sqrt(0.5);
    slope.start.SetPos(V3{0, 0, 0});
    slope.start.kind = 0;
    slope.start.index = 3;
    slope.angleA = slope.angleB = 0.78539816339744831;
    slope.planeA.direction = V3{0, -c, c};
    slope.planeB.direction = V3{-c, 0, c};
    ridge.kind = 3;
    ridge.index = 7;
  }
};

TEST(RoofEdgeCurve, DefaultProfileGivesTheLineSharingBothEnds) {
  Hip h;
  NewPntCnt counter;
  const Shape1dNurbs line{e_Shape1dType(0)};
  h.slope.BuildEdgeCurve(counter, &line, h.ridge);
  const Seg3<double>* e = h.slope.edgeCurve.Get();
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->GetPointCount(), 2);
  EXPECT_TRUE(SamePointRef<double>(e->GetPoint(0), &h.slope.start));
  EXPECT_TRUE(SamePointRef<double>(e->GetPoint(1), &h.ridge));
  EXPECT_EQ(e->GetPoint(0)->Pos(), (V3{0, 0, 0}));
  EXPECT_EQ(e->GetPoint(1)->Pos(), (V3{2, 2, 2}));
  EXPECT_EQ(counter.count, 0);
  // Built once: a second face's ridge changes nothing.
  PntPos<double> other(5, 5, 5);
  other.kind = 3;
  other.index = 8;
  h.slope.BuildEdgeCurve(counter, &line, other);
  EXPECT_EQ(h.slope.edgeCurve.Get(), e);
  EXPECT_EQ(e->GetPoint(1)->index, 7);
}

TEST(RoofEdgeCurve, OneOpenCurveBendsTheEdgeAlongTheFacesNormals) {
  // The arc's inner control point lands off the chord towards the sum of
  // the two face normals (down the outside of the hip here, the profile's
  // +y), numbered from the counter; the ends stay the eave and ridge
  // points.
  Hip h;
  NewPntCnt counter;
  counter.count = 40;
  BentProfile bent;
  h.slope.BuildEdgeCurve(counter, &bent.shape, h.ridge);
  const Seg3<double>* e = h.slope.edgeCurve.Get();
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->GetPointCount(), 3);
  EXPECT_TRUE(SamePointRef<double>(e->GetPoint(0), &h.slope.start));
  EXPECT_TRUE(SamePointRef<double>(e->GetPoint(2), &h.ridge));
  EXPECT_EQ(e->GetPoint(1)->kind, 3);
  EXPECT_EQ(e->GetPoint(1)->index, 40);
  EXPECT_EQ(counter.count, 41);
  // The arc's corner (0.5, 0.5 tan 0.4) of the unit chord, scaled by the
  // chord length along the chord and along n.
  const V3 a{0, 0, 0}, b{2, 2, 2};
  const double d = std::sqrt(12.0);
  const V3 n = Unit(h.slope.planeA.direction + h.slope.planeB.direction);
  const V3 want = a + (b - a) * 0.5 + n * (0.5 * std::tan(0.4) * d);
  const V3 got = e->GetPoint(1)->Pos();
  EXPECT_NEAR(got.x, want.x, 1e-12);
  EXPECT_NEAR(got.y, want.y, 1e-12);
  EXPECT_NEAR(got.z, want.z, 1e-12);
}

TEST(RoofEdgeCurve, StraightWhereTheProfileIsNoSingleOpenCurveOrBothFacesStand) {
  // Two curves, a closed curve, or two vertical faces: the straight edge.
  Shape1dNurbs two;
  Shape1dNurbs::AddArcCurve(two, 0.4);
  Shape1dNurbs::AddArcCurve(two, 0.4);
  Shape1dNurbs closed;
  opsfix::Polyline(closed, {V3{0, 0, 0}, V3{1, 0, 0}, V3{0, 1, 0}}, true);
  BentProfile bent;
  struct Case {
    const Shape1dNurbs* profile;
    bool upright;
  };
  for (const Case& c : {Case{&two, false}, Case{&closed, false}, Case{&bent.shape, true}}) {
    Hip h;
    if (c.upright) h.slope.angleA = h.slope.angleB = 1.5707963267948966;
    NewPntCnt counter;
    h.slope.BuildEdgeCurve(counter, c.profile, h.ridge);
    const Seg3<double>* e = h.slope.edgeCurve.Get();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->IsLine());
    EXPECT_TRUE(SamePointRef<double>(e->GetPoint(1), &h.ridge));
    EXPECT_EQ(counter.count, 0);
  }
}

}  // namespace

namespace {

TEST(RoofCurvedFaces, EavesMergeOnlyWhereOneRunsOnFromTheOther) {
  // Two collinear eaves with side lines between them (one plane met again
  // across the roof): the sides stay, nothing is merged. Two that follow
  // each other become one, wherever the run wraps past the list's end.
  const CSys<double> frame = OffsetAxisFrame(2);
  BentProfile bent;
  const auto face = [&](std::vector<Seg3<double>*> segs) {
    auto f = std::make_unique<RoofSurf>();
    f->profile = &bent.shape;
    f->frame = &frame;
    for (Seg3<double>* s : segs) f->segments.Append(s);
    return f;
  };
  auto apart = face({Ref(V3{0, 0, 0}, 0, 0, V3{4, 0, 0}, 0, 1, kRoofEaveBit),
                     Ref(V3{4, 0, 0}, 0, 1, V3{5, 1, 1}, 3, 0, kRoofEndSideBit),
                     Ref(V3{5, 1, 1}, 3, 0, V3{6, 0, 0}, 0, 2, kRoofStartSideBit),
                     Ref(V3{6, 0, 0}, 0, 2, V3{10, 0, 0}, 0, 3, kRoofEaveBit),
                     Ref(V3{10, 0, 0}, 0, 3, V3{0, 0, 0}, 0, 0, kRoofEndSideBit)});
  apart->MergeEaves();
  EXPECT_EQ(apart->segments.GetCount(), 5);
  auto wrapped = face({Ref(V3{6, 0, 0}, 0, 2, V3{10, 0, 0}, 0, 3, kRoofEaveBit),
                       Ref(V3{10, 0, 0}, 0, 3, V3{5, 2, 2}, 3, 0, kRoofEndSideBit),
                       Ref(V3{5, 2, 2}, 3, 0, V3{2, 2, 2}, 3, 1, kRoofEndSideBit),
                       Ref(V3{2, 2, 2}, 3, 1, V3{0, 0, 0}, 0, 0, kRoofStartSideBit),
                       Ref(V3{0, 0, 0}, 0, 0, V3{6, 0, 0}, 0, 2, kRoofEaveBit | 0x4)});
  wrapped->MergeEaves();
  ASSERT_EQ(wrapped->segments.GetCount(), 4);
  const Seg3<double>* eave = wrapped->segments[3];
  EXPECT_EQ(eave->GetPoint(0)->index, 0);
  EXPECT_EQ(eave->GetPoint(1)->index, 3);
  EXPECT_EQ(eave->GetPoint(1)->Pos(), (V3{10, 0, 0}));
  EXPECT_EQ(eave->tag0, kRoofEaveBit | 0x4);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(wrapped->segments[i]->tag0 & kRoofEaveBit, 0) << i;
}

}  // namespace

namespace {

// Under a curved profile every face of a seeded outline whose eaves follow
// one another becomes a patch, its top running through every inner node
// of its upper boundary (the two side walks can hand a ridge back and
// forth). A face joined across the roof (two coplanar edges apart) has two
// eave runs and no four-sided patch: it becomes a flat face.
TEST(RoofCurvedFaces, SeededOutlinesGiveAPatchPerFace) {
  BentProfile bent;
  int patches = 0;
  int joinedFlat = 0;
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    const roofol::Loop2 outline = roofol::Orthogonal(seed, 2 + int(seed % 3), seed % 2 == 0);
    std::vector<V3> corners;
    for (const roofol::P2& p : outline) corners.push_back(V3{p.x, p.y, 0});
    RingFaces rf(corners, &bent.shape);
    SCOPED_TRACE(seed);
    for (RoofSurf* f : rf.faces) {
      if (f->segments.GetCount() == 0) continue;
      ASSERT_TRUE(RoofSurf::ChainSegments(f->segments));
      if (f->EaveRuns() != 1) {
        Nurbs owner;
        std::unique_ptr<Element> flat(RoofSurf::ToSurface(*f, &owner));
        ASSERT_NE(flat, nullptr);
        EXPECT_TRUE(IsFlatType(flat->GetTypeId()));
        ++joinedFlat;
        continue;
      }
      const std::int32_t sides = f->segments.GetCount() - 1;
      EXPECT_EQ(f->topPoints.GetCount(), sides - 1);
      Nurbs owner;
      std::unique_ptr<Element> patch(RoofSurf::ToSurface(*f, &owner));
      EXPECT_NE(patch, nullptr);
      patches += patch != nullptr ? 1 : 0;
    }
  }
  EXPECT_GT(patches, 100);
  EXPECT_GT(joinedFlat, 0);
}

}  // namespace

namespace {

TEST(RoofCurvedFaces, PatchesSpanFromTheEaveToTheRidgeAndBendWithTheProfile) {
  // Every patch of the 10 x 4 hip roof has its eave's two ends and the two
  // ends of its top (the ridge ends, or the apex twice) as corners, each a
  // point of the result; its surface bulges above the flat roof's plane
  // where the arc profile lifts the hips.
  BentProfile bent;
  RoofNurbsOpt opt;
  auto r = RoofOver(kTenByFour, opt, &bent.shape);
  ASSERT_EQ(r->elements.GetCount(), 4);
  for (const Element* e : r->elements) {
    ASSERT_FALSE(IsFlatType(e->GetTypeId()));
    const auto& patch = static_cast<const GSur&>(*e);
    int eave = 0, ridge = 0;
    for (std::int32_t k = 0; k < 4; ++k) {
      const PRef<double>* c = patch.GetCornerRef(k);
      ASSERT_NE(c, nullptr);
      ASSERT_GE(c->index, 0);
      ASSERT_LT(c->index, r->points.GetCount());
      const Pnt<double>& p = r->points.points[c->index];
      EXPECT_EQ(V3(p.x, p.y, p.z), c->Pos());
      if (p.z == 0) ++eave;
      if (std::fabs(p.z - 2) < 1e-12 && std::fabs(p.y - 2) < 1e-12) ++ridge;
    }
    EXPECT_EQ(eave, 2);
    EXPECT_EQ(ridge, 2);
    // The flat face's plane rises at 45 degrees from the eave: the control
    // net leaves it where the hips bend.
    const V3 a = patch.GetCornerRef(0)->Pos();
    double off = 0;
    for (std::int32_t i = 0; i < patch.GetPointCountU(); ++i)
      for (std::int32_t j = 0; j < patch.GetPointCountV(); ++j) {
        const V3 q = patch.GetGridRef(j, i) != nullptr ? patch.GetGridRef(j, i)->Pos() : a;
        const double inward = std::min({q.x, 10 - q.x, q.y, 4 - q.y});
        off = std::max(off, std::fabs(q.z - inward));
      }
    EXPECT_GT(off, 0.1);
  }
}

}  // namespace

namespace {

// The 10 x 4 rectangle with a bump on its bottom side: the sides on either
// side of the bump lie on one line.
const std::vector<V3> kBumpedTenByFour = {V3{0, 0, 0},  V3{4, 0, 0},  V3{4, -1, 0}, V3{6, -1, 0},
                                           V3{6, 0, 0},  V3{10, 0, 0}, V3{10, 4, 0}, V3{0, 4, 0}};

TEST(RoofCurvedFaces, JoinedFaceWithTwoEaveRunsKeepsThePlanCovered) {
  // The bump's faces close below the ridge and the two bottom edges on
  // either side of it meet again in one plane: their face has two eave runs
  // with the bump's lines between them. Under the arc profile the roof must
  // still cover the plan once, that face flat on its plane z = y.
  BentProfile bent;
  {
    RingFaces rf(kBumpedTenByFour, &bent.shape);
    int twoRuns = 0;
    for (const RoofSurf* f : rf.faces) twoRuns += f->EaveRuns() == 2 ? 1 : 0;
    ASSERT_EQ(twoRuns, 1);
  }
  std::vector<testref::P2> plan;
  for (const V3& c : kBumpedTenByFour) plan.push_back(testref::P2{c.x, c.y});
  const double want = std::fabs(testref::SignedArea(plan));
  ASSERT_NEAR(want, 42.0, 1e-12);
  RoofNurbsOpt opt;
  auto r = RoofOver(kBumpedTenByFour, opt, &bent.shape);
  // Eight edges, two of them in one face.
  EXPECT_EQ(r->elements.GetCount(), 7);
  double area = 0;
  int joined = 0;
  for (const Element* e : r->elements) {
    area += archcheck::XyArea(*e);
    if (ShapeOf(*e).eaves != 2) continue;
    ++joined;
    EXPECT_TRUE(IsFlatType(e->GetTypeId()));
    EXPECT_GT(archcheck::Normal(*e).z, 0.5);
    for (std::int32_t l = 0; l < e->LoopCount(); ++l)
      for (std::int32_t k = 0; k < e->EdgeCount(l); ++k) {
        const Seg3<double>* s = e->GetEdgeSeg(EdgTopo{0, l, k});
        ASSERT_NE(s, nullptr);
        for (int i = 0; i < s->GetPointCount(); ++i)
          EXPECT_NEAR(s->GetPoint(i)->Pos().z, s->GetPoint(i)->Pos().y, 1e-9);
      }
  }
  EXPECT_EQ(joined, 1);
  EXPECT_NEAR(area, want, 1e-6 * want);
}

}  // namespace
