// Freeform surface bodies, each input read as a body of both kinds (plain
// and rational), into a small model of twelve points and two UV entries, at
// the file version before the header's attribute and at a current one. What reads must write back
// into bytes that read again to the same bytes, pass the model's checks without reading outside its
// tables, and evaluate, build its patch tree, drag and shift its seams within the grid it gives.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "base/MemBlock.h"
#include "element/Nurbs.h"
#include "surface/BezierSurface.h"
#include "surface/NurbsSurface.h"
#include "surface/SurTree.h"

namespace {

// Evaluation at the ends, inside and beyond the ranges.
template <class S>
void Evaluate(const S& s) {
  const double u0 = s.knotU.StartParam(), u1 = s.knotU.EndParam();
  const double v0 = s.knotV.StartParam(), v1 = s.knotV.EndParam();
  for (double a : {-0.25, 0.0, 0.5, 1.0, 1.25}) {
    for (double b : {0.0, 0.3, 1.0}) {
      const double u = u0 + a * (u1 - u0), v = v0 + b * (v1 - v0);
      Vec3<double> p{0, 0, 0}, n{0, 0, 0}, d[9];
      s.PointAt(p, u, v);
      s.DerivativesAt(d, u, v);
      s.SecondDerivativesAt(d, u, v);
      s.DerivativeUAt(d, u, v);
      s.DerivativeVAt(d, u, v);
      s.NormalAt(p, n, u, v);
    }
  }
  Vec3<double> c{0, 0, 0}, n{0, 0, 0};
  s.GetCenterNormal(c, n);
  std::uint32_t hash = 0;
  s.HashGrid(hash);
}

template <class S>
void Exercise(S& s) {
  Check(s.GetPointCountU() >= 1 && s.GetPointCountV() >= 1);
  Check(s.knotU.Fits(s.GetPointCountU()) && s.knotV.Fits(s.GetPointCountV()));
  s.CheckPointRefs();
  for (int e = 0; e < 5; ++e) {
    const EdgTopo edge{-1, 0, e};
    s.IsEdgeClosed(edge);
    s.IsEdgeCollapsed(edge);
    GSur::EdgeIsOnePoint(s, e);
    for (int k = 0; k < 2; ++k) s.GetEdgeRef(e, k, k);
  }
  for (int c = 0; c < 5; ++c) s.GetCornerRef(c);
  Evaluate(s);
  // The patch tree of whatever reads: its splitting must stop.
  const SurTree* tree = GetSurSpace(s);
  Check(tree != nullptr && tree->PatchCount() >= 0);
  std::unique_ptr<Element> copy(s.Clone(s.nurbs));
  Check(copy->IsEqual(s) == s.IsEqual(s));
  auto& t = static_cast<S&>(*copy);
  SurfBasis b;
  const double u = 0.5 * (t.knotU.StartParam() + t.knotU.EndParam());
  const double v = 0.5 * (t.knotV.StartParam() + t.knotV.EndParam());
  t.MovePointTo(SurfTarget{u, v, {1, 2, 3}});
  if (t.BasisAt(b, u, v)) t.MoveControlPointTo(SurfControlTarget{b, {3, 2, 1}, 1, 1});
  t.ShiftSeamU(1);
  t.ShiftSeamV(2);
  Check(t.knotU.Fits(t.GetPointCountU()) && t.knotV.Fits(t.GetPointCountV()));
  Evaluate(t);
  t.Reverse();
  Evaluate(t);
  Points<double> table;
  t.CollectFreePoints(table);
}

template <class S>
void ReadAs(Nurbs& model, const std::uint8_t* data, std::size_t size) {
  for (double version : {2018.493, 2027.0}) {
    S s(&model);
    MemBlock block(64);
    Fill(block, data, size);
    MemReader reader(&block);
    if (!s.Read(reader, version)) continue;
    Exercise(s);
    const std::vector<std::uint8_t> once = WrittenBy(s);
    S again(&model);
    MemBlock back(64);
    Fill(back, once.data(), once.size());
    MemReader backReader(&back);
    Check(again.Read(backReader, 2027));
    Check(WrittenBy(again) == once);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Nurbs model;
  for (int i = 0; i < 12; ++i)
    model.points.points.Add(Pnt<double>::New(i % 4, (i * 7) % 3, 0.5 * (i / 4)));
  model.points.uvs.Add(PntUv<double>{0, 0.5, 0.5});
  model.points.uvs.Add(PntUv<double>{1, 0.25, 0.75});
  ReadAs<BezierSurface>(model, data, size);
  ReadAs<NurbsSurface>(model, data, size);
  return 0;
}
