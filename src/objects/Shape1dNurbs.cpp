#include "objects/Shape1dNurbs.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "cell/IntCell.h"
#include "element/CurSurface.h"
#include "element/NurbsCurve.h"
#include "geom/LSeg3.h"
#include "geom/Seg3.h"
#include "model/CircleCurve.h"
#include "model/FEdge.h"
#include "objects/JoinNurbs.h"
#include "objects/ShapeOptions.h"
#include "options/JoinOpt.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;

bool IsFinite(const V3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// How points are read into the shape's plane: as they are, (x, z, y) or
// (z, y, x).
enum class PlaneRead { kXY, kXZ, kZY };

V3 InPlane(const V3& p, PlaneRead read) {
  switch (read) {
    case PlaneRead::kXZ:
      return V3{p.x, p.z, p.y};
    case PlaneRead::kZY:
      return V3{p.z, p.y, p.x};
    default:
      return p;
  }
}

V3 ControlPoint(const Seg& s, int i) {
  V3 p{0, 0, 0};
  s.GetControlPoint(p, i);
  return p;
}

// Appends the curve of the segments (taken) to the model, open, and enters
// its free points into the model's table.
std::int32_t AppendCurve(Nurbs& model, Container<Seg>& segs) {
  auto* curve = new NurbsCurve(&model, segs, false);
  curve->Update();
  if (!model.elements.Append(curve)) {
    delete curve;
    return -1;
  }
  model.bounds.Invalidate();
  model.DropElemTree();
  CollectChainPoints(model.points, curve->segments, false);
  return model.elements.GetCount() - 1;
}

// Moves, turns and scales the curve in its plane so that its start lands
// on the origin and its end on (1, 0, 0); every reference is detached from
// the point table. False, with the curve unchanged, when the chord between
// its ends has no usable length.
bool Normalise(NurbsCurve& c, PlaneRead read) {
  Container<Seg>& segs = c.segments;
  if (segs.GetCount() == 0 || segs[0] == nullptr || segs[segs.GetCount() - 1] == nullptr)
    return false;
  const Seg& first = *segs[0];
  const Seg& last = *segs[segs.GetCount() - 1];
  if (first.GetPointCount() < 1 || last.GetPointCount() < 1) return false;
  const V3 s = InPlane(ControlPoint(first, 0), read);
  const V3 e = InPlane(ControlPoint(last, last.GetPointCount() - 1), read);
  const double dx = e.x - s.x, dy = e.y - s.y;
  const double len = std::sqrt(dx * dx + dy * dy);
  // A chord of length 0 (a closed curve, or ends meeting in plan) has no
  // scale; such a curve is left as it is.
  if (!(len > 0) || !std::isfinite(1 / len)) return false;
  double g = 0;
  if (dy > 0) {
    g = std::acos(std::clamp(dx / len, -1.0, 1.0));
  } else if (dy < 0) {
    g = 2 * std::numbers::pi - std::acos(std::clamp(dx / len, -1.0, 1.0));
  } else {
    g = dx < 0 ? std::numbers::pi : 0;
  }
  const double cg = std::cos(g), sg = std::sin(g);
  const double scale = 1 / (dx * cg + dy * sg);
  if (!std::isfinite(scale)) return false;
  for (Seg* seg : segs) {
    if (seg == nullptr) continue;
    for (int i = 0; i < seg->GetPointCount(); ++i) {
      PRef<double>* r = seg->GetPointRef(i);
      const V3 q = InPlane(ControlPoint(*seg, i), read) - s;
      r->Unlink();
      r->SetPos(V3{scale * (q.x * cg + q.y * sg), scale * (q.y * cg - q.x * sg), scale * q.z});
    }
  }
  segs[0]->GetPointRef(0)->SetPos(V3{0, 0, 0});
  Seg& end = *segs[segs.GetCount() - 1];
  end.GetPointRef(end.GetPointCount() - 1)->SetPos(V3{1, 0, 0});
  for (Seg* seg : segs)
    if (seg != nullptr) seg->UpdateBounds();
  c.Update();
  return true;
}

}  // namespace

