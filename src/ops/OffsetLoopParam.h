#pragma once
// The distance supplier of the loop offsets: it gives every offset segment
// one vertex record per unique control point of its source. The record
// evaluation and interpolation are shared by every supplier.
#include <cstdint>

#include "geom/IsoFit.h"
#include "geom/Seg3.h"

class OSeg;
struct LoopBranch;

class OffsetLoopParam {
 public:
  OffsetLoopParam() = default;
  OffsetLoopParam(const OffsetLoopParam&) = delete;
  OffsetLoopParam& operator=(const OffsetLoopParam&) = delete;
  virtual ~OffsetLoopParam() = default;

  // Gives seg one record per unique control point of its source: dist, the
  // control point's parameter, and the rest by EvalVertex at 0.001 rad.
  // edgeInfo is the edge's flag word.
  virtual void InitVertices(OSeg& seg, const LoopBranch& edge, std::int32_t edgeInfo) = 0;

  // Gives seg (a source set) one record per unique control point of its
  // source, all at distance dist, placed by PlaceVertices; the count. A
  // plain constant-distance fill, apart from the per-edge InitVertices.
  static std::int32_t InitConstVertices(OSeg& seg, double dist);
  // Gives each record of seg its control point's parameter (a line's i,
  // else the Greville abscissa, kept in the source's range) and evaluates
  // it by EvalVertex at 0.001 rad.
  static void PlaceVertices(OSeg& seg);

  // Fills point, normal (dir), tangent, angle and valid of v from its param
  // and dist; valid when the offset's tangent turns from the source's by at
  // most tol radians (an undefined angle, -1, counts as valid).
  static void EvalVertex(OIso<double>& v, const Seg3<double>& seg, double tol);
  // The record at t between records a and b of a parent over the domain
  // [f, g] (a.param > b.param: the pair straddles the parent's seam); the
  // distance is interpolated linearly in the parameter. False when t or the
  // pair lies outside the domains.
  static bool InterpolateVertex(OIso<double>& out, const Seg3<double>& seg, const OIso<double>& a,
                                const OIso<double>& b, const double domain[2], double t,
                                double tol);
};

// Every vertex of every offset segment at one distance.
class SingleOffsetLoopParam : public OffsetLoopParam {
 public:
  explicit SingleOffsetLoopParam(double d) : distance(d) {}
  void InitVertices(OSeg& seg, const LoopBranch&, std::int32_t) override {
    InitConstVertices(seg, distance);
  }

  double distance;
};
