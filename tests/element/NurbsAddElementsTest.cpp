// Adding built elements to a model: mapped out of a drawing frame and into
// a target frame, numbered from the counter, made model points.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "element/Quad.h"
#include "geom/CSys.h"
#include "geom/NewPntCnt.h"
#include "geom/PRef.h"

namespace {

using V3 = Vec3<double>;
using Frame = CSys<double>;

// Local coordinates of world point p in frame f, by Cramer's rule on
// x·X + y·Y + z·Z = p - origin.
V3 SolveLocal(const Frame& f, const V3& p) {
  const V3 b = p - f.origin;
  // The triple product a · (c × d), which is the determinant of the matrix with those three
  // vectors as columns. It is zero when the axes lie in one plane, so the divisions below need a
  // frame that can be inverted, as each of TargetFrames is.
  auto det = [](const V3& a, const V3& c, const V3& d) { return Dot(a, Cross(c, d)); };
  const double d = det(f.xAxis, f.yAxis, f.zAxis);
  return {det(b, f.yAxis, f.zAxis) / d, det(f.xAxis, b, f.zAxis) / d,
          det(f.xAxis, f.yAxis, b) / d};
}

// Makes a corner that carries a number rather than a finished model point. Corners given the same
// number in one batch end up as a single model point.
PntPos<double> Numbered(const V3& p, std::int32_t index) {
  PntPos<double> r(p.x, p.y, p.z);
  r.kind = 3;
  r.index = index;
  return r;
}

// The last corner drops to z = -2, so the quad is not planar and a mistake on the z axis cannot
// hide behind one shared height.
const std::vector<V3> kCorners = {{1, 2, 3}, {4, 2, 3}, {4, 5, 3}, {1, 5, -2}};

struct FrameCase {
  const char* what;
  Frame frame;
};

// Axes come first, the origin last. For the first two frames a plain dot product with each axis
// would already invert the mapping; the scaled and sheared ones need a true inverse, because their
// axes are not unit length or not perpendicular.
std::vector<FrameCase> TargetFrames() {
  return {
      {"identity", Frame()},
      {"turned and moved", Frame({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {3, -1, 2})},
      {"scaled by 2", Frame({2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {1, 1, 1})},
      {"sheared", Frame({1, 0, 0}, {0.5, 1, 0}, {0.25, 0.5, 1}, {-2, 0, 1})},
  };
}

TEST(NurbsAddElements, FacesLandAtTheirWorldPositionsInEveryTargetFrame) {
  for (const FrameCase& c : TargetFrames()) {
    SCOPED_TRACE(c.what);
    Nurbs model;
    NewPntCnt counter;
    Container<Element> faces;
    faces.Append(new Quad(&model, Numbered(kCorners[0], counter.Take()),
                          Numbered(kCorners[1], counter.Take()),
                          Numbered(kCorners[2], counter.Take()),
                          Numbered(kCorners[3], counter.Take())));
    const Interval added = model.AddElements(counter, faces, nullptr, &c.frame);
    EXPECT_EQ(added.first, 0);
    ASSERT_EQ(added.count, 1);
    // The quad now belongs to the model, and the emptied slot keeps the container from deleting it
    // as well.
    EXPECT_EQ(faces[0], nullptr);
    ASSERT_EQ(model.points.GetCount(), 4);
    for (std::int32_t i = 0; i < 4; ++i) {
      const Pnt<double>& p = model.points.points[i];
      // For the frame scaled by 2 with origin (1, 1, 1), corner (1, 2, 3) is (0, 1, 2) from the
      // origin and therefore (0, 0.5, 1) in local coordinates.
      const V3 want = SolveLocal(c.frame, kCorners[static_cast<std::size_t>(i)]);
      EXPECT_NEAR(p.x, want.x, 1e-12);
      EXPECT_NEAR(p.y, want.y, 1e-12);
      EXPECT_NEAR(p.z, want.z, 1e-12);
      // And back: the target frame puts it where it was drawn.
      const V3 back = c.frame.ToGlobal({p.x, p.y, p.z});
      EXPECT_NEAR(Length(back - kCorners[static_cast<std::size_t>(i)]), 0, 1e-12);
    }
  }
}

TEST(NurbsAddElements, ASingularTargetFrameAddsNothing) {
  // A zero y axis makes the determinant of the axes 0, so no local coordinates exist.
  const Frame zeroAxis({1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0});
  Nurbs model;
  NewPntCnt counter;
  Container<Element> faces;
  faces.Append(new Quad(&model, Numbered(kCorners[0], 0), Numbered(kCorners[1], 1),
                        Numbered(kCorners[2], 2), Numbered(kCorners[3], 3)));
  const Interval added = model.AddElements(counter, faces, nullptr, &zeroAxis);
  EXPECT_EQ(added.count, 0);
  EXPECT_EQ(model.elements.GetCount(), 0);
  EXPECT_EQ(model.points.GetCount(), 0);
  ASSERT_NE(faces[0], nullptr);  // still the caller's, unmapped
  // Compared exactly, without a tolerance: the refusal has to come before any corner is moved.
  EXPECT_EQ(faces[0]->GetPointRef(PntTopo{0, 0, 0, 0})->Pos(), kCorners[0]);
  auto* curve = new NurbsCurve(&model);
  VectorArray<V3> pts;
  pts.Add({0, 0, 0});
  pts.Add({1, 0, 0});
  curve->SetPolyline(pts, false);
  EXPECT_EQ(model.AddCurve(counter, curve, nullptr, &zeroAxis), -1);
  EXPECT_EQ(model.elements.GetCount(), 0);
}

TEST(NurbsAddElements, SharedNumbersBecomeOneModelPointAndTheModelForgetsItsBounds) {
  Nurbs model;
  NewPntCnt counter;
  // Two quads over six numbered points, sharing the edge 1-2.
  std::vector<PntPos<double>> p;
  const std::vector<V3> at = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
  for (const V3& v : at) p.push_back(Numbered(v, counter.Take()));
  Container<Element> faces;
  faces.Append(new Quad(&model, p[0], p[1], p[2], p[3]));
  // An empty slot is passed over and takes no place in the model, hence the count of 2 below.
  faces.Append(nullptr);
  faces.Append(new Quad(&model, p[1], p[4], p[5], p[2]));
  // Valid bounds are set beforehand so that the check after the call shows them being reset.
  model.bounds.SetFromTwoPoints({0, 0, 0}, {1, 1, 1});
  // Moved out of a drawing frame at (10, 0, 0), no target frame.
  const Frame drawing({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {10, 0, 0});
  const Interval added = model.AddElements(counter, faces, &drawing, nullptr);
  EXPECT_EQ(added.count, 2);
  EXPECT_EQ(model.points.GetCount(), 6);
  EXPECT_FALSE(model.bounds.IsValid());
  const auto* a = static_cast<const Quad*>(model.elements[0]);
  const auto* b = static_cast<const Quad*>(model.elements[1]);
  // The second quad runs 1, 4, 5, 2, so its corners 0 and 3 meet corners 1 and 2 of the first.
  // Eight corner references thus give six points.
  EXPECT_EQ(a->pnt[1].index, b->pnt[0].index);
  EXPECT_EQ(a->pnt[2].index, b->pnt[3].index);
  // Point 4 was drawn at x = 2, and the drawing frame's origin adds 10.
  EXPECT_EQ(model.points.points[b->pnt[1].index].x, 12);
  // A second batch from the same counter adds only its own points.
  Container<Element> more;
  more.Append(new Quad(&model, Numbered({0, 0, 5}, counter.Take()),
                       Numbered({1, 0, 5}, counter.Take()), Numbered({1, 1, 5}, counter.Take()),
                       Numbered({0, 1, 5}, counter.Take())));
  // The new quad lands behind the two already held. The counter has moved on past the first six
  // numbers, so none of these four corners is merged with an earlier point: 6 + 4 = 10.
  EXPECT_EQ(model.AddElements(counter, more, nullptr, nullptr).first, 2);
  EXPECT_EQ(model.points.GetCount(), 10);
}

TEST(NurbsAddElements, ACurveIsChainedAndMappedIntoAScaledTarget) {
  Nurbs model;
  NewPntCnt counter;
  EXPECT_EQ(model.AddCurve(counter, nullptr, nullptr, nullptr), -1);
  const Frame scaled({2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {0, 0, 0});
  auto* curve = new NurbsCurve(&model);
  VectorArray<V3> pts;
  for (const V3& v : std::vector<V3>{{0, 0, 0}, {4, 0, 0}, {4, 2, 0}}) pts.Add(v);
  curve->SetPolyline(pts, false);
  EXPECT_EQ(model.AddCurve(counter, curve, nullptr, &scaled), 0);
  ASSERT_EQ(model.points.GetCount(), 3);
  EXPECT_EQ(model.points.points[1].x, 2);  // half of 4, not 4 · 2
  EXPECT_EQ(model.points.points[2].y, 1);
  const auto* c = static_cast<const NurbsCurve*>(model.elements[0]);
  // Two segments have four end references but only three points, because the end of the first and
  // the start of the second must share one index.
  EXPECT_EQ(c->segments[0]->GetPoint(1)->index, c->segments[1]->GetPoint(0)->index);
}

}  // namespace