std::int32_t Shape1dNurbs::AddLineCurve(Nurbs& model, const V3& start, const V3& end) {
  Container<Seg> segs;
  auto* line = new LSeg3<double>(start, end);
  line->UpdateBounds();
  segs.Append(line);
  return AppendCurve(model, segs);
}

std::int32_t Shape1dNurbs::AddSlopeCurve(Nurbs& model, double a, double b) {
  const double ta = std::tan(a), tb = std::tan(b);
  const double sum = ta + tb;
  const V3 apex{tb / sum, ta * tb / sum, 0};
  // Both angles 0, or tangents that cancel: no apex to rise to.
  if (sum == 0 || !IsFinite(apex)) return AddLineCurve(model, V3{0, 0, 0}, V3{1, 0, 0});
  const LSeg3<double> rise(V3{0, 0, 0}, apex), fall(apex, V3{1, 0, 0});
  Container<Seg> segs;
  segs.Add(rise.Clone(), 2);
  segs.Add(fall.Clone(), 2);
  for (Seg* s : segs) s->UpdateBounds();
  return AppendCurve(model, segs);
}

std::int32_t Shape1dNurbs::AddArcCurve(Nurbs& model, double a) {
  const V3 corner{0.5, 0.5 * std::tan(a), 0};
  if (!IsFinite(corner)) return AddLineCurve(model, V3{0, 0, 0}, V3{1, 0, 0});
  Seg* arc = Seg::NewOfKind(2);
  arc->InitArc(V3{0, 0, 0}, corner, V3{1, 0, 0});
  arc->UpdateBounds();
  Container<Seg> segs;
  segs.Append(arc);
  return AppendCurve(model, segs);
}

void Shape1dNurbs::LinkOptions(const Shape1dOpt* opt) {
  if (opt == nullptr) return;
  if (const SMaster<Cell>* m = opt->GetMaster()) options.Assign(*m);
}

Shape1dNurbs::Shape1dNurbs(const Shape1dOpt* opt, const Nurbs& source) {
  Nurbs::CopyFrom(source);
  LinkOptions(opt);
  Rebuild();
}

Shape1dNurbs::Shape1dNurbs(const e_Shape1dType& type) {
  if (type.Get() == 0) AddLineCurve(*this, V3{0, 0, 0}, V3{1, 0, 0});
}

Shape1dNurbs::Shape1dNurbs(const Shape1dOpt* opt) {
  LinkOptions(opt);
  switch (shapeopt::Int(opt, kPrim)) {
    case kLine:
      AddLineCurve(*this, V3{0, 0, 0}, V3{1, 0, 0});
      break;
    case kSlope:
      AddSlopeCurve(*this, shapeopt::Double(opt, kSlopeA), shapeopt::Double(opt, kSlopeB));
      break;
    case kArc:
      AddArcCurve(*this, shapeopt::Double(opt, kSlopeA));
      break;
    default:
      break;
  }
  Rebuild();
}

