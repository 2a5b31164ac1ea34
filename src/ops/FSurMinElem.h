#pragma once
// The minimizer of a group of flat faces: the starting face and every flat
// face reached across shared listed edges whose normal differs by less than
// the corner angle. The group's outline becomes one curve-bounded face whose
// loops are minimized as curves are; a face whose outline has become
// straight is handed over as a triangle, quad or polygon island.
#include <cstdint>

#include "base/DynamicArray.h"
#include "geom/KnotTopo.h"
#include "ops/MinElem.h"

class CurSurface;

class FSurMinElem : public MinElem {
 public:
  // Gathers the group of face elemI at once with the angle (0: the face
  // alone); its faces take elemI as their group owner.
  FSurMinElem(const Element& face, std::int32_t elemI, double angle, MinimizeNurbs& op);
  ~FSurMinElem() override;

  bool IsFlat() const override { return true; }
  // A cross of 10 pixels in colour 7 on the merged outline at every
  // removed knot.
  void Draw(Vpt<double>& vpt) const override;
  void Collect() override;
  void Process(const MinimizeOpt& options) override;
  bool HasResult() const override { return result != nullptr; }
  // The linear form when every boundary segment is a straight line, else
  // the curve-bounded face.
  Element* TakeResult() override;
  std::int32_t SourceCount() const override { return group.GetCount(); }
  std::int32_t SourceElement(std::int32_t i) const override {
    return i >= 0 && i < group.GetCount() ? group[i] : -1;
  }
  Element* WorkResult() const override;
  const Element* Result() const override;

  // The face kinds a group holds.
  static bool IsFlatFace(const Element* e);

  // Source faces, the starting face first.
  DynamicArray<std::int32_t> group;
  DynamicArray<KnotTopo<double>> removed;
  // The group's outline as one face, then minimized; both owned.
  CurSurface* merged = nullptr;
  CurSurface* result = nullptr;

 private:
  void Gather(std::int32_t start, double angle);
  // Every edge of face f listed.
  bool AllListed(std::int32_t f) const;
  // Marks the merged face's segments that run over exactly one listed
  // edge of the group.
  void MatchListedEdges();
};
