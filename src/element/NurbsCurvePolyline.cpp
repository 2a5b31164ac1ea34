// Completes NurbsCurve: polylines on model points or free positions.
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "geom/LSeg3.h"

namespace {

// n - 1 lines open, n closed, none below two entries open; make(i, j)
// gives the line from entry i to entry j.
template <class Make>
void AppendLines(NurbsCurve& curve, std::int32_t n, bool closed, Make&& make) {
  curve.closed = closed;
  const std::int32_t lines = closed ? n : n - 1;
  for (std::int32_t i = 0; i < lines; ++i) curve.AppendSegment(make(i, (i + 1) % n), n);
  curve.UpdateBox();
}

}  // namespace

void NurbsCurve::InitPolyline(const DynamicArray<std::int32_t>& indices, bool closed) {
  static const Points<double> kNoPoints;
  const Points<double>& table = nurbs != nullptr ? nurbs->points : kNoPoints;
  AppendLines(*this, indices.GetCount(), closed, [&](std::int32_t i, std::int32_t j) {
    auto* line = new LSeg3<double>();
    line->InitFromPoints(table, indices[i], indices[j]);
    return line;
  });
}

void NurbsCurve::SetPolyline(const VectorArray<Vec3<double>>& points, bool closed) {
  AppendLines(*this, points.GetCount(), closed, [&](std::int32_t i, std::int32_t j) {
    return new LSeg3<double>(points[i], points[j]);
  });
}
