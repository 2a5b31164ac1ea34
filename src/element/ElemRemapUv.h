#pragma once
// The UV remap of an element: made from the source element of an edit
// (NewRemapUv), owned by the result element, and asked by the model's
// renumbering for the (u, v) of each new point in each UV map it lists. Each
// element family derives its own kind.
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/Vec3.h"
#include "geom/Points.h"

class Nurbs;
template <class T>
class PRef;

class ElemRemapUv {
 public:
  ElemRemapUv() = default;
  ElemRemapUv(const ElemRemapUv&) = delete;
  ElemRemapUv& operator=(const ElemRemapUv&) = delete;
  virtual ~ElemRemapUv() = default;

  // The UV of point p in UV map `map`: out.map is map, or -1 when the
  // source has no value there.
  virtual void Remap(PntUv<double>& out, const Vec3<double>& p, std::int32_t map) = 0;

  // The UV map indices this remap answers, in the order collected.
  DynamicArray<std::int32_t> maps;
};

// The UV maps of a reference into maps (emptied first): its own entries'
// maps in order, then those of its model point not listed yet. A free
// reference has no model point entries; entries outside the model's list
// are passed over.
void CollectPointUvs(const Nurbs* model, DynamicArray<std::int32_t>& maps, const PRef<double>& ref);

// The model's UV entries a reference reads: its own [ownLo, ownHi), then
// its model point's [pntLo, pntHi), each clipped to the entry list; a free
// reference has no model point entries.
void PointUvRanges(const Nurbs* model, const PRef<double>& ref, std::int32_t& ownLo,
                   std::int32_t& ownHi, std::int32_t& pntLo, std::int32_t& pntHi);

// The reference's entry of UV map `map`: its own entries first, then its
// model point's. False, out untouched, when it has none.
bool FindPointUv(PntUv<double>& out, const Nurbs* model, const PRef<double>& ref, std::int32_t map);

// One entry per UV map the reference reads, into out (emptied first): the
// entry FindPointUv answers for that map, so a seam corner's own UV hides
// its model point's. Its own maps first, as they come.
void PointUvEntries(DynamicArray<PntUv<double>>& out, const Nurbs* model, const PRef<double>& ref);

// Whether three points span a triangle whose weights BarycentricUv can form.
bool SpansTriangle(const Vec3<double>& p0, const Vec3<double>& p1, const Vec3<double>& p2);

// The UV at q weighted by q's barycentric coordinates in the triangle
// p0 p1 p2 (extrapolating outside it), under w0's map. Strict refuses
// (map -1, false) weights of p1 or p0 outside [-1e-10, 1.0000000001]. Corners
// that span no triangle, or weights that are not finite, give the UV of the
// corner nearest to q (the first on a tie); strict refuses them.
bool BarycentricUv(PntUv<double>& out, const PntUv<double>& w0, const PntUv<double>& w1,
                   const PntUv<double>& w2, const Vec3<double>& p0, const Vec3<double>& p1,
                   const Vec3<double>& p2, const Vec3<double>& q, bool strict);

// The UV at q over four corners w/p[0..3] seen as two triangles: (0, 1, 2)
// when q's weights of corners 1 and 0 lie within it (the strict test),
// otherwise extrapolated from the triangle second names. A second triangle
// without area leaves the first, extrapolated; corners that span neither
// give the UV of the corner nearest to q (the first on a tie). Always
// finite for finite input, under w[0]'s map.
void TwoTriangleUv(PntUv<double>& out, const PntUv<double> (&w)[4], const Vec3<double> (&p)[4],
                   const Vec3<double>& q, const int (&second)[3]);
