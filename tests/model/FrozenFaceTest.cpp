// Frozen curve-bounded faces: rings of boundary points, edge records, walks
// along an edge, and the emitted island.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "element/PolygonIsland.h"
#include "model/FreezeFixture.h"
#include "model/FrezeFlatESur.h"
#include "model/ModelFixture.h"

namespace {

using curvefix::Line;
using freezefix::Face;

// Bundles a face with its frozen form. Members are built in this order and destroyed in reverse,
// so the face and the shared edge list exist before the frozen face is made from them and outlive
// it.
struct Frozen {
  std::unique_ptr<CurSurface> face;
  Container<ShaEdg<double>> shared;
  std::unique_ptr<FrezeFlatESur> frozen;
  // Takes ownership of f, so a caller must hand over a face that nothing else will delete. The
  // fixed 3 is the source index that emitted islands report as srcI.
  Frozen(CurSurface* f, std::int32_t div)
      : face(f), frozen(std::make_unique<FrezeFlatESur>(*f, 3, &shared, div)) {}
};

std::vector<std::int32_t> Indices(const ObjectArray<PntPos<double>>& refs) {
  std::vector<std::int32_t> out;
  for (const PntPos<double>& r : refs) out.push_back(r.index);
  return out;
}

TEST(FrozenFace, RectangleKeepsItsFourCornersAtAnyDetail) {
  auto m = modelfix::TwoTriangles();
  for (int div : {1, 8, 64}) {
    SCOPED_TRACE(div);
    Frozen f(Face(*m, {Line(*m, 0, 1), Line(*m, 1, 3), Line(*m, 3, 2), Line(*m, 2, 0)}), div);
    // Each edge adds only its first point to the ring, since its last one is the next edge's
    // first; the last edge closes back to point 0. Four lines therefore give four points, not
    // eight.
    EXPECT_EQ(Indices(f.frozen->points), (std::vector<std::int32_t>{0, 1, 3, 2}));
    for (const PntPos<double>& p : f.frozen->points) EXPECT_EQ(p.kind, 0);
    // The count for an edge includes both ends, although its second end is stored under the
    // following edge.
    for (std::int32_t e = 0; e < 4; ++e) EXPECT_EQ(f.frozen->EdgePointCount(e), 2);
    EXPECT_EQ(f.frozen->edgeLinks.GetCount(), 4);
  }
}

TEST(FrozenFace, PeriodicDiscAndOpenCubicBetweenLines) {
  auto m = curvefix::TenPoints();
  Frozen disc(Face(*m, {curvefix::PeriodicCubic(*m, {0, 1, 6, 8})}), 8);
  EXPECT_EQ(disc.frozen->points.GetCount(), 32);
  // An edge that closes on itself has no separate end point, so it counts 4 * 8 = 32 and not 33.
  // Its backward walk, checked below, starts at point (32 + 16) % 32 = 16.
  EXPECT_EQ(disc.frozen->EdgePointCount(0), 32);
  for (const PntPos<double>& p : disc.frozen->points) EXPECT_EQ(p.index, -1);

  auto two = freezefix::TwoFacesOneCubic();
  // The fixture deletes its face, so it gets a clone and the model keeps its own element.
  Frozen a(static_cast<CurSurface*>(two->elements[0]->Clone(two.get())), 8);
  EXPECT_EQ(a.frozen->EdgePointCount(0), 25);
  // The cubic stores 24 of its 25 points and each of the three lines stores one; the 25th, at
  // position 24, is the start of the next line.
  EXPECT_EQ(a.frozen->points.GetCount(), 24 + 3);
  EXPECT_EQ(a.frozen->points[0].index, 0);
  EXPECT_EQ(a.frozen->points[24].index, 3);
  // Backwards: from the next edge's first point down to the edge's own.
  for (std::int32_t k = 0; k < 25; ++k)
    EXPECT_EQ(a.frozen->EdgePoint(0, 0, k, true), &a.frozen->points[24 - k]) << k;
  // Edge 3 is the last of the loop, so its second point wraps around to the start of the ring.
  EXPECT_EQ(a.frozen->EdgePoint(0, 3, 1, false), &a.frozen->points[0]);
  // The disc backwards: (d + (degree - 1) * detail - k) mod d.
  for (std::int32_t k = 0; k < 32; ++k)
    EXPECT_EQ(disc.frozen->EdgePoint(0, 0, k, true), &disc.frozen->points[(32 + 16 - k) % 32]);
}

// A face whose normal is the opposite of its loop's.
class FlippedFace : public CurSurface {
 public:
  using CurSurface::CurSurface;
  // Passes a failure on before touching the vector, so the components are negated only when the
  // base class has filled them in.
  bool GetNormal(Vec& out) const override {
    if (!CurSurface::GetNormal(out)) return false;
    out = {-out.x, -out.y, -out.z};
    return true;
  }
};

TEST(FrozenFace, EmittedIslandFacesTheSourceNormal) {
  auto two = freezefix::TwoFacesOneCubic();
  const auto& source = static_cast<const CurSurface&>(*two->elements[0]);
  std::vector<std::vector<std::int32_t>> orders;
  for (bool flipped : {false, true}) {
    SCOPED_TRACE(flipped);
    // Each pass builds its face on a fresh copy of the loop, so both start from the same ring and
    // differ only in the normal they report.
    NurbsCurve* loop = static_cast<NurbsCurve*>(source.loops[0]->Clone(two.get()));
    CurSurface* face =
        flipped ? new FlippedFace(two.get(), 5, loop, 1) : new CurSurface(two.get(), 5, loop, 1);
    face->matI = 2;
    // The fixture owns the face from here on; the raw pointer stays usable below because f lives
    // until the end of the pass.
    Frozen f(face, 8);
    Container<Element> out;
    f.frozen->Emit(out, two.get(), 1);
    ASSERT_EQ(out.GetCount(), 1);
    const auto* island = static_cast<const PolygonIsland*>(out[0]);
    EXPECT_EQ(island->srcI, 3);
    EXPECT_EQ(island->id, 5);
    EXPECT_EQ(island->matI, 2);
    EXPECT_EQ(island->attr, -1);
    EXPECT_EQ(island->winding, 1);
    Vec3<double> want, got;
    ASSERT_TRUE(face->GetNormal(want));
    ASSERT_TRUE(island->GetNormal(got));
    // A positive dot product means that both normals point to the same side; their lengths do not
    // matter.
    EXPECT_GT(want.x * got.x + want.y * got.y + want.z * got.z, 0);
    orders.push_back(Indices(island->refs));
    // Facing already: the ring as sampled.
    if (!flipped) {
      EXPECT_EQ(orders.back(), Indices(f.frozen->points));
    }
  }
  // The opposite normal reverses the ring (up to where it starts).
  std::vector<std::int32_t> back = orders[1];
  std::reverse(back.begin(), back.end());
  ASSERT_EQ(back.size(), orders[0].size());
  bool rotated = false;
  // Tries each starting point in turn, because a reversed ring may begin elsewhere: 3 2 1 0 and 0
  // 3 2 1 describe the same loop.
  for (std::size_t r = 0; r < back.size() && !rotated; ++r) {
    std::vector<std::int32_t> turn = back;
    std::rotate(turn.begin(), turn.begin() + static_cast<std::ptrdiff_t>(r), turn.end());
    rotated = turn == orders[0];
  }
  EXPECT_TRUE(rotated);
}

TEST(FrozenFace, DegenerateFirstLoopKeepsLoopIndexesAndEmitsNoEmptyLoop) {
  auto m = modelfix::TwoTriangles();
  // A line from point 0 to itself yields no samples, which makes the face's first loop empty.
  auto* face = Face(*m, {Line(*m, 0, 0)});
  Container<Seg3<double>> rect;
  for (Seg3<double>* s : {Line(*m, 0, 1), Line(*m, 1, 3), Line(*m, 3, 2), Line(*m, 2, 0)})
    rect.Append(s);
  face->loops.Append(new NurbsCurve(m.get(), rect, true));
  Frozen f(face, 8);
  ASSERT_EQ(f.frozen->loops.GetCount(), 2);
  EXPECT_EQ(f.frozen->loops[0].count, 0);
  // Edge numbers run on across the loops: edge 0 is the degenerate line, so the rectangle's first
  // line is edge 1 and its second, from point 1 to point 3, is edge 2. Dropping the empty loop
  // while freezing would shift these numbers against the source face.
  const PntPos<double>* first = f.frozen->EdgePoint(1, 1, 0, false);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->index, 0);
  EXPECT_EQ(f.frozen->EdgePoint(1, 2, 1, false)->index, 3);
  Container<Element> out;
  f.frozen->Emit(out, m.get(), 1);
  ASSERT_EQ(out.GetCount(), 1);
  const auto* island = static_cast<const PolygonIsland*>(out[0]);
  // Only emitting leaves the empty loop out, so the island's loop 0 is the face's loop 1.
  ASSERT_EQ(island->loops.GetCount(), 1);
  EXPECT_EQ(island->loops[0].count, 4);
}

}  // namespace
