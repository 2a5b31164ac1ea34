#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "arch/ArchCheck.h"
#include "arch/RoofNurbs.h"
#include "arch/RoofSurf.h"
#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "options/ObjectEnums.h"
#include "options/RoofSlopeOpt.h"
#include "cell/StreamBytes.h"
#include "geom/LSeg3.h"
#include "ops/ModelFixtures.h"
#include "options/OffsetOpt.h"
#include "support/PolygonRef.h"
#include "support/RoofOutlines.h"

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
  RoofNurbsOpt opt;
  Shape1dNurbs profile;
  auto r = RoofOver({V3{0, 0, 0}, V3{10, 0, 0}, V3{10, 4, 0}, V3{0, 4, 0}}, opt, &profile);
  ASSERT_EQ(r->elements.GetCount(), 4);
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
    EXPECT_NEAR(archcheck::XyArea(*back.elements[i]), archcheck::XyArea(*r->elements[i]), 1e-12);
  }
  EXPECT_EQ(Hex(WriteCell(*made)), Hex(bytes));
}

TEST(RoofFaces, JoinedGroupGivesOneFaceWithBothEaves) {
  // A collinear point on the bottom side: its two edges lie in one plane and
  // make one face, the hip roof's trapezoid; the second edge's face is
  // empty.
  RoofNurbsOpt opt;
  Shape1dNurbs profile;
  auto r = RoofOver({V3{0, 0, 0}, V3{4, 0, 0}, V3{10, 0, 0}, V3{10, 4, 0}, V3{0, 4, 0}}, opt,
                    &profile);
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
