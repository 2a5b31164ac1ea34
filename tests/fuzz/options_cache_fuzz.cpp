// The model cache reader with every parameter kind registered. A read either
// fails and leaves the cache empty, or keeps only entries that name a value
// of their own cache parameter, whose values are all of its kind; the edge-id
// map built from it names only such values; the parameter commands apply to
// whatever it selects, and the cache then writes back into bytes that read
// again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "base/MemBlock.h"
#include "cell/RegisterCellClasses.h"
#include "model/NurbsCache.h"
#include "model/RegisterModelClasses.h"
#include "options/CacheParams.h"
#include "options/ParamCmds.h"
#include "options/ParamValChanges.h"
#include "options/RegisterOptionsClasses.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered =
      RegisterCellClasses() && RegisterModelClasses() && RegisterOptionsClasses();
  (void)registered;
  for (double version : {2025.0, 2027.0}) {
    NurbsCache c;
    if (!ReadFrom(c, data, size, version)) {
      Check(c.model.Get() == nullptr && c.params.GetCount() == 0);
      continue;
    }
    for (CacheParam* p : c.params) {
      Check(p != nullptr);
      const std::int32_t n = p->values.GetCount();
      for (const ParamVal* v : p->values) Check(v == nullptr || v->GetKind() == p->GetKind());
      for (const IdEtp& e : p->entries) Check(e.value >= 0 && e.value < n && p->values[e.value]);
      for (const auto& [id, value] : p->RebuildIdMap(*c.model.Get()))
        Check(value >= 0 && value < n && p->values[value] != nullptr);
    }
    // Commands over whatever the stream selected.
    CmdSel sel;
    sel.payload.Set(new FloorParamVal);
    CmdEdit flip;
    flip.payload.Set(new WallFlipSide);
    CmdClr clr;
    c.ApplyParamCmd(sel, 2);
    c.ApplyParamCmd(flip, 1);
    c.ApplyParamCmd(clr, 1);
    const std::vector<std::uint8_t> once = WrittenBy(c);
    NurbsCache again;
    Check(ReadFrom(again, once.data(), once.size(), 2027));
    Check(WrittenBy(again) == once);
  }
  return 0;
}
