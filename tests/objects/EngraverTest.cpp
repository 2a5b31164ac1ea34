// The engraver builder on small quad meshes: grids and their orientation,
// cross-sections and profile placement, faces and caps, the annotation, and
// the bounds that keep degenerate meshes and stored values harmless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cell/DArEtpCell.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "cell/RegisterCellClasses.h"
#include "cell/TestCrc.h"
#include "element/PolygonIsland.h"
#include "element/Quad.h"
#include "geom/RecordingVpt.h"
#include "objects/EngraverNurbs.h"
#include "options/OptionEnums.h"
#include "options/RegisterOptionsClasses.h"
#include "support/QuadGrids.h"
#include "support/ShapeSetup.h"

namespace {

using V3 = Vec3<double>;
using quadgrids::Mesh;
using quadgrids::Wrap;

using shapesetup::Registered;
using shapesetup::SetDouble;
using shapesetup::SetInt;
using Engraver = Registered;

// One build: the shape's and the engraver's option blocks, the shape, the
// edge list and the builder, alive together (the builder links weakly).
struct Build {
  Shape1dOpt shapeOpt;
  EngraverOpt opt;
  std::unique_ptr<Shape1dNurbs> shape;
  DArEtpCell list;
  std::unique_ptr<EngraverNurbs> b = std::make_unique<EngraverNurbs>();

