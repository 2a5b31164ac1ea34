#pragma once
// The floor builder: from a floor plan it merges the curves, traces the
// closed loops in the floor plane, offsets them on request, makes a flat
// face per chosen loop, extrudes the faces by the depth and keeps the face
// outlines for the parts that stacked objects ask for.
//
// Use: create, set the tolerance, assign the FloorNurbsOpt, the source model
// and, optionally, a FloorCacheParam; Rebuild once. Without a live option
// link nothing is built.
#include <cstdint>

#include "base/Container.h"
#include "base/SObject.h"
#include "base/SSlave.h"
#include "geom/CSys.h"
#include "model/EtpNurbs.h"
#include "model/MergeNurbs.h"
#include "options/CacheParams.h"
#include "options/FloorNurbsOpt.h"

template <class T>
class Vpt;

class FloorNurbs : public EtpNurbs {
  CELL_CLASS_NAMED(FloorNurbs, "FLOORNURBD", EtpNurbs::kClassId)
  static Cell* New() { return new FloorNurbs; }

  FloorNurbs() = default;
  ~FloorNurbs() override;

  // A FloorCacheParam replaces the owned parameter with a copy, a
  // FloorNurbsOpt becomes the option link (both answer an empty link);
  // anything else goes to the edge builder (a model becomes the source).
  SSlave<Cell> ProcessObj(const Cell* input) override;
  void Rebuild() override;
  // Every outline curve.
  void DrawAnnotations(Vpt<double>& vpt) override;
  // 4, 5 the outlines on the plane through the origin; 6, 7 at the upper
  // cap; 8, 9 at the lower cap; 10, 11 the source's part 10 at the upper or
  // lower cap (a full copy of this model when the source is gone); any
  // other kind null. Without outlines, a full copy whatever the kind.
  Nurbs* NewPart(std::uint32_t kind) const override;
  // The merged source, so that edge collection and renumbering work on it.
  bool HasSource() const override { return merged.Get() != nullptr; }
  Nurbs* GetSource() const override { return merged.Get(); }

  // The build body over the merged source.
  void Build(const FloorNurbsOpt& opt);

  SSlave<FloorNurbsOpt, Cell> options;
  SObject<FloorCacheParam> param;
  SObject<MergeNurbs> merged;
  CSys<double> frame{};
  // One closed curve per face.
  Container<Element> outlines;

 private:
  // Copies of the outlines on a new model's own points; with flat, the
  // coordinate of axis a set to 0 first.
  Nurbs* CopyOutlines(std::int32_t a, bool flat) const;
};
