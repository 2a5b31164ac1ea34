#pragma once
// Small models for the model tests: two triangles sharing an edge, a closed
// curve of four lines, an open cubic, a polygon island, and a byte builder
// for expected streams.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/DynamicString.h"
#include "element/CurSurface.h"
#include "element/CurveFixture.h"
#include "element/IslandFixture.h"
#include "element/Nurbs.h"
#include "element/QuadFixture.h"
#include "element/TriangleFixture.h"
#include "surface/BezierSurface.h"

namespace modelfix {

using curvefix::V3;

inline DynamicString<char>* Name(const char* text) {
  auto* s = new DynamicString<char>;
  s->Set(text);
  return s;
}

// Points 0 (0,0,0), 1 (1,0,0), 2 (0,1,0), 3 (1,1,0): triangles 0-1-2 and
// 1-3-2 share the edge 1-2.
inline std::unique_ptr<Nurbs> TwoTriangles() {
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  m->elements.Append(trifix::Tri(*m, 0, 1, 2).release());
  m->elements.Append(trifix::Tri(*m, 1, 3, 2).release());
  return m;
}

// A closed curve of four lines around the unit square, points 0 to 3.
inline std::unique_ptr<NurbsCurve> FourLines(Nurbs& m) {
  using curvefix::Line;
  return curvefix::Curve(m, {Line(m, 0, 1), Line(m, 1, 3), Line(m, 3, 2), Line(m, 2, 0)}, true);
}

// Gives point p the UV entries of the maps, at (0.25, 0.75) each.
inline void AddUvs(Nurbs& m, std::int32_t p, const std::vector<std::int32_t>& maps) {
  m.points.points[p].firstUv = m.points.uvs.GetCount();
  m.points.points[p].uvCount = static_cast<std::int32_t>(maps.size());
  for (std::int32_t map : maps) m.points.uvs.Add(PntUv<double>{map, 0.25, 0.75});
}

// A bilinear freeform patch over points a, b (first row) and c, d.
inline BezierSurface* Patch(Nurbs& m, std::int32_t a, std::int32_t b, std::int32_t c,
                            std::int32_t d) {
  auto* s = new BezierSurface(&m);
  for (double k : {0.0, 0.0, 1.0, 1.0}) {
    s->knotU.Add(k);
    s->knotV.Add(k);
  }
  s->knotU.degree = 1;
  s->knotV.degree = 1;
  s->grid.SetSize(2, 2);
  const std::int32_t ids[2][2] = {{a, b}, {c, d}};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) s->grid(i, j).SetPosIndex(curvefix::PosOf(m, ids[i][j]), ids[i][j]);
  s->UpdateBox();
  return s;
}

// A model of every element kind there is, with UV entries, UV map names and
// material names that have absent entries: points 0 to 7, a curve (material
// 1), two triangles, a polygon island, a quad, a face bounded by four lines
// and a bilinear freeform patch.
inline std::unique_ptr<Nurbs> AllKinds() {
  auto m = curvefix::Model(
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}, {4, 0, 2}, {5, 2, 0}});
  AddUvs(*m, 0, {0, 2});
  AddUvs(*m, 3, {2});
  auto curve =
      curvefix::Curve(*m, {curvefix::Line(*m, 0, 4), curvefix::Cubic(*m, 4, 5, 6, 7)}, false);
  curve->matI = 1;
  curve->attr = 3;
  m->elements.Append(curve.release());
  m->elements.Append(trifix::Tri(*m, 0, 1, 2).release());
  m->elements.Append(trifix::Tri(*m, 1, 3, 2).release());
  m->elements.Append(islandfix::Island(*m, {{0, 1, 3, 2}}).release());
  m->elements.Append(quadfix::MakeQuad(*m, 0, 1, 3, 2).release());
  using curvefix::Line;
  Container<Seg3<double>> square;
  for (Seg3<double>* s : {Line(*m, 0, 1), Line(*m, 1, 3), Line(*m, 3, 2), Line(*m, 2, 0)})
    square.Append(s);
  m->elements.Append(new CurSurface(m.get(), 4, new NurbsCurve(m.get(), square, true), 0));
  m->elements.Append(Patch(*m, 4, 5, 6, 7));
  m->uvMapNames.Append(Name("uvA"));
  m->uvMapNames.Append(nullptr);
  m->uvMapNames.Append(Name("uvC"));
  m->materialNames.Append(nullptr);
  m->materialNames.Append(Name("steel"));
  return m;
}

inline std::vector<unsigned char> Written(const Nurbs& m) {
  MemBlock block(256);
  MemWriter writer(&block);
  if (!m.Write(writer)) return {};
  return curvefix::BlockBytes(block);
}

inline std::vector<unsigned char> FromHex(const std::string& hex) {
  std::vector<unsigned char> out;
  std::string digits;
  for (char c : hex)
    if (c != ' ') digits += c;
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
    out.push_back(static_cast<unsigned char>(std::stoul(digits.substr(i, 2), nullptr, 16)));
  return out;
}

// Reads bytes into a fresh model; null when the read fails.
inline bool ReadInto(Nurbs& m, const std::vector<unsigned char>& bytes, double version) {
  MemBlock block(64);
  curvefix::Fill(block, bytes);
  MemReader reader(&block);
  return m.Read(reader, version);
}

}  // namespace modelfix
