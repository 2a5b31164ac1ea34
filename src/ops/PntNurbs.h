#pragma once
// The point-selection operation: maps the selected model points onto the
// control-point slots of the source elements that use them. Every touched
// element gets a table with one entry per distinct control point of each
// edge (loops, edges and points in order) holding the incidence entry
// through which a selected point uses that slot, or -1.
//
// Selections are stored data: indices outside the source's points, and
// incidence entries naming nothing the element holds, are passed over.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "model/EditNurbs.h"

class PntNurbs : public EditNurbs {
  CELL_CLASS_NAMED(PntNurbs, "PNTNURBD", EditNurbs::kClassId)
  static Cell* New() { return new PntNurbs; }
  static constexpr double kSinceVersion = 2020.0;

  PntNurbs() = default;
  ~PntNurbs() override;

  // A point list replaces the selection; anything else goes to the edit (a
  // model becomes the source). Answers an empty link.
  SSlave<Cell> ProcessObj(const Cell* input) override;
  double SinceVersion() const override { return kSinceVersion; }
  // An empty selection selects every source point; then Build. Without a
  // source nothing happens.
  void Rebuild() override;

  // Fills the element tables and the touched elements from the selection.
  void Build();
  // Selects every source point when none is selected.
  void SelectAllWhenEmpty();

  DynamicArray<std::int32_t> selectedPoints;
  // One per source element, null until touched.
  Container<DynamicArray<std::int32_t>> elemTables;
  // The touched elements, in the order first met.
  DynamicArray<std::int32_t> touched;
};
