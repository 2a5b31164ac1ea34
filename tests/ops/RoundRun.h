#pragma once
// The round tool's executor as the edge fillet tests play it, and the
// result views they compare.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cell/GridPntTopo.h"
#include "geom/GeomConst.h"
#include "model/EtpParamSel.h"
#include "ops/ModelFixtures.h"
#include "ops/REdg.h"
#include "ops/RoundEdgNurbs.h"
#include "options/OptionEnums.h"
#include "options/RoundOpt.h"
#include "options/RoundValOpt.h"

namespace roundfix {

// The round tool's executor, played: selection, model, options, at the
// tolerance every edit gets.
struct RoundRun {
  std::unique_ptr<Nurbs> model;
  std::unique_ptr<EtpParamSel> sel = std::make_unique<EtpParamSel>();
  std::unique_ptr<RoundOpt> opt = std::make_unique<RoundOpt>();
  std::unique_ptr<RoundEdgNurbs> op = std::make_unique<RoundEdgNurbs>();

  RoundRun(std::unique_ptr<Nurbs> m, const std::vector<EdgTopo>& edges,
           const std::vector<std::vector<double>>& values, std::int32_t mode = 0)
      : model(std::move(m)) {
    opsfix::FillEdgeRuns(*sel, edges, values);
    Bind(mode);
  }
  // A selection made by the caller.
  RoundRun(std::unique_ptr<Nurbs> m, std::unique_ptr<EtpParamSel> s, std::int32_t mode)
      : model(std::move(m)), sel(std::move(s)) {
    Bind(mode);
  }
  void Bind(std::int32_t mode) {
    model->BuildPointTopology();
    SetMode(mode);
    op->tolerance = kDefaultTolerance;
    op->ProcessObj(sel.get());
    op->ProcessObj(model.get());
    op->ProcessObj(opt.get());
  }
  RoundValOpt& RVal() const { return *opt->MemberValue<RoundValOpt>(RoundOpt::kRVal); }
  void SetMode(std::int32_t mode) {
    RVal().MemberValue<ec_RoundMode>(RoundValOpt::kMode)->Set(mode);
  }
  // The record of element e's edge (l, j), or null.
  const REdg* EdgeOf(std::int32_t e, std::int32_t l, std::int32_t j) const {
    const SrcShaElem<double>* rec = op->workFaces[e];
    if (rec == nullptr) return nullptr;
    std::int32_t k = j;
    for (std::int32_t i = 0; i < l; ++i) k += model->elements[e]->EdgeCount(i);
    const std::int32_t r = rec->edgeLinks[k].edgeI;
    return r >= 0 ? static_cast<const REdg*>(op->edgeRecords[r]) : nullptr;
  }
  std::vector<double> Run(const Interval& r) const {
    std::vector<double> out;
    for (std::int32_t i = r.first; i >= 0 && i < r.first + r.count; ++i)
      out.push_back(op->trimDistances[i]);
    return out;
  }
};

// Closeness of coincident geometry: 1e-9 of the fixtures' size of 10.
constexpr double kClose = 1e-8;

inline Vec3<double> ControlPoint(const Seg3<double>& s, int i) {
  Vec3<double> p{0, 0, 0};
  s.GetControlPoint(p, i);
  return p;
}

inline bool OnSeg(const Seg3<double>& s, const Vec3<double>& p, double tol) {
  // A curve lies in the box of its control points.
  Vec3<double> lo = ControlPoint(s, 0), hi = lo;
  for (int i = 1; i < s.GetPointCount(); ++i) {
    const Vec3<double> c = ControlPoint(s, i);
    lo = Vec3<double>{std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
    hi = Vec3<double>{std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
  }
  if (p.x < lo.x - tol || p.y < lo.y - tol || p.z < lo.z - tol || p.x > hi.x + tol ||
      p.y > hi.y + tol || p.z > hi.z + tol)
    return false;
  Seg3<double>::Foot f = Seg3<double>::Foot::Fresh();
  return s.FootPoint(f, p, 1.0, 1e-12) && Length(f.point - p) < tol;
}

// Every inner sample of a lies on b.
inline bool Coincide(const Seg3<double>& a, const Seg3<double>& b, double tol) {
  for (int q = 1; q < 8; ++q) {
    Vec3<double> p{0, 0, 0};
    a.PointAt(p, a.StartParam() + (a.EndParam() - a.StartParam()) * q / 8.0);
    if (!OnSeg(b, p, tol)) return false;
  }
  return true;
}

inline bool Collapsed(const Seg3<double>& s) {
  for (int i = 1; i < s.GetPointCount(); ++i)
    if (Length(ControlPoint(s, i) - ControlPoint(s, 0)) > kClose) return false;
  return true;
}

// The edges of a result that are not collapsed and whose inner samples do
// not lie on an edge of exactly one other element.
inline std::vector<EdgTopo> OpenEdges(const Nurbs& r) {
  std::vector<EdgTopo> open;
  const std::int32_t ne = r.elements.GetCount();
  for (std::int32_t i = 0; i < ne; ++i) {
    const Element& e = *r.elements[i];
    for (std::int32_t l = 0; l < e.LoopCount(); ++l)
      for (std::int32_t j = 0; j < e.EdgeCount(l); ++j) {
        const Seg3<double>* s = e.GetEdgeSeg(EdgTopo{i, l, j});
        if (s == nullptr || Collapsed(*s)) continue;
        bool shared = true;
        for (int q = 1; q < 8 && shared; ++q) {
          Vec3<double> p{0, 0, 0};
          s->PointAt(p, s->StartParam() + (s->EndParam() - s->StartParam()) * q / 8.0);
          int faces = 0;
          for (std::int32_t o = 0; o < ne; ++o) {
            if (o == i) continue;
            const Element& f = *r.elements[o];
            bool hit = false;
            for (std::int32_t lo = 0; lo < f.LoopCount() && !hit; ++lo)
              for (std::int32_t jo = 0; jo < f.EdgeCount(lo) && !hit; ++jo) {
                const Seg3<double>* g = f.GetEdgeSeg(EdgTopo{o, lo, jo});
                hit = g != nullptr && OnSeg(*g, p, kClose);
              }
            faces += hit ? 1 : 0;
          }
          shared = faces == 1;
        }
        if (!shared) open.push_back(EdgTopo{i, l, j});
      }
  }
  return open;
}

// What is wrong with a result as a model of its own: a coordinate that is
// not finite, a point reference (over whole control grids) that does not
// name a point of its own table, an edge segment whose points are not the
// element's own. Empty when nothing is.
inline std::string ResultFaults(const Nurbs& r) {
  std::string out;
  const std::int32_t np = r.points.GetCount();
  auto named = [np](const PRef<double>* p) {
    return p != nullptr && p->kind == -1 && p->index >= 0 && p->index < np;
  };
  for (std::int32_t i = 0; i < np; ++i) {
    const Pnt<double>& q = r.points.points[i];
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z))
      out += " point " + std::to_string(i) + " not finite;";
  }
  for (std::int32_t i = 0; i < r.elements.GetCount(); ++i) {
    const Element* e = r.elements[i];
    const std::string at = " element " + std::to_string(i);
    if (e == nullptr) {
      out += at + " null;";
      continue;
    }
    GridPntTopo g;
    g.elemI = i;
    do {
      const PRef<double>* p = e->GetPointRef(g);
      if (!named(p)) {
        out += at + " names no point of its own;";
        break;
      }
      const Vec3<double> pos = p->Pos();
      if (!std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(pos.z)) {
        out += at + " holds a coordinate that is not finite;";
        break;
      }
    } while (e->NextPoint(g));
    for (std::int32_t l = 0; l < e->LoopCount(); ++l)
      for (std::int32_t j = 0; j < e->EdgeCount(l); ++j) {
        const EdgTopo t{i, l, j};
        const Seg3<double>* s = e->GetEdgeSeg(t);
        if (s == nullptr) continue;
        const std::string edge = at + " edge " + std::to_string(l) + "/" + std::to_string(j);
        const std::int32_t n = e->EdgePointCount(t);
        if (s->GetPointCount() != n) {
          out += edge + " segment has other points;";
          continue;
        }
        for (std::int32_t k = 0; k < n; ++k) {
          PntTopo c;
          c.elemI = i;
          c.loopI = l;
          c.edgI = j;
          c.pntI = k;
          const PRef<double>* own = e->GetPointRef(c);
          const PRef<double>* seg = s->GetPoint(k);
          if (!named(seg) || own == nullptr || seg->index != own->index) {
            out += edge + " segment names other points;";
            break;
          }
        }
      }
  }
  return out;
}

// Each result element as its type and the positions of its points in loop
// order, for whole-result comparisons.
inline std::string Describe(const Nurbs& r) {
  std::string out;
  char buf[128];
  for (const Element* e : r.elements) {
    out += "\n" + std::to_string(e->GetTypeId()) + ":";
    PntTopo at;
    do {
      const std::int32_t p = e->GetPointIndex(at);
      if (p < 0 || p >= r.points.GetCount()) {
        out += " ?";
        continue;
      }
      const Pnt<double>& q = r.points.points[p];
      std::snprintf(buf, sizeof buf, " (%.12g %.12g %.12g)", q.x, q.y, q.z);
      out += buf;
    } while (e->NextPoint(at));
  }
  return out;
}

// The edge of element e whose end points are model points p and q (either
// way round).
inline EdgTopo EdgeBetween(const Nurbs& m, std::int32_t e, std::int32_t p, std::int32_t q) {
  const Element& el = *m.elements[e];
  for (std::int32_t l = 0; l < el.LoopCount(); ++l)
    for (std::int32_t j = 0; j < el.EdgeCount(l); ++j) {
      const EdgTopo t{e, l, j};
      PntTopo at;
      at.elemI = e;
      at.loopI = l;
      at.edgI = j;
      at.pntI = 0;
      const std::int32_t a = el.GetPointIndex(at);
      at.pntI = el.EdgePointCount(t) - 1;
      const std::int32_t b = el.GetPointIndex(at);
      if ((a == p && b == q) || (a == q && b == p)) return t;
    }
  return EdgTopo{-1, -1, -1};
}

// The first edge of any element of m between model points p and q.
inline EdgTopo EdgeBetween(const Nurbs& m, std::int32_t p, std::int32_t q) {
  for (std::int32_t f = 0; f < m.elements.GetCount(); ++f) {
    const EdgTopo t = EdgeBetween(m, f, p, q);
    if (t.elemI >= 0) return t;
  }
  return EdgTopo{-1, -1, -1};
}

// Every edge of the model once (a shared edge from the first face that
// holds it), as the round tool collects them.
inline std::vector<EdgTopo> UniqueEdges(const Nurbs& m) {
  std::vector<EdgTopo> out;
  std::vector<std::pair<std::int32_t, std::int32_t>> seen;
  for (std::int32_t e = 0; e < m.elements.GetCount(); ++e) {
    const Element& el = *m.elements[e];
    for (std::int32_t j = 0; j < el.EdgeCount(0); ++j) {
      PntTopo at;
      at.elemI = e;
      at.loopI = 0;
      at.edgI = j;
      at.pntI = 0;
      const std::int32_t a = el.GetPointIndex(at);
      at.pntI = el.EdgePointCount(EdgTopo{e, 0, j}) - 1;
      const std::int32_t b = el.GetPointIndex(at);
      const auto key = std::make_pair(std::min(a, b), std::max(a, b));
      if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
      seen.push_back(key);
      out.push_back(EdgTopo{e, 0, j});
    }
  }
  return out;
}

}  // namespace roundfix
