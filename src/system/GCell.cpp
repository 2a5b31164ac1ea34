#include "system/GCell.h"

GCell::~GCell() {
  // The gate may still reach its cell: it goes while the members are there.
  gate.Clear();
}

void GCell::SetChanged() {
  // The gate hears of every change, also when the cell is already changed.
  if (VirtualGate* held = gate.Get()) held->SetChanged();
  HCell::SetChanged();
}

Cell* GCell::GetInner() {
  return gate.Get();
}
