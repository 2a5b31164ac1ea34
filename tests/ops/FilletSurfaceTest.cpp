// The edge fillet's rails, sections and fillet surfaces: the sections of
// each corner mode, the surfaces between flat and freeform faces, tangency
// to the faces along the rails, the rail ranges and classes, the surface
// fit's refusals and the construction drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "element/Quad.h"
#include "geom/GeomConst.h"
#include "geom/LSeg3.h"
#include "geom/RecordingVpt.h"
#include "ops/FilletSurface.h"
#include "ops/ModelFixtures.h"
#include "ops/REdg.h"
#include "ops/RoundEdgNurbs.h"
#include "ops/RoundRun.h"
#include "surface/BezierSurface.h"
#include "surface/GSur.h"
#include "surface/SegmentFixture.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;
using Segs = Container<Seg>;
using roundfix::Describe;
using roundfix::EdgeBetween;
using roundfix::RoundRun;

constexpr double kPi = 3.14159265358979323846;
// The fixtures' size: the folded faces are 10 wide.
constexpr double kSize = 10;

double Radians(double degrees) {
  return degrees * kPi / 180;
}

V3 Cp(const Seg& s, int i) {
  V3 p{0, 0, 0};
  s.GetControlPoint(p, i);
  return p;
}

V3 GridAt(const GSur& g, int row, int column) {
  V3 p{0, 0, 0};
  g.GetPosition(p, GridPos{row, column});
  return p;
}

// The angle between the lines along a and b (radians).
double LineAngle(const V3& a, const V3& b) {
  return std::atan2(Length(Cross(a, b)), std::fabs(Dot(a, b)));
}

// The rail segment of pair i on face B (b) or face A.
const Seg* RailOf(const REdg& e, int i, bool b) {
  const EdgRail<double>& r =
      b ? e.bRails[e.bRailRange.first + i] : e.aRails[e.aRailRange.first + i];
  return e.railSegs[r.segment];
}

// The result surface whose first column runs along pair i's B rail and
// whose last column along its A rail, or null.
const GSur* FilletOf(const Nurbs& r, const REdg& e, int i) {
  const Seg* b = RailOf(e, i, true);
  const Seg* a = RailOf(e, i, false);
  for (const Element* el : r.elements) {
    if (el->GetTypeId() != kTypeBezierSurface && el->GetTypeId() != kTypeNurbsSurface) continue;
    const auto& g = static_cast<const GSur&>(*el);
    const int nu = g.GetPointCountU(), nv = g.GetPointCountV();
    const V3 want[4] = {Cp(*b, 0), Cp(*b, b->GetPointCount() - 1), Cp(*a, 0),
                        Cp(*a, a->GetPointCount() - 1)};
    const V3 have[4] = {GridAt(g, 0, 0), GridAt(g, nu - 1, 0), GridAt(g, 0, nv - 1),
                        GridAt(g, nu - 1, nv - 1)};
    bool all = true;
    for (int k = 0; k < 4; ++k) all = all && Length(want[k] - have[k]) < 1e-9;
    if (all) return &g;
  }
  return nullptr;
}

// The distance from p to segment s.
double DistanceTo(const Seg& s, const V3& p) {
  Seg::Foot f = Seg::Foot::Fresh();
  if (!s.FootPoint(f, p, 1e300, 1e-12)) return 1e300;
  return Length(f.point - p);
}

// The normal of a source face at the point nearest p.
V3 FaceNormalNear(const Element& face, const V3& p) {
  V3 n{0, 0, 0};
  if (face.GetTypeId() < kTypeBezierSurface) {
    static_cast<const Surface&>(face).GetNormal(n);
    return n;
  }
  const auto& g = static_cast<const GSur&>(face);
  SurFootPnt f;
  V3 q{0, 0, 0};
  if (g.ClosestPoint(f, p, 1e-12)) g.NormalAt(q, n, f.uv.x, f.uv.y);
  return n;
}

// Along both rails of every fillet surface of e, at five parameters: the
// largest distance of the boundary from its rail and the largest angle
// between the fillet's and the face's normals. Rail ends only when ends is
// set.
struct Along {
  double distance = 0;
  double angle = 0;
  int surfaces = 0;
};
Along MeasureAlongRails(const Nurbs& result, const Nurbs& source, const REdg& e, bool ends) {
  Along out;
  for (int i = 0; i < e.bRailRange.count; ++i) {
    const GSur* g = FilletOf(result, e, i);
    if (g == nullptr) continue;
    ++out.surfaces;
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    GSur::ParamRange(g->knotU, u0, u1);
    GSur::ParamRange(g->knotV, v0, v1);
    for (int side = 0; side < 2; ++side) {
      const Seg& rail = *RailOf(e, i, side == 0);
      const Element& face = *source.elements[side == 0 ? e.back.elemI : e.front.elemI];
      for (int k = 0; k <= 4; k += ends ? 4 : 1) {
        const double u = u0 + (u1 - u0) * k / 4;
        V3 p{0, 0, 0}, n{0, 0, 0};
        EXPECT_TRUE(g->NormalAt(p, n, u, side == 0 ? v0 : v1)) << u;
        out.distance = std::max(out.distance, DistanceTo(rail, p));
        out.angle = std::max(out.angle, LineAngle(n, FaceNormalNear(face, p)));
      }
    }
  }
  return out;
}

