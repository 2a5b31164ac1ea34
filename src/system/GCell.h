#pragma once
// A structured cell that owns one gate (or none): the gate is told of every
// change before the cell's own flag is set, and it is deleted before the
// members. Made by id without a gate; a copy (CloneCell) copies the members
// and leaves the copy without a gate.
#include "base/SObject.h"
#include "cell/HCell.h"
#include "system/VirtualGate.h"

class GCell : public HCell {
  CELL_CLASS(GCell, HCell)
  static Cell* New() { return new GCell; }

  GCell() = default;
  ~GCell() override;

  void SetChanged() override;
  // The gate, or null.
  Cell* GetInner() override;

  // Takes the gate over; the one held before is deleted.
  void SetGate(VirtualGate* gate) { this->gate.Set(gate); }
  VirtualGate* GetGate() const { return gate.Get(); }

 private:
  SObject<VirtualGate> gate;
};