  // Options as set by the caller; shape from the block unless given.
  void Make(Nurbs& src, const DynamicArray<EdgTopo>& edges, const Nurbs* userCurve = nullptr) {
    shape = userCurve != nullptr ? std::make_unique<Shape1dNurbs>(&shapeOpt, *userCurve)
                                 : std::make_unique<Shape1dNurbs>(&shapeOpt);
    list.array.Assign(edges);
    b->ProcessObj(&src);
    b->ProcessObj(&list);
    b->ProcessObj(shape.get());
    b->ProcessObj(&opt);
    b->Rebuild();
  }
  std::int32_t Count(std::int32_t type) const {
    std::int32_t n = 0;
    for (const Element* e : b->elements) n += e != nullptr && e->GetTypeId() == type ? 1 : 0;
    return n;
  }
};

bool Finite(const V3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool AllFinite(const Nurbs& m) {
  for (const Pnt<double>& p : m.points.points)
    if (!Finite(V3{p.x, p.y, p.z})) return false;
  return true;
}

// The edge indices the cross-sections of grid 0 lie on.
std::vector<std::int32_t> SectionEdges(const EngraverNurbs& b) {
  std::vector<std::int32_t> out;
  for (const EngrLoftCur* cs : b.grids[0]->sections) out.push_back(cs->segs[0]->edge.edgI);
  return out;
}

TEST(EngraverClass, IdsAndTolerance) {
  EXPECT_EQ(EngraverNurbs::kClassId, TestCrc64We("ENGRNURBD"));
  EXPECT_EQ(EngraverNurbs::kParentClassId, TestCrc64We("ETPNURBD"));
  EngraverNurbs b;
  EXPECT_STREQ(b.ClassName(), "ENGRNURBD");
  EXPECT_EQ(b.tolerance, 9.999999747378752e-6);
  EXPECT_EQ(b.SinceVersion(), 2020.0);
}

// One unit quad, default shape (the ramp): which edges carry the
// cross-sections, and what the faces are.
TEST_F(Engraver, SingleQuadOrientation) {
  struct Case {
    const char* name;
    std::vector<int> selected;
    std::int32_t rot;
    std::int32_t parity, start;
    std::vector<std::int32_t> sectionEdges;
  };
  const Case cases[] = {
      {"edges 0 and 2", {0, 2}, 0, 0, 1, {0, 2}},
      {"a quarter turn", {0, 2}, 1, 0, 1, {1, 3}},
      {"four edges do not vote: the tie", {0, 1, 2, 3}, 0, 1, 0, {1, 3}},
      {"a stored -9 is three quarter turns", {0, 2}, -9, 0, 1, {3, 1}},
  };
  for (const Case& k : cases) {
    Mesh m = quadgrids::Grid(1, 1);
    DynamicArray<EdgTopo> edges;
    for (int e : k.selected) edges.Add(EdgTopo{m.quads[0][0], 0, e});
    Build r;
    SetInt(r.opt, EngraverOpt::kSelAlign, 0);
    SetInt(r.opt, EngraverOpt::kSelRot90, k.rot);
    r.Make(*m.model, edges);
    ASSERT_EQ(r.b->grids.GetCount(), 1) << k.name;
    const EngrQrid& g = *r.b->grids[0];
    EXPECT_EQ(g.parity, k.parity) << k.name;
    EXPECT_EQ(g.startSide, k.start) << k.name;
    EXPECT_EQ(g.closed, 0);
    ASSERT_EQ(g.sections.GetCount(), 2) << k.name;
    EXPECT_EQ(SectionEdges(*r.b), k.sectionEdges) << k.name;
    for (const EngrLoftCur* cs : g.sections) EXPECT_EQ(cs->points.GetCount(), 3);
    EXPECT_EQ(r.Count(kTypeQuad), 2) << k.name;
    EXPECT_EQ(r.Count(kTypePolygonIsland), 2) << k.name;
    for (const Element* e : r.b->elements) {
      if (e->GetTypeId() == kTypePolygonIsland) {
        EXPECT_EQ(static_cast<const PolygonIsland*>(e)->refs.GetCount(), 3);
      }
    }
    EXPECT_TRUE(AllFinite(*r.b));
    EXPECT_TRUE(r.b->CheckTopology()) << k.name;
  }
}

// Edges 0 and 2 of the unit quad: the ramp rises along +z (the face
// normal) by the strip's width.
TEST_F(Engraver, ProfilePlacement) {
  struct Case {
    const char* name;
    std::int32_t absRel;
    double offset;
    std::vector<V3> want;  // cross-section 0
  };
  const Case cases[] = {
      {"by scale", 1, 0, {{0, 0, 0}, {1, 0, 1}, {1, 0, 0}}},
      {"by depth, offset 0: in the quad", 0, 0, {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}},
      {"by depth, offset 2", 0, 2, {{0, 0, 0}, {1, 0, 2}, {1, 0, 0}}},
  };
  for (const Case& k : cases) {
    Mesh m = quadgrids::Grid(1, 1);
    Build r;
    SetInt(r.opt, EngraverOpt::kSelAlign, 0);
    SetInt(r.shapeOpt, Shape1dNurbs::kAbsRel, k.absRel);
    SetDouble(r.shapeOpt, Shape1dNurbs::kOffset, k.offset);
    r.Make(*m.model, quadgrids::Edges(m, 0b0101));
    ASSERT_EQ(r.b->grids.GetCount(), 1);
    const EngrLoftCur& cs = *r.b->grids[0]->sections[0];
    ASSERT_EQ(cs.points.GetCount(), static_cast<std::int32_t>(k.want.size())) << k.name;
    for (std::int32_t i = 0; i < cs.points.GetCount(); ++i) {
      const V3 p = cs.points[i].Pos();
      EXPECT_NEAR(p.x, k.want[i].x, 1e-9) << k.name << " " << i;
      EXPECT_NEAR(p.y, k.want[i].y, 1e-9) << k.name << " " << i;
      EXPECT_NEAR(p.z, k.want[i].z, 1e-9) << k.name << " " << i;
      EXPECT_EQ(cs.points[i].kind, 3);
    }
    if (k.absRel == 0 && k.offset == 0) {
      for (const Pnt<double>& p : r.b->points.points) EXPECT_EQ(p.z, 0) << k.name;
    }
  }
}

// A user profile reaching outside [0, 1] lands on the edge's extensions.
TEST_F(Engraver, PointsOutsideTheStripLandOnExtensions) {
  Nurbs curve;
  opsfix::Polyline(curve, {{0, 0, 0}, {-0.1, 0.5, 0}, {1.1, 0.5, 0}, {1, 0, 0}}, false);
  Mesh m = quadgrids::Grid(1, 2);
  Build r;
  SetInt(r.opt, EngraverOpt::kSelAlign, 0);
  // The cross-sections lie on the x edges, two cells long.
  r.Make(*m.model, quadgrids::Edges(m, 0b0101), &curve);
  ASSERT_EQ(r.b->grids.GetCount(), 1);
  const EngrLoftCur& cs = *r.b->grids[0]->sections[0];
  ASSERT_EQ(cs.segs.GetCount(), 2);
  ASSERT_EQ(cs.points.GetCount(), 4);
  // The cross-section runs along x over [0, 2]: W = 2.
  const V3 before = cs.points[1].Pos(), after = cs.points[2].Pos();
  const double x0 = cs.segs[0]->start.point.x, x1 = cs.segs[1]->end.point.x;
  const double sign = x1 > x0 ? 1 : -1;
  EXPECT_NEAR(before.x, x0 - sign * 0.2, 1e-9);
  EXPECT_NEAR(after.x, x1 + sign * 0.2, 1e-9);
  EXPECT_NEAR(std::abs(before.z), 1, 1e-9);
}

TEST_F(Engraver, RingIsClosedAndStripsAreSeparate) {
  {
    Mesh m = quadgrids::Grid(1, 8, Wrap::kRing);
    Build r;
    SetInt(r.opt, EngraverOpt::kSelAlign, 0);
    r.Make(*m.model, quadgrids::Edges(m, 0b1010));
    ASSERT_EQ(r.b->grids.GetCount(), 1);
    const EngrQrid& g = *r.b->grids[0];
    EXPECT_EQ(g.closed, 1);
    EXPECT_EQ(g.sections.GetCount(), 8);
    EXPECT_EQ(r.Count(kTypeQuad), 8 * 2);
    EXPECT_EQ(r.Count(kTypePolygonIsland), 0);
    EXPECT_EQ(r.b->elements.GetCount(), r.b->expectedFaces);
    EXPECT_TRUE(AllFinite(*r.b));
  }
  {
    // Two strips of three quads apart: two grids, numbers running on.
    Mesh a = quadgrids::Grid(3, 1);
    Mesh b = quadgrids::Grid(3, 1);
    const std::int32_t shift = a.model->points.GetCount();
    Nurbs& m = *a.model;
    for (const Pnt<double>& p : b.model->points.points) opsfix::AddPoint(m, V3{p.x + 5, p.y, p.z});
    std::vector<std::int32_t> second;
    for (const auto& row : b.quads) {
      PntTopo at;
      at.elemI = row[0];
      at.loopI = 0;
      at.pntI = 0;
      std::int32_t c[4];
      for (int k = 0; k < 4; ++k) {
        at.edgI = k;
        c[k] = b.model->elements[row[0]]->GetPointIndex(at) + shift;
      }
      second.push_back(opsfix::AddQuad(m, c[0], c[1], c[2], c[3]));
    }
    DynamicArray<EdgTopo> edges = quadgrids::Edges(a, 0b0101);
    for (std::int32_t e : second) {
      edges.Add(EdgTopo{e, 0, 0});
      edges.Add(EdgTopo{e, 0, 2});
    }
    Build r;
    SetInt(r.opt, EngraverOpt::kSelAlign, 0);
    r.Make(m, edges);
    ASSERT_EQ(r.b->grids.GetCount(), 2);
    const EngrQrid& g0 = *r.b->grids[0];
    const EngrQrid& g1 = *r.b->grids[1];
    ASSERT_EQ(g0.sections.GetCount(), 4);
    ASSERT_EQ(g1.sections.GetCount(), 4);
    const std::int32_t used = g0.sections.GetCount() * 3;
    EXPECT_EQ(g1.sections[0]->points[0].index, used);
    EXPECT_EQ(r.b->elements.GetCount(), 2 * (3 * 2 + 2));
  }
}

// The element container is sized once, by the count.
TEST_F(Engraver, FaceCountIsPrecomputed) {
  for (const int cols : {1, 3, 6}) {
    Mesh m = quadgrids::Grid(4, cols);
    Build r;
    r.Make(*m.model, quadgrids::Edges(m, 0b1111));
    const std::int64_t count = r.b->expectedFaces;
    EXPECT_GT(count, 0) << cols;
    EXPECT_EQ(r.b->elements.GetCount(), count) << cols;
    EXPECT_EQ(r.b->elements.GetCapacity(), count) << cols;
  }
}

// Aligned to an axis: the side whose edges rise along it starts.
TEST_F(Engraver, AxisAlignment) {
  struct Case {
    std::int32_t axis;
    std::int32_t start;
    std::int32_t wantAxis;
  };
  // A tie in the selection (four edges); +Y: cells vote their y-most sides.
  for (const Case k : {Case{1, 0, 1}, Case{4, 2, 4}, Case{-20, -1, 6}}) {
    Mesh m = quadgrids::Grid(2, 2);
    Build r;
    SetInt(r.opt, EngraverOpt::kSelAlign, 1);
    SetInt(r.opt, EngraverOpt::kGroundPAxis, k.axis);
    r.Make(*m.model, quadgrids::Edges(m, 0b1111));
    ASSERT_EQ(r.b->grids.GetCount(), 1) << k.axis;
    const EngrQrid& g = *r.b->grids[0];
    EXPECT_EQ(g.axis, k.wantAxis) << k.axis;
    EXPECT_GE(g.startSide, 0);
    EXPECT_LE(g.startSide, 3);
    if (k.start >= 0) {
      EXPECT_EQ(g.startSide % 2, k.start % 2) << k.axis;
    }
    EXPECT_TRUE(AllFinite(*r.b));
  }
}

// Degenerate quads, flat profiles by depth, huge repetition and stale
// keys all give a finite, bounded result.
TEST_F(Engraver, DegenerateInputStaysFinite) {
  struct Case {
    const char* name;
    int collapse;  // corner of quad (0, 1) moved onto the next, -1 none
    bool collinear;
    std::int32_t prim, absRel, multiply;
    bool staleKey;
  };
  const Case cases[] = {
      {"zero-length edge", 0, false, 1, 1, 1, false},
      {"collinear corners", -1, true, 1, 1, 1, false},
      {"flat line by depth 2", -1, false, 0, 2, 1, false},
      {"huge multiply", -1, false, 1, 1, std::numeric_limits<std::int32_t>::max(), false},
      {"key naming element 1e6", -1, false, 1, 1, 1, true},
  };
  for (const Case& k : cases) {
    Mesh m = quadgrids::Grid(2, 3);
    if (k.collapse >= 0) quadgrids::Collapse(*m.model, m.quads[0][1], k.collapse);
    if (k.collinear) {
      // Quad (0, 1) keeps its shared points, all four moved onto y = 0:
      // it has no normal.
      PntTopo at;
      at.elemI = m.quads[0][1];
      at.loopI = 0;
      at.pntI = 0;
      const Element& q = *m.model->elements[m.quads[0][1]];
      at.edgI = 2;
      const std::int32_t c2 = q.GetPointIndex(at);
      at.edgI = 3;
      const std::int32_t c3 = q.GetPointIndex(at);
      quadgrids::MovePoint(*m.model, c2, V3{3, 0, 0});
      quadgrids::MovePoint(*m.model, c3, V3{1.5, 0, 0});
    }
    DynamicArray<EdgTopo> edges = quadgrids::Edges(m, 0b0101);
    if (k.staleKey) edges.Add(EdgTopo{1000000, 0, 0});
    Build r;
    SetInt(r.shapeOpt, Shape1dNurbs::kPrim, k.prim);
    // The apex at 0.8 of the width: inside the third cell, next to the
    // degenerate one.
    SetDouble(r.shapeOpt, Shape1dNurbs::kSlopeB, std::atan(4.0));
    SetInt(r.shapeOpt, Shape1dNurbs::kAbsRel, k.absRel);
    SetInt(r.shapeOpt, Shape1dNurbs::kMultiply, k.multiply);
    SetInt(r.opt, EngraverOpt::kSelAlign, 0);
    r.Make(*m.model, edges);
    EXPECT_GT(r.b->elements.GetCount(), 0) << k.name;
    EXPECT_LE(r.b->elements.GetCount(), r.b->expectedFaces) << k.name;
    EXPECT_TRUE(AllFinite(*r.b)) << k.name;
    // Nothing is flung away: the mesh is 3 x 2, the ramp at most 3 high.
    for (const Pnt<double>& p : r.b->points.points)
      ASSERT_LT(std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)}), 10) << k.name;
    EXPECT_LE(r.shape->profile.GetCount(), Shape1dNurbs::kMaxRepeatedPoints) << k.name;
    for (const EngrQrid* g : r.b->grids)
      for (const EngrLoftCur* cs : g->sections)
        for (std::int32_t i = 0; i < cs->points.GetCount(); ++i)
          ASSERT_TRUE(Finite(cs->points[i].Pos())) << k.name;
    if (k.absRel == 2) {
      for (const Pnt<double>& p : r.b->points.points) EXPECT_EQ(p.z, 0) << k.name;
    }
  }
}