// The record of the one rounded edge of a run.
const REdg* RoundedEdge(const RoundRun& r) {
  for (const ShaEdg<double>* s : r.op->edgeRecords) {
    const auto* e = static_cast<const REdg*>(s);
    if (e != nullptr && e->cornerRange.count > 0) return e;
  }
  return nullptr;
}

// The folded sheet's fold (edge 0 of its second quad) or the folded
// patches' shared side, as a run with the given values.
std::unique_ptr<RoundRun> FoldRun(bool patches, double degrees, const std::vector<double>& values,
                                  std::int32_t mode, double bulge = 0) {
  std::unique_ptr<Nurbs> m = patches ? opsfix::FoldedPatches(Radians(degrees), bulge)
                                     : opsfix::FoldedSheet(Radians(degrees));
  const EdgTopo edge = patches ? EdgeBetween(*m, 0, 0, 12) : EdgTopo{1, 0, 0};
  return std::make_unique<RoundRun>(std::move(m), std::vector<EdgTopo>{edge},
                                    std::vector<std::vector<double>>{values}, mode);
}

TEST(FilletSurface, SectionsAndSurfaceBetweenTwoFlatFaces) {
  const double q = 4.0 / 3 * std::tan(Radians(22.5));
  struct Case {
    const char* what;
    std::int32_t mode;
    double blendScale;
    int sectionPoints;  // also the surface's columns across the rails
  };
  const Case cases[] = {{"round", kCornerRound, 0.7, 4},
                        {"chamfer", kCornerChamfer, 0.7, 2},
                        {"blend at scale 1", kCornerBlend, 1.0, 3}};
  for (const Case& c : cases) {
    auto r = FoldRun(false, 90, {1, 1}, c.mode);
    r->RVal().MemberValue<DblCell>(RoundValOpt::kBlendScale)->value = c.blendScale;
    r->op->Rebuild();
    const REdg* e = RoundedEdge(*r);
    ASSERT_NE(e, nullptr) << c.what;
    // One rail per face, both ending together at both ends.
    ASSERT_EQ(e->bRailRange.count, 1) << c.what;
    ASSERT_EQ(e->aRailRange.count, 1) << c.what;
    for (const EdgRail<double>* rail : {&e->bRails[0], &e->aRails[0]}) {
      EXPECT_EQ(rail->startClass, 3) << c.what;
      EXPECT_EQ(rail->endClass, 3) << c.what;
    }
    // Two sections, one per rail end, from the B rail to the A rail; the
    // fold runs along y, face B at z = 1 and face A at x = 1 after the cut.
    ASSERT_EQ(e->sections.GetCount(), 1) << c.what;
    const Segs& sections = *e->sections[0];
    ASSERT_EQ(sections.GetCount(), 2) << c.what;
    for (int i = 0; i < 2; ++i) {
      const Seg& s = *sections[i];
      ASSERT_EQ(s.GetPointCount(), c.sectionPoints) << c.what << i;
      const V3 edgePoint = Cp(*e->curve.Get(), i);
      const V3 t1 = Cp(s, 0), t2 = Cp(s, s.GetPointCount() - 1);
      EXPECT_LT(Length(t1 - Cp(*RailOf(*e, 0, true), i)), 1e-12) << c.what << i;
      EXPECT_LT(Length(t2 - Cp(*RailOf(*e, 0, false), i)), 1e-12) << c.what << i;
      // A chamfer of 1 at 90 degrees cuts each face back by 1 / sqrt 2.
      const double back = c.mode == kCornerChamfer ? std::sqrt(0.5) : 1.0;
      EXPECT_NEAR(Length(t1 - edgePoint), back, 1e-12) << c.what << i;
      EXPECT_NEAR(Length(t2 - edgePoint), back, 1e-12) << c.what << i;
      if (c.mode == kCornerRound) {
        const V3 h1 = Unit(edgePoint - t1), h2 = Unit(edgePoint - t2);
        EXPECT_LT(Length(Cp(s, 1) - (t1 + h1 * q)), 1e-12) << c.what << i;
        EXPECT_LT(Length(Cp(s, 2) - (t2 + h2 * q)), 1e-12) << c.what << i;
      }
      if (c.mode == kCornerBlend) {
        EXPECT_LT(Length(Cp(s, 1) - edgePoint), 1e-12) << c.what << i;
      }
    }
    // The surface: two rails and the fitted inner ones across, linear
    // along the rails.
    ASSERT_EQ(e->fillets.count, 1) << c.what;
    const GSur* g = FilletOf(*r->op, *e, 0);
    ASSERT_NE(g, nullptr) << c.what << Describe(*r->op);
    EXPECT_EQ(g->GetTypeId(), kTypeBezierSurface) << c.what;
    EXPECT_EQ(g->GetPointCountU(), 2) << c.what;
    EXPECT_EQ(g->knotU.degree, 1) << c.what;
    EXPECT_EQ(g->GetPointCountV(), c.sectionPoints) << c.what;
    EXPECT_EQ(g->knotV.degree, c.sectionPoints - 1) << c.what;
    // The grid is the sections' control points, rail by rail.
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < c.sectionPoints; ++j)
        EXPECT_LT(Length(GridAt(*g, i, j) - Cp(*sections[i], j)), 1e-12) << c.what << i << j;
    // Its rail corners are the trimmed faces' points.
    const Quad* cut[2] = {nullptr, nullptr};
    int quads = 0;
    for (const Element* el : r->op->elements)
      if (el->GetTypeId() == kTypeQuad && quads < 2) cut[quads++] = static_cast<const Quad*>(el);
    ASSERT_EQ(quads, 2) << c.what;
    for (int row : {0, 1})
      for (int column : {0, c.sectionPoints - 1}) {
        const std::int32_t index = g->GetPointIndexAt(row, column);
        int shared = 0;
        for (const Quad* face : cut)
          for (const PRef<double>& p : face->pnt)
            if (p.index == index) ++shared;
        EXPECT_EQ(shared, 1) << c.what << row << column << Describe(*r->op);
      }
  }
}

