// Union and difference of solids bounded by flat faces: what the user sees
// afterwards (A without its replaced elements, plus the result) must be a
// closed shell of the expected volume.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "element/Surface.h"
#include "ops/AddSubNurbs.h"
#include "ops/IntCutNurbs.h"
#include "ops/ModelFixtures.h"

namespace {

using opsfix::V3;

struct Edge {
  V3 p, q;
};

struct Shell {
  std::vector<Edge> edges;
  double volume = 0;
  std::int32_t faces = 0;
};

bool Near(const V3& a, const V3& b) {
  return std::fabs(a.x - b.x) < 1e-7 && std::fabs(a.y - b.y) < 1e-7 && std::fabs(a.z - b.z) < 1e-7;
}

// Every edge of every face, run counter-clockwise about the face's normal
// (a winding of 1 says the loops run the other way), and the volume by the
// divergence theorem: each loop's fan of triangles with the origin.
void AddFace(Shell& s, const Element* e) {
  if (e == nullptr || e->GetTypeId() < 2) return;
  ++s.faces;
  const bool back = e->GetWinding() == 1;
  for (std::int32_t l = 0; l < e->LoopCount(); ++l) {
    std::vector<V3> loop;
    for (std::int32_t k = 0; k < e->EdgeCount(l); ++k) {
      const Seg3<double>* seg = e->GetEdgeSeg(EdgTopo{0, l, k});
      const V3 p = seg->GetPoint(0)->Pos();
      const V3 q = seg->GetPoint(seg->GetPointCount() - 1)->Pos();
      s.edges.push_back(back ? Edge{q, p} : Edge{p, q});
      loop.push_back(p);
    }
    V3 area{0, 0, 0};
    for (std::size_t k = 1; k + 1 < loop.size(); ++k) {
      area = area + Cross(loop[k] - loop[0], loop[k + 1] - loop[0]);
      s.volume += (back ? -1 : 1) * Dot(loop[0], Cross(loop[k], loop[k + 1])) / 6;
    }
    // The outer loop, so run, turns about the normal the votes use.
    V3 normal{0, 0, 0};
    if (l == 0 && static_cast<const Surface*>(e)->GetNormal(normal)) {
      EXPECT_GT((back ? -1 : 1) * Dot(area, normal), 0);
    }
  }
}

// What the user sees: A without the replaced elements, plus the result.
Shell Seen(const Nurbs& a, EditNurbs& r) {
  Shell s;
  const DynamicArray<std::int32_t>& replaced = r.GetSourceElements();
  for (std::int32_t i = 0; i < a.elements.GetCount(); ++i)
    if (std::find(replaced.begin(), replaced.end(), i) == replaced.end()) AddFace(s, a.elements[i]);
  for (const Element* e : r.elements) AddFace(s, e);
  return s;
}

// Closed and consistently oriented: every edge, by its end positions, lies
// on exactly two faces, run once each way.
void ExpectClosed(const Shell& s) {
  for (const Edge& e : s.edges) {
    int same = 0, reversed = 0;
    for (const Edge& o : s.edges) {
      if (Near(o.p, e.p) && Near(o.q, e.q)) ++same;
      if (Near(o.p, e.q) && Near(o.q, e.p)) ++reversed;
    }
    EXPECT_EQ(same, 1) << e.p.x << " " << e.p.y << " " << e.p.z << " -> " << e.q.x << " " << e.q.y
                       << " " << e.q.z;
    EXPECT_EQ(reversed, 1) << e.p.x << " " << e.p.y << " " << e.p.z << " -> " << e.q.x << " "
                           << e.q.y << " " << e.q.z;
  }
}

AxisPlane Z() {
  AxisPlane p;
  p.kind = 2;
  return p;
}

constexpr double kTol = 9.999999747378752e-6;

// Inside an odd number of the face's loops, in the xy plane.
bool InFace(const Element& e, double x, double y) {
  int crossings = 0;
  for (std::int32_t l = 0; l < e.LoopCount(); ++l) {
    for (std::int32_t k = 0; k < e.EdgeCount(l); ++k) {
      const Seg3<double>* seg = e.GetEdgeSeg(EdgTopo{0, l, k});
      const V3 p = seg->GetPoint(0)->Pos();
      const V3 q = seg->GetPoint(seg->GetPointCount() - 1)->Pos();
      if ((p.y > y) == (q.y > y)) continue;
      if (p.x + (y - p.y) / (q.y - p.y) * (q.x - p.x) > x) ++crossings;
    }
  }
  return crossings % 2 == 1;
}

// The pieces of a cut face know their winding: at every edge, outer or
// hole, the side vector points into the piece, whichever way the source
// face looks.
TEST(AddSubFaces, CutPiecesSideVectorsPointInside) {
  const std::vector<V3> square = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
  const std::vector<V3> hole = {{2.5, 2.5, 0}, {2.5, 3.5, 0}, {3.5, 3.5, 0}, {3.5, 2.5, 0}};
  const std::vector<V3> strip = {{1, -1, 0}, {2, -1, 0}, {2, 5, 0}, {1, 5, 0}};
  for (const bool down : {false, true}) {
    SCOPED_TRACE(down ? "facing down" : "facing up");
    std::vector<V3> outer = square, inner = hole;
    if (down) {
      std::reverse(outer.begin(), outer.end());
      std::reverse(inner.begin(), inner.end());
    }
    Nurbs a;
    opsfix::Face(a, {outer, inner});
    Nurbs b;
    opsfix::Face(b, {strip});
    IntCutNurbs op(a, b, nullptr, 1);
    op.tolerance = kTol;
    op.Cut();
    ASSERT_EQ(op.elements.GetCount(), 3);
    std::int32_t edges = 0;
    for (const Element* e : op.elements) {
      for (std::int32_t l = 0; l < e->LoopCount(); ++l) {
        for (std::int32_t k = 0; k < e->EdgeCount(l); ++k) {
          V3 p{0, 0, 0}, dir{0, 0, 0}, normal{0, 0, 0};
          ASSERT_TRUE(e->EdgeInwardDir(p, dir, &normal, EdgTopo{0, l, k}));
          EXPECT_NEAR(normal.z, down ? -1 : 1, 1e-12);
          EXPECT_TRUE(InFace(*e, p.x + dir.x * 1e-3, p.y + dir.y * 1e-3));
          EXPECT_FALSE(InFace(*e, p.x - dir.x * 1e-3, p.y - dir.y * 1e-3));
          ++edges;
        }
      }
    }
    // Three pieces of four edges, one of them around the hole.
    EXPECT_EQ(edges, 4 + 4 + 4 + 4);
  }
}

// The vote of a side vector against the other face's normal: just below
// 89 degrees is front, just above 91 degrees back, 90 degrees neither; no
// length counts as front.
TEST(AddSubFaces, Votes) {
  struct Row {
    double angle;
    std::int32_t vote;
  };
  const Row rows[] = {
      {0, 1},
      {1.5533430342749532 - 1e-9, 1},
      {std::numbers::pi / 2, 0},
      {1.5533430342749532 + 1e-9, 0},
      {1.5882496193148399 - 1e-9, 0},
      {1.5882496193148399 + 1e-9, -1},
      {std::numbers::pi, -1},
  };
  const V3 normal{0, 0, 2};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.angle);
    // Of unequal lengths: only the angle counts.
    const V3 side{3 * std::sin(r.angle), 0, 3 * std::cos(r.angle)};
    EXPECT_EQ(FaceVote(side, normal), r.vote);
  }
  EXPECT_EQ(FaceVote(V3{0, 0, 0}, normal), 1);
  EXPECT_EQ(FaceVote(V3{1, 0, 0}, V3{0, 0, 0}), 1);
}

