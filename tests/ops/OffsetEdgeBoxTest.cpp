// The edge offset run whole, as the Offset tool runs it: made by class id,
// selection, source and options bound, one rebuild, then the result applied
// to the source (the source without the replaced faces, plus the result).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "cell/ClassRegistry.h"
#include "model/EtpParamSel.h"
#include "ops/ModelFixtures.h"
#include "ops/OffsetEdgNurbs.h"
#include "options/OffsetOpt.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;

// One rebuilt edge offset over a model whose points descend from a loaded
// base model (each its own origin), so that the result's copies of them
// can be told from its new points.
struct EdgeRun {
  std::unique_ptr<Nurbs> model;
  OffsetOpt opt;
  std::unique_ptr<OffsetEdgNurbs> op;

  EdgeRun(std::unique_ptr<Nurbs> m, const std::vector<EdgTopo>& edges,
          const std::vector<std::vector<double>>& dists)
      : model(std::move(m)) {
    for (std::int32_t i = 0; i < model->points.GetCount(); ++i) model->points.points[i].origin = i;
    model->BuildPointTopology();
    op.reset(static_cast<OffsetEdgNurbs*>(ClassRegistry::Create(OffsetEdgNurbs::kClassId)));
    if (op == nullptr) return;
    EtpParamSel sel;
    opsfix::FillEdgeRuns(sel, edges, dists);
    op->ProcessObj(&sel);
    op->ProcessObj(model.get());
    op->ProcessObj(&opt);
    op->tolerance = 1e-9;
  }

  std::vector<std::int32_t> Replaced() {
    const DynamicArray<std::int32_t>& r = op->GetSourceElements();
    std::vector<std::int32_t> out(r.begin(), r.end());
    std::sort(out.begin(), out.end());
    return out;
  }
};

// A point of the applied model: a source point by its index, a new point of
// the result after all of them.
constexpr std::int64_t kNewPoints = std::int64_t{1} << 32;

struct AppliedEdge {
  std::int64_t a, b;  // ends, a < b
  V3 mid;             // the segment's middle
};

struct AppliedFace {
  std::vector<AppliedEdge> edges;
  double area = 0;
};

// The faces of the applied model with their edges by applied point, each
// point's position checked against every other use of it.
struct Applied {
  std::vector<AppliedFace> faces;
  std::map<std::int64_t, V3> at;
  bool samePositions = true;

  void Add(const Element& e, const Nurbs& owner, bool result) {
    AppliedFace f;
    V3 newell{0, 0, 0};
    for (std::int32_t l = 0; l < e.LoopCount(); ++l)
      for (std::int32_t k = 0; k < e.EdgeCount(l); ++k) {
        const Seg& s = *e.GetEdgeSeg(EdgTopo{0, l, k});
        const std::int64_t ends[2] = {Key(owner, *s.GetPoint(0), result),
                                      Key(owner, *s.GetPoint(s.GetPointCount() - 1), result)};
        V3 pos[2], mid{0, 0, 0};
        s.PointAt(pos[0], s.StartParam());
        s.PointAt(pos[1], s.EndParam());
        s.PointAt(mid, (s.StartParam() + s.EndParam()) / 2);
        for (int j = 0; j < 2; ++j) {
          auto [it, fresh] = at.emplace(ends[j], pos[j]);
          if (!fresh && Length(it->second - pos[j]) > 1e-12) samePositions = false;
        }
        newell = newell + Cross(pos[0], pos[1]);
        f.edges.push_back(AppliedEdge{std::min(ends[0], ends[1]), std::max(ends[0], ends[1]), mid});
      }
    f.area = Length(newell) / 2;
    faces.push_back(f);
  }

  static std::int64_t Key(const Nurbs& owner, const PRef<double>& r, bool result) {
    if (r.index < 0 || r.index >= owner.points.GetCount()) return -1;
    if (!result) return r.index;
    const std::int32_t origin = owner.points.points[r.index].origin;
    return origin >= 0 ? origin : kNewPoints + r.index;
  }
};

Applied Apply(EdgeRun& r) {
  Applied out;
  const std::vector<std::int32_t> replaced = r.Replaced();
  for (std::int32_t i = 0; i < r.model->elements.GetCount(); ++i)
    if (!std::binary_search(replaced.begin(), replaced.end(), i))
      out.Add(*r.model->elements[i], *r.model, false);
  for (const Element* e : r.op->elements) out.Add(*e, *r.op, true);
  return out;
}

