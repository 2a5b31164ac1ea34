/*
 * Copies, compares and streams a list of corner records. Read and Write mirror each other: a
 * count, then each record through PtParam's own Read and Write. Whether a record names a real
 * corner is not checked here.
 */
#include "ops/Pt0ParamSel.h"

#include "base/MemBlock.h"

void Pt0ParamSel::CopyFrom(const Cell& source) {
  const Pt0ParamSel* other = KindCast<Pt0ParamSel>(&source, kClassId);
  if (other == nullptr || other == this) return;
  corners.Assign(other->corners);
}

bool Pt0ParamSel::IsEqual(const Cell& other) const {
  if (other.ClassId() != ClassId()) return false;
  const auto& o = static_cast<const Pt0ParamSel&>(other);
  if (corners.GetCount() != o.corners.GetCount()) return false;
  for (std::int32_t i = 0; i < corners.GetCount(); ++i) {
    const PtParam& a = corners[i];
    const PtParam& b = o.corners[i];
    // Values compare with ==, so a record holding NaN differs even from its own copy.
    if (a.element != b.element || a.loop != b.loop || a.segment != b.segment ||
        a.point != b.point || !(a.value == b.value))
      return false;
  }
  return true;
}

bool Pt0ParamSel::Read(MemReader& reader, double) {
  corners.Clear();
  std::int32_t n = 0;
  // Remaining is asked after the count is consumed, so it covers the records alone: a count of 3
  // needs 120 bytes.
  if (!reader.Read(&n, sizeof n)) return false;
  // Refused before anything is allocated.
  if (n < 0 || static_cast<std::uint64_t>(n) * PtParam::kStoredSize > reader.Remaining())
    return false;
  if (!corners.SetCount(n)) return false;
  for (PtParam& c : corners) {
    if (!c.Read(reader)) {
      corners.Clear();
      return false;
    }
  }
  return true;
}

bool Pt0ParamSel::Write(MemWriter& writer) const {
  const std::int32_t n = corners.GetCount();
  if (!writer.Write(&n, sizeof n)) return false;
  for (const PtParam& c : corners)
    if (!c.Write(writer)) return false;
  return true;
}
