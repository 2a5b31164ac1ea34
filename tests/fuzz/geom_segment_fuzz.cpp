// Arbitrary bytes read as a segment body of each kind, followed by the
// positions from a small points table and the bounds, as the curve reader
// does; a body that reads must evaluate without touching memory it does not own.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/MemBlock.h"
#include "geom/Seg3.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Points<double> table;
  for (int i = 0; i < 4; ++i) table.points.Add(Pnt<double>::New(i, 2.0 * i, 1));
  for (int kind = 0; kind < 3; ++kind) {
    MemBlock block(64);
    MemWriter writer(&block);
    writer.Write(data, size);
    MemReader reader(&block);
    std::unique_ptr<Seg3<double>> seg(Seg3<double>::NewOfKind(kind));
    if (!seg->ReadBody(reader, 2020)) continue;
    seg->UpdatePositions(table);
    seg->UpdateBounds();
    Vec3<double> p;
    seg->PointAt(p, seg->StartParam());
    seg->PointAt(p, seg->EndParam());
  }
  return 0;
}