TEST(FilletSurface, PlanarSectionPointsFollowTheRailEnds) {
  // Rails at end k = 0 of an edge from (0, 0, 0) to (0, 10, 0): points,
  // cross feet and edge feet apart, so each rule shows which it took.
  const V3 pointB{1, 0.5, 0}, pointA{0, 0.25, 1}, crossB{1, 0.25, 0}, crossA{0, 0.5, 1};
  const V3 footB{0, 0.5, 0}, footA{0, 0.25, 0};
  struct Case {
    const char* what;
    std::int32_t classB, stateB, stateA;
    V3 pb, m, pa;
  };
  const Case cases[] = {
      {"ending together", 3, -1, -1, pointB, (footB + footA) * 0.5, pointA},
      {"B reaches further", 0, -1, -1, pointB, footB, pointA},
      {"B reaches further, a corner curve on B", 0, 1, -1, crossB, footA, pointA},
      {"A reaches further", 1, -1, -1, pointB, footA, pointA},
      {"A reaches further, a corner curve on A", 1, -1, 1, pointB, footB, crossA},
      {"a neighbour not rounded", 3, 0, -1, pointB, V3{0, 0, 0}, pointA},
  };
  LSeg3<double> edge(V3{0, 0, 0}, V3{0, 10, 0});
  for (const Case& c : cases) {
    EdgRail<double> b, a;
    b.startPoint = pointB;
    a.startPoint = pointA;
    b.startCrossFoot = crossB;
    a.startCrossFoot = crossA;
    b.startEdgeFoot = footB;
    a.startEdgeFoot = footA;
    b.startClass = c.classB;
    b.startCorner = c.stateB;
    a.startCorner = c.stateA;
    V3 pb{0, 0, 0}, m{0, 0, 0}, pa{0, 0, 0};
    ASSERT_TRUE(PlanarSectionPoints(pb, m, pa, b, a, edge, 0)) << c.what;
    EXPECT_LT(Length(pb - c.pb), 1e-15) << c.what;
    EXPECT_LT(Length(m - c.m), 1e-15) << c.what;
    EXPECT_LT(Length(pa - c.pa), 1e-15) << c.what;
    // Nothing at the end, which the classification left unset.
    EXPECT_FALSE(PlanarSectionPoints(pb, m, pa, b, a, edge, 1)) << c.what;
  }
}

