#pragma once
// The UV remap of a freeform surface: a point takes the UVs of the four grid
// points around its surface parameters, weighted by how far it lies, in
// space, from the iso curves through them. The surface answers the point's
// parameters through its closest-point query.
#include <cstdint>

#include "element/ElemRemapUv.h"
#include "geom/KnotIso.h"

class GSur;

class GSurRemapUv final : public ElemRemapUv {
 public:
  // The maps of the surface's first control point.
  explicit GSurRemapUv(const GSur& surface);

  // {map, (0, 0)} when the surface gives no closest point; map -1 when the
  // parameters lie outside the iso tables or a corner lacks the map.
  void Remap(PntUv<double>& out, const Vec3<double>& p, std::int32_t map) override;

  // The same for p at the known surface parameters (u, v).
  static void RemapAt(PntUv<double>& out, const GSur& surface, const Vec3<double>& p, double u,
                      double v, std::int32_t map);

  // The surface, not owned; it outlives the remap.
  const GSur* surface;
};

// The interval k of an iso table with table[k] <= h < table[k + 1] (across
// the seam of a periodic table); in an open table the last entry belongs to
// the interval before it and a value on repeated entries to the first of
// them. -1 when none holds h.
std::int32_t IsoInterval(const KnotIso<double>& table, double h);
