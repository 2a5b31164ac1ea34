#pragma once
// Targets of the transform tools' tests: models of unit lines on shared
// model points (as objects keep their models, so moved points can be
// applied), the positions of an object's installed model, and the option
// store's transform options.
#include <cmath>
#include <cstdint>

#include "base/Vec3.h"
#include "element/Nurbs.h"
#include "ops/ModelFixtures.h"
#include "options/ModifyOpt.h"
#include "options/Opt.h"
#include "support/CreateToolRig.h"

namespace xformtargets {

// n unit lines (x, 0, 0) to (x, 1, 0): line i holds points 2i and 2i + 1.
inline Nurbs* SharedLines(int n) {
  auto* m = new Nurbs;
  for (int i = 0; i < n; ++i) {
    const double x = i;
    opsfix::Polyline(*m, {{x, 0, 0}, {x, 1, 0}}, false);
  }
  m->BuildPointTopology();
  return m;
}

// Point i of the object's installed model; NaN without one.
inline Vec3<double> PointOf(CreateTargetWrap& w, std::int32_t i) {
  const Nurbs* m = w.Model();
  if (m == nullptr || i < 0 || i >= m->points.GetCount()) return {NAN, NAN, NAN};
  const Pnt<double>& p = m->points.points[i];
  return {p.x, p.y, p.z};
}

inline ModifyOpt& StoreModify() {
  return *OptHolder().Get()->MemberValue<ModifyOpt>(Opt::kModify);
}

}  // namespace xformtargets