TEST(FilletSurface, FitRefusesOtherCounts) {
  // Rails along y at x = 1 and z = 1; sections of the given point count.
  auto section = [](double y, int points) {
    std::vector<V3> pts;
    std::vector<double> knots;
    for (int k = 0; k < points; ++k) {
      const double a = Radians(90.0) * k / (points - 1);
      pts.push_back(V3{1 - std::sin(a), y, 1 - std::cos(a)});
      knots.push_back(0);
    }
    for (int k = 0; k < points; ++k) knots.push_back(1);
    return segtest::Seg(points - 1, knots, pts);
  };
  struct Case {
    const char* what;
    int points;
    int sections;
    int railPointsA;
    bool made;
  };
  const Case cases[] = {
      {"cubic sections", 4, 2, 2, true},
      {"linear sections", 2, 2, 2, true},
      {"five points", 5, 2, 2, false},
      {"one point", 1, 2, 2, false},
      {"a section per rail point missing", 4, 1, 2, false},
      {"rails of unequal counts", 4, 2, 3, false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Seg> railB(new LSeg3<double>(V3{1, 0, 0}, V3{1, 10, 0}));
    std::unique_ptr<Seg> railA(
        c.railPointsA == 2
            ? static_cast<Seg*>(new LSeg3<double>(V3{0, 0, 1}, V3{0, 10, 1}))
            : segtest::Seg(2, {0, 0, 0, 1, 1, 1}, {V3{0, 0, 1}, V3{0, 5, 1}, V3{0, 10, 1}}));
    Segs sections;
    for (int i = 0; i < c.sections; ++i)
      sections.Append(c.points > 1 ? section(10.0 * i, c.points)
                                   : segtest::Seg(0, {0, 1}, {V3{1, 10.0 * i, 0}}));
    Nurbs owner;
    std::unique_ptr<GSur> s(BuildFilletSurface(&owner, *railB, *railA, sections));
    EXPECT_EQ(s != nullptr, c.made) << c.what;
    if (s == nullptr) continue;
    // The boundary runs along the rails and the sections.
    EXPECT_EQ(s->GetPointCountU(), 2) << c.what;
    EXPECT_EQ(s->GetPointCountV(), c.points) << c.what;
    EXPECT_LT(Length(GridAt(*s, 1, 0) - V3{1, 10, 0}), 1e-12) << c.what;
    EXPECT_LT(Length(GridAt(*s, 1, c.points - 1) - V3{0, 10, 1}), 1e-12) << c.what;
  }
}

TEST(FilletSurface, InnerRailPassesThroughItsSectionPoints) {
  // A cubic rail and a column of targets off it at its control points'
  // peak parameters, in one direction: the fitted rail reaches each.
  std::unique_ptr<Seg> rail(segtest::Seg(
      3, {0, 0, 0, 0, 1, 1, 1, 1}, {V3{0, 0, 0}, V3{0, 3, 0.5}, V3{0, 7, -0.5}, V3{0, 10, 0}}, 0));
  DynamicGrid<V3> grid;
  ASSERT_TRUE(grid.SetSize(4, 3));
  const V3 off = Unit(V3{1, 0, 1});
  for (int i = 0; i < 4; ++i) {
    V3 p{0, 0, 0};
    rail->PointAt(p, rail->PeakParam(i));
    grid(i, 1) = p + off * (0.5 + 0.25 * i);
  }
  std::unique_ptr<Seg> inner(FitInnerRail(*rail, grid, 1));
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->GetKind(), rail->GetKind());
  for (int i = 0; i < 4; ++i) {
    V3 p{0, 0, 0};
    inner->PointAt(p, rail->PeakParam(i));
    EXPECT_LT(Length(p - grid(i, 1)), 1e-12) << i;
    EXPECT_EQ(inner->GetPoint(i)->index, -1) << i;
  }
  EXPECT_EQ(FitInnerRail(*rail, grid, 3), nullptr);
}

// At sampled points of both rails the fillet leaves each face tangent
// (its normal parallel to the face's within 1e-9 rad) and its boundary
// lies on the rail; a chamfer meets the rails only.
TEST(FilletSurface, TangentToBothFacesAlongTheRails) {
  std::uint32_t seed = 20240611u;
  auto draw = [&seed](double lo, double hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<double>(seed >> 8) / 16777216.0;
  };
  for (bool patches : {false, true})
    for (double degrees : {60.0, 90.0, 120.0, 150.0})
      for (std::int32_t mode : {kCornerRound, kCornerBlend, kCornerChamfer})
        for (bool varying : {false, true}) {
          std::vector<double> values(patches ? 4 : 2, 1.0);
          if (varying)
            for (double& v : values) v = draw(0.5, 1.5);
          const std::string what = std::string(patches ? "patches " : "quads ") +
                                   std::to_string(degrees) + " mode " + std::to_string(mode) +
                                   (varying ? " varying" : " constant");
          auto r = FoldRun(patches, degrees, values, mode);
          r->op->Rebuild();
          const REdg* e = RoundedEdge(*r);
          ASSERT_NE(e, nullptr) << what;
          ASSERT_GT(e->bRailRange.count, 0) << what;
          const Along m = MeasureAlongRails(*r->op, *r->model, *e, false);
          EXPECT_EQ(m.surfaces, e->bRailRange.count) << what << Describe(*r->op);
          EXPECT_EQ(roundfix::ResultFaults(*r->op), "") << what;
          // The sheet's open border leaves nothing to close at the ends.
          EXPECT_EQ(r->op->Status(), EditStatus::kBuilt) << what;
          EXPECT_LT(m.distance, 1e-9 * kSize) << what;
          if (mode != kCornerChamfer) {
            EXPECT_LT(m.angle, 1e-9) << what;
          }
        }
}