TEST_F(Engraver, NothingWithoutShapeOptionsOrEdges) {
  Mesh m = quadgrids::Grid(1, 1);
  {
    EngraverNurbs b;
    b.ProcessObj(m.model.get());
    b.Rebuild();
    EXPECT_EQ(b.elements.GetCount(), 0);
  }
  {
    Build r;
    r.Make(*m.model, DynamicArray<EdgTopo>());
    EXPECT_EQ(r.b->elements.GetCount(), 0);
    EXPECT_EQ(r.b->grids.GetCount(), 0);
  }
  {
    // A second rebuild gives the first one's result.
    Build r;
    r.Make(*m.model, quadgrids::Edges(m, 0b0101));
    const std::int32_t n = r.b->elements.GetCount(), p = r.b->points.GetCount();
    r.b->Rebuild();
    EXPECT_EQ(r.b->elements.GetCount(), n);
    EXPECT_EQ(r.b->points.GetCount(), p);
    EXPECT_EQ(r.b->grids.GetCount(), 1);
  }
}

// Seeded meshes with flips, collapsed corners, rings, tori, Moebius bands,
// random selections and stored option values: every build ends finite and
// within its count.
TEST_F(Engraver, RobustnessSweep) {
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Mesh m;
    const int kind = pick(0, 3);
    if (kind == 3) {
      m = quadgrids::Moebius(pick(3, 20));
    } else {
      const Wrap w = kind == 0 ? Wrap::kNone : kind == 1 ? Wrap::kRing : Wrap::kTorus;
      m = quadgrids::Grid(pick(kind == 2 ? 3 : 1, 20), pick(3, 20), w);
    }
    for (auto& row : m.quads)
      for (std::int32_t e : row) {
        const int roll = pick(0, 19);
        if (roll == 0) quadgrids::Flip(*m.model, e);
        if (roll == 1) quadgrids::Collapse(*m.model, e, pick(0, 3));
      }
    DynamicArray<EdgTopo> edges;
    const int selection = pick(0, 2);
    for (const auto& row : m.quads)
      for (std::int32_t e : row)
        for (int k = 0; k < 4; ++k)
          if (selection == 0 ? (k % 2 == 0) : selection == 1 ? pick(0, 2) == 0 : true)
            edges.Add(EdgTopo{e, 0, k});
    Build r;
    SetInt(r.opt, EngraverOpt::kSelRot90, pick(-9, 9));
    SetInt(r.opt, EngraverOpt::kSelAlign, pick(0, 1));
    SetInt(r.opt, EngraverOpt::kGroundPAxis, pick(-20, 20));
    SetInt(r.opt, EngraverOpt::kCapEnds, pick(0, 1));
    SetInt(r.shapeOpt, Shape1dNurbs::kPrim, pick(-1, 3));
    SetInt(r.shapeOpt, Shape1dNurbs::kAbsRel, pick(-1, 2));
    SetInt(r.shapeOpt, Shape1dNurbs::kMultiply, pick(-3, 5));
    SetInt(r.shapeOpt, Shape1dNurbs::kShapeDiv, pick(-3, 8));
    SetInt(r.shapeOpt, Shape1dNurbs::kInvertOrient, pick(0, 1));
    SetInt(r.shapeOpt, Shape1dNurbs::kInvertDepth, pick(0, 1));
    SetDouble(r.shapeOpt, Shape1dNurbs::kOffset, pick(-2, 2));
    r.Make(*m.model, edges);
    ASSERT_TRUE(AllFinite(*r.b)) << seed;
    std::int64_t quads = 0;
    for (const EngrQrid* g : r.b->grids)
      if (g->sections.GetCount() > 0 && g->sections[0]->points.GetCount() > 0)
        quads += (g->sections.GetCount() + g->closed - 1) *
                 std::int64_t{g->sections[0]->points.GetCount() - 1};
    EXPECT_EQ(r.Count(kTypeQuad), quads) << seed;
    EXPECT_LE(r.b->elements.GetCount(), r.b->expectedFaces) << seed;
    EXPECT_TRUE(r.b->CheckTopology()) << seed;
  }
}

TEST_F(Engraver, DrawsTheFirstCrossSectionWithArrows) {
  Mesh m = quadgrids::Grid(1, 1);
  Build r;
  SetInt(r.opt, EngraverOpt::kSelAlign, 0);
  r.Make(*m.model, quadgrids::Edges(m, 0b0101));
  RecordingVpt vpt;
  r.b->DrawAnnotations(vpt);
  // Two profile lines, then two arrows of a shaft and three head lines.
  ASSERT_EQ(vpt.calls.size(), 2u + 8u);
  for (const std::string& c : vpt.calls) EXPECT_EQ(c.substr(c.size() - 3), " 11") << c;
  EXPECT_EQ(vpt.calls[0].substr(0, 14), "Line3D 0 0 0 1");
}

}  // namespace
