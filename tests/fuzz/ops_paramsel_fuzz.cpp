// The corner selection reader. A selection that reads writes 4 + 40 bytes a
// record, with zero reserved bytes, that read again to the same bytes (a
// NaN value included, so the check is by bytes).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "ops/Pt0ParamSel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Pt0ParamSel sel;
  if (!ReadFrom(sel, data, size, 2020.0)) {
    Check(sel.corners.GetCount() == 0);
    return 0;
  }
  const std::vector<std::uint8_t> once = WrittenBy(sel);
  Check(once.size() == 4 + 40 * std::size_t(sel.corners.GetCount()));
  for (std::size_t r = 0; r < std::size_t(sel.corners.GetCount()); ++r)
    for (std::size_t k : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 24u, 25u, 26u, 27u, 28u, 29u, 30u, 31u})
      Check(once[4 + 40 * r + k] == 0);
  Pt0ParamSel again;
  Check(ReadFrom(again, once.data(), once.size(), 2020.0));
  Check(WrittenBy(again) == once);
  return 0;
}
