// The edge offset on freeform faces: every iso curve that crosses a selected
// edge takes the edge's distance where it meets the edge, at any iso
// density and whichever way a face runs the edge.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/EtpParamSel.h"
#include "ops/ModelFixtures.h"
#include "ops/OffsetEdgNurbs.h"
#include "ops/OffsetEdgTrim.h"
#include "options/OffsetOpt.h"
#include "surface/GOSur.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;
using Foot = Seg::Foot;

struct FeetCase {
  const char* what;
  std::unique_ptr<Nurbs> (*model)();
  std::int32_t face, edge;  // the selected edge
};

std::unique_ptr<Nurbs> Pair() {
  return opsfix::PatchStrip(2);
}

TEST(IsoFeet, EachCrossingIsoTakesTheDistanceWhereItMeetsTheEdge) {
  // Distances 0.1, 0.2, 0.3, 0.4 at the edge's four control points, in
  // the edge curve's order. The patches' knots put those points at the
  // parameters 0, 1/3, 2/3 and 1, so where an iso curve meets the edge at
  // parameter t its distance is 0.1 + 0.3 t. Both sides of the edge are
  // offset, as "Side" 1 does: a face that runs the edge the other way takes
  // the reversed, negated run.
  const FeetCase cases[] = {
      {"patch edge 0", opsfix::BicubicPatch, 0, 0},
      {"patch edge 1", opsfix::BicubicPatch, 0, 1},
      {"patch edge 2", opsfix::BicubicPatch, 0, 2},
      {"patch edge 3", opsfix::BicubicPatch, 0, 3},
      {"shared edge, neighbour against it", Pair, 0, 2},
      {"shared edge, neighbour turned along it", opsfix::TurnedPatchPair, 0, 2},
  };
  for (std::int32_t perSpan : {1, 3}) {
    for (const FeetCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << perSpan << " per span");
      auto m = c.model();
      opsfix::TrimWork w;
      opsfix::BuildGridWork(w, *m, perSpan);
      OEdge& e = w.Of(c.face, c.edge);
      ASSERT_NE(e.curve.Get(), nullptr);
      const Seg& curve = *e.curve.Get();
      ASSERT_EQ(curve.GetUniquePointCount(), 4);
      DynamicArray<double> table;
      for (double d : {0.1, 0.2, 0.3, 0.4}) table.Add(d);
      ASSERT_TRUE(e.SetDistances(table, Interval{0, 4}, 0, -1, 1));
      ASSERT_TRUE(e.SetDistances(table, Interval{0, 4}, 1, -1, 1));
      std::int32_t faces = 0;
      for (std::int32_t f = 0; f < w.surs.GetCount(); ++f) {
        auto& g = static_cast<GOSur&>(*w.surs[f]);
        PlaceIsoFootPoints(g, w.counter, w.edges, 1e-9);
        for (std::int32_t b = 0; b < 4; ++b) {
          if (g.edgeLinks[b].edgeI != e.index) continue;
          ++faces;
          const bool second = b == 0 || b == 2;
          const Container<Seg>& isos = second ? g.vIsos : g.uIsos;
          const CutEdges& cuts = second ? g.vCuts : g.uCuts;
          ASSERT_GT(isos.GetCount(), 0);
          for (std::int32_t k = 0; k < isos.GetCount(); ++k) {
            ASSERT_EQ(cuts[k]->cuts.GetCount(), 1) << "face " << f << " iso " << k;
            const Foot& foot = cuts[k]->cuts[0];
            const Seg& iso = *isos[k];
            V3 end;
            iso.PointAt(end, foot.flag0 == 0 ? iso.StartParam() : iso.EndParam());
            Foot on = Foot::Fresh();
            ASSERT_TRUE(curve.FootPoint(on, end, 1e300, 1e-12));
            ASSERT_LT(Length(on.point - end), 1e-9) << "face " << f << " iso " << k;
            EXPECT_NEAR(foot.dist, 0.1 + 0.3 * on.param, 1e-9) << "face " << f << " iso " << k;
            EXPECT_NEAR(iso.LengthAt(foot.param),
                        foot.flag0 == 0 ? foot.dist : iso.Length() - foot.dist, 1e-9);
          }
        }
      }
      EXPECT_EQ(faces, m->elements.GetCount());
    }
  }
}

TEST(IsoFeet, AQuarterCylinderWithThreeIsoCurvesPerSpanIsCutAlongEveryOne) {
  // Its arc edge (edge 0, z = 0) moves 0.5 up the cylinder: the band's
  // far side lies at z = 0.5 and both pieces on the cylinder.
  constexpr double kR = 2, kD = 0.5;
  auto m = opsfix::QuarterCylinder(kR, 1);
  for (Element* e : m->elements) e->BuildKnotIso(3);
  m->BuildPointTopology();
  const auto sel = opsfix::EdgeSelection(*m, {{0, 0, 0}}, kD);
  OffsetOpt opt;
  OffsetEdgNurbs op;
  op.ProcessObj(m.get());
  op.ProcessObj(sel.get());
  op.ProcessObj(&opt);
  op.tolerance = 1e-9;
  op.Rebuild();
  ASSERT_EQ(op.GetSourceElements().GetCount(), 1);
  const auto& g = static_cast<const GOSur&>(*op.offsetSurfaces[0]);
  ASSERT_GT(g.vIsos.GetCount(), 3);
  for (const SegCutEdg<double>* c : g.vCuts) EXPECT_EQ(c->cuts.GetCount(), 1);
  ASSERT_EQ(g.pieceGrid.GetRowCount(), 1);
  ASSERT_EQ(g.pieceGrid.GetColumnCount(), 2);
  ASSERT_EQ(op.elements.GetCount(), 2);
  for (const Element* e : op.elements) {
    const auto& p = static_cast<const GSur&>(*e);
    for (double u = 0; u <= 1; u += 0.125)
      for (double v = 0; v <= 1; v += 0.125) {
        V3 q;
        p.PointAt(q, u, v);
        EXPECT_NEAR(std::hypot(q.x, q.y), kR, 1e-9) << u << " " << v;
      }
  }
  const auto& band = static_cast<const GSur&>(*op.elements[g.pieceGrid(0, 0)]);
  for (double t = 0; t <= 1; t += 0.125) {
    V3 q;
    band.PointAt(q, t, 1);
    EXPECT_NEAR(q.z, kD, 1e-9) << t;
  }
}

}  // namespace
