// The model cache reader, over a cache that already holds a good load. A
// read that fails leaves that load in place; one that succeeds keeps only
// selections and keys inside its model and writes back into bytes that read
// again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "../model/TestCacheParam.h"
#include "FuzzSupport.h"
#include "base/MemBlock.h"
#include "model/EdgeKeys.h"
#include "model/NurbsCache.h"
#include "model/RegisterModelClasses.h"

namespace {

// An empty model with an empty tail.
const std::uint8_t kGood[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = RegisterModelClasses() && RegisterTestCacheParam();
  (void)registered;
  for (double version : {2024.0, 2027.0}) {
    NurbsCache c;
    Check(ReadFrom(c, kGood, sizeof kGood, 2027));
    const Nurbs* before = c.model.Get();
    if (!ReadFrom(c, data, size, version)) {
      Check(c.model.Get() == before && c.changeCounter == 1 && c.params.GetCount() == 0);
      continue;
    }
    Check(c.changeCounter == 2 && c.selectionCounter == 1);
    const Nurbs& m = *c.model.Get();
    for (std::int32_t p : c.pointSelection.array) Check(p >= 0 && p < m.points.GetCount());
    for (std::int32_t e : c.elementSelection.array) Check(e >= 0 && e < m.elements.GetCount());
    for (const EdgTopo& e : c.edgeSelection.array) Check(ModelHoldsEdge(m, e));
    const std::vector<std::uint8_t> once = WrittenBy(c);
    NurbsCache again;
    Check(ReadFrom(again, once.data(), once.size(), 2027));
    Check(WrittenBy(again) == once);
  }
  return 0;
}