// A box pushed into a larger box A = [0, 10] x [0, 10] x [0, 5]: add and
// subtract give closed shells of volume V_A + V_B - V_overlap and V_A -
// V_overlap, also far from the origin; only the faces of A that B crosses
// are replaced.
TEST(AddSubFaces, BoxThroughBox) {
  struct Row {
    const char* name;
    V3 lo, hi;
    std::vector<std::int32_t> replaced;
  };
  // A's faces: 0 bottom, 1 top, 2 front (y = 0), 3 back, 4 left (x = 0), 5
  // right.
  const Row rows[] = {
      {"through the top", {3, 3, 2}, {6, 7, 9}, {1}},
      {"through top and bottom", {3, 3, -2}, {6, 7, 9}, {0, 1}},
      {"through the right wall", {8, 3, 1}, {14, 6, 4}, {5}},
      {"over a corner", {8, 8, 3}, {12, 12, 8}, {1, 3, 5}},
      {"through the front edge of the top", {3, -2, 3}, {6, 4, 8}, {1, 2}},
  };
  const V3 shifts[] = {{0, 0, 0}, {1000.1, -700.3, 50.7}};
  const double va = 10 * 10 * 5;
  for (const Row& row : rows) {
    const V3 size = row.hi - row.lo;
    const double vb = size.x * size.y * size.z;
    const double overlap = (std::fmin(row.hi.x, 10) - std::fmax(row.lo.x, 0)) *
                           (std::fmin(row.hi.y, 10) - std::fmax(row.lo.y, 0)) *
                           (std::fmin(row.hi.z, 5) - std::fmax(row.lo.z, 0));
    for (const V3& d : shifts) {
      for (const bool add : {true, false}) {
        SCOPED_TRACE(row.name);
        SCOPED_TRACE(add ? "add" : "subtract");
        SCOPED_TRACE(d.x);
        auto a = opsfix::Box(V3{0, 0, 0} + d, V3{10, 10, 5} + d);
        auto b = opsfix::Box(row.lo + d, row.hi + d);
        AddSubNurbs<AxisPlane> op(*a, *b, nullptr, add ? 0 : 2, Z(), kTol);
        EXPECT_TRUE(op.CheckTopology());
        std::vector<std::int32_t> replaced(op.GetSourceElements().begin(),
                                           op.GetSourceElements().end());
        std::sort(replaced.begin(), replaced.end());
        EXPECT_EQ(replaced, row.replaced);
        const Shell s = Seen(*a, op);
        ExpectClosed(s);
        EXPECT_NEAR(s.volume, add ? va + vb - overlap : va - overlap, 1e-6);
      }
    }
  }
}

