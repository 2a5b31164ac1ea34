#pragma once
// Quad meshes for the engraver tests and benchmark, on shared model points:
// a rows x cols grid of unit quads (flat, or rolled into a ring or a torus),
// a Moebius band, a grid with one quad flipped or collapsed, and the edge
// lists that select them.
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "cell/EdgTopo.h"
#include "element/Nurbs.h"
#include "element/Surface.h"
#include "ops/ModelFixtures.h"

namespace quadgrids {

using V3 = curvefix::V3;

// How a grid closes: not at all, its columns around a cylinder (a ring), or
// both ways (a torus).
enum class Wrap { kNone, kRing, kTorus };

struct Mesh {
  std::unique_ptr<Nurbs> model = std::make_unique<Nurbs>();
  // quads[i][j]: the element index of cell (i, j); its edge 0 runs along
  // +j, edge 1 along +i.
  std::vector<std::vector<std::int32_t>> quads;
};

// rows x cols quads. Flat: cell (i, j) is [j, j + 1] x [i, i + 1] at
// z = 0, counter-clockwise seen from +z. A ring wraps the columns around
// the y axis (radius so that each quad is about 1 wide), a torus also the
// rows.
inline Mesh Grid(int rows, int cols, Wrap wrap = Wrap::kNone) {
  Mesh m;
  const int pr = wrap == Wrap::kTorus ? rows : rows + 1;
  const int pc = wrap == Wrap::kNone ? cols + 1 : cols;
  const double two = 2 * std::numbers::pi;
  std::vector<std::vector<std::int32_t>> ids(pr, std::vector<std::int32_t>(pc));
  for (int i = 0; i < pr; ++i)
    for (int j = 0; j < pc; ++j) {
      V3 p{1.0 * j, 1.0 * i, 0};
      if (wrap != Wrap::kNone) {
        const double a = two * j / cols, big = cols / two;
        if (wrap == Wrap::kRing) {
          p = V3{big * std::cos(a), 1.0 * i, big * std::sin(a)};
        } else {
          const double b = two * i / rows, small = rows / two;
          const double r = big + small * std::cos(b);
          p = V3{r * std::cos(a), small * std::sin(b), r * std::sin(a)};
        }
      }
      ids[i][j] = opsfix::AddPoint(*m.model, p);
    }
  m.quads.assign(rows, std::vector<std::int32_t>(cols));
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      const int i1 = (i + 1) % pr, j1 = (j + 1) % pc;
      m.quads[i][j] = opsfix::AddQuad(*m.model, ids[i][j], ids[i][j1], ids[i1][j1], ids[i1][j]);
    }
  return m;
}

// A Moebius band of cols quads, two points across: the last quad joins
// the first with its sides swapped.
inline Mesh Moebius(int cols) {
  Mesh m;
  const double two = 2 * std::numbers::pi, big = cols / two;
  std::vector<std::int32_t> lo(cols), hi(cols);
  for (int j = 0; j < cols; ++j) {
    const double a = two * j / cols, t = a / 2;
    auto at = [&](double s) {
      const double r = big + s * std::cos(t);
      return V3{r * std::cos(a), s * std::sin(t), r * std::sin(a)};
    };
    lo[j] = opsfix::AddPoint(*m.model, at(-0.5));
    hi[j] = opsfix::AddPoint(*m.model, at(0.5));
  }
  m.quads.assign(1, std::vector<std::int32_t>(cols));
  for (int j = 0; j < cols; ++j) {
    const bool seam = j + 1 == cols;
    const std::int32_t nlo = seam ? hi[0] : lo[j + 1], nhi = seam ? lo[0] : hi[j + 1];
    m.quads[0][j] = opsfix::AddQuad(*m.model, lo[j], nlo, nhi, hi[j]);
  }
  return m;
}

// Reverses the corner order of the quad (its edges then run the other way).
inline void Flip(Nurbs& m, std::int32_t e) {
  static_cast<Surface*>(m.elements[e])->Reverse();
}

// Moves corner k of the quad onto corner (k + 1) % 4's point: an edge of
// length 0.
inline void Collapse(Nurbs& m, std::int32_t e, int k) {
  PntTopo at;
  at.elemI = e;
  at.loopI = 0;
  at.edgI = (k + 1) % 4;
  at.pntI = 0;
  const PRef<double>& next = *m.elements[e]->GetPointRef(at);
  const std::int32_t kind = next.kind, index = next.index;
  const V3 pos = next.Pos();
  at.edgI = k;
  PRef<double>* r = m.elements[e]->GetPointRefMut(at);
  r->kind = kind;
  r->index = index;
  r->SetPos(pos);
  m.elements[e]->Update();
}

// Moves model point i to p, in the table and in every reference to it.
inline void MovePoint(Nurbs& m, std::int32_t i, const V3& p) {
  Pnt<double>& q = m.points.points[i];
  q.x = p.x;
  q.y = p.y;
  q.z = p.z;
  for (Element* e : m.elements) {
    PntTopo at;
    at.elemI = 0;
    at.loopI = 0;
    for (int k = 0; k < 4; ++k) {
      at.edgI = k;
      at.pntI = 0;
      PRef<double>* r = e->GetPointRefMut(at);
      if (r != nullptr && r->index == i) r->SetPos(p);
    }
    e->Update();
  }
}

// The listed edges of every quad of the mesh: each quad's edges in mask
// (bit k: edge k).
inline DynamicArray<EdgTopo> Edges(const Mesh& m, unsigned mask) {
  DynamicArray<EdgTopo> out;
  for (const auto& row : m.quads)
    for (std::int32_t e : row)
      for (int k = 0; k < 4; ++k)
        if ((mask >> k) & 1u) out.Add(EdgTopo{e, 0, k});
  return out;
}

}  // namespace quadgrids