TEST(FilletSurface, AFlatFaceBesideAFreeformOne) {
  // A bilinear patch and a quad (face B), or an island of winding 1 (face
  // A): the flat face takes the rail as its cut edge, its legs are lines
  // to the patch's iso curves' ends on the edge.
  for (bool island : {false, true})
    for (double degrees : {60.0, 90.0, 135.0})
      for (std::int32_t mode : {kCornerRound, kCornerBlend, kCornerChamfer}) {
        auto m = opsfix::FoldedPatchAndQuad(Radians(degrees), island);
        const EdgTopo shared = EdgeBetween(*m, 1, 0, 2);
        ASSERT_GE(shared.elemI, 0);
        RoundRun r(std::move(m), {shared}, {{1, 1.5}}, mode);
        r.op->Rebuild();
        const REdg* e = RoundedEdge(r);
        ASSERT_NE(e, nullptr) << degrees << mode;
        ASSERT_EQ(e->bRailRange.count, 1) << degrees << mode;
        ASSERT_EQ(e->aRailRange.count, 1) << degrees << mode;
        ASSERT_EQ(e->sections.GetCount(), 1) << degrees << mode;
        EXPECT_EQ(e->sections[0]->GetCount(), 2) << degrees << mode;
        const Along a = MeasureAlongRails(*r.op, *r.model, *e, false);
        EXPECT_EQ(a.surfaces, 1) << degrees << mode << Describe(*r.op);
        EXPECT_EQ(roundfix::ResultFaults(*r.op), "") << degrees << mode;
        EXPECT_LT(a.distance, 1e-9 * kSize) << degrees << mode;
        if (mode != kCornerChamfer) {
          EXPECT_LT(a.angle, 1e-9) << degrees << mode;
        }
        // The patch's strip gave way and its slot was dropped: the records
        // still name the result's elements. The flat face's rail is an
        // edge of its cut face; the patch's lay on the strip.
        ASSERT_EQ(e->fillets.count, 1) << degrees << mode;
        EXPECT_EQ(r.op->elements[e->fillets.first], FilletOf(*r.op, *e, 0)) << degrees << mode;
        for (const EdgRail<double>* rail : {&e->bRails[0], &e->aRails[0]}) {
          if (rail->flat == 0) {
            EXPECT_EQ(rail->element, -1) << degrees << mode;
            continue;
          }
          ASSERT_GE(rail->element, 0) << degrees << mode;
          ASSERT_LT(rail->element, r.op->elements.GetCount()) << degrees << mode;
          const Element& face = *r.op->elements[rail->element];
          EXPECT_LE(face.GetTypeId(), kTypeCurSurface) << degrees << mode;
          bool holds = false;
          for (std::int32_t j = 0; j < face.EdgeCount(0); ++j) {
            const Seg* cut = face.GetEdgeSeg(EdgTopo{rail->element, 0, j});
            holds = holds ||
                    (cut != nullptr && roundfix::Coincide(*e->railSegs[rail->segment], *cut, 1e-9));
          }
          EXPECT_TRUE(holds) << degrees << mode;
        }
      }
}

TEST(FilletSurface, CurvedFacesKeepTheBoundaryOnTheRails) {
  // Bulging patches: the legs are curved and the pieces blend their
  // boundaries, so tangency is approximate; the boundary condition holds.
  for (std::int32_t mode : {kCornerRound, kCornerBlend, kCornerChamfer}) {
    auto r = FoldRun(true, 90, {1, 1, 1, 1}, mode, 1.5);
    r->op->Rebuild();
    const REdg* e = RoundedEdge(*r);
    ASSERT_NE(e, nullptr) << mode;
    const Along m = MeasureAlongRails(*r->op, *r->model, *e, false);
    EXPECT_EQ(m.surfaces, e->bRailRange.count) << mode;
    EXPECT_GT(m.surfaces, 0) << mode;
    EXPECT_EQ(roundfix::ResultFaults(*r->op), "") << mode;
    EXPECT_LT(m.distance, 1e-9 * kSize) << mode;
    const Along ends = MeasureAlongRails(*r->op, *r->model, *e, true);
    std::printf("curved pair, mode %d: largest normal angle at the rail ends %.3g rad\n", mode,
                ends.angle);
  }
}

