#pragma once
// Explode at points: cuts the source curves at listed source points. Each
// cut gives both meeting ends new points of their own; surfaces, and curves
// without a listed point, stay as they are. The split-point list keeps one
// entry per new end point (its source point), sorted, and the number of
// ends made at each point is drawn there while the edit is previewed.
//
// Complete when the constructor returns; Rebuild starts again from an empty
// result. Listed indexes that name no source point are passed over.
//
// Class tree: EditNurbs <- ExplodePntNurbs ("EXPLPNTNURBD", since 2020).
// Used by one thread at a time.
#include <cstdint>

#include "base/DynamicArray.h"
#include "model/EditNurbs.h"

template <class T>
class CSys;
template <class T>
class Vpt;

class ExplodePntNurbs : public EditNurbs {
  CELL_CLASS_NAMED(ExplodePntNurbs, "EXPLPNTNURBD", EditNurbs::kClassId)
  static Cell* New() { return new ExplodePntNurbs; }
  static constexpr double kSinceVersion = 2020.0;

  ExplodePntNurbs() = default;
  // Cuts at the listed points; a non-empty list leaves a DArPntICell of the
  // result points at the cuts.
  ExplodePntNurbs(Nurbs& source, const DynamicArray<std::int32_t>& pointList, double tol);
  ~ExplodePntNurbs() override;

  double SinceVersion() const override { return kSinceVersion; }
  // Empties the result and the lists, then cuts again.
  void Rebuild() override;
  void DrawAnnotations(Vpt<double>& vpt) override;
  // At every run of equal split points: a marker (size 3, colour 3) and the
  // run length 10 pixels above it, placed by the frame when given.
  void DrawAnnotations(Vpt<double>& vpt, const CSys<double>* frame);

  DynamicArray<std::int32_t> listedPoints;
  DynamicArray<std::int32_t> splitPoints;

 private:
  void Explode();
  // The selection left for the caller: the result points of listed points
  // that descend from a loaded point, then the new end points at the cuts.
  void LeaveSelection();

  // Result element and end (0 first, 1 last) of each cut end, resolved to
  // result points after the remap.
  DynamicArray<std::int32_t> cutEnds;
};
