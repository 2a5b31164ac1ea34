// The parameter selection reader, in both edge forms. A selection that reads
// writes bytes that read again to the same bytes, and handing it to an
// edge-topology builder over a small model keeps every value run inside the
// values and builds tables for the edges the model holds only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "element/Nurbs.h"
#include "element/Triangle.h"
#include "model/EtpNurbs.h"
#include "model/EtpParamSel.h"
#include "model/RegisterModelClasses.h"

namespace {

PntPos<double> Corner(const Nurbs& m, std::int32_t i) {
  const Pnt<double>& p = m.points.points[i];
  PntPos<double> r;
  r.SetAt(Vec3<double>{p.x, p.y, p.z}, i);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = RegisterModelClasses();
  (void)registered;
  for (double version : {2023.0, 2025.0}) {
    EtpParamSel sel;
    if (!ReadFrom(sel, data, size, version)) continue;
    const std::vector<std::uint8_t> once = WrittenBy(sel);
    Check(once.size() == 12 + 12 * std::size_t(sel.edges.GetCount()) +
                             16 * std::size_t(sel.ranges.GetCount()) +
                             8 * std::size_t(sel.values.GetCount()));
    EtpParamSel again;
    Check(ReadFrom(again, once.data(), once.size(), 2025.0));
    Check(WrittenBy(again) == once);

    Nurbs model;
    model.points.points.Add(Pnt<double>::New(0, 0, 0));
    model.points.points.Add(Pnt<double>::New(1, 0, 0));
    model.points.points.Add(Pnt<double>::New(0, 1, 0));
    model.elements.Append(
        new Triangle(&model, Corner(model, 0), Corner(model, 1), Corner(model, 2)));
    EtpNurbs builder(model, nullptr, DynamicArray<EdgTopo>(), nullptr, false);
    builder.ProcessObj(&sel);
    Check(builder.valueRanges.GetCount() == sel.edges.GetCount());
    for (const Interval& r : builder.valueRanges)
      Check(r.first >= 0 && r.count >= 0 &&
            std::int64_t{r.first} + r.count <= builder.values.GetCount());
    builder.InitElemBuffers(true);
    std::int32_t listed = 0;
    for (const EdgTopo& e : sel.edges)
      if (e.elemI == 0 && e.loopI == 0 && e.edgI >= 0 && e.edgI < 3) ++listed;
    const EtpNurbs::Table* t = builder.GetElemTable(0);
    Check((t != nullptr) == (listed > 0));
  }
  return 0;
}