TEST(FilletSurface, FreeformFacesWithTheDefaultIsoTableAreRounded) {
  // Three iso curves per span: the legs are still one per control point of
  // the edge, so the edge is rounded and filleted.
  auto m = opsfix::FoldedPatches(Radians(90));
  for (Element* el : m->elements) el->BuildKnotIso(3);
  const EdgTopo shared = EdgeBetween(*m, 0, 0, 12);
  RoundRun r(std::move(m), {shared}, {{1, 1, 1, 1}});
  r.op->Rebuild();
  const REdg* e = RoundedEdge(r);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->aLegs.count, 4);
  EXPECT_EQ(e->bLegs.count, 4);
  EXPECT_EQ(e->cornerRange.count, 4);
  for (double d : r.Run(e->positive)) EXPECT_NEAR(d, 1, 1e-4);
  ASSERT_GT(e->bRailRange.count, 0);
  const Along a = MeasureAlongRails(*r.op, *r.model, *e, false);
  EXPECT_EQ(a.surfaces, e->bRailRange.count);
  EXPECT_LT(a.distance, 1e-9 * kSize);
  EXPECT_LT(a.angle, 1e-9);
}

TEST(FilletSurface, CommutesWithRigidMotions) {
  CSys<double> frame;
  const double a = 0.7, b = -1.1;
  frame.xAxis = V3{std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), -std::sin(b)};
  frame.yAxis = V3{-std::sin(a), std::cos(a), 0};
  frame.zAxis = Cross(frame.xAxis, frame.yAxis);
  frame.origin = V3{13, -4, 7.5};
  for (bool patches : {false, true}) {
    const std::vector<double> values(patches ? 4 : 2, 1.25);
    auto plain = FoldRun(patches, 75, values, kCornerRound);
    auto m = patches ? opsfix::FoldedPatches(Radians(75)) : opsfix::FoldedSheet(Radians(75));
    const EdgTopo edge = patches ? EdgeBetween(*m, 0, 0, 12) : EdgTopo{1, 0, 0};
    RoundRun moved(opsfix::Moved(std::move(m), frame), {edge}, {values});
    plain->op->Rebuild();
    moved.op->Rebuild();
    const Nurbs& p = *plain->op;
    const Nurbs& q = *moved.op;
    ASSERT_EQ(p.elements.GetCount(), q.elements.GetCount()) << patches;
    ASSERT_GT(p.elements.GetCount(), 2) << patches;
    for (std::int32_t i = 0; i < p.elements.GetCount(); ++i) {
      const Element& x = *p.elements[i];
      const Element& y = *q.elements[i];
      ASSERT_EQ(x.GetTypeId(), y.GetTypeId()) << patches << i;
      PntTopo at, bt;
      do {
        const PRef<double>* rx = x.GetPointRef(at);
        const PRef<double>* ry = y.GetPointRef(bt);
        ASSERT_TRUE(rx != nullptr && ry != nullptr) << patches << i;
        const V3 px = rx->Pos(), py = ry->Pos();
        EXPECT_LT(Length(frame.ToGlobal(px) - py), 1e-9 * kSize) << patches << i;
        y.NextPoint(bt);
      } while (x.NextPoint(at));
    }
  }
}

TEST(FilletSurface, RailEndsReachingFurtherAtABoxCorner) {
  // The bottom front edge of the 10-unit box (radius 1) and the front left
  // vertical (radius 2): on the front face the bottom rail starts where
  // the vertical's cut crosses it, 2 from the corner; on the bottom face,
  // untouched by the vertical, it starts at the corner.
  auto m = opsfix::Box({0, 0, 0}, {10, 10, 10});
  const EdgTopo bottom{2, 0, 0};
  const EdgTopo vertical = EdgeBetween(*m, 2, 0, 4);
  ASSERT_GE(vertical.elemI, 0);
  RoundRun r(std::move(m), {bottom, vertical}, {{1, 1}, {2, 2}});
  r.op->Rebuild();
  const REdg* e = r.EdgeOf(2, 0, 0);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->back.elemI, 2);
  ASSERT_EQ(e->bRailRange.count, 1);
  ASSERT_EQ(e->aRailRange.count, 1);
  const EdgRail<double>& front = e->bRails[0];
  const EdgRail<double>& floor = e->aRails[0];
  // Whichever end of the edge the corner is at, the bottom face's rail
  // reaches further (class 0) and the front face's stops short (class 1);
  // at the far end both end together.
  const bool atStart = Length(Cp(*e->curve.Get(), 0)) < 1e-12;
  EXPECT_EQ(atStart ? floor.startClass : floor.endClass, 0);
  EXPECT_EQ(atStart ? front.startClass : front.endClass, 1);
  EXPECT_EQ(atStart ? floor.endClass : floor.startClass, 3);
  EXPECT_EQ(atStart ? front.endClass : front.startClass, 3);
}

