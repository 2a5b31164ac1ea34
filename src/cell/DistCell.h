#pragma once
// A length in model units, the unit whose length in metres is the OsSys unit
// scale. Set takes metres; the stream carries the scale it was written with,
// so a length keeps its size in metres between runs with different units.
#include "base/DynamicString.h"
#include "cell/DblCell.h"

class DistCell : public DblCell {
  CELL_CLASS(DistCell, DblCell)
  static Cell* New() { return new DistCell; }
  using DblCell::DblCell;

  // Data older than this holds the length in metres, without a scale.
  static constexpr double kScaledSince = 2024.35;

  bool Read(MemReader& reader, double version) override;
  bool Write(MemWriter& writer) const override;
  // A length in metres, held in model units.
  void Set(double metres) override;
  // The presets library's file name for this length, such as "12.5[cm].opt";
  // empty (no preset) for a value that cannot be named.
  virtual DynamicString<char> PresetFileName() const;

 protected:
  // The shared rule behind every length's preset name: prefix, the value to
  // four decimals without trailing zeros, "[cm].opt".
  static DynamicString<char> FormatPresetFileName(const char* prefix, double value);
};
