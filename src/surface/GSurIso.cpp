// GSur's iso curves: knots inserted on a copy until every wanted parameter
// is a full run, after which one grid line of the copy is the curve's
// control polygon.
#include "base/ObjectArray.h"
#include "base/SMBuff.h"
#include "geom/Seg3.h"
#include "surface/GSur.h"

namespace {

// Tag bits of iso curves along U and along V.
constexpr int kIsoUTag = 2;
constexpr int kIsoVTag = 4;

using Params = DynamicArray<double>;

// Each parameter as often as it lacks knots for a full run (degree + 1).
void AddMissingKnots(Params& out, const Params& params, const BKnot<double>& knots) {
  for (const double t : params)
    for (int i = knots.Multiplicity(t); i < knots.degree + 1; ++i) out.Add(t);
}

// Index of the first run of degree + 1 equal knots, -1 when there is none.
int FirstFullRun(const BKnot<double>& knots) {
  const int n = knots.GetCount(), p = knots.degree;
  for (int i = 0; i + p < n && p >= 0;) {
    int j = i + 1;
    while (j < n && knots[j] == knots[i]) ++j;
    if (j - i >= p + 1) return i;
    i = j;
  }
  return -1;
}

// The grid line of the prepared copy whose curve runs at t: the first run
// longer than the degree from the first knot equal to t, limited to the
// last line; -1 when t names no such run.
int IsoLine(const BKnot<double>& knots, double t, int lines) {
  const int n = knots.GetCount(), p = knots.degree;
  int i = 0;
  while (i < n && knots[i] != t) ++i;
  while (i < n) {
    int j = i + 1;
    while (j < n && knots[j] == knots[i]) ++j;
    if (j - i > p) return i < lines - 1 ? i : lines - 1;
    i = j;
  }
  return -1;
}

// The table's parameters, without the closing entry of a closed direction.
void TableParams(Params& out, const KnotIso<double>& iso, bool closed) {
  const int n = closed && iso.GetCount() > 0 ? iso.GetCount() - 1 : iso.GetCount();
  for (int i = 0; i < n; ++i) out.Add(iso[i]);
}

}  // namespace

GSur* GSur::PrepareIsoTables(const Params* uParams, const Params* vParams) const {
  static thread_local ThreadLocal<SMBuff<Params>> uKnots, vKnots;
  SSlave<SMBuff<Params>> holdU = uKnots->Take(), holdV = vKnots->Take();
  Params& addU = holdU->buffer;
  Params& addV = holdV->buffer;
  if (uParams != nullptr) AddMissingKnots(addU, *uParams, knotU);
  if (vParams != nullptr) AddMissingKnots(addV, *vParams, knotV);
  GSur* r =
      NewWithKnots(uParams != nullptr ? &addU : nullptr, vParams != nullptr ? &addV : nullptr);
  if (r == nullptr) return nullptr;
  if (ClosedU()) {
    const int run = FirstFullRun(r->knotU);
    if (run >= 1) r->ShiftSeamU(run);
  }
  if (ClosedV()) {
    const int run = FirstFullRun(r->knotV);
    if (run >= 1) r->ShiftSeamV(run);
  }
  return r;
}

namespace {

// One curve per table value along U (alongU) or along V, from one prepared
// copy; the value is looked up among the copy's knots across the curves.
void IsoCurves(Container<Seg3<double>>& out, const GSur& s, bool alongU) {
  static thread_local ThreadLocal<SMBuff<Params>> table;
  SSlave<SMBuff<Params>> hold = table->Take();
  Params& params = hold->buffer;
  TableParams(params, alongU ? s.isoV : s.isoU, alongU ? s.ClosedV() : s.ClosedU());
  GSur* r = alongU ? s.PrepareIsoTables(nullptr, &params) : s.PrepareIsoTables(&params, nullptr);
  if (r == nullptr) return;
  for (const double t : params) {
    const int line = alongU ? IsoLine(r->knotV, t, r->GetPointCountV())
                            : IsoLine(r->knotU, t, r->GetPointCountU());
    if (line < 0) continue;
    if (Seg3<double>* c = alongU ? r->IsoCurveU(line) : r->IsoCurveV(line))
      if (!out.Append(c)) delete c;
  }
  delete r;
}

}  // namespace

void GSur::IsoCurvesU(Container<Seg3<double>>& out) const {
  IsoCurves(out, *this, true);
}

void GSur::IsoCurvesV(Container<Seg3<double>>& out) const {
  IsoCurves(out, *this, false);
}

namespace {

// The curve through grid column line (alongU) or row line: free references
// that copy the entries' ids, positions and weights; null for a line the
// grid does not hold or of fewer than two points.
Seg3<double>* GridLineCurve(const GSur& s, bool alongU, int line) {
  const int lines = alongU ? s.GetPointCountV() : s.GetPointCountU();
  const int count = alongU ? s.GetPointCountU() : s.GetPointCountV();
  if (line < 0 || line >= lines || count < 2) return nullptr;
  ObjectArray<PntPw4<double>> refs;
  if (!refs.SetCount(count)) return nullptr;
  for (int k = 0; k < count; ++k)
    s.CopyGridRef(refs[k], alongU ? GridPos{k, line} : GridPos{line, k});
  const int tag = alongU ? kIsoUTag : kIsoVTag;
  return MakeSegFromPoints(refs, alongU ? s.knotU : s.knotV, line, &tag);
}

}  // namespace

Seg3<double>* GSur::IsoCurveU(std::int32_t j) const {
  return GridLineCurve(*this, true, j);
}

Seg3<double>* GSur::IsoCurveV(std::int32_t i) const {
  return GridLineCurve(*this, false, i);
}

Seg3<double>* GSur::NewIsoCurveAt(bool alongU, double t) const {
  static thread_local ThreadLocal<SMBuff<Params>> one;
  SSlave<SMBuff<Params>> hold = one->Take();
  Params& params = hold->buffer;
  params.Add(t);
  GSur* r = alongU ? PrepareIsoTables(nullptr, &params) : PrepareIsoTables(&params, nullptr);
  if (r == nullptr) return nullptr;
  const int line = alongU ? IsoLine(r->knotV, t, r->GetPointCountV())
                          : IsoLine(r->knotU, t, r->GetPointCountU());
  Seg3<double>* c = nullptr;
  if (line >= 0) c = alongU ? r->IsoCurveU(line) : r->IsoCurveV(line);
  delete r;
  return c;
}
