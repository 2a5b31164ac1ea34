#include "geom/BandSolve.h"

#include <cmath>
#include <utility>

bool BandRows::Prepare(std::int32_t rows, std::int32_t runWidth) {
  n = 0;
  width = 0;
  if (rows < 0 || runWidth < 1 || std::int64_t{rows} * runWidth > INT32_MAX) return false;
  if (!first.SetCount(rows) || !values.SetCount(rows * runWidth)) return false;
  n = rows;
  width = runWidth;
  for (double& v : values) v = 0;
  return true;
}

bool BandGrid::SetSize(std::int32_t r, std::int32_t c) {
  rows = 0;
  columns = 0;
  if (r < 0 || c < 0 || std::int64_t{r} * c > INT32_MAX || !values.SetCount(r * c)) return false;
  for (double& v : values) v = 0;
  rows = r;
  columns = c;
  return true;
}

void SolveBandInPlace(BandGrid& band, std::int32_t n, std::int32_t kl, std::int32_t ku,
                      BandGrid& rhs) {
  const std::int32_t r = rhs.GetColumnCount();
  auto at = [&](std::int32_t i, std::int32_t j) -> double& { return band(i, j - i + kl); };
  for (std::int32_t k = 0; k < n; ++k) {
    const std::int32_t lastRow = k + kl < n - 1 ? k + kl : n - 1;
    const std::int32_t lastCol = k + kl + ku < n - 1 ? k + kl + ku : n - 1;
    std::int32_t pivot = k;
    double largest = std::fabs(at(k, k));
    for (std::int32_t i = k + 1; i <= lastRow; ++i) {
      // Strictly larger: the first of equal values stays, as in the dense solve.
      if (std::fabs(at(i, k)) > largest) {
        largest = std::fabs(at(i, k));
        pivot = i;
      }
    }
    if (pivot != k) {
      for (std::int32_t j = k; j <= lastCol; ++j) std::swap(at(k, j), at(pivot, j));
      for (std::int32_t c = 0; c < r; ++c) std::swap(rhs(k, c), rhs(pivot, c));
    }
    for (std::int32_t i = k + 1; i <= lastRow; ++i) {
      if (at(i, k) == 0) continue;
      const double f = at(i, k) / at(k, k);
      for (std::int32_t j = k; j <= lastCol; ++j) at(i, j) -= f * at(k, j);
      for (std::int32_t c = 0; c < r; ++c) rhs(i, c) -= f * rhs(k, c);
    }
  }
  for (std::int32_t i = n - 1; i >= 0; --i) {
    const std::int32_t lastCol = i + kl + ku < n - 1 ? i + kl + ku : n - 1;
    for (std::int32_t c = 0; c < r; ++c) {
      double sum = rhs(i, c);
      for (std::int32_t j = i + 1; j <= lastCol; ++j) sum -= at(i, j) * rhs(j, c);
      rhs(i, c) = sum / at(i, i);
    }
  }
}

namespace {

// Column of run entry k of row i, moved back by the rotation h and wrapped
// into 0 .. n - 1.
std::int32_t RunColumn(const BandRows& rows, std::int32_t h, std::int32_t i, std::int32_t k) {
  std::int32_t c = rows.first[i] + k - h;
  if (c < 0) c += rows.n;
  return c >= rows.n ? c - rows.n : c;
}

// Band widths of the leading block of size b (its rows and columns
// 0 .. b - 1): the largest distances below and above the diagonal.
void BlockWidths(const BandRows& rows, std::int32_t h, std::int32_t b, std::int32_t& kl,
                 std::int32_t& ku) {
  kl = 0;
  ku = 0;
  for (std::int32_t i = 0; i < b; ++i)
    for (std::int32_t k = 0; k < rows.width; ++k) {
      const std::int32_t c = RunColumn(rows, h, i, k);
      if (c >= b) continue;
      if (i - c > kl) kl = i - c;
      if (c - i > ku) ku = c - i;
    }
}

bool FillBand(BandGrid& band, const BandRows& rows, std::int32_t h, std::int32_t b,
              std::int32_t kl, std::int32_t ku) {
  if (!band.SetSize(b, 2 * kl + ku + 1)) return false;
  for (std::int32_t i = 0; i < b; ++i) {
    const double* v = rows.Row(i);
    for (std::int32_t k = 0; k < rows.width; ++k) {
      const std::int32_t c = RunColumn(rows, h, i, k);
      if (c < b) band(i, c - i + kl) += v[k];
    }
  }
  return true;
}

}  // namespace

