#include <gtest/gtest.h>

#include <memory>

#include "element/CurSurface.h"
#include "element/FSur.h"
#include "ops/ExtrudeSur.h"
#include "ops/ModelFixtures.h"

namespace {

// A face bounded by a curve shares each corner between two segments: the
// moved copy must still lie at the depth, not at twice it.
TEST(Extrude, CurveBoundedFaceMovesEachCornerOnce) {
  for (const double depth : {2.0, -0.5}) {
    SCOPED_TRACE(depth);
    Nurbs m;
    const std::int32_t c = opsfix::AddRect(m, 0, 0, 4, 3);
    auto face =
        std::make_unique<CurSurface>(&m, -1, static_cast<NurbsCurve*>(m.elements[c]->Clone(&m)), 0);
    FSur::UpdateOrientation(*face);
    face->Update();
    FSur::FaceToward(*face, Vec3<double>{0, 0, 1}, true);
    ConstExtrudeSur rule(depth);
    rule.surface = face.get();
    NewPntCnt counter;
    rule.Extrude(&m, counter, false);
    ASSERT_EQ(rule.out.GetCount(), 5);
    const Element& top = *rule.out[0];
    for (std::int32_t k = 0; k < top.EdgeCount(0); ++k) {
      const Seg3<double>* s = top.GetEdgeSeg(EdgTopo{0, 0, k});
      for (int i = 0; i < s->GetPointCount(); ++i) EXPECT_EQ(s->GetPoint(i)->Pos().z, depth);
    }
  }
}

}  // namespace
