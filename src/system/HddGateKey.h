#pragma once
// Names a file by its path (8-bit; UTF-8 on Windows). Keys made by the
// factory, and so by CloneCell, draw a process-wide number and are named
// "document%02i.quarn" with it (the first is document01.quarn).
#include <cstdint>

#include "base/DynamicString.h"
#include "system/GateKey.h"

class HddGateKey : public GateKey {
  CELL_CLASS(HddGateKey, GateKey)
  static Cell* New();

  HddGateKey() = default;
  explicit HddGateKey(const char* path) : name(path) {}

  void CopyFrom(const Cell& source) override;
  // Same class, and both names empty or equal byte for byte.
  bool IsEqual(const Cell& other) const override;
  // The name as a counted text; the version is not used.
  bool Read(MemReader& reader, double version) override;
  bool Write(MemWriter& writer) const override;

  std::uint64_t GateKind() const override;
  // GateKind ^ ClassId ^ the FNV-1a hash of the name, each byte taken as a
  // sign-extended signed char (the plain FNV-1a for 7-bit names).
  std::uint64_t KeyHash() const override;

  Path<char> name;
};