// Coplanar touching faces: the combine decides coincident cut edges by
// their normals only, which does not make a closed shell of every contact.
// What must hold is a well-formed result: faces only, each loop with three
// corners or more, A's replaced faces among A's, no sanitizer report.
TEST(AddSubFaces, CoplanarTouchingFacesStayWellFormed) {
  struct Row {
    const char* name;
    V3 lo, hi;
  };
  const Row rows[] = {
      {"standing on the top", {3, 3, 5}, {6, 7, 8}},
      {"against a wall from outside", {10, 3, 1}, {13, 6, 4}},
      {"inside, flush with the top", {3, 3, 2}, {6, 7, 5}},
      {"over an edge of the top", {8, 3, 5}, {12, 6, 8}},
  };
  for (const Row& row : rows) {
    for (const bool add : {true, false}) {
      SCOPED_TRACE(row.name);
      SCOPED_TRACE(add ? "add" : "subtract");
      auto a = opsfix::Box({0, 0, 0}, {10, 10, 5});
      auto b = opsfix::Box(row.lo, row.hi);
      AddSubNurbs<AxisPlane> op(*a, *b, nullptr, add ? 0 : 2, Z(), kTol);
      EXPECT_TRUE(op.CheckTopology());
      for (std::int32_t i : op.GetSourceElements()) {
        EXPECT_GE(i, 0);
        EXPECT_LT(i, a->elements.GetCount());
      }
      for (const Element* e : op.elements) {
        ASSERT_NE(e, nullptr);
        EXPECT_GE(e->GetTypeId(), 2);
        for (std::int32_t l = 0; l < e->LoopCount(); ++l) EXPECT_GE(e->EdgeCount(l), 3);
      }
    }
  }
}

}  // namespace