TEST(FilletSurface, EveryEdgeOfABoxGetsOneFillet) {
  // All twelve edges of the 10-unit box, value 1: every face keeps one
  // rail per rounded edge, the rails of a corner end together, and each
  // edge gets one fillet tangent to both faces.
  for (std::int32_t mode : {kCornerRound, kCornerChamfer, kCornerBlend}) {
    auto m = opsfix::Box({0, 0, 0}, {10, 10, 10});
    const std::vector<EdgTopo> edges = roundfix::UniqueEdges(*m);
    ASSERT_EQ(edges.size(), 12u);
    RoundRun r(std::move(m), edges, std::vector<std::vector<double>>(12, {1, 1}), mode);
    r.op->Rebuild();
    int rounded = 0;
    for (const ShaEdg<double>* s : r.op->edgeRecords) {
      const auto* e = static_cast<const REdg*>(s);
      if (e == nullptr || e->cornerRange.count == 0) continue;
      ++rounded;
      ASSERT_EQ(e->bRailRange.count, 1) << mode;
      ASSERT_EQ(e->aRailRange.count, 1) << mode;
      for (const EdgRail<double>* rail : {&e->bRails[0], &e->aRails[0]}) {
        EXPECT_EQ(rail->startClass, 3) << mode;
        EXPECT_EQ(rail->endClass, 3) << mode;
      }
      EXPECT_EQ(e->fillets.count, 1) << mode;
      const Along a = MeasureAlongRails(*r.op, *r.model, *e, false);
      EXPECT_EQ(a.surfaces, 1) << mode;
      EXPECT_LT(a.distance, 1e-9 * kSize) << mode;
      if (mode != kCornerChamfer) {
        EXPECT_LT(a.angle, 1e-9) << mode;
      }
    }
    EXPECT_EQ(rounded, 12) << mode;
    // The six faces come back cut and straight.
    int quads = 0;
    for (const Element* el : r.op->elements) quads += el->GetTypeId() == kTypeQuad ? 1 : 0;
    EXPECT_EQ(quads, 6) << mode;
  }
}

// A flat face's loop of four edges whose edges 0 and 1 are rounded; each
// record holds three rails on the face (its A side) and one on the other.
struct RailRangeFixture {
  std::unique_ptr<Nurbs> model = opsfix::Box({0, 0, 0}, {10, 10, 10});
  RoundEdgNurbs::Edges records;
  RoundEdgNurbs::WorkFaces faces;
  DynamicArray<double> dists;

  // The rails of record k: rail i runs from model point first[i] to
  // last[i] (free ends for -1).
  void AddRecord(const std::vector<std::int32_t>& first, const std::vector<std::int32_t>& last) {
    auto* e = new REdg(&dists, nullptr);
    for (std::size_t i = 0; i < first.size(); ++i) {
      auto* s = new LSeg3<double>(V3{0, 0, 0}, V3{1, 0, 0});
      s->GetPointRef(0)->index = first[i];
      s->GetPointRef(1)->index = last[i];
      e->railSegs.Append(s);
      EdgRail<double> rail;
      rail.segment = static_cast<std::int32_t>(i);
      e->aRails.Add(rail);
    }
    e->railSegs.Append(new LSeg3<double>(V3{0, 0, 0}, V3{1, 0, 0}));
    EdgRail<double> other;
    other.segment = e->railSegs.GetCount() - 1;
    e->bRails.Add(other);
    e->aRailRange = {0, e->aRails.GetCount()};
    e->bRailRange = {0, 1};
    records.Append(e);
  }
  void Run(std::int32_t reversed0, std::int32_t reversed1) {
    ASSERT_TRUE(faces.SetCount(model->elements.GetCount()));
    auto* f = new SrcShaElem<double>(*model->elements[0], &records);
    f->edgeLinks[0] = FwdEdgI{0, reversed0};
    f->edgeLinks[1] = FwdEdgI{1, reversed1};
    faces.Set(0, f);
    RoundEdgNurbs::TrimRailRanges(faces, records, model->elements);
  }
  Interval Range(int k) const { return static_cast<const REdg*>(records[k])->aRailRange; }
};

