/*
 * Builds a flat section in XY, either from one primitive curve chosen by the options or from
 * copies of a source's curves after a join. Both constructors end in Finish, which shifts the
 * curves so the chosen pivot lies at the origin and only then enters their points into the table
 * and builds the incidence. The polygonal flag describes the shape before ShapeDiv is applied, so
 * a circle resampled into lines still counts as curved.
 */
#include "objects/Shape2dNurbs.h"

#include <algorithm>
#include <memory>

#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "element/NurbsCurve.h"
#include "geom/CSys.h"
#include "geom/Remap.h"
#include "model/CircleCurve.h"
#include "model/FEdge.h"
#include "objects/JoinNurbs.h"
#include "objects/ShapeOptions.h"
#include "options/JoinOpt.h"
#include "options/OptionEnums.h"

namespace {

using V3 = Vec3<double>;

// The primitives of "Type".
constexpr std::int32_t kSquare = 0;
constexpr std::int32_t kCircle = 1;
// The plane row of MakeCenteredRectCurve that lays the square in XY with
// its first corner at (size/2, -size/2).
constexpr int kBackRow = 2;

bool IsCurve(const Element* e) {
  return e != nullptr && e->GetTypeId() == kTypeNurbsCurve;
}

// A copy of the curve made in owner, free points: its polyline with the
// detail, or the curve itself for a detail below 1.
NurbsCurve* SectionCopy(Nurbs* owner, const NurbsCurve& c, std::int32_t detail) {
  // A detail of 0 keeps arcs and splines as they are; the cap bounds the points a large option
  // value can make.
  if (detail >= 1) return ElementEdgeCurve(owner, nullptr, c, std::min(detail, kMaxShapeDivisions));
  auto* copy = static_cast<NurbsCurve*>(c.Clone(owner));
  if (copy == nullptr) return nullptr;
  // Segments let go of linked points first, so moving the copy later does not depend on another
  // model's table.
  for (Seg3<double>* s : copy->segments)
    if (s != nullptr) s->UnlinkPoints();
  copy->Update();
  return copy;
}

}  // namespace

void Shape2dNurbs::LinkOptions(const Shape2dOpt& opt) {
  if (const SMaster<Cell>* m = opt.GetMaster()) options.Assign(*m);
}

Shape2dNurbs::Shape2dNurbs(const Shape2dOpt& opt) {
  LinkOptions(opt);
  const std::int32_t type = shapeopt::Int(opt, kType);
  const double size = shapeopt::Double(opt, kSize);
  NurbsCurve* curve = nullptr;
  // A degenerate or non-finite size makes no section of either kind.
  if (size >= kMinSize && type == kSquare) {
    polygonal = true;
    curve = MakeCenteredRectCurve(this, kBackRow, size, size);
  } else if (size >= kMinSize && type == kCircle) {
    polygonal = false;
    curve = MakeCenteredCircleCurve(this, size, shapeopt::Int(opt, kShapeDiv));
  }
  if (curve != nullptr) {
    curve->Update();
    elements.Append(curve);
  }
  Finish(opt);
}

Shape2dNurbs::Shape2dNurbs(const Shape2dOpt& opt, const Nurbs& source) {
  LinkOptions(opt);
  polygonal = true;
  const Box3<double> extents = shapeopt::Extents(source);
  const V3 size = extents.IsValid() ? extents.max - extents.min : V3{0, 0, 0};
  // The join builds incidence on its source: it works on a copy.
  Nurbs work;
  work.CopyFrom(source);
  JoinOpt joinOpt;
  joinOpt.MemberValue<IntCell>(JoinOpt::kIntCur)->Set(0);
  const std::int32_t everyKind = -1;
  JoinNurbs join(work, &everyKind, joinOpt);
  const Nurbs* joined = join.GetResultStage();
  // Without a result stage the unjoined copy serves as the section.
  if (joined == nullptr) joined = &work;
  const std::int32_t detail = shapeopt::Int(opt, kShapeDiv);
  for (const Element* e : joined->elements) {
    if (!IsCurve(e)) continue;
    const auto& c = static_cast<const NurbsCurve&>(*e);
    for (const Seg3<double>* s : c.segments)
      if (s != nullptr && s->GetPointCount() != 2) polygonal = false;
    if (NurbsCurve* copy = SectionCopy(this, c, detail)) elements.Append(copy);
  }
  // Not flat in XY: read in (x, z).
  if (!(size.z < std::min(size.x, size.y))) {
    // A source 10 by 0 by 4 gets here, as 4 is not below min(10, 0); one 10 by 4 by 0 does not.
    // Listing Z as the second axis turns (x, y, z) into (x, z, y), and the old y is then zeroed to
    // flatten the curve.
    const CSys<double> xzy(V3{1, 0, 0}, V3{0, 0, 1}, V3{0, 1, 0}, V3{0, 0, 0});
    for (Element* e : elements) {
      if (e == nullptr) continue;
      e->ToLocal(xzy);
      for (Seg3<double>* s : static_cast<NurbsCurve*>(e)->segments) {
        if (s == nullptr) continue;
        for (int i = 0; i < s->GetPointCount(); ++i) s->GetPointRef(i)->SetCoord(2, 0);
        s->UpdateBounds();
      }
      e->Update();
    }
  }
  Finish(opt);
}

void Shape2dNurbs::Finish(const Shape2dOpt& opt) {
  const Box3<double> box = shapeopt::Extents(*this);
  if (box.IsValid()) {
    const V3 centre = (box.min + box.max) * 0.5;
    const V3 half = (box.max - box.min) * 0.5;
    // The pivot options are fractions of the half size: for x from 0 to 10, PivotX -1 gives 5 - 5
    // = 0 and puts the left edge at the origin, 0 the middle and 1 the right edge. Z is not
    // shifted.
    const V3 pivot{centre.x + shapeopt::Double(opt, kPivotX) * half.x,
                   centre.y + shapeopt::Double(opt, kPivotY) * half.y, 0};
    const CSys<double> shift(V3{1, 0, 0}, V3{0, 1, 0}, V3{0, 0, 1}, pivot);
    for (Element* e : elements) {
      if (e == nullptr) continue;
      e->ToLocal(shift);
      e->Update();
    }
  }
  Remap remap(&points, nullptr, 0, nullptr);
  remap.Apply(elements, 0, nullptr, 0, 0);
  BuildPointTopology();
}

void Shape2dNurbs::Destroy() {
  loops.Clear();
  options.Release();
  Nurbs::Destroy();
}
