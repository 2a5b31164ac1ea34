/*
 * Turns radii, sweeps and point lists into curve segments: ellipses and arcs appended to a
 * caller's list, splines through or near given points, and curves on given control points.
 * Interpolation goes from chord parameters through a knot vector to one banded linear system whose
 * solution becomes the control points; the least squares fit takes the same route with averaged
 * knots and normal equations. Solved points are tested for being finite before they become control
 * points, so a singular system ends as a false answer. A new segment belongs to the function that
 * made it until a list or curve takes it.
 */
#include "element/CurveHelpers.h"

#include <cmath>

#include "base/SMBuff.h"
#include "element/NurbsCurve.h"
#include "element/PolygonIsland.h"
#include "geom/BSeg3.h"
#include "geom/BandSolve.h"
#include "geom/ChordLength.h"
#include "geom/DenseSolve.h"
#include "geom/NSeg3.h"

namespace {

using V3 = Vec3<double>;

// A piece of an arc turns at most a quarter turn (radians).
constexpr double kQuarter = 3.141592653589793 / 2;
// A run of points is straight while no point turns further from the first
// chord (radians).
constexpr double kStraightTol = 0.001;

bool Finite(const V3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Scales the y of the pieces from first on by f, bounds refreshed.
void ScaleY(Container<Seg3<double>>& segs, std::int32_t first, double f) {
  // Starting at first leaves alone the segments the list already held before the new shape was
  // appended.
  for (std::int32_t i = first; i < segs.GetCount(); ++i) {
    segs[i]->Scale2D({1, f});
    segs[i]->UpdateBounds();
  }
}

// The piece count of a sweep, 0 when there is none to make.
std::int32_t ArcPieces(double r, double s) {
  if (r == 0 || s == 0 || !std::isfinite(r) || !std::isfinite(s)) return 0;
  // The absolute value makes the count independent of the turning sense: a sweep of 3.5 or -3.5 is
  // 2.23 quarter turns and gives 3 pieces.
  const double n = std::ceil(std::fabs(s) / kQuarter);
  // Tested before the cast, since converting a double beyond the int32 range is undefined.
  if (!(n >= 1) || n > INT32_MAX) return 0;
  return static_cast<std::int32_t>(n);
}

}  // namespace

// A circle of radius a squeezed in y by b / a: with a = 4 and b = 2 every y is halved. The negated
// comparisons also turn away NaN, and a refused size leaves the list as it was.
void AddEllipseSegs(Container<Seg3<double>>& segs, double a, double b) {
  if (!(a > 0) || !(b > 0)) return;
  const std::int32_t first = segs.GetCount();
  AddCircleSegs(segs, a);
  ScaleY(segs, first, b / a);
}

void AddCubicCircleSegs(Container<Seg3<double>>& segs, double r) {
  // Even entries lie on the circle, odd ones are the corners where the tangents of their
  // neighbours meet. Quarter k takes entries 2k to 2k + 2, and the modulo closes the ring: the
  // last quarter runs from 6 over 7 back to 0.
  const V3 p[8] = {{r, 0, 0},  {r, r, 0},   {0, r, 0},  {-r, r, 0},
                   {-r, 0, 0}, {-r, -r, 0}, {0, -r, 0}, {r, -r, 0}};
  for (int k = 0; k < 4; ++k) {
    Seg3<double>* s = Seg3<double>::NewOfKind(1);
    s->InitArc(p[2 * k], p[2 * k + 1], p[(2 * k + 2) % 8]);
    // A refused segment is still owned here, so it has to be deleted.
    if (!segs.Add(s, 4)) delete s;
  }
}

void AddCubicEllipseSegs(Container<Seg3<double>>& segs, double a, double b) {
  if (!(a > 0) || !(b > 0)) return;
  const std::int32_t first = segs.GetCount();
  AddCubicCircleSegs(segs, a);
  ScaleY(segs, first, b / a);
}

void AddArcSegs(Container<Seg3<double>>& segs, int kind, double r, double s) {
  const std::int32_t n = ArcPieces(r, s);
  if (n == 0 || kind < 0 || kind > 2) return;
  auto at = [&](std::int32_t i) {
    // The last point uses s itself, so the arc ends at the requested angle without the rounding of
    // i * s / n. Neighbouring pieces evaluate their joint with the same i and therefore get
    // identical coordinates.
    const double a = i == n ? s : i * s / n;
    return V3{r * std::cos(a), r * std::sin(a), 0};
  };
  for (std::int32_t i = 0; i < n; ++i) {
    const V3 p0 = at(i), p1 = at(i + 1);
    // Tangent directions; the corner is the point of the first tangent line
    // closest to the second.
    const V3 d0{-p0.y, p0.x, 0}, d1{-p1.y, p1.x, 0};
    // Normal equations for p0 + u * d0 = p1 + v * d1, of which only u is needed. For r = 1 and the
    // first quarter, p0 = (1, 0), p1 = (0, 1), d0 = (0, 1), d1 = (-1, 0): det = -1, u = 1 and the
    // corner is (1, 1).
    const double a00 = Dot(d0, d0), a01 = -Dot(d0, d1), a11 = -Dot(d1, d1);
    const V3 w = p1 - p0;
    const double det = a00 * a11 - a01 * Dot(d0, d1);
    // The chord's midpoint stands in when the tangents are numerically parallel. With pieces of at
    // most a quarter turn that means a vanishingly short piece, not a half turn.
    V3 corner = (p0 + p1) * 0.5;
    if (det != 0) {
      const double u = (Dot(w, d0) * a11 - a01 * Dot(w, d1)) / det;
      corner = p0 + d0 * u;
    }
    Seg3<double>* seg = Seg3<double>::NewOfKind(kind);
    seg->InitArc(p0, corner, p1);
    seg->UpdateBounds();
    // On a refused piece the arc stops short; the pieces already added stay in the list.
    if (!segs.Add(seg, n)) {
      delete seg;
      return;
    }
  }
}

void AppendArcSegments(Container<Seg3<double>>& segs, double r, double s) {
  const std::int32_t n = ArcPieces(r, s);
  // All the room is reserved first, so a failure adds nothing and the Add calls below go
  // unchecked. The sum is taken in 64 bits because two int32 counts can overflow.
  if (n == 0 || !segs.Reserve(std::int64_t{segs.GetCount()} + n)) return;
  // A piece turns at most a quarter, so c is at least about 0.707 and the middle weight stays
  // positive. For r = 2 and a quarter piece from angle 0, the stored corner (1.414, 1.414) with
  // weight 0.707 stands for the point (2, 2).
  const double d = s / n, c = std::cos(d / 2);
  for (std::int32_t i = 0; i < n; ++i) {
    const double a0 = i * d, a1 = (i + 1) * d, am = (a0 + a1) / 2;
    auto* seg = new NSeg3<double>();
    seg->SetPointCount(3);
    seg->points[0] = PntPw4<double>(r * std::cos(a0), r * std::sin(a0), 0, 1);
    // Homogeneous: the corner r / c · (cos am, sin am) times its weight c.
    seg->points[1] = PntPw4<double>(r * std::cos(am), r * std::sin(am), 0, c);
    seg->points[2] = PntPw4<double>(r * std::cos(a1), r * std::sin(a1), 0, 1);
    seg->knots.SetBezier(2, 0, 1);
    seg->UpdateBounds();
    segs.Add(seg, n);
  }
}

// --- curves through points

void AddSmoothEndPoints(CurvePoints& points) {
  const std::int32_t c = points.GetCount();
  // Three points or fewer stay as they are. The item pointer is fetched only after the resize,
  // which may move the storage.
  if (c < 4 || !points.SetCount(c + 2)) return;
  V3* p = points.GetItems();
  const std::int32_t k = c - 1;
  // The extra point lies a tenth of the end chord's length from the end, along that chord bent by
  // the neighbouring one. For x = 0, 1, 2, 3 the additions are 0.1 and 2.9. Both are computed
  // before any point moves, since they read the old positions.
  const double le = Length(p[k - 1] - p[k]);
  const V3 ve = (p[k - 1] - p[k]) + Unit(p[k - 1] - p[k - 2]) * (0.3 * le);
  const V3 end = p[k] + Unit(ve) * (0.1 * le);
  const double ls = Length(p[0] - p[1]);
  const V3 vs = (p[1] - p[0]) + Unit(p[1] - p[2]) * (0.3 * ls);
  const V3 start = p[0] + Unit(vs) * (0.1 * ls);
  // Last first: 0, start, 1 .. k - 1, end, k.
  p[c + 1] = p[k];
  p[c] = end;
  // Runs downwards so that no point is overwritten before it has been moved.
  for (std::int32_t i = k - 1; i >= 1; --i) p[i + 1] = p[i];
  p[1] = start;
}

bool ChordParams(DynamicArray<double>& params, const CurvePoints& points, bool closed) {
  return SequenceChordParams(params, points.GetCount(),
                             [&](std::int32_t i) -> const V3& { return points[i]; }, closed);
}

bool IsStraightRun(const CurvePoints& points, double tol) {
  const std::int32_t c = points.GetCount();
  if (c < 3) return true;
  const V3 d = points[1] - points[0];
  const double ld = Length(d);
  if (ld == 0) return true;
  // Each point is judged by its angle at points[0], not by its distance from the line, so the
  // allowed offset grows with length: at tol 0.001, a point 100 away may lie 0.1 off. A point
  // equal to the first has no direction and is passed over.
  for (std::int32_t j = 2; j < c; ++j) {
    const V3 v = points[j] - points[0];
    const double lv = Length(v);
    if (lv == 0) continue;
    double cs = Dot(d, v) / (ld * lv);
    // Rounding can push the cosine just past 1, where acos gives NaN and the comparison with tol
    // would mean nothing.
    cs = cs > 1 ? 1 : (cs < -1 ? -1 : cs);
    if (std::acos(cs) > tol) return false;
  }
  return true;
}

// Solves for x by factoring a, which is overwritten: its upper triangle is read back as the upper
// factor. x must not be the same array as rhs, because rhs is still read in permuted order while x
// is being filled.
bool SolveGridSystem(DynamicGrid<double>& a, const CurvePoints& rhs, CurvePoints& x) {
  const std::int32_t n = rhs.GetCount();
  if (n < 1 || a.GetRowCount() != n || a.GetColumnCount() != n) return false;
  DynamicGrid<double> l;
  DynamicArray<std::int32_t> order;
  DynamicArray<double> unused;
  if (!l.SetSize(n, n) || !order.SetCount(n) || !x.SetCount(n)) return false;
  for (std::int32_t i = 0; i < n; ++i) order[i] = i;
  SolveLinearSystem(a, l, &order, unused);
  // Forward through the unit lower factor, then back through the upper.
  for (std::int32_t i = 0; i < n; ++i) {
    V3 sum = rhs[order[i]];
    for (std::int32_t j = 0; j < i; ++j) sum -= x[j] * l(i, j);
    x[i] = sum;
  }
  for (std::int32_t i = n - 1; i >= 0; --i) {
    V3 sum = x[i];
    for (std::int32_t j = i + 1; j < n; ++j) sum -= x[j] * a(i, j);
    x[i] = sum / a(i, i);
  }
  // Nothing tests the pivots; a zero one shows up here as an infinite or NaN coordinate.
  for (const V3& p : x)
    if (!Finite(p)) return false;
  return true;
}

bool MultiplyGrids(DynamicGrid<double>& out, const DynamicGrid<double>& a,
                   const DynamicGrid<double>& b) {
  // out must be neither a nor b, as it is resized and written while both are still being read.
  const std::int32_t n = a.GetRowCount(), k = a.GetColumnCount(), m = b.GetColumnCount();
  if (b.GetRowCount() != k || !out.SetSize(n, m)) return false;
  for (std::int32_t i = 0; i < n; ++i)
    for (std::int32_t j = 0; j < m; ++j) {
      double sum = 0;
      for (std::int32_t q = 0; q < k; ++q) sum += a(i, q) * b(q, j);
      out(i, j) = sum;
    }
  return true;
}

bool InterpolateSegment(Seg3<double>& seg, const CurvePoints& points,
                        const DynamicArray<double>& params, int degree, bool closed) {
  const std::int32_t m = points.GetCount();
  // A closed run needs one parameter more than it has points, for the return to the first point.
  if (m < 2 || degree < 1 || params.GetCount() != (closed ? m + 1 : m)) return false;
  const int p = degree < m - 1 ? (degree < 3 ? degree : 3) : m - 1;
  BKnot<double> knots;
  knots.InitForCount(params, m, p, closed, false, false);
  // The rows are sized for p + 1 basis values, so a knot vector that settled on another degree
  // cannot be used.
  if (knots.degree != p) return false;
  BandRows rows;
  if (!rows.Prepare(m, p + 1)) return false;
  for (std::int32_t i = 0; i < m; ++i) {
    // Row i states that the curve at params[i] passes through point i; only the p + 1 basis
    // functions beginning at span - p are nonzero there.
    const std::int32_t span = knots.FindSpan(params[i]);
    double n[4] = {0, 0, 0, 0};
    BKnot<double>::BasisFuns(n, span, knots, params[i]);
    // Closed: the columns past the last point wrap onto the first.
    rows.first[i] = span - p >= m ? span - p - m : span - p;
    double* row = rows.Row(i);
    for (int k = 0; k <= p; ++k) row[k] = n[k];
  }
  CurvePoints x;
  // The segment is not touched until the solution has passed, so a failed solve leaves its old
  // shape in place.
  if (!SolveBandRows(rows, points, x)) return false;
  for (const V3& q : x)
    if (!Finite(q)) return false;
  const std::int32_t extra = closed ? p : 0;
  seg.SetPointCount(m + extra);
  if (seg.GetPointCount() != m + extra) return false;
  // A closed segment repeats its first p control points at the end: with 5 points and p = 3 there
  // are 8, and numbers 5, 6, 7 equal 0, 1, 2.
  for (std::int32_t i = 0; i < m + extra; ++i) seg.GetPointRef(i)->SetFree(x[i % m]);
  if (BKnot<double>* k = seg.GetKnotsRef()) k->Assign(knots);
  // Drops what was derived from an earlier shape; the range is already 0 .. 1.
  seg.NormalizeRange();
  return true;
}

bool FitSplineSegment(Seg3<double>& seg, const CurvePoints& points, bool closed, int degree,
                      const DynamicArray<double>* params) {
  const std::int32_t c = points.GetCount();
  if (c < 2) return false;
  // Such a run becomes a line from the first to the last point; the points between, the degree and
  // the parameters are not used.
  if (c == 2 || IsStraightRun(points, kStraightTol)) {
    seg.InitLinePoints(points[0], points[c - 1]);
    return true;
  }
  // Declared outside the branch because params may point to it until the interpolation is done.
  DynamicArray<double> own;
  if (params == nullptr) {
    if (!ChordParams(own, points, closed)) return false;
    params = &own;
  }
  if (!InterpolateSegment(seg, points, *params, degree, closed)) return false;
  seg.UpdateBounds();
  return true;
}

void BuildSplineCurve(NurbsCurve& curve, const CurvePoints& points, bool closed, bool smoothEnds) {
  // Per thread, so that concurrent callers never share them; their storage
  // stays for the next call.
  static thread_local ThreadLocal<SMBuff<DynamicArray<double>>> paramBuff;
  static thread_local ThreadLocal<SMBuff<CurvePoints>> pointBuff;
  // Set before anything can fail, so a curve that gets no segment still carries the new flag.
  curve.closed = closed;
  SSlave<SMBuff<DynamicArray<double>>> paramHold = paramBuff->Take();
  DynamicArray<double>& params = paramHold.Get()->buffer;
  const CurvePoints* through = &points;
  // Lives outside the branch: through may point into the held buffer until the fit is finished.
  SSlave<SMBuff<CurvePoints>> pointHold;
  if (smoothEnds && !closed && points.GetCount() > 3) {
    pointHold = pointBuff->Take();
    CurvePoints& extended = pointHold.Get()->buffer;
    if (!extended.SetCount(points.GetCount())) return;
    for (std::int32_t i = 0; i < points.GetCount(); ++i) extended[i] = points[i];
    AddSmoothEndPoints(extended);
    through = &extended;
  }
  // A failure here is not final. Two points or a straight run need no parameters; for anything
  // else FitSplineSegment receives null, tries again and reports the failure.
  const bool haveParams = ChordParams(params, *through, closed);
  auto* seg = new BSeg3<double>();
  if (!FitSplineSegment(*seg, *through, closed, 3, haveParams ? &params : nullptr) ||
      seg->GetPointCount() == 0) {
    delete seg;
    return;
  }
  curve.AppendSegment(seg, 1);
  curve.UpdateBox();
}

// --- least squares

bool FitParams(DynamicArray<double>& params, const CurvePoints& points) {
  const std::int32_t c = points.GetCount();
  if (c < 2) {
    params.Clear();
    return false;
  }
  if (ChordParams(params, points, false)) return true;
  if (!params.SetCount(c)) return false;
  // Without chord parameters the samples are spaced evenly: five points get 0, 0.25, 0.5, 0.75 and
  // 1.
  for (std::int32_t k = 0; k < c; ++k) params[k] = double(k) / (c - 1);
  params[c - 1] = 1;
  return true;
}

bool FitKnots(BKnot<double>& knots, const DynamicArray<double>& params, int p, int n) {
  const std::int32_t m = params.GetCount() - 1;
  knots.Clear();
  // n and m are last indices, not counts: n + 1 control points, m + 1 samples. A refusal leaves
  // the knots empty.
  if (p < 1 || n < p || n > m || !knots.SetCount(n + p + 2)) return false;
  knots.degree = p;
  for (int i = 0; i <= p; ++i) {
    knots[i] = 0;
    knots[n + 1 + i] = 1;
  }
  // Inner knots are blended from neighbouring parameters so that they follow the density of the
  // samples. For m = 9, n = 5, p = 3, d is 3.33: the first is 2/3 of params[2] plus 1/3 of
  // params[3]. Since n <= m and p >= 1, d exceeds 1, which keeps i - 1 from going negative.
  const double d = double(m + 1) / (n - p + 1);
  for (int j = 1; j <= n - p; ++j) {
    const std::int32_t i = static_cast<std::int32_t>(j * d);
    const double alpha = j * d - i;
    knots[p + j] = (1 - alpha) * params[i - 1] + alpha * params[i];
  }
  return true;
}

bool FitCurveLeastSquares(const CurvePoints& points, int degree, int n, BKnot<double>& knots,
                          ObjectArray<PntPw4<double>>& controls, DynamicArray<double>& params) {
  // Results are emptied first and again on failure, so a false answer never leaves a partial fit
  // behind.
  knots.Clear();
  controls.SetCount(0);
  params.Clear();
  const std::int32_t m = points.GetCount() - 1;
  auto fail = [&] {
    knots.Clear();
    controls.SetCount(0);
    params.Clear();
    return false;
  };
  if (degree < 1 || n < 1 || n > m) return false;
  int p = degree < n ? degree : n;
  // The basis buffer below holds four values, enough for degree 3 and no more.
  if (p > 3) p = 3;
  if (!FitParams(params, points) || !FitKnots(knots, params, p, n)) return fail();
  CurvePoints inner;
  // With n = 1 the two end points are the whole answer and there is no system to solve.
  if (n > 1) {
    // The normal equations of the inner control points, with the end
    // points' share taken out of the data. Each sample touches p + 1
    // consecutive basis functions, so the matrix is a band of half-width p:
    // assembled and solved banded, linear in the sample count.
    const std::int32_t rowsN = n - 1;
    const std::int32_t width = 2 * p + 1 < rowsN ? 2 * p + 1 : rowsN;
    BandRows normal;
    CurvePoints rhs;
    if (!normal.Prepare(rowsN, width) || !rhs.SetCount(rowsN)) return fail();
    for (std::int32_t i = 0; i < rowsN; ++i) {
      // Slides the window of stored columns so that it stays inside the matrix. For n = 10 and p =
      // 3 there are 9 rows of width 7: row 0 starts at column 0, row 4 at 1 and row 8 at 2.
      const std::int32_t lo = i - p < rowsN - width ? i - p : rowsN - width;
      normal.first[i] = lo > 0 ? lo : 0;
      rhs[i] = V3{0, 0, 0};
    }
    for (std::int32_t k = 1; k < m; ++k) {
      const std::int32_t span = knots.FindSpan(params[k]);
      double v[4] = {0, 0, 0, 0};
      BKnot<double>::BasisFuns(v, span, knots, params[k]);
      double n0 = 0, nn = 0;
      for (int q = 0; q <= p; ++q) {
        const std::int32_t col = span - p + q;
        if (col == 0) n0 = v[q];
        else if (col == n) nn = v[q];
      }
      const V3 r = points[k] - points[0] * n0 - points[m] * nn;
      for (int a = 0; a <= p; ++a) {
        // Unknown i is control point i + 1. With span = p the first column is the fixed start
        // point, which gives -1 here and is skipped; the fixed end point gives rowsN.
        const std::int32_t i = span - p + a - 1;
        if (i < 0 || i >= rowsN) continue;
        rhs[i] += r * v[a];
        double* row = normal.Row(i);
        for (int b = 0; b <= p; ++b) {
          const std::int32_t j = span - p + b - 1;
          if (j >= 0 && j < rowsN) row[j - normal.first[i]] += v[a] * v[b];
        }
      }
    }
    if (!SolveBandRows(normal, rhs, inner)) return fail();
    for (const V3& q : inner)
      if (!Finite(q)) return fail();
  }
  if (!controls.SetCount(n + 1)) return fail();
  // The end controls are the data points themselves; with the clamped knots the curve therefore
  // begins and ends exactly on them.
  controls[0].SetFree(points[0]);
  for (std::int32_t i = 1; i < n; ++i) controls[i].SetFree(inner[i - 1]);
  controls[n].SetFree(points[m]);
  return true;
}

// --- a curve on control points

NurbsCurve* MakeCurveFromPoints(Nurbs* model, const CurvePoints& points,
                                const DynamicArray<double>* weights, int degree, bool closed) {
  const std::int32_t c = points.GetCount();
  if (c < 2) return nullptr;
  Seg3<double>* seg = nullptr;
  if (c == 2) {
    seg = Seg3<double>::NewOfKind(0);
    seg->InitLinePoints(points[0], points[1]);
  } else {
    // Weights that are all 1 change nothing, so the rational kind is made only when at least one
    // differs.
    bool rational = false;
    if (weights != nullptr)
      for (double w : *weights) rational = rational || w != 1.0;
    if (rational) {
      seg = NSeg3<double>::FromPoints(points, weights, degree, closed);
    } else {
      auto* b = new BSeg3<double>();
      BSeg3<double>::InitFromPoints(*b, points, degree, closed);
      seg = b;
    }
  }
  if (seg == nullptr) return nullptr;
  auto* curve = new NurbsCurve(model);
  curve->closed = closed;
  curve->AppendSegment(seg, 1);
  curve->box = seg->box;
  return curve;
}
