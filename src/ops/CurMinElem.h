#pragma once
// The minimizer of one curve: a copy of the source curve, its segments from
// listed edges marked, reduced by NurbsCurve::Minimize (corner points, then
// knots) under the operation's point flags.
#include <cstdint>

#include "base/DynamicArray.h"
#include "geom/KnotTopo.h"
#include "ops/MinElem.h"

class BaseCurve;

class CurMinElem : public MinElem {
 public:
  CurMinElem(const Element& curve, std::int32_t elemI, MinimizeNurbs& op);
  ~CurMinElem() override;

  // A cross of 4 pixels in colour 7 at every removed knot value of each
  // segment of the source curve, once per value.
  void Draw(Vpt<double>& vpt) const override;
  void Collect() override;
  void Process(const MinimizeOpt& options) override;
  bool HasResult() const override { return result != nullptr; }
  Element* TakeResult() override;
  std::int32_t SourceCount() const override { return 1; }
  std::int32_t SourceElement(std::int32_t) const override { return srcI; }
  Element* WorkResult() const override { return result; }
  const Element* Result() const override { return result; }

  std::int32_t srcI;
  // The removed knots: source element, loop 0, segment, -1, the knot's
  // index and value in the source segment.
  DynamicArray<KnotTopo<double>> removed;
  // Owned until taken.
  Element* result = nullptr;
};