// Every edge is used by exactly two faces, through the same two points,
// along the same curve.
void ExpectClosed(const Applied& m) {
  EXPECT_TRUE(m.samePositions);
  std::map<std::pair<std::int64_t, std::int64_t>, std::vector<V3>> uses;
  for (const AppliedFace& f : m.faces)
    for (const AppliedEdge& e : f.edges) {
      ASSERT_GE(e.a, 0);
      ASSERT_NE(e.a, e.b);
      uses[{e.a, e.b}].push_back(e.mid);
    }
  for (const auto& [key, mids] : uses) {
    ASSERT_EQ(mids.size(), 2u) << key.first << " " << key.second;
    EXPECT_LT(Length(mids[0] - mids[1]), 1e-12) << key.first << " " << key.second;
  }
}

TEST(EdgeOffsetRun, TheBoxStaysClosedAfterItsEdgesMove) {
  // The bottom (face 0: points 0 3 2 1, z = 0) is wound 0: a negative
  // distance moves its edges into it. Face 5 (3 0 4 7, x = 0) sees edge
  // 0 -> 3 the other way: a positive distance moves that edge into face 5.
  struct Row {
    const char* what;
    std::vector<EdgTopo> edges;
    std::vector<std::vector<double>> dists;
    std::size_t faces;
    std::vector<V3> made;  // the new points, in any order
  };
  const Row rows[] = {
      {"one edge into the bottom", {{0, 0, 0}}, {{-0.25, -0.25}}, 7, {{0.25, 0, 0}, {0.25, 1, 0}}},
      {"one edge into the side", {{0, 0, 0}}, {{0.25, 0.25}}, 7, {{0, 0, 0.25}, {0, 1, 0.25}}},
      {"two edges of a corner",
       {{0, 0, 0}, {0, 0, 1}},
       {{-0.25, -0.25}, {-0.25, -0.25}},
       7,
       {{0.25, 0, 0}, {0.25, 0.75, 0}, {1, 0.75, 0}}},
  };
  for (const Row& row : rows) {
    EdgeRun r(opsfix::BoxOfQuads(), row.edges, row.dists);
    ASSERT_NE(r.op, nullptr);
    r.op->Rebuild();
    // The faces of the moved edges and the faces that border them: all six.
    EXPECT_EQ(r.Replaced(), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5})) << row.what;
    const Applied m = Apply(r);
    EXPECT_EQ(m.faces.size(), row.faces) << row.what;
    ExpectClosed(m);
    double area = 0;
    for (const AppliedFace& f : m.faces) area += f.area;
    EXPECT_NEAR(area, 6, 1e-12) << row.what;
    std::vector<V3> made;
    for (const auto& [key, pos] : m.at)
      if (key >= kNewPoints) made.push_back(pos);
    EXPECT_EQ(made.size(), row.made.size()) << row.what;
    for (const V3& want : row.made) {
      bool found = false;
      for (const V3& p : made) found = found || Length(p - want) < 1e-12;
      EXPECT_TRUE(found) << row.what << ": " << want.x << " " << want.y << " " << want.z;
    }
  }
}

TEST(EdgeOffsetRun, BothSidesOfATaperedSharedEdgeTakeItsDistancesPointByPoint) {
  // The edge runs 1 -> 2 (y = 0 to 1) in quad 0, 2 -> 1 in quad 1, with
  // 0.1 at point 1 and 0.3 at point 2. "Side" 1 offsets it into both
  // quads: the loop walks it once each way, and the way back stores the
  // run turned. Each quad's offset keeps 0.1 at y = 0 and 0.3 at y = 1.
  EdgeRun r(opsfix::TwoQuads(), {{0, 0, 1}}, {{0.1, 0.3}});
  r.opt.SetInt(OffsetOpt::kSide, 1);
  r.op->Rebuild();
  std::vector<V3> made;
  for (std::int32_t i = 0; i < r.op->points.GetCount(); ++i)
    if (r.op->points.points[i].origin < 0) {
      const Pnt<double>& p = r.op->points.points[i];
      made.push_back(V3{p.x, p.y, p.z});
    }
  ASSERT_EQ(made.size(), 4u);
  for (const V3& want : {V3{0.9, 0, 0}, V3{0.7, 1, 0}, V3{1.1, 0, 0}, V3{1.3, 1, 0}}) {
    bool found = false;
    for (const V3& p : made) found = found || Length(p - want) < 1e-12;
    EXPECT_TRUE(found) << want.x << " " << want.y;
  }
}

}  // namespace
