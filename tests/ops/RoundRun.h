#pragma once
// The round tool's executor as the edge fillet tests play it, and the
// result views they compare.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
