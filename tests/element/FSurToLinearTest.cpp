// A straight-edged curve-bounded face handed back as a triangle, a quad or
// a polygon island.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "element/CurSurface.h"
#include "element/CurSurfaceFixture.h"
#include "element/CurveFixture.h"
#include "element/PolygonIsland.h"
#include "element/Quad.h"
#include "element/Triangle.h"

namespace {

using curvefix::V3;

// Five points of a pentagon in the xy plane, and a closed loop of lines
// through the listed ones.
std::unique_ptr<Nurbs> Pentagon() {
  // The points run counter-clockwise and take indices 0 to 4, so points a test adds afterwards
  // start at index 5.
  return curvefix::Model({{0, 0, 0}, {4, 0, 0}, {5, 3, 0}, {2, 5, 0}, {-1, 3, 0}});
}

NurbsCurve* LineLoop(Nurbs& m, const std::vector<std::int32_t>& ids) {
  Container<Seg3<double>> segs;
  for (std::size_t i = 0; i < ids.size(); ++i)
    segs.Append(curvefix::Line(m, ids[i], ids[(i + 1) % ids.size()]));
  return new NurbsCurve(&m, segs, true);
}

std::unique_ptr<CurSurface> Face(Nurbs& m, const std::vector<std::int32_t>& ids) {
  // The id and the three fields below all hold different values, so a conversion that mixed them
  // up would fail the comparisons.
  auto f = std::make_unique<CurSurface>(&m, 11, LineLoop(m, ids), 1);
  f->matI = 2;
  f->attr = 5;
  f->srcI = 3;
  return f;
}

std::vector<std::int32_t> Corners(const Element& e) {
  std::vector<std::int32_t> out;
  PntTopo at;
  // The start position is read before the first step, so the element must have at least one point.
  do {
    out.push_back(e.GetPointIndex(at));
  } while (e.NextPoint(at));
  return out;
}

// Each loop's model point indices, in order.
std::vector<std::vector<std::int32_t>> IslandLoops(const PolygonIsland& p) {
  std::vector<std::vector<std::int32_t>> out;
  // Each run is a slice of the one flat list of references. An empty run still adds an empty
  // vector, which keeps loop numbers aligned with the island's.
  for (const Interval& run : p.loops) {
    out.emplace_back();
    for (std::int32_t i = 0; i < run.count; ++i) out.back().push_back(p.refs[run.first + i].index);
  }
  return out;
}

TEST(FSurToLinear, StraightFacesBecomeTrianglesQuadsAndIslands) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> ids;
    std::vector<std::int32_t> hole;
    bool bsplineEdge;
    std::int32_t type;
  };
  const Case cases[] = {
      {"three lines", {0, 1, 3}, {}, false, kTypeTriangle},
      {"four lines", {0, 1, 2, 4}, {}, false, kTypeQuad},
      {"four edges, one a two-point B-spline", {0, 1, 2, 4}, {}, true, kTypeQuad},
      {"five lines", {0, 1, 2, 3, 4}, {}, false, kTypePolygonIsland},
      {"four lines and a hole", {0, 1, 2, 4}, {5, 7, 6}, false, kTypePolygonIsland},
  };
  for (const Case& c : cases) {
    auto m = Pentagon();
    // These become points 5, 6 and 7, which the hole case names. Its order 5, 7, 6 runs clockwise,
    // against the outer loop.
    for (V3 q : {V3{1, 1, 0}, V3{2, 1, 0}, V3{2, 2, 0}})
      m->points.points.Add(Pnt<double>::New(q.x, q.y, q.z));
    auto face = Face(*m, c.ids);
    if (c.bsplineEdge) {
      Container<Seg3<double>>& segs = face->loops[0]->EditSegments();
      // The line being replaced is taken out and deleted first. The degree 1 spline put in its
      // slot joins the same two points, so the expected corners are still the listed ids.
      delete segs.Take(1);
      segs[1] = curvefix::Spline(*m, 1, {c.ids[1], c.ids[2]}, {0, 0, 1, 1});
    }
    if (!c.hole.empty()) face->loops.Append(LineLoop(*m, c.hole));
    std::unique_ptr<Element> out(FSur::ToLinearSurface(*face));
    ASSERT_NE(out, nullptr) << c.what;
    EXPECT_EQ(out->GetTypeId(), c.type) << c.what;
    EXPECT_EQ(out->nurbs, m.get()) << c.what;
    EXPECT_EQ(out->matI, 2) << c.what;
    // A triangle or quad carries over the face's attribute, id and source index, while an island
    // keeps the material and winding but has -1 in those three.
    if (c.type != kTypePolygonIsland) {
      EXPECT_EQ(Corners(*out), c.ids) << c.what;
      EXPECT_EQ(out->attr, 5) << c.what;
      EXPECT_EQ(out->id, 11) << c.what;
      EXPECT_EQ(out->srcI, 3) << c.what;
      continue;
    }
    const auto& island = static_cast<const PolygonIsland&>(*out);
    // The outer loop is expected first and the hole after it, as they stand in the face.
    std::vector<std::vector<std::int32_t>> loops{c.ids};
    if (!c.hole.empty()) loops.push_back(c.hole);
    EXPECT_EQ(IslandLoops(island), loops) << c.what;
    EXPECT_EQ(island.attr, -1) << c.what;
    EXPECT_EQ(island.id, -1) << c.what;
    EXPECT_EQ(island.srcI, -1) << c.what;
    EXPECT_EQ(island.winding, 1) << c.what;
    EXPECT_TRUE(island.box.IsValid()) << c.what;
    // Both island cases include point 2 at (5, 3), which sets the largest x.
    EXPECT_DOUBLE_EQ(island.box.max.x, 5.0) << c.what;
  }
}

