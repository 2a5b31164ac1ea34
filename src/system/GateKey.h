#pragma once
// Names the place a gate opens; each kind of key belongs to one gate class.
// Registered abstract: never made by id.
#include <cstdint>

#include "cell/Cell.h"

class GateKey : public Cell {
  CELL_CLASS(GateKey, Cell)
  static Cell* New() { return nullptr; }

  // The class id of the gate class that opens keys of this kind.
  virtual std::uint64_t GateKind() const = 0;
  virtual std::uint64_t KeyHash() const = 0;
};
