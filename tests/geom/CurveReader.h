#pragma once
// Plays the curve element's reader of segment bodies: kind id, body, then the
// positions from the model's points table and the bounds. The segment is
// deleted when the body cannot be read.
#include <cstdint>

#include "base/MemBlock.h"
#include "geom/Points.h"
#include "geom/Seg3.h"

inline Seg3<double>* ReadSegment(MemReader& reader, const Points<double>& table,
                                 double version = 2020) {
  std::int32_t kind = -1;
  if (!reader.Read(&kind, 4)) return nullptr;
  Seg3<double>* seg = Seg3<double>::NewOfKind(kind);
  if (seg == nullptr) return nullptr;
  if (!seg->ReadBody(reader, version)) {
    delete seg;
    return nullptr;
  }
  seg->UpdatePositions(table);
  seg->UpdateBounds();
  return seg;
}

// Kind id and body, as the curve element writes them.
inline bool WriteSegment(MemWriter& writer, const Seg3<double>& seg) {
  std::int32_t kind = seg.GetKind();
  return writer.Write(&kind, 4) && seg.WriteBody(writer);
}
