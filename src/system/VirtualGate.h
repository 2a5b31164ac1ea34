#pragma once
// A byte channel that the chunk files are written to and read from, opened at
// the place its key names. Registered abstract: never made by id.
#include <cstdint>

#include "cell/Cell.h"
#include "system/GateKey.h"

class VirtualGate : public Cell {
  CELL_CLASS(VirtualGate, Cell)
  static Cell* New() { return nullptr; }

  // Takes the key's place; it is used from the next Open on.
  virtual void SetKey(const GateKey& key) = 0;
  // Mode 0 reads, 1 writes; false when already open, for any other mode, or
  // when the place cannot be opened.
  virtual bool Open(std::int32_t mode) = 0;
  // True when closed with everything kept; a closed gate answers true.
  virtual bool Close() = 0;
  // The whole block or false; 0 bytes are true on a gate open for writing.
  virtual bool WriteBytes(const void* bytes, std::uint64_t n) = 0;
  // Exactly n bytes or false; 0 bytes are true on a gate open for reading.
  virtual bool ReadBytes(void* bytes, std::uint64_t n) = 0;
  virtual bool IsOpen() const = 0;
  virtual const GateKey& GetKey() const = 0;
};