TEST(FSurToLinear, IslandTakesTheFaceWindingOrNone) {
  // The face is rebuilt for each winding, and the value must come through unchanged, 0 included.
  for (std::int32_t w : {0, 1, -1}) {
    auto m = Pentagon();
    auto face = Face(*m, {0, 1, 2, 3, 4});
    face->winding = w;
    std::unique_ptr<Element> out(FSur::ToLinearSurface(*face));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->GetWinding(), w);
  }
}

TEST(FSurToLinear, CurvedEdgesGiveNothing) {
  auto m = csurfix::FaceModel();
  CurSurface curved(m.get(), 1, csurfix::Island(*m), 1);
  EXPECT_EQ(FSur::ToLinearSurface(curved), nullptr);
}

TEST(MakePolygonIsland, OneLoopPerCurveFromTheSegmentsFirstPoints) {
  auto m = Pentagon();
  for (V3 q : {V3{1, 1, 0}, V3{2, 1, 0}, V3{2, 2, 0}})
    m->points.points.Add(Pnt<double>::New(q.x, q.y, q.z));
  Container<NurbsCurve> curves;
  curves.Append(LineLoop(*m, {0, 1, 2, 3, 4}));
  // A curve without segments sits between two real ones: it must give an empty loop, not be
  // skipped, and must not shift the references of the loop after it.
  Container<Seg3<double>> none;
  curves.Append(new NurbsCurve(m.get(), none, true));
  curves.Append(LineLoop(*m, {5, 7, 6}));
  // Segment 1 of the third curve is the line from point 7 to point 6, so this is the reference to
  // point 7. Its UV range is set to recognisable values to show that the island's reference takes
  // it over.
  PntPos<double>* uv = static_cast<PntPos<double>*>(curves[2]->EditSegments()[1]->GetPointRef(0));
  uv->uvFirst = 3;
  uv->uvCount = 2;
  // An island with data of its own, which the set-up replaces.
  PolygonIsland island;
  island.winding = 0;
  const PntPos<double> stale(9, 9, 9);
  island.refs.Append(&stale, 1);
  island.loops.Add(Interval{0, 1});
  MakePolygonIsland(island, m.get(), 4, curves, 0);
  EXPECT_EQ(island.nurbs, m.get());
  EXPECT_EQ(island.matI, 4);
  EXPECT_EQ(island.attr, 0);
  EXPECT_EQ(island.winding, 0);
  EXPECT_EQ(IslandLoops(island),
            (std::vector<std::vector<std::int32_t>>{{0, 1, 2, 3, 4}, {}, {5, 7, 6}}));
  ASSERT_EQ(island.loops.GetCount(), 3);
  // The first loop has five references and the second none, so the third starts at 5.
  EXPECT_EQ(island.loops[2].first, 5);
  // Start 5 plus segment 1 gives reference 6, which is point 7 at (2, 2).
  const PntPos<double>& r = island.refs[6];
  EXPECT_EQ(r.kind, curves[2]->EditSegments()[1]->GetPoint(0)->kind);
  EXPECT_EQ(r.uvFirst, 3);
  EXPECT_EQ(r.uvCount, 2);
  EXPECT_EQ(r.Pos().x, 2);
  EXPECT_EQ(r.Pos().y, 2);
  EXPECT_TRUE(island.box.IsValid());
  EXPECT_EQ(island.box.min.x, -1);
  // The largest y is point 3's; the stale point at (9, 9, 9) would have raised it to 9.
  EXPECT_EQ(island.box.max.y, 5);
}

}  // namespace
