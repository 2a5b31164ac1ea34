// The refinement data reader. Data that reads writes bytes that read again
// to the same bytes, and whose every group fits its arrays. A refine that
// uses it as it stands on a small model (a circle of four arcs beside a
// triangle) copies at most the model's elements, and recomputing its knots
// keeps every group inside its arrays, whatever the stored records name.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "element/Triangle.h"
#include "ops/RefineDataCell.h"
#include "ops/RefineNurbs.h"
#include "ops/RegisterOpsClasses.h"
#include "options/OptionEnums.h"

namespace {

PntPos<double> Corner(const Nurbs& m, std::int32_t i) {
  const Pnt<double>& p = m.points.points[i];
  PntPos<double> r;
  r.SetAt(Vec3<double>{p.x, p.y, p.z}, i);
  return r;
}

Vec3<double> At(const Nurbs& m, std::int32_t i) {
  const Pnt<double>& p = m.points.points[i];
  return Vec3<double>{p.x, p.y, p.z};
}

// Points 0 to 7 around the circle of radius 1 (corners odd), 8 to 10 the
// triangle's; element 0 the circle, 1 the triangle.
Nurbs* NewModel() {
  auto* m = new Nurbs;
  const double xy[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  for (const auto& p : xy) m->points.points.Add(Pnt<double>::New(p[0], p[1], 0));
  m->points.points.Add(Pnt<double>::New(3, 0, 0));
  m->points.points.Add(Pnt<double>::New(4, 0, 0));
  m->points.points.Add(Pnt<double>::New(3, 1, 0));
  Container<Seg3<double>> segs;
  for (std::int32_t q = 0; q < 4; ++q) {
    Seg3<double>* s = Seg3<double>::NewOfKind(2);
    const std::int32_t ids[3] = {2 * q, 2 * q + 1, (2 * q + 2) % 8};
    s->InitArc(At(*m, ids[0]), At(*m, ids[1]), At(*m, ids[2]));
    for (int i = 0; i < 3; ++i) {
      s->GetPointRef(i)->kind = 0;
      s->GetPointRef(i)->index = ids[i];
    }
    s->UpdateBounds();
    segs.Append(s);
  }
  m->elements.Append(new NurbsCurve(m, segs, true));
  m->elements.Append(new Triangle(m, Corner(*m, 8), Corner(*m, 9), Corner(*m, 10)));
  m->BuildPointTopology();
  return m;
}

void CheckFits(const RefineDataCell& d) {
  for (const RefineEdg& g : d.groups) Check(d.GroupFits(g));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = RegisterOpsClasses();
  (void)registered;
  static Nurbs* model = NewModel();
  RefineDataCell d;
  if (!ReadFrom(d, data, size, 2020.0)) return 0;
  CheckFits(d);
  const std::vector<std::uint8_t> once = WrittenBy(d);
  Check(once.size() ==
        16 + 24 * std::size_t(d.groups.GetCount()) + 16 * std::size_t(d.edgeRecords.GetCount()) +
            8 * std::size_t(d.knots.GetCount()) + 4 * std::size_t(d.removals.GetCount()));
  RefineDataCell again;
  Check(ReadFrom(again, once.data(), once.size(), 2020.0));
  Check(WrittenBy(again) == once);

  RefineOpt opt;
  opt.MemberValue<ec_RefMode>(RefineOpt::kMode)->Set(0);
  RefineNurbs op;
  op.ProcessObj(model);
  op.ProcessObj(&opt);
  op.ProcessObj(&d);
  op.Rebuild();
  Check(op.elements.GetCount() <= model->elements.GetCount());
  Check(op.GetSourceElements().GetCount() == op.elements.GetCount());

  again.ComputeKnots(*model, 0.3);
  CheckFits(again);
  Check(again.removals.GetCount() == 0);
  for (double k : again.knots) Check(std::isfinite(k));
  return 0;
}
