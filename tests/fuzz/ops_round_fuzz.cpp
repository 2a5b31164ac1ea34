// The edge fillet over any selection that reads. The selection is handed,
// with a 10-unit box of six quads and the round tool's default options (both
// made once for all inputs), to the operation as its executor does, and the
// operation is rebuilt. The box stays as it was, and the result is a model
// of its own: every coordinate finite, every point reference (whole control
// grids included, and every edge segment) naming a point of its own table.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "cell/GridPntTopo.h"
#include "cell/RegisterCellClasses.h"
#include "element/Nurbs.h"
#include "element/Quad.h"
#include "geom/GeomConst.h"
#include "model/EtpParamSel.h"
#include "model/RegisterModelClasses.h"
#include "ops/RegisterOpsClasses.h"
#include "ops/RoundEdgNurbs.h"
#include "options/RegisterOptionsClasses.h"
#include "options/RoundOpt.h"

namespace {

using V3 = Vec3<double>;

PntPos<double> Corner(const Nurbs& m, std::int32_t i) {
  const Pnt<double>& p = m.points.points[i];
  PntPos<double> r;
  r.SetAt(V3{p.x, p.y, p.z}, i);
  return r;
}

// The box [0, 10]^3: corner c has x = 10 when c & 1, y = 10 when c & 2 and
// z = 10 when c & 4; each face's corners run counter-clockwise seen from
// outside (the seeds name its edges by these faces).
void AddBox(Nurbs& m) {
  for (int c = 0; c < 8; ++c)
    m.points.points.Add(
        Pnt<double>::New((c & 1) != 0 ? 10 : 0, (c & 2) != 0 ? 10 : 0, (c & 4) != 0 ? 10 : 0));
  static const std::int32_t kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                            {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& f : kFaces)
    m.elements.Append(
        new Quad(&m, Corner(m, f[0]), Corner(m, f[1]), Corner(m, f[2]), Corner(m, f[3])));
  m.BuildPointTopology();
}

bool Finite(const V3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool OwnPoint(const PRef<double>* r, std::int32_t points) {
  return r != nullptr && r->kind == -1 && r->index >= 0 && r->index < points && Finite(r->Pos());
}

void CheckResult(const Nurbs& r) {
  const std::int32_t np = r.points.GetCount();
  for (const Pnt<double>& p : r.points.points) Check(Finite(V3{p.x, p.y, p.z}));
  for (std::int32_t i = 0; i < r.elements.GetCount(); ++i) {
    const Element* e = r.elements[i];
    Check(e != nullptr);
    GridPntTopo at;
    at.elemI = i;
    do Check(OwnPoint(e->GetPointRef(at), np));
    while (e->NextPoint(at));
    for (std::int32_t l = 0; l < e->LoopCount(); ++l)
      for (std::int32_t j = 0; j < e->EdgeCount(l); ++j) {
        const Seg3<double>* s = e->GetEdgeSeg(EdgTopo{i, l, j});
        if (s == nullptr) continue;
        for (std::int32_t k = 0; k < s->GetPointCount(); ++k) Check(OwnPoint(s->GetPoint(k), np));
      }
  }
}

// What every input shares: the registered classes, the box and its stored
// bytes, the option block. Made once, before the first input.
struct Shared {
  Nurbs box;
  std::vector<std::uint8_t> before;
  RoundOpt opt;
};
Shared* shared = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Check(RegisterCellClasses() && RegisterModelClasses() && RegisterOptionsClasses() &&
        RegisterOpsClasses());
  shared = new Shared;
  AddBox(shared->box);
  shared->before = WrittenBy(shared->box);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EtpParamSel sel;
  if (!ReadFrom(sel, data, size, 2025.0)) return 0;

  Nurbs& box = shared->box;
  RoundEdgNurbs op;
  op.tolerance = kDefaultTolerance;
  op.ProcessObj(&sel);
  op.ProcessObj(&box);
  op.ProcessObj(&shared->opt);
  op.Rebuild();
  Check(WrittenBy(box) == shared->before);
  CheckResult(op);
  return 0;
}
