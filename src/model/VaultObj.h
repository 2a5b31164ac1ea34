#pragma once
// The undo snapshot of an operation: its tolerance and class id, a clone of
// its option block, a copy of its input selection, and copies of its source
// and result models, each in a holder the snapshot owns. Its own stored form
// is the 44 bytes of the six fields; the holders' cells are stored by whoever
// writes the vault.
#include <cstdint>

#include "base/SObject.h"
#include "cell/Cell.h"

class VaultObj : public Cell {
  CELL_CLASS(VaultObj, Cell)
  static Cell* New() { return new VaultObj; }
  static constexpr double kSinceVersion = 2020.0;
  // The version from which the further class id is stored.
  static constexpr double kFurtherSinceVersion = 2018.4;
  static constexpr int kHolderCount = 6;

  VaultObj() = default;
  // Holder 6 first, holder 1 last.
  ~VaultObj() override;

  // Fields 1 to 5, then 6 from format version 2018.4 on; false as soon as the
  // stream ends (the fields read so far keep their new values).
  bool Read(MemReader& reader, double version) override;
  // All six fields.
  bool Write(MemWriter& writer) const override;
  double SinceVersion() const override { return kSinceVersion; }

  std::int32_t reserved = 0;
  double tolerance = 0;
  std::uint64_t operationClass = 0;
  std::uint64_t optionsClass = 0;
  std::uint64_t selectionClass = 0;
  std::uint64_t furtherClass = 0;
  // Options, selection, output selection, source, result, unused.
  SObject<Cell> holders[kHolderCount];
};
