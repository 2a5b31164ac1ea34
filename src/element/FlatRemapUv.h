#pragma once
// The UV remap of a flat face. A flat face's UVs are taken as an affine
// image of its plane: per UV map the remap keeps the four points of the face
// whose UVs lie nearest to the corners of the map's UV box, and weights a
// new point's UV barycentrically in the triangle of three of them.
#include <cfloat>
#include <cstdint>

#include "base/Container.h"
#include "base/Vec3.h"
#include "cell/PntTopo.h"
#include "element/ElemRemapUv.h"

class Surface;

// One UV map's box and its four extreme points: E1 (ext[0]) nearest the box
// corner (umin, vmin), E2 (umax, vmin), E3 (umax, vmax), E4 (umin, vmax).
class FlatUv {
 public:
  struct Extreme {
    PntTopo at;
    double u = 0, v = 0;
    Vec3<double> pos{0, 0, 0};
  };

  // Widens the box by (u, v), then moves each extreme to the point (at,
  // its position pos) when (u, v) lies strictly nearer to its corner; the
  // first entry sets all four.
  void Add(const PntTopo& at, double u, double v, const Vec3<double>& pos);
  // After the last Add: when the extremes' positions span neither triangle,
  // sets lineOnly and picks the two extremes farthest apart in UV.
  void SettleExtremes();
  // Offers a point for the fallback triangle's third corner: kept when its
  // UV lies farther from the line of ext[line[0]] and ext[line[1]].
  void OfferThird(const PntTopo& at, double u, double v, const Vec3<double>& pos);

  double umin = DBL_MAX, vmin = DBL_MAX, umax = -DBL_MAX, vmax = -DBL_MAX;
  bool valid = true;
  // False until the first entry.
  bool hasPoints = false;
  Extreme ext[4];
  // When the extremes span no triangle (they fall on one or two points of
  // a long face): the two extremes farthest apart in UV and the face point
  // whose UV lies farthest from their line, when one lies off it.
  bool lineOnly = false;
  std::int32_t line[2] = {0, 0};
  bool hasThird = false;
  double thirdArea = 0;
  Extreme third;
};

class FlatRemapUv final : public ElemRemapUv {
 public:
  // Records from every distinct point of the face, for maps 0 to
  // mapCount - 1; entries of other maps are passed over. maps lists the
  // maps some point uses, ascending.
  FlatRemapUv(const Surface& face, std::int32_t mapCount);

  // In (E1, E2, E3) when the weights of E1 and E2 lie within it, otherwise
  // extrapolated from (E3, E1, E4). Extremes that span neither triangle
  // interpolate in the fallback triangle; without one (a UV image without
  // area) the UV of the extreme nearest to p (the first on a tie). Map -1
  // for a map without a record.
  void Remap(PntUv<double>& out, const Vec3<double>& p, std::int32_t map) override;

  // Indexed by UV map; null for a map no point uses.
  Container<FlatUv> uvs;
};
