/*
 * Sifts corner records in one output list: valid ones are packed to the front, sorted, and repeats
 * squeezed out in place before the list is cut to what remains.
 */
#include "ops/RoundLoop.h"

#include <algorithm>
#include <cmath>

#include "element/Element.h"
#include "element/Nurbs.h"

namespace {

// Each index is tested before it is used for a lookup, so the order of these checks must stay.
bool NamesCorner(const PtParam& r, const Nurbs& source) {
  if (!std::isfinite(r.value)) return false;
  if (r.element < 0 || r.element >= source.elements.GetCount()) return false;
  const Element* e = source.elements[r.element];
  if (e == nullptr) return false;
  const std::int32_t type = e->GetTypeId();
  if (type < kTypeNurbsCurve || type > kTypeCurSurface) return false;
  if (r.loop < 0 || r.loop >= e->LoopCount()) return false;
  if (r.segment < 0 || r.segment >= e->EdgeCount(r.loop)) return false;
  // An open curve's first point joins nothing before it.
  if (r.segment == 0 && type == kTypeNurbsCurve && !e->IsClosed()) return false;
  return r.point == 0 && e->EdgePointCount(EdgTopo{r.element, r.loop, r.segment}) > 0;
}

// Value and point are left out, so records of one corner with different values compare as equal.
bool Before(const PtParam& a, const PtParam& b) {
  if (a.element != b.element) return a.element < b.element;
  if (a.loop != b.loop) return a.loop < b.loop;
  return a.segment < b.segment;
}

}  // namespace

void CheckCornerRecords(DynamicArray<PtParam>& out, const DynamicArray<PtParam>& in,
                        const Nurbs& source) {
  // in must be a different list, as out is emptied before in is read.
  out.Clear();
  if (!out.SetCount(in.GetCount())) return;
  std::int32_t n = 0;
  for (const PtParam& r : in)
    if (NamesCorner(r, source)) out[n++] = r;
  // Stable, so that of repeated corners the first record stays first.
  std::stable_sort(out.GetItems(), out.GetItems() + n, Before);
  std::int32_t kept = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    // After sorting, not being before means being equal: segments 2, 2, 5 of one loop leave 2, 5.
    if (kept > 0 && !Before(out[kept - 1], out[i])) continue;  // the same corner again
    out[kept++] = out[i];
  }
  out.SetCount(kept);
}
