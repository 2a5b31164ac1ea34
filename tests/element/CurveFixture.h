#pragma once
// Small curves over a model of a few points, for the curve tests: lines and
// B-splines whose references name model points and carry their positions.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "base/MemBlock.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "geom/BSeg3.h"
#include "geom/LSeg3.h"

namespace curvefix {

using V3 = Vec3<double>;
using Seg = Seg3<double>;

// A model whose point i lies at positions[i].
inline std::unique_ptr<Nurbs> Model(std::initializer_list<V3> positions) {
  auto m = std::make_unique<Nurbs>();
  for (const V3& p : positions) m->points.points.Add(Pnt<double>::New(p.x, p.y, p.z));
  return m;
}

// Ten points: a zig-zag in the xy plane with some height.
inline std::unique_ptr<Nurbs> TenPoints() {
  return Model({{0, 0, 0},
                {1, 0, 0},
                {2, 1, 0},
                {3, 1, 1},
                {4, 0, 1},
                {5, 0, 0},
                {5, 2, 0},
                {3, 3, 0},
                {1, 3, 0},
                {0, 2, 0}});
}

inline V3 PosOf(const Nurbs& m, std::int32_t i) {
  const Pnt<double>& p = m.points.points[i];
  return {p.x, p.y, p.z};
}

inline Seg* Line(const Nurbs& m, std::int32_t a, std::int32_t b) {
  auto* l = new LSeg3<double>();
  l->InitFromPoints(m.points, a, b);
  return l;
}

// A B-spline of the given degree through model points, knots as given.
inline Seg* Spline(const Nurbs& m, int degree, std::vector<std::int32_t> ids,
                   std::vector<double> knots) {
  auto* b = new BSeg3<double>();
  b->points.SetCount(static_cast<std::int32_t>(ids.size()));
  for (std::size_t i = 0; i < ids.size(); ++i)
    b->points[static_cast<std::int32_t>(i)].SetAt(PosOf(m, ids[i]), ids[i]);
  for (double k : knots) b->knots.Add(k);
  b->knots.degree = degree;
  b->UpdateBounds();
  return b;
}

// A clamped uniform cubic Bezier through four model points.
inline Seg* Cubic(const Nurbs& m, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  return Spline(m, 3, {a, b, c, d}, {0, 0, 0, 0, 1, 1, 1, 1});
}

// A periodic cubic over the distinct model points ids (their first three
// repeated at the end), range [0, 1].
inline Seg* PeriodicCubic(const Nurbs& m, std::vector<std::int32_t> ids) {
  const int n = static_cast<int>(ids.size());
  for (int i = 0; i < 3; ++i) ids.push_back(ids[i]);
  BKnot<double> k;
  k.Init(3, true, n + 3);
  return Spline(m, 3, ids, std::vector<double>(k.begin(), k.end()));
}

inline std::unique_ptr<NurbsCurve> Curve(Nurbs& m, std::initializer_list<Seg*> segs, bool closed) {
  Container<Seg> list;
  for (Seg* s : segs) list.Append(s);
  return std::make_unique<NurbsCurve>(&m, list, closed);
}

// A model of the corners with one closed curve of lines through them in
// their order.
inline std::unique_ptr<Nurbs> LineLoop(std::initializer_list<V3> corners) {
  auto m = Model(corners);
  Container<Seg> list;
  const std::int32_t n = static_cast<std::int32_t>(corners.size());
  for (std::int32_t i = 0; i < n; ++i) list.Append(Line(*m, i, (i + 1) % n));
  m->elements.Append(new NurbsCurve(m.get(), list, true));
  return m;
}

// Open: line 0-1, cubic 1-2-3-4, line 4-5.
inline std::unique_ptr<NurbsCurve> OpenChain(Nurbs& m) {
  return Curve(m, {Line(m, 0, 1), Cubic(m, 1, 2, 3, 4), Line(m, 4, 5)}, false);
}
// Closed: cubic 0-1-2-3, line 3-4, cubic 4-5-6-0.
inline std::unique_ptr<NurbsCurve> ClosedChain(Nurbs& m) {
  return Curve(m, {Cubic(m, 0, 1, 2, 3), Line(m, 3, 4), Cubic(m, 4, 5, 6, 0)}, true);
}
// One periodic cubic over points 0 to 3 (seven references).
inline std::unique_ptr<NurbsCurve> PeriodicChain(Nurbs& m) {
  return Curve(m, {PeriodicCubic(m, {0, 1, 2, 3})}, true);
}

// Little-endian field-by-field byte builder.
struct Bytes {
  std::vector<unsigned char> data;
  Bytes& I32(std::int32_t v) {
    unsigned char b[4];
    std::memcpy(b, &v, 4);
    data.insert(data.end(), b, b + 4);
    return *this;
  }
  Bytes& F64(double v) {
    unsigned char b[8];
    std::memcpy(b, &v, 8);
    data.insert(data.end(), b, b + 8);
    return *this;
  }
  // One reference of a stored segment: index, UV first, UV count.
  Bytes& Ref(std::int32_t index, std::int32_t uvFirst = -1, std::int32_t uvCount = 0) {
    return I32(index).I32(uvFirst).I32(uvCount);
  }
  Bytes& Append(const Bytes& o) {
    data.insert(data.end(), o.data.begin(), o.data.end());
    return *this;
  }
};

inline std::vector<unsigned char> BlockBytes(const MemBlock& block) {
  std::vector<unsigned char> out(block.GetSize());
  MemReader r(&block);
  if (!out.empty()) r.Read(out.data(), out.size());
  return out;
}

inline void Fill(MemBlock& block, const std::vector<unsigned char>& bytes) {
  MemWriter w(&block);
  if (!bytes.empty()) w.Write(bytes.data(), bytes.size());
}

// The element's stored header and body, byte for byte.
inline std::vector<unsigned char> WrittenBody(const Element& e) {
  MemBlock block;
  MemWriter w(&block);
  if (!e.Write(w)) return {};
  return BlockBytes(block);
}

inline bool ReadBody(Element& e, const std::vector<unsigned char>& bytes, double version) {
  MemBlock block;
  Fill(block, bytes);
  MemReader r(&block);
  return e.Read(r, version);
}

}  // namespace curvefix
