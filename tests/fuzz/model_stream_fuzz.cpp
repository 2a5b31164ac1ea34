// The model stream reader at the version before the element header's
// attribute and at a current one. What reads must write back into bytes that
// read again to the same bytes; the checks, the incidence build and the edge
// walk run within the tables read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "base/MemBlock.h"
#include "element/Nurbs.h"
#include "model/RegisterModelClasses.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = RegisterModelClasses();
  (void)registered;
  for (double version : {2018.493, 2027.0}) {
    Nurbs m;
    if (!ReadFrom(m, data, size, version)) continue;
    for (std::int32_t i = 0; i < m.elements.GetCount(); ++i) Check(m.elements[i]->srcI == i);
    Check(m.points.topo.GetCount() == 0);
    m.CheckTopology();
    m.BuildPointTopology();
    std::int64_t sum = 0;
    for (const Pnt<double>& p : m.points.points) {
      Check(p.topoCount >= 0 && p.firstTopo >= 0);
      Check(std::int64_t{p.firstTopo} + p.topoCount <= m.points.topo.GetCount());
      sum += p.topoCount;
    }
    Check(sum == m.points.topo.GetCount());
    for (const PntTopo& t : m.points.topo)
      Check(t.auxI >= 0 && t.auxI < m.points.GetCount() && t.elemI >= 0 &&
            t.elemI < m.elements.GetCount());
    m.CheckTopology();
    DynamicArray<EdgTopo> edges;
    m.CollectEdgTopo(edges, nullptr);
    for (const EdgTopo& e : edges) Check(e.elemI >= 0 && e.elemI < m.elements.GetCount());
    const std::vector<std::uint8_t> once = WrittenBy(m);
    Nurbs again;
    Check(ReadFrom(again, once.data(), once.size(), 2027));
    Check(WrittenBy(again) == once);
  }
  return 0;
}
