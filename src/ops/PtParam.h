#pragma once
// One selected corner of a curve or of a flat face's boundary loop: the
// control point that starts segment `segment` of loop `loop` of element
// `element`, and the corner's rounding value (radius, chamfer length or blend
// distance, model units). The corner joins the segment before (the last one
// for segment 0 of a closed loop) and this segment.
//
// Stored form, 40 bytes: 8 reserved bytes, int32 element, loop, segment and
// point, 8 reserved bytes, f64 value. Reserved bytes are written as zero and
// skipped on reading, so they never carry anything through a copy.
#include <cstdint>

class MemReader;
class MemWriter;

struct PtParam {
  static constexpr std::uint64_t kStoredSize = 40;

  std::int32_t element = 0;
  std::int32_t loop = 0;
  std::int32_t segment = 0;
  // Index of the control point inside the segment; 0, its first point.
  std::int32_t point = 0;
  double value = 0;

  bool Read(MemReader& reader);
  bool Write(MemWriter& writer) const;
};
