// The corner selection reader, and corner rounding over what it reads. A
// selection that reads writes 4 + 40 bytes a record, with zero reserved
// bytes, that read again to the same bytes (by bytes: a NaN value is kept).
// Rounding a small model with it (a closed square, an open polyline and a
// triangle) consumes each element at most once, in ascending order, and
// makes at most one result element per consumed element.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "cell/RegisterCellClasses.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "element/Triangle.h"
#include "geom/GeomConst.h"
#include "model/RegisterModelClasses.h"
#include "ops/Pt0ParamSel.h"
#include "ops/RegisterOpsClasses.h"
#include "ops/RoundCornNurbs.h"
#include "options/OptionEnums.h"
#include "options/RegisterOptionsClasses.h"
#include "options/RoundValOpt.h"

namespace {

PntPos<double> Corner(const Nurbs& m, std::int32_t i) {
  const Pnt<double>& p = m.points.points[i];
  PntPos<double> r;
  r.SetAt(Vec3<double>{p.x, p.y, p.z}, i);
  return r;
}

void AddCurve(Nurbs& m, std::initializer_list<std::int32_t> ids, bool closed) {
  DynamicArray<std::int32_t> list;
  for (std::int32_t i : ids) list.Add(i);
  auto* c = new NurbsCurve(&m);
  c->InitPolyline(list, closed);
  m.elements.Append(c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = RegisterCellClasses() && RegisterModelClasses() &&
                                 RegisterOptionsClasses() && RegisterOpsClasses();
  (void)registered;
  Pt0ParamSel sel;
  if (!ReadFrom(sel, data, size, 2020.0)) {
    Check(sel.corners.GetCount() == 0);
    return 0;
  }
  const std::vector<std::uint8_t> once = WrittenBy(sel);
  Check(once.size() == 4 + 40 * std::size_t(sel.corners.GetCount()));
  for (std::size_t r = 0; r < std::size_t(sel.corners.GetCount()); ++r)
    for (std::size_t k : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 24u, 25u, 26u, 27u, 28u, 29u, 30u, 31u})
      Check(once[4 + 40 * r + k] == 0);
  Pt0ParamSel again;
  Check(ReadFrom(again, once.data(), once.size(), 2020.0));
  Check(WrittenBy(again) == once);

  Nurbs model;
  for (const Vec3<double>& p :
       {Vec3<double>{0, 0, 0}, Vec3<double>{4, 0, 0}, Vec3<double>{4, 4, 0}, Vec3<double>{0, 4, 0}})
    model.points.points.Add(Pnt<double>::New(p.x, p.y, p.z));
  AddCurve(model, {0, 1, 2, 3}, true);
  AddCurve(model, {0, 2, 1}, false);
  model.elements.Append(new Triangle(&model, Corner(model, 0), Corner(model, 1), Corner(model, 3)));
  RoundOpt opt;
  for (std::int32_t mode : {0, 1, 2}) {
    opt.MemberValue<RoundValOpt>(RoundOpt::kRVal)
        ->MemberValue<ec_RoundMode>(RoundValOpt::kMode)
        ->Set(mode);
    RoundCornNurbs op;
    op.tolerance = kDefaultTolerance;
    op.ProcessObj(&sel);
    op.ProcessObj(&model);
    op.ProcessObj(&opt);
    op.Rebuild();
    const DynamicArray<std::int32_t>& used = op.GetSourceElements();
    for (std::int32_t i = 0; i < used.GetCount(); ++i)
      Check(used[i] >= 0 && used[i] < 3 && (i == 0 || used[i - 1] < used[i]));
    Check(op.elements.GetCount() <= used.GetCount());
  }
  return 0;
}