bool SolveBandRows(const BandRows& rows, const DynamicArray<Vec3<double>>& rhs,
                   DynamicArray<Vec3<double>>& x) {
  const std::int32_t n = rows.n, w = rows.width;
  if (n < 1 || w < 1 || w > n || rows.first.GetCount() != n ||
      rows.values.GetCount() != n * w || rhs.GetCount() != n)
    return false;
  bool wraps = false;
  for (std::int32_t i = 0; i < n; ++i) {
    if (rows.first[i] < 0 || rows.first[i] >= n) return false;
    wraps = wraps || rows.first[i] + w > n;
  }
  // Wrapped rows: the columns turn back by h, so that runs lying along the
  // diagonal as row 0's does are centred on it (their largest values, where
  // pivoting inside the band keeps the elimination stable). The border is
  // then the run of rows at the end that wrap onto the first columns; the
  // first rows' wrapped entries fall into the border columns.
  const std::int32_t h = wraps ? (rows.first[0] + (w - 1) / 2) % n : 0;
  std::int32_t b = n;
  if (wraps) {
    for (std::int32_t i = n - 1; i >= n / 2; --i) {
      std::int32_t c = rows.first[i] - h;
      if (c < 0) c += n;
      if (c + w > n) b = i;
    }
    // At least as many border columns as the first rows wrap into.
    std::int32_t deepest = 0;
    for (std::int32_t i = 0; i < n / 2; ++i) {
      std::int32_t c = rows.first[i] - h;
      if (c < 0) c += n;
      if (c + w > n && n - c > deepest) deepest = n - c;
    }
    if (n - b < deepest) b = n - deepest;
  }
  const std::int32_t e = n - b;
  std::int32_t kl = 0, ku = 0;
  BlockWidths(rows, h, b, kl, ku);
  BandGrid band;
  // Block right-hand sides: the border columns of the block rows, then the
  // three coordinates.
  BandGrid right;
  if (!FillBand(band, rows, h, b, kl, ku) || !right.SetSize(b > 0 ? b : 1, e + 3)) return false;
  for (std::int32_t i = 0; i < b; ++i) {
    for (std::int32_t c = 0; c < e; ++c) right(i, c) = 0;
    const double* v = rows.Row(i);
    for (std::int32_t k = 0; k < w; ++k) {
      const std::int32_t c = RunColumn(rows, h, i, k);
      if (c >= b) right(i, c - b) += v[k];
    }
    right(i, e) = rhs[i].x;
    right(i, e + 1) = rhs[i].y;
    right(i, e + 2) = rhs[i].z;
  }
  if (b > 0) SolveBandInPlace(band, b, kl, ku, right);
  if (!x.SetCount(n)) return false;
  // Unknown c of the turned columns is x[c + h].
  auto out = [&](std::int32_t c) -> Vec3<double>& { return x[c + h < n ? c + h : c + h - n]; };
  if (e > 0) {
    // Schur complement of the block: s = A22 - A21 · Y, t = b2 - A21 · Z,
    // solved dense (as a full band), then x1 = Z - Y · x2.
    BandGrid s, t;
    if (!s.SetSize(e, 3 * e) || !t.SetSize(e, 3)) return false;
    const std::int32_t kls = e - 1;
    for (std::int32_t i = 0; i < e; ++i) {
      const std::int32_t row = b + i;
      t(i, 0) = rhs[row].x;
      t(i, 1) = rhs[row].y;
      t(i, 2) = rhs[row].z;
      const double* v = rows.Row(row);
      for (std::int32_t k = 0; k < w; ++k) {
        const std::int32_t c = RunColumn(rows, h, row, k);
        if (c >= b) {
          s(i, (c - b) - i + kls) += v[k];
          continue;
        }
        for (std::int32_t j = 0; j < e; ++j) s(i, j - i + kls) -= v[k] * right(c, j);
        for (std::int32_t d = 0; d < 3; ++d) t(i, d) -= v[k] * right(c, e + d);
      }
    }
    SolveBandInPlace(s, e, kls, kls, t);
    for (std::int32_t i = 0; i < e; ++i) out(b + i) = {t(i, 0), t(i, 1), t(i, 2)};
    for (std::int32_t i = 0; i < b; ++i) {
      Vec3<double> p{right(i, e), right(i, e + 1), right(i, e + 2)};
      for (std::int32_t j = 0; j < e; ++j) p -= right(i, j) * out(b + j);
      out(i) = p;
    }
  } else {
    for (std::int32_t i = 0; i < n; ++i) out(i) = {right(i, e), right(i, e + 1), right(i, e + 2)};
  }
  return true;
}