void Shape1dNurbs::Rebuild() {
  profile.Clear();
  straight = 1;
  // The plane the curves lie in, from the extents of points and elements.
  const Box3<double> box = shapeopt::Extents(*this);
  const V3 ext = box.IsValid() ? box.max - box.min : V3{0, 0, 0};
  PlaneRead read = PlaneRead::kXY;
  if (!(std::min(ext.x, ext.y) > ext.z)) read = ext.x > ext.y ? PlaneRead::kXZ : PlaneRead::kZY;

  // Pieces that meet end to end are joined first.
  std::unique_ptr<JoinNurbs> join;
  Nurbs* work = this;
  if (elements.GetCount() >= 2) {
    JoinOpt joinOpt;
    joinOpt.MemberValue<IntCell>(JoinOpt::kIntCur)->Set(0);
    const std::int32_t everyKind = -1;
    join = std::make_unique<JoinNurbs>(*this, &everyKind, joinOpt);
    if (Nurbs* r = join->GetResultStage()) work = r;
  }

  const std::int32_t n = work->elements.GetCount();
  NurbsCurve* sampled = nullptr;
  bool usable = false;
  for (std::int32_t i = 0; i < n; ++i) {
    Element* e = work->elements[i];
    if (e == nullptr || e->GetTypeId() != kTypeNurbsCurve) continue;
    auto* c = static_cast<NurbsCurve*>(e);
    const bool normalised = Normalise(*c, read);
    if (sampled == nullptr && !c->closed && c->segments.GetCount() > 0) {
      sampled = c;
      usable = normalised;
    }
  }

  // A first open curve without a chord to scale by is refused: no profile.
  if (sampled != nullptr && usable) {
    const std::int32_t detail = std::min(shapeopt::Int(Options(), kShapeDiv), kMaxShapeDivisions);
    Container<Seg> pieces;
    for (const Seg* s : sampled->segments) {
      if (s == nullptr) continue;
      if (s->GetPointCount() != 2) straight = 0;
      SegGridSample(*s, pieces, detail);
    }
    const std::int32_t count = pieces.GetCount();
    if (count > 0 && profile.SetCount(count + 1)) {
      for (std::int32_t k = 0; k < count; ++k)
        pieces[k]->PointAt(profile[k], pieces[k]->StartParam());
      pieces[count - 1]->PointAt(profile[count], pieces[count - 1]->EndParam());
    }
  }
  if (profile.GetCount() > 0) ApplyOptions();
}

void Shape1dNurbs::UpdateProfileBox() {
  profileBox = Box3<double>();
  for (const V3& p : profile) profileBox.Add(p);
}

void Shape1dNurbs::ApplyOptions() {
  const Shape1dOpt* opt = Options();
  std::int32_t n = profile.GetCount();
  if (shapeopt::Int(opt, kInvertOrient) != 0) {
    std::reverse(profile.begin(), profile.end());
    for (V3& p : profile) p.x = 1 - p.x;
  }
  if (shapeopt::Int(opt, kInvertDepth) != 0 && n >= 3)
    for (std::int32_t i = 1; i + 1 < n; ++i) profile[i].y = -profile[i].y;

  // Repetition, bounded so that the copies never hold more than
  // kMaxRepeatedPoints points; every smaller count is as entered.
  std::int64_t m = shapeopt::Int(opt, kMultiply);
  if (m >= 2 && n >= 2)
    m = std::min<std::int64_t>(m, std::max<std::int64_t>(1, (kMaxRepeatedPoints - 1) / (n - 1)));
  if (m >= 2) {
    if (n == 1) {
      profile[0] = V3{1, 0, 0};
    } else {
      const double inv = 1.0 / static_cast<double>(m);
      for (std::int32_t i = 1; i < n; ++i) {
        profile[i].x *= inv;
        profile[i].y *= inv;
      }
      const std::int64_t total = 1 + m * (n - 1);
      if (profile.SetCount(static_cast<std::int32_t>(total))) {
        std::int32_t at = n;
        for (std::int64_t k = 1; k < m; ++k)
          for (std::int32_t i = 1; i < n; ++i) {
            V3 p = profile[i];
            p.x += static_cast<double>(k) * inv;
            profile[at++] = p;
          }
        profile[at - 1] = V3{1, 0, 0};
      } else {
        profile.SetCount(n);
      }
    }
  }
  UpdateProfileBox();

  // By depth, a flat profile becomes a groove of depth 1.
  if (shapeopt::Int(opt, kAbsRel) == 0 && profileBox.max.y == profileBox.min.y) {
    for (V3& p : profile) p.y = 1;
    profile.InsertAt(V3{0, 0, 0}, 0);
    profile.Add(V3{1, 0, 0});
    UpdateProfileBox();
  }
}

void Shape1dNurbs::Destroy() {
  profile.Clear();
  options.Release();
  Nurbs::Destroy();
}