TEST(FilletSurface, MeetingRailsGiveUpTheOneRailBeyondTheMeeting) {
  // Edge 0's rails seen from its end toward the meeting and edge 1's from
  // its start; the pair at i = 1 names one point (7), the pair at i = 0
  // does not. A reversed edge's rails run against the loop, so the
  // meeting end is its start.
  struct Case {
    const char* what;
    std::int32_t rev0, rev1;
    std::vector<std::int32_t> first0, last0, first1, last1;
    Interval range0, range1;
  };
  const std::vector<Case> cases = {
      {"along the loop", 0, 0, {1, 2, 3}, {2, 7, 9}, {8, 7, 4}, {7, 4, 5}, {0, 2}, {1, 2}},
      {"edge 0 reversed", 1, 0, {9, 7, 3}, {1, 2, 4}, {8, 7, 4}, {7, 4, 5}, {1, 2}, {1, 2}},
      {"edge 1 reversed", 0, 1, {1, 2, 3}, {2, 7, 9}, {4, 5, 6}, {1, 7, 8}, {0, 2}, {0, 2}},
      {"meeting at once", 0, 0, {1, 2, 3}, {2, 7, 9}, {9, 7, 4}, {7, 4, 5}, {0, 3}, {0, 3}},
      {"never meeting", 0, 0, {1, 2, 3}, {2, 7, 9}, {8, 6, 4}, {6, 4, 5}, {0, 3}, {0, 3}},
      {"free ends never meet", 0, 0, {1, 2, 3}, {2, -1, 9}, {8, -1, 4}, {-1, 4, 5}, {0, 3}, {0, 3}},
  };
  for (const Case& c : cases) {
    RailRangeFixture f;
    f.AddRecord(c.first0, c.last0);
    f.AddRecord(c.first1, c.last1);
    f.Run(c.rev0, c.rev1);
    EXPECT_EQ(f.Range(0).first, c.range0.first) << c.what;
    EXPECT_EQ(f.Range(0).count, c.range0.count) << c.what;
    EXPECT_EQ(f.Range(1).first, c.range1.first) << c.what;
    EXPECT_EQ(f.Range(1).count, c.range1.count) << c.what;
  }
}

TEST(FilletSurface, OnlyNeighbouringRailPairsShareASection) {
  // Three rail pairs along y; the middle one gets a single section and so
  // no surface. The surfaces of pairs 0 and 2 must not be joined across
  // the gap; with all three built, neighbours share their common section.
  auto arc = [](double y) {
    return segtest::Seg(3, {0, 0, 0, 0, 1, 1, 1, 1},
                        {V3{1, y, 0}, V3{0.45, y, 0}, V3{0, y, 0.45}, V3{0, y, 1}});
  };
  for (bool gap : {true, false}) {
    DynamicArray<double> dists;
    REdg e(&dists, nullptr);
    for (int i = 0; i < 3; ++i) {
      e.railSegs.Append(new LSeg3<double>(V3{1, 3.0 * i, 0}, V3{1, 3.0 * i + 3, 0}));
      e.railSegs.Append(new LSeg3<double>(V3{0, 3.0 * i, 1}, V3{0, 3.0 * i + 3, 1}));
      EdgRail<double> b, a;
      b.segment = 2 * i;
      a.segment = 2 * i + 1;
      e.bRails.Add(b);
      e.aRails.Add(a);
      auto* list = new Segs;
      list->Append(arc(3.0 * i));
      if (!gap || i != 1) list->Append(arc(3.0 * i + 3));
      e.sections.Append(list);
    }
    e.bRailRange = {0, 3};
    e.aRailRange = {0, 3};
    Nurbs owner;
    GrpNewPntCnt counter;
    Container<Element> elements;
    e.BuildFilletSurfaces(counter, elements, &owner);
    ASSERT_EQ(e.fillets.count, gap ? 2 : 3) << gap;
    ASSERT_EQ(elements.GetCount(), e.fillets.count) << gap;
    for (int k = 0; k + 1 < elements.GetCount(); ++k) {
      const auto& s = static_cast<const GSur&>(*elements[k]);
      const auto& t = static_cast<const GSur&>(*elements[k + 1]);
      // Edge 1 of the first (its last section) against edge 3 of the next.
      for (int j = 0; j < 4; ++j) {
        const std::int32_t a = s.GetPointIndexAt(s.GetPointCountU() - 1, j);
        const std::int32_t b = t.GetPointIndexAt(0, j);
        EXPECT_GE(a, 0) << gap << k << j;
        EXPECT_EQ(a == b, !gap) << gap << k << j;
        // A join never moves a point off its section.
        EXPECT_LT(Length(GridAt(s, s.GetPointCountU() - 1, j) - Cp(*(*e.sections[k])[1], j)), 1e-12)
            << gap << k << j;
      }
    }
    for (const Element* el : elements) EXPECT_EQ(static_cast<const GSur*>(el)->isoU.samples, 1);
  }
}

TEST(FilletSurface, DrawsEverySectionWithShowIso) {
  auto r = FoldRun(false, 90, {1, 2}, kCornerRound);
  r->op->Rebuild();
  const REdg* e = RoundedEdge(*r);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->sections.GetCount(), 1);
  ASSERT_EQ(e->sections[0]->GetCount(), 2);
  RecordingVpt want;
  for (const Seg* s : *e->sections[0]) s->DrawStyled(want, 10, 1, 3, nullptr, nullptr);
  ASSERT_FALSE(want.calls.empty());
  for (int show = 0; show < 2; ++show) {
    r->opt->MemberValue<IntCell>(RoundOpt::kShowIso)->value = show;
    RecordingVpt vpt;
    r->op->DrawAnnotations(vpt);
    if (show == 0)
      EXPECT_TRUE(vpt.calls.empty());
    else
      EXPECT_EQ(vpt.calls, want.calls);
  }
}

}  // namespace
