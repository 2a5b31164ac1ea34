// The wrap tests that look at the core object behind a wrap.
#include "element/Nurbs.h"
#include "geom/GeomConst.h"
#include "objects/NObj.h"

bool Wrap<double>::GetAxisMode(std::int32_t& axis) {
  // These two kinds take the axis from the object's port setting; without an object the answer is
  // false, with no fallback to measuring the model.
  if (kind == kParametric || kind == kPlainNurbs) {
    const NObj* obj = GetNObj();
    if (obj == nullptr) return false;
    axis = AxisPlaneIndex(obj->GetInt(NObj::kPortAxis));
    return true;
  }
  return GetModelAxisMode(axis);
}

bool Wrap<double>::GetModelAxisMode(std::int32_t& axis) {
  NurbsCache* c = GetNurbsCache();
  Nurbs* m = c != nullptr ? c->model.Get() : nullptr;
  if (m == nullptr || (m->points.points.GetCount() == 0 && m->elements.GetCount() == 0))
    return false;
  // Invalid bounds are rebuilt from the point table and stored in the model, so later calls reuse
  // them.
  if (!m->bounds.IsValid()) {
    Box3<double> box;
    for (std::int32_t i = 0; i < m->points.points.GetCount(); ++i) {
      const Pnt<double>& p = m->points.points[i];
      if (i == 0)
        box.SetPoint({p.x, p.y, p.z});
      else
        box.Add({p.x, p.y, p.z});
    }
    if (!box.IsValid()) return false;
    m->bounds = box;
  }
  const Vec3<double> extent = m->bounds.max - m->bounds.min;
  // The first flat direction wins: extents 4, 0, 3 give axis 1, and a line along z gives 0. With
  // no flat direction axis stays untouched.
  if (extent.x < kDefaultTolerance)
    axis = 0;
  else if (extent.y < kDefaultTolerance)
    axis = 1;
  else if (extent.z < kDefaultTolerance)
    axis = 2;
  else
    return false;
  return true;
}

bool Wrap<double>::IsNObjOfClass(std::uint64_t classId) {
  // GetNObj is reached only for a live wrap of the two object kinds.
  if (!IsAlive() || (kind != kParametric && kind != kPlainNurbs)) return false;
  const NObj* obj = GetNObj();
  return obj != nullptr && obj->ClassId() == classId;
}
