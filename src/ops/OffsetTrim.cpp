#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/SMBuff.h"
#include "base/Sort.h"
#include "base/ThreadLocal.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "ops/OffsetLoop.h"

namespace {

using Seg = Seg3<double>;
using V3 = Vec3<double>;
using Cut = OSegCutEdg::Cut;

constexpr double kHalfPi = 1.57079632679489661923;

// 0 start, 1 end, 2 inside, by exact comparison with the curve's range.
int Where(const Cut& c, const OSegCutEdg& e) {
  if (c.param == e.seg->StartParam()) return 0;
  if (c.param == e.seg->EndParam()) return 1;
  return 2;
}

V3 PlaneTangent(const Seg& s, double t) {
  V3 d{0, 0, 0};
  s.TangentAt(d, t);
  d.z = 0;
  const double l = Length(d);
  return l >= 1e-10 ? d / l : V3{0, 0, 0};
}

V3 SideNormal(const V3& t, std::int32_t side) {
  return side == 1 ? V3{-t.y, t.x, 0} : V3{t.y, -t.x, 0};
}

// 1 when the angle between a and b is at least pi/2 or undefined.
std::int32_t Across(const V3& a, const V3& b) {
  const double la = Length(a), lb = Length(b);
  if (la == 0 || lb == 0) return 1;
  double c = Dot(a, b) / (la * lb);
  c = c < -1 ? -1 : (c > 1 ? 1 : c);
  return std::acos(c) >= kHalfPi ? 1 : 0;
}

const PRef<double>* FirstRef(const Seg& s) {
  return s.GetPoint(0);
}
const PRef<double>* LastRef(const Seg& s) {
  return s.GetPoint(s.GetPointCount() - 1);
}

// Whether two boxes, widened by tol, overlap on every axis; a box never
// computed overlaps everything (as in SegCutEdg::Intersect).
bool IsFiniteBox(const Box3<double>& b) {
  return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.max.x) &&
         std::isfinite(b.max.y);
}

bool BoxesMeet(const Box3<double>& a, const Box3<double>& b, double tol) {
  if (!a.IsValid() || !b.IsValid()) return true;
  for (int k = 0; k < 3; ++k)
    if (b.min[k] - tol > a.max[k] || a.min[k] - tol > b.max[k]) return false;
  return true;
}

// Every pair i < j of edges whose boxes meet, keyed i * n + j (exact in a
// double for any loop that fits in memory), ascending. Candidates come from
// a grid in the plane: boxes meet only where they share a cell (boxes are
// widened by tol when filed). A box over many cells, or never computed, is
// tested against every other.
template <class BoxOf>
void BoxPairs(std::int32_t n, const BoxOf& boxOf, double tol, DynamicArray<IdT<double>>& out) {
  out.Clear();
  const auto key = [n](std::int32_t a, std::int32_t b) {
    return a < b ? double(a) * n + b : double(b) * n + a;
  };
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300, sizes = 0;
  std::int32_t valid = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const Box3<double>& box = boxOf(i);
    if (!box.IsValid()) continue;
    x0 = std::fmin(x0, box.min.x), y0 = std::fmin(y0, box.min.y);
    x1 = std::fmax(x1, box.max.x), y1 = std::fmax(y1, box.max.y);
    sizes += std::fmax(box.max.x - box.min.x, box.max.y - box.min.y);
    ++valid;
  }
  x0 -= tol;
  y0 -= tol;
  const double extent = std::fmax(x1 - x0, y1 - y0) + 2 * tol;
  double cell = valid > 0 ? 2 * sizes / valid : 0;
  cell = std::fmax(cell, extent / 1024);
  if (!(cell > 0)) cell = 1;
  // Written so that a NaN lands in cell 0 instead of reaching the cast.
  const auto cellOf = [&](double v, double v0) {
    const double c = std::floor((v - v0) / cell);
    return !(c >= 0) ? std::int64_t{0}
                     : (!(c <= 1024) ? std::int64_t{1024} : static_cast<std::int64_t>(c));
  };
  std::vector<std::pair<std::int64_t, std::int32_t>> filed;
  std::vector<std::int32_t> wide;
  for (std::int32_t i = 0; i < n; ++i) {
    const Box3<double>& box = boxOf(i);
    if (!box.IsValid()) {
      for (std::int32_t j = 0; j < n; ++j)
        if (j != i && (boxOf(j).IsValid() || j > i)) out.Add(IdT<double>{0, key(i, j)});
      continue;
    }
    const std::int64_t ix0 = cellOf(box.min.x - tol, x0), ix1 = cellOf(box.max.x + tol, x0);
    const std::int64_t iy0 = cellOf(box.min.y - tol, y0), iy1 = cellOf(box.max.y + tol, y0);
    if ((ix1 - ix0 + 1) * (iy1 - iy0 + 1) > 64 || !IsFiniteBox(box)) {
      wide.push_back(i);
      continue;
    }
    for (std::int64_t ix = ix0; ix <= ix1; ++ix)
      for (std::int64_t iy = iy0; iy <= iy1; ++iy) filed.emplace_back(ix * 1025 + iy, i);
  }
  std::sort(filed.begin(), filed.end());
  for (std::size_t a = 0; a < filed.size();) {
    std::size_t b = a;
    while (b < filed.size() && filed[b].first == filed[a].first) ++b;
    for (std::size_t p = a; p < b; ++p)
      for (std::size_t q = p + 1; q < b; ++q) {
        const std::int32_t i = filed[p].second, j = filed[q].second;
        if (BoxesMeet(boxOf(i), boxOf(j), tol))
          out.Add(IdT<double>{0, key(i, j)});
      }
    a = b;
  }
  for (std::int32_t i : wide)
    for (std::int32_t j = 0; j < n; ++j) {
      const Box3<double>& other = boxOf(j);
      // Pairs of two wide boxes once; boxes never computed are paired above.
      if (j == i || !other.IsValid() || (j < i && std::binary_search(wide.begin(), wide.end(), j)))
        continue;
      if (BoxesMeet(boxOf(i), other, tol)) out.Add(IdT<double>{0, key(i, j)});
    }
  std::sort(out.GetItems(), out.GetItems() + out.GetCount(),
            [](const IdT<double>& a, const IdT<double>& b) { return a.value < b.value; });
  // A pair that shares several cells was found once in each.
  std::int32_t kept = 0;
  for (std::int32_t k = 0; k < out.GetCount(); ++k)
    if (kept == 0 || out[k].value != out[kept - 1].value) out[kept++] = out[k];
  out.SetCount(kept);
}

// Distance in the plane from p to the segment from a to b.
double PlaneDistance(const V3& p, const V3& a, const V3& b) {
  const double ux = b.x - a.x, uy = b.y - a.y;
  const double wx = p.x - a.x, wy = p.y - a.y;
  const double uu = ux * ux + uy * uy;
  double f = uu > 0 ? (wx * ux + wy * uy) / uu : 0;
  f = f < 0 ? 0 : (f > 1 ? 1 : f);
  const double dx = wx - f * ux, dy = wy - f * uy;
  return std::sqrt(dx * dx + dy * dy);
}

V3 PointOf(const Seg& s, double t) {
  V3 p{0, 0, 0};
  s.PointAt(p, t);
  return p;
}

// Whether every kept piece (or whole offset) ends where exactly one other
// begins, by point reference, so that the output closes.
bool ClosesUp(const OSeg::Link& head) {
  std::vector<std::pair<std::int32_t, std::int32_t>> starts, ends;
  bool free = false;
  const auto add = [&](const Seg& s) {
    const PRef<double>* a = FirstRef(s);
    const PRef<double>* b = LastRef(s);
    if (a == nullptr || b == nullptr || a->index < 0 || b->index < 0) {
      free = true;
      return;
    }
    starts.emplace_back(a->kind, a->index);
    ends.emplace_back(b->kind, b->index);
  };
  for (OSeg::Link at = head; OSeg* s = at.Get();) {
    if (s->pieces.GetCount() > 0) {
      for (const Seg* p : s->pieces)
        if (p != nullptr) add(*p);
    } else if (const Seg* off = s->offset.Get()) {
      add(*off);
    }
    at = s->next;
    if (at == head) break;
  }
  if (free) return false;
  std::sort(starts.begin(), starts.end());
  std::sort(ends.begin(), ends.end());
  return starts == ends;
}

// A closed loop of lines offset by one distance d everywhere: no point of
// the result's outline lies nearer than d to the source. Where d exceeds
// half a feature (a bump or a notch narrower than 2 d), the corners of the
// folded feature do not join, its offsets cross nothing but each other, and
// the outline falls apart. An offset whose middle lies nearer than d to the
// source, and whose every crossing is with another such offset, is removed;
// an end that was joined only to a removed offset meets the next offset left
// as at a corner. The caller trims again. True when anything was removed.
bool DropCollapsedOffsets(const OSeg::Link& head, NewPntCnt& counter, double tol) {
  double d = 0;
  bool first = true;
  std::vector<std::pair<V3, V3>> sources;
  for (OSeg::Link at = head; OSeg* s = at.Get();) {
    const Seg* src = s->source.Get();
    if (src == nullptr || src->GetPointCount() != 2) return false;
    for (const OIso<double>& v : s->vertices) {
      if (first) d = v.dist;
      if (v.dist != d) return false;
      first = false;
    }
    sources.emplace_back(PointOf(*src, src->StartParam()), PointOf(*src, src->EndParam()));
    at = s->next;
    if (at == head) break;
  }
  d = std::fabs(d);
  if (first || d <= tol) return false;
  // A grid over the sources: each source sits in every cell that its box,
  // widened by d, meets, so one cell holds every source nearer than d to a
  // point in it. At most 4096 cells a side.
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const auto& [a, b] : sources) {
    x0 = std::fmin(x0, std::fmin(a.x, b.x));
    y0 = std::fmin(y0, std::fmin(a.y, b.y));
    x1 = std::fmax(x1, std::fmax(a.x, b.x));
    y1 = std::fmax(y1, std::fmax(a.y, b.y));
  }
  x0 -= d;
  y0 -= d;
  const double cell = std::fmax(2 * d, std::fmax(x1 - x0 + d, y1 - y0 + d) / 4096);
  const auto cellOf = [&](double v, double v0) {
    const double c = std::floor((v - v0) / cell);
    return !(c >= 0) ? std::int64_t{0}
                     : (!(c <= 4096) ? std::int64_t{4096} : static_cast<std::int64_t>(c));
  };
  // A source whose widened box spans many cells (a long diagonal side) is
  // tested on its own instead of being filed in each of them.
  std::vector<std::pair<std::int64_t, std::int32_t>> grid;
  std::vector<std::int32_t> wide;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const auto& [a, b] = sources[i];
    const std::int64_t ix0 = cellOf(std::fmin(a.x, b.x) - d, x0);
    const std::int64_t ix1 = cellOf(std::fmax(a.x, b.x) + d, x0);
    const std::int64_t iy0 = cellOf(std::fmin(a.y, b.y) - d, y0);
    const std::int64_t iy1 = cellOf(std::fmax(a.y, b.y) + d, y0);
    if ((ix1 - ix0 + 1) * (iy1 - iy0 + 1) > 64) {
      wide.push_back(static_cast<std::int32_t>(i));
      continue;
    }
    for (std::int64_t ix = ix0; ix <= ix1; ++ix)
      for (std::int64_t iy = iy0; iy <= iy1; ++iy)
        grid.emplace_back(ix * 4097 + iy, static_cast<std::int32_t>(i));
  }
  std::sort(grid.begin(), grid.end());
  const auto nearSource = [&](const V3& p) {
    const auto near = [&](std::int32_t i) {
      const auto& [a, b] = sources[static_cast<std::size_t>(i)];
      return PlaneDistance(p, a, b) < d - tol;
    };
    for (std::int32_t i : wide)
      if (near(i)) return true;
    const std::int64_t k = cellOf(p.x, x0) * 4097 + cellOf(p.y, y0);
    auto it = std::lower_bound(grid.begin(), grid.end(), std::make_pair(k, std::int32_t{-1}));
    for (; it != grid.end() && it->first == k; ++it)
      if (near(it->second)) return true;
    return false;
  };
  // The removed ends as kind and index in one key.
  const auto key = [](const PRef<double>& r) {
    return (static_cast<std::int64_t>(r.kind) << 32) | static_cast<std::uint32_t>(r.index);
  };
  DynamicArray<std::int64_t> freed;
  const auto note = [&](const PRef<double>* r) {
    if (r != nullptr && r->index >= 0) InsertSorted(freed, key(*r));
  };
  // The offsets whose middle lies in the band; each goes when every
  // crossing it kept pairs it with another of them.
  std::vector<const OSegCutEdg*> band;
  for (OSeg::Link at = head; OSeg* s = at.Get();) {
    const Seg* off = s->offset.Get();
    if (off != nullptr && s->cutEdge.Get() != nullptr &&
        nearSource(PointOf(*off, (off->StartParam() + off->EndParam()) / 2)))
      band.push_back(s->cutEdge.Get());
    at = s->next;
    if (at == head) break;
  }
  if (band.empty()) return false;
  std::sort(band.begin(), band.end());
  const auto inBand = [&band](const OSegCutEdg* e) {
    return std::binary_search(band.begin(), band.end(), e);
  };
  std::vector<std::pair<std::int32_t, const OSegCutEdg*>> records;
  for (OSeg::Link at = head; OSeg* s = at.Get();) {
    if (const OSegCutEdg* e = s->cutEdge.Get())
      for (const Cut& c : e->cuts)
        if (c.vertex.kind == 3) records.emplace_back(c.vertex.index, e);
    at = s->next;
    if (at == head) break;
  }
  std::sort(records.begin(), records.end());
  const auto onlyBand = [&](const OSegCutEdg& e) {
    for (const Cut& c : e.cuts) {
      if (c.vertex.kind != 3) continue;
      auto it =
          std::lower_bound(records.begin(), records.end(),
                           std::make_pair(c.vertex.index, static_cast<const OSegCutEdg*>(nullptr)));
      for (; it != records.end() && it->first == c.vertex.index; ++it)
        if (!inBand(it->second)) return false;
    }
    return true;
  };
  std::vector<OSeg*> gone;
  for (OSeg::Link at = head; OSeg* s = at.Get();) {
    if (s->cutEdge.Get() != nullptr && inBand(s->cutEdge.Get()) && onlyBand(*s->cutEdge.Get()))
      gone.push_back(s);
    at = s->next;
    if (at == head) break;
  }
  if (gone.empty()) return false;
  for (OSeg* s : gone) {
    note(FirstRef(*s->offset.Get()));
    note(LastRef(*s->offset.Get()));
  }
  for (OSeg* s : gone) {
    s->cutEdge.Clear();
    s->offset.Clear();
    s->pieces.Clear();
  }
  const auto released = [&](PRef<double>* r) {
    if (r == nullptr || r->index < 0) return false;
    if (!std::binary_search(freed.begin(), freed.begin() + freed.GetCount(), key(*r))) return false;
    r->kind = -1;
    r->index = -1;
    return true;
  };
  // The offsets left, in ring order, with whether each end lost its
  // neighbour.
  struct Kept {
    Seg* off;
    bool start, end;
  };
  std::vector<Kept> kept;
  for (OSeg::Link at = head; OSeg* s = at.Get();) {
    if (Seg* off = s->offset.Get()) {
      const bool start = released(off->GetPointRef(0));
      const bool end = released(off->GetPointRef(off->GetPointCount() - 1));
      kept.push_back({off, start, end});
    }
    at = s->next;
    if (at == head) break;
  }
  // Two offsets that the removal made neighbours meet as a corner does,
  // where their lines meet, or, when they run along one line, in the middle
  // of their overlap. Curves and meetings behind either offset stay apart.
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const Kept& a = kept[i];
    const Kept& b = kept[(i + 1) % kept.size()];
    if (!a.end || !b.start || a.off == b.off || a.off->GetPointCount() != 2 ||
        b.off->GetPointCount() != 2)
      continue;
    const V3 p0 = PointOf(*a.off, a.off->StartParam()), p1 = PointOf(*a.off, a.off->EndParam());
    const V3 q0 = PointOf(*b.off, b.off->StartParam()), q1 = PointOf(*b.off, b.off->EndParam());
    const V3 u = p1 - p0, v = q1 - q0;
    const double lu = Length(u), lv = Length(v);
    if (lu <= tol || lv <= tol) continue;
    const double z = (u.x * v.y - u.y * v.x) / (lu * lv);
    V3 c = q0;
    if (std::fabs(z) < 1e-10) {
      const V3 w = q0 - p0;
      if (Dot(u, v) <= 0 || std::fabs(w.x * u.y - w.y * u.x) / lu > tol) continue;
      // Along one line: the middle of their overlap (or of the gap).
      const double lo = std::fmax(0, Dot(q0 - p0, u) / lu);
      const double hi = std::fmin(lu, Dot(q1 - p0, u) / lu);
      c = p0 + u * ((lo + hi) / 2 / lu);
    } else {
      const V3 w = q0 - p0;
      const double f = (w.x * v.y - w.y * v.x) / (u.x * v.y - u.y * v.x);
      c = p0 + u * f;
    }
    if (Dot(c - p0, u) / lu <= tol || Dot(q1 - c, v) / lv <= tol) continue;
    PntPos<double> meet;
    meet.SetPosAlso(c);
    meet.kind = 3;
    meet.index = counter.Take();
    for (PRef<double>* r :
         {a.off->GetPointRef(a.off->GetPointCount() - 1), b.off->GetPointRef(0)}) {
      r->CopyIds(meet);
      r->SetPosAlso(c);
    }
    a.off->UpdateBounds();
    b.off->UpdateBounds();
  }
  return true;
}

// The region trim of a closed loop of lines: the result is the boundary of
// the points that the raw offset outline (every offset whole, the gaps
// between consecutive ones closed through the source corner) winds around
// in the source's own sense. Pieces of the raw outline between its
// crossings are kept where that region lies on their inner side only, so
// vanished edges drop out, a region that splits gives one loop per part and
// one that vanishes gives nothing.

// Past this size the cross products of the tests overflow.
constexpr double kRegionLimit = 1e150;

// The sine of the angle below which two rays from one point of the trim
// count as one direction: their order there rests on rounding, and the
// winding walk asks the outline instead (a sample across a piece tells
// such rays apart only within about tol of the point).
constexpr double kRayAlike = 1e-7;

struct RawEdge {
  OSeg* owner;
  V3 a, b;
};

// A map from 64-bit keys to ids >= 0 by open addressing; -1 is absent.
class FlatIds {
 public:
  void Reserve(std::size_t n) {
    std::size_t size = 16;
    while (size < 2 * n) size *= 2;
    Rehash(size);
  }
  std::int32_t Find(std::uint64_t key) const {
    for (std::size_t i = Slot(key);; i = (i + 1) & mask_) {
      const Entry& at = slots_[i];
      if (at.val < 0) return -1;
      if (at.key == key) return at.val;
    }
  }
  // The slot of key, added with val when absent; whether it was added.
  std::pair<std::int32_t*, bool> Emplace(std::uint64_t key, std::int32_t val) {
    if (2 * (count_ + 1) > slots_.size()) Rehash(slots_.size() * 2);
    std::size_t i = Slot(key);
    for (; slots_[i].val >= 0; i = (i + 1) & mask_)
      if (slots_[i].key == key) return {&slots_[i].val, false};
    slots_[i] = {key, val};
    ++count_;
    return {&slots_[i].val, true};
  }

 private:
  // Key and value side by side: a probe reads one cache line.
  struct Entry {
    std::uint64_t key;
    std::int32_t val;
  };
  std::size_t Slot(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0xD6E8FEB86659FD93ull) >> 32) & mask_;
  }
  void Rehash(std::size_t size) {
    std::vector<Entry> slots(size, Entry{0, -1});
    slots_.swap(slots);
    mask_ = size - 1;
    count_ = 0;
    for (const Entry& e : slots)
      if (e.val >= 0) Emplace(e.key, e.val);
  }
  std::vector<Entry> slots_ = std::vector<Entry>(16, Entry{0, -1});
  std::size_t mask_ = 15, count_ = 0;
};

// Identities of the points of the trim: points within tol of each other are
// one (a crossing, a vertex, and the ends that meet there).
class PointIds {
 public:
  // Room for about expected points, of which at most named carry a model
  // point: every slot of a table is written when it is made, so its size
  // is time.
  PointIds(double extent, double tol, std::size_t expected, std::size_t named)
      : tol_(tol),
        cell_(std::fmax(tol, extent / 1099511627776.0)),
        rounding_(1e-13 * (1 + extent)) {
    grid_.Reserve(expected);
    named_.Reserve(named);
    while ((std::size_t{1} << filledLog_) < 16 * expected) ++filledLog_;
    filled_.assign((std::size_t{1} << filledLog_) / 64, 0);
    pos.reserve(expected);
    refs.reserve(expected);
    rough.reserve(expected);
    chain_.reserve(expected);
  }

  std::int32_t Of(const V3& p, const PRef<double>* ref) {
    const std::int64_t ix = Floor(p.x / cell_), iy = Floor(p.y / cell_);
    for (std::int64_t dx = -1; dx <= 1; ++dx)
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        const std::uint64_t cell = Key(ix + dx, iy + dy);
        if (!Filled(cell)) continue;
        for (std::int32_t id = grid_.Find(cell); id >= 0;
             id = chain_[static_cast<std::size_t>(id)]) {
          const V3& q = pos[static_cast<std::size_t>(id)];
          if (std::fabs(q.x - p.x) <= tol_ && std::fabs(q.y - p.y) <= tol_) {
            Adopt(id, ref);
            if (std::fabs(q.x - p.x) > rounding_ || std::fabs(q.y - p.y) > rounding_)
              rough[static_cast<std::size_t>(id)] = 1;
            return id;
          }
        }
      }
    const std::int32_t id = static_cast<std::int32_t>(pos.size());
    pos.push_back(p);
    refs.emplace_back();
    rough.push_back(0);
    Adopt(id, ref);
    // Each cell holds a chain of its points, the newest first.
    const std::uint64_t cell = Key(ix, iy);
    auto [head, added] = grid_.Emplace(cell, id);
    const std::uint64_t bit = FilledBit(cell);
    filled_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    chain_.push_back(added ? -1 : *head);
    *head = id;
    return id;
  }

  // Of for a place asked again, remembered in slot (-1 at first): a point
  // made at exactly that place, or met there, stays the answer, as no point
  // is made within tol of it later and none found before it then can be
  // found before it now.
  std::int32_t OfAgain(std::int32_t& slot, const V3& p, const PRef<double>* ref) {
    if (slot >= 0) {
      Adopt(slot, ref);
      return slot;
    }
    const std::int32_t id = Of(p, ref);
    const V3& q = pos[static_cast<std::size_t>(id)];
    if (q.x == p.x && q.y == p.y) slot = id;
    return id;
  }

  std::vector<V3> pos;
  std::vector<PntPos<double>> refs;
  // 1 where the point stands for places apart by more than rounding (within
  // tol): the edges there meet only within tol, so the order of their
  // directions tells nothing.
  std::vector<char> rough;

 private:
  // The floor of v, whose size the cells keep below 2^41 (std::floor is
  // a library call on the baseline instruction set).
  static std::int64_t Floor(double v) {
    const std::int64_t t = static_cast<std::int64_t>(v);
    return static_cast<double>(t) > v ? t - 1 : t;
  }
  static std::uint64_t Key(std::int64_t x, std::int64_t y) {
    return static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(y);
  }
  // The first model point met at a place names it, unless it names
  // another place already.
  void Adopt(std::int32_t id, const PRef<double>* ref) {
    PntPos<double>& r = refs[static_cast<std::size_t>(id)];
    if (ref == nullptr || ref->index < 0 || r.index >= 0) return;
    const std::uint64_t key =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(ref->kind)) << 32) |
        static_cast<std::uint32_t>(ref->index);
    if (!named_.Emplace(key, 0).second) return;
    r.CopyIds(*ref);
  }

  // One bit per hashed cell, set for every cell that holds a point: most
  // of the nine cells a point looks in are empty, and the bits say so
  // without a probe of the grid's far larger table.
  std::size_t FilledBit(std::uint64_t cell) const {
    return static_cast<std::size_t>((cell * 0x9FB21C651E98DF25ull) >> (64 - filledLog_));
  }
  bool Filled(std::uint64_t cell) const {
    const std::size_t bit = FilledBit(cell);
    return (filled_[bit / 64] >> (bit % 64) & 1) != 0;
  }

  double tol_, cell_, rounding_;
  int filledLog_ = 6;
  std::vector<std::uint64_t> filled_;
  FlatIds grid_;
  std::vector<std::int32_t> chain_;
  FlatIds named_;
};

// The crossing of the ray from p to +x (dir 1) or -x (dir -1) with the
// edge from a to b, signed by the edge's direction; an edge counts on the
// half-open range of its heights. The caller has checked that the edge
// reaches p along the ray.
std::int32_t RayCrossing(const V3& a, const V3& b, const V3& p, int dir) {
  const double cross = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
  if (a.y <= p.y) return b.y > p.y && cross * dir > 0 ? dir : 0;
  return b.y <= p.y && cross * dir < 0 ? -dir : 0;
}

// Winding numbers of points about the raw outline: the edges are filed in
// horizontal strips by their height range, so a point's ray to +x meets
// only the edges of its strip.
class WindingIndex {
 public:
  explicit WindingIndex(const std::vector<RawEdge>& edges) : edges_(edges) {
    const std::size_t m = edges.size();
    y0_ = 1e300;
    double y1 = -1e300;
    for (const RawEdge& e : edges) {
      y0_ = std::min(y0_, std::min(e.a.y, e.b.y));
      y1 = std::max(y1, std::max(e.a.y, e.b.y));
    }
    // A strip for every eight edges: the edges of a strip are kept by reach,
    // so a ray reads few of them, and tall edges are filed in few strips.
    strips_ = std::max<std::int64_t>(1, static_cast<std::int64_t>(m / 8));
    height_ = (y1 - y0_) / static_cast<double>(strips_);
    if (!(height_ > 0)) strips_ = 1, height_ = 1;
    std::int64_t filed = 0;
    for (const RawEdge& e : edges) filed += Last(e) - First(e) + 1;
    const std::int64_t budget = 16 * static_cast<std::int64_t>(m) + 1;
    if (filed > budget) {
      strips_ = std::max<std::int64_t>(1, strips_ * budget / filed);
      height_ = (y1 - y0_) / static_cast<double>(strips_);
      if (!(height_ > 0)) strips_ = 1, height_ = 1;
    }
    std::vector<std::int64_t> first(m), last(m);
    start_.assign(static_cast<std::size_t>(strips_ + 1), 0);
    for (std::size_t i = 0; i < m; ++i) {
      first[i] = First(edges[i]);
      last[i] = Last(edges[i]);
      for (std::int64_t k = first[i]; k <= last[i]; ++k) ++start_[static_cast<std::size_t>(k + 1)];
    }
    for (std::size_t k = 1; k < start_.size(); ++k) start_[k] += start_[k - 1];
    // Each strip's edges by their reach: to the east from the farthest, to
    // the west from the farthest, so that a ray stops at the first edge
    // that cannot reach it. The edges are filed in that order, so each
    // strip comes out sorted.
    // By reach as a key that ascends: its negation to the east.
    std::vector<std::pair<double, std::int32_t>> order(m);
    const auto file = [&](std::vector<Item>& items, bool east) {
      for (std::size_t i = 0; i < m; ++i) {
        const RawEdge& e = edges[i];
        order[i] = {east ? -std::max(e.a.x, e.b.x) : std::min(e.a.x, e.b.x),
                    static_cast<std::int32_t>(i)};
      }
      std::sort(order.begin(), order.end());
      items.resize(static_cast<std::size_t>(start_.back()));
      std::vector<std::int64_t> at(start_.begin(), start_.end() - 1);
      for (const auto& [key, i] : order) {
        const Item item{east ? -key : key, i};
        for (std::int64_t k = first[static_cast<std::size_t>(i)]; k <= last[static_cast<std::size_t>(i)];
             ++k)
          items[static_cast<std::size_t>(at[static_cast<std::size_t>(k)]++)] = item;
      }
    };
    file(east_, true);
    file(west_, false);
  }

  // Crossings of the ray from p to +x (dir 1) or -x (dir -1), signed by
  // the edge's direction; an edge counts on the half-open range of its
  // heights.
  std::int32_t At(const V3& p, int dir) const {
    std::int32_t w[2];
    const V3 ps[2] = {p, p};
    Count(ps, 1, dir, w);
    return w[0];
  }

  // At for two points in one strip, in one pass over it.
  bool SameStrip(const V3& p, const V3& q) const { return Strip(p.y) == Strip(q.y); }
  void AtBoth(const V3& p, const V3& q, int dir, std::int32_t& wp, std::int32_t& wq) const {
    std::int32_t w[2];
    const V3 ps[2] = {p, q};
    Count(ps, 2, dir, w);
    wp = w[0];
    wq = w[1];
  }

 private:
  struct Item {
    double reach;
    std::int32_t edge;
  };

  // The rays of n points (1 or 2) of one strip; each point reads the edges
  // that reach it, which come first.
  void Count(const V3* ps, int n, int dir, std::int32_t* w) const {
    const std::int64_t k = Strip(ps[0].y);
    const std::vector<Item>& items = dir > 0 ? east_ : west_;
    w[0] = w[1] = 0;
    for (std::int64_t i = start_[static_cast<std::size_t>(k)];
         i < start_[static_cast<std::size_t>(k + 1)]; ++i) {
      const Item& item = items[static_cast<std::size_t>(i)];
      bool any = false;
      for (int t = 0; t < n; ++t) {
        const V3& p = ps[t];
        if (dir > 0 ? item.reach < p.x : item.reach > p.x) continue;
        any = true;
        const RawEdge& e = edges_[static_cast<std::size_t>(item.edge)];
        w[t] += RayCrossing(e.a, e.b, p, dir);
      }
      if (!any) break;
    }
  }

  std::int64_t Strip(double y) const {
    // Truncation is the floor wherever it is used.
    const double c = (y - y0_) / height_;
    return !(c >= 0) ? 0 : (!(c < double(strips_)) ? strips_ - 1 : static_cast<std::int64_t>(c));
  }
  std::int64_t First(const RawEdge& e) const { return Strip(std::min(e.a.y, e.b.y)); }
  std::int64_t Last(const RawEdge& e) const { return Strip(std::max(e.a.y, e.b.y)); }

  const std::vector<RawEdge>& edges_;
  double y0_ = 0, height_ = 1;
  std::int64_t strips_ = 1;
  std::vector<std::int64_t> start_;
  std::vector<Item> east_, west_;
};

// The edges turned by a quarter (x, y) -> (y, -x), which keeps winding
// numbers and makes a ray to +y one to +x.
V3 Turned(const V3& p) {
  return V3{p.y, -p.x, p.z};
}

std::vector<RawEdge> TurnedEdges(const std::vector<RawEdge>& edges) {
  std::vector<RawEdge> out;
  out.reserve(edges.size());
  for (const RawEdge& e : edges) out.push_back({e.owner, Turned(e.a), Turned(e.b)});
  return out;
}

// Winding numbers by rays along the axes, each towards the nearest side of
// the outline's box: a point near the rim of an outline is judged by the
// few edges between it and the outside. The first few dozen points read
// every edge; the strips are filed only for a trim that asks more, as most
// pieces take their winding from the walk along the outline instead.
class Winding {
 public:
  explicit Winding(const std::vector<RawEdge>& edges) : edges_(edges) {
    for (const RawEdge& e : edges) {
      box_.Add(e.a);
      box_.Add(e.b);
    }
  }

  // The winding numbers of p and q, in one pass where both take the same
  // ray (in one strip, once filed).
  void AtBoth(const V3& p, const V3& q, std::int32_t& wp, std::int32_t& wq) {
    const Ray rp = RayOf(p), rq = RayOf(q);
    if (++asked_ > kPlainAsks && index_ == nullptr) index_ = std::make_unique<Index>(edges_);
    if (index_ == nullptr) {
      wp = rp.rows ? Plain<true>(p, rp.dir) : Plain<false>(p, rp.dir);
      wq = rq.rows ? Plain<true>(q, rq.dir) : Plain<false>(q, rq.dir);
      return;
    }
    if (rp.rows == rq.rows && rp.dir == rq.dir) {
      const WindingIndex& index = rp.rows ? index_->rows : index_->columns;
      const V3 tp = rp.rows ? p : Turned(p), tq = rp.rows ? q : Turned(q);
      if (index.SameStrip(tp, tq)) {
        index.AtBoth(tp, tq, rp.dir, wp, wq);
        return;
      }
    }
    wp = Filed(p, rp);
    wq = Filed(q, rq);
  }

 private:
  // Past this many points the strips pay for their filing (which costs
  // about as much as a hundred reads of every edge).
  static constexpr std::int32_t kPlainAsks = 64;

  struct Ray {
    bool rows;
    int dir;
  };
  struct Index {
    explicit Index(const std::vector<RawEdge>& edges)
        : rows(edges), turned(TurnedEdges(edges)), columns(turned) {}
    WindingIndex rows;
    std::vector<RawEdge> turned;
    WindingIndex columns;
  };

  Ray RayOf(const V3& p) const {
    const double east = box_.max.x - p.x, west = p.x - box_.min.x;
    const double north = box_.max.y - p.y, south = p.y - box_.min.y;
    if (std::min(east, west) <= std::min(north, south)) return {true, east <= west ? 1 : -1};
    return {false, north <= south ? 1 : -1};
  }
  std::int32_t Filed(const V3& p, const Ray& r) const {
    return r.rows ? index_->rows.At(p, r.dir) : index_->columns.At(Turned(p), r.dir);
  }
  // Every edge, under the strips' own tests: the same count. An edge spans
  // the ray's height where the lower of its ends' heights is at most the
  // ray's and the higher above it; few do, so the heights are read from
  // arrays of their own in blocks, and a block is read again edge by edge
  // only where one of its edges spans.
  template <bool rows>
  std::int32_t Plain(const V3& p, int dir) {
    const V3 t = rows ? p : Turned(p);
    Heights& h = heights_[rows ? 0 : 1];
    if (h.lo.empty() && !edges_.empty()) {
      h.lo.resize(edges_.size());
      h.hi.resize(edges_.size());
      for (std::size_t k = 0; k < edges_.size(); ++k) {
        const double ya = rows ? edges_[k].a.y : -edges_[k].a.x;
        const double yb = rows ? edges_[k].b.y : -edges_[k].b.x;
        h.lo[k] = std::min(ya, yb);
        h.hi[k] = std::max(ya, yb);
      }
    }
    const double* lo = h.lo.data();
    const double* hi = h.hi.data();
    const std::size_t n = edges_.size();
    std::int32_t w = 0;
    const auto one = [&](std::size_t k) {
      if (!(lo[k] <= t.y && t.y < hi[k])) return;
      const RawEdge& e = edges_[k];
      const V3 a = rows ? e.a : Turned(e.a), b = rows ? e.b : Turned(e.b);
      if (dir > 0 ? std::max(a.x, b.x) < t.x : std::min(a.x, b.x) > t.x) return;
      w += RayCrossing(a, b, t, dir);
    };
    constexpr std::size_t kBlock = 8;
    std::size_t k = 0;
    for (; k + kBlock <= n; k += kBlock) {
      if (AnySpans(lo + k, hi + k, t.y))
        for (std::size_t j = 0; j < kBlock; ++j) one(k + j);
    }
    for (; k < n; ++k) one(k);
    return w;
  }

  // Whether one of eight ranges [lo, hi) holds y, two at a time where the
  // vector instructions are at hand.
  static bool AnySpans(const double* lo, const double* hi, double y) {
#if defined(__SSE2__)
    const __m128d v = _mm_set1_pd(y);
    __m128d any = _mm_setzero_pd();
    for (int j = 0; j < 8; j += 2)
      any = _mm_or_pd(any, _mm_and_pd(_mm_cmple_pd(_mm_loadu_pd(lo + j), v),
                                      _mm_cmplt_pd(v, _mm_loadu_pd(hi + j))));
    return _mm_movemask_pd(any) != 0;
#else
    bool any = false;
    for (int j = 0; j < 8; ++j) any |= lo[j] <= y && y < hi[j];
    return any;
#endif
  }

  struct Heights {
    std::vector<double> lo, hi;
  };
  // Per axis (rows, then columns), the edges' height ranges along the rays.
  Heights heights_[2];

  const std::vector<RawEdge>& edges_;
  Box3<double> box_;
  std::int32_t asked_ = 0;
  std::unique_ptr<Index> index_;
};

double Cross2(const V3& a, const V3& b) {
  return a.x * b.y - a.y * b.x;
}

// Every pair i < j of edges that pass within tol of each other, keyed
// i * m + j, and some that do not. The edges are filed in the cells of a
// grid along their length, not over their boxes, so that long diagonal
// edges (the closures through the source corners) meet only their
// neighbours; cells are about eight times the length of the shorter edges
// (a long closure meets about as many neighbours in its cells whatever
// their size, and bigger cells file it fewer times).
std::vector<std::uint64_t> LinePairs(const std::vector<RawEdge>& edges, double tol) {
  const std::size_t m = edges.size();
  std::vector<double> lengths;
  lengths.reserve(m);
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const RawEdge& e : edges) {
    lengths.push_back(Length(e.b - e.a));
    x0 = std::min(x0, std::min(e.a.x, e.b.x)), y0 = std::min(y0, std::min(e.a.y, e.b.y));
    x1 = std::max(x1, std::max(e.a.x, e.b.x)), y1 = std::max(y1, std::max(e.a.y, e.b.y));
  }
  std::vector<std::uint64_t> pairs;
  if (m < 2) return pairs;
  // Most edges of an inward offset are closures, about as long as the
  // distance; the offsets proper are among the shorter ones. Where even
  // those are long against the spacing of the edges (a deep inward offset,
  // all closures), cells about twice that spacing keep a cell's edges few.
  const std::size_t at = m / 8;
  std::nth_element(lengths.begin(), lengths.begin() + static_cast<std::ptrdiff_t>(at), lengths.end());
  x0 -= 2 * tol, y0 -= 2 * tol;
  const double extent = std::fmax(x1 - x0, y1 - y0) + 4 * tol;
  const double spacing =
      std::sqrt((x1 - x0 + 4 * tol) * (y1 - y0 + 4 * tol) / static_cast<double>(m));
  double cell = std::fmax(std::fmin(8 * lengths[at], 2 * spacing), extent / 4096);
  if (!(cell > 0)) cell = 1;
  // By the inverse: a cell's bounds move by rounding only, which the reach
  // below covers.
  const double perCell = 1 / cell;
  const auto cellOf = [&](double v, double v0) {
    // Truncation is the floor wherever it is used.
    const double c = (v - v0) * perCell;
    return !(c >= 0) ? std::int64_t{0}
                     : (!(c <= 4096) ? std::int64_t{4096} : static_cast<std::int64_t>(c));
  };
  // Each entry is the cell (below 2^25) above the edge's index. An edge is
  // filed column by column in the cells within reach of its stretch there:
  // every cell within reach of it once, about two per cell length of a
  // diagonal. The reach is tol and a little more, against the rounding of
  // the cells' bounds.
  const double reach = tol + 1e-12 * std::fmax(std::fmax(std::fabs(x0), std::fabs(y0)),
                                               std::fmax(std::fabs(x1), std::fabs(y1)));
  // The cells' rows and columns: no edge is filed past them. Cells are
  // numbered column by column, in as few bits as the grid needs.
  const std::uint64_t rows = static_cast<std::uint64_t>(cellOf(y1 + reach, y0)) + 1;
  const std::uint64_t columns = static_cast<std::uint64_t>(cellOf(x1 + reach, x0)) + 1;
  std::vector<std::uint64_t> filed;
  {
    std::size_t expect = 0;
    for (std::size_t i = 0; i < m; ++i)
      expect += 2 * (1 + static_cast<std::size_t>(std::fmin(1e6, lengths[i] / cell)));
    filed.reserve(expect);
  }
  for (std::size_t i = 0; i < m; ++i) {
    const RawEdge& e = edges[i];
    const double lx = std::min(e.a.x, e.b.x), hx = std::max(e.a.x, e.b.x);
    const double ly = std::min(e.a.y, e.b.y), hy = std::max(e.a.y, e.b.y);
    const double dx = e.b.x - e.a.x, slope = (e.b.y - e.a.y) / dx;
    const std::int64_t ix0 = cellOf(lx - reach, x0), ix1 = cellOf(hx + reach, x0);
    for (std::int64_t ix = ix0; ix <= ix1; ++ix) {
      // The heights of the edge over the column widened by the reach; a
      // vertical edge, or one whose heights do not come out, its whole.
      double lo = ly, hi = hy;
      if (ix1 > ix0 && dx != 0) {
        const double c0 = std::max(lx, x0 + double(ix) * cell - reach);
        const double c1 = std::min(hx, x0 + double(ix + 1) * cell + reach);
        const double ya = e.a.y + (c0 - e.a.x) * slope, yb = e.a.y + (c1 - e.a.x) * slope;
        if (c0 <= c1 && std::isfinite(ya) && std::isfinite(yb)) {
          lo = std::max(ly, std::min(ya, yb));
          hi = std::min(hy, std::max(ya, yb));
        }
      }
      const std::int64_t iy0 = cellOf(lo - reach, y0), iy1 = cellOf(hi + reach, y0);
      for (std::int64_t iy = iy0; iy <= iy1; ++iy)
        filed.push_back((static_cast<std::uint64_t>(ix) * rows + static_cast<std::uint64_t>(iy))
                            << 32 |
                        i);
    }
  }
  // By cell, each cell's edges ascending as filed: a stable radix sort on
  // the cell, in one pass where the grid has at most 2^13 cells and in two
  // of half its bits otherwise (a small grid clears small counts).
  {
    int bits = 1;
    while (bits < 26 && (std::uint64_t{1} << bits) < rows * columns) ++bits;
    const int passes = bits <= 13 ? 1 : 2;
    const int digit = (bits + passes - 1) / passes;
    const std::uint64_t mask = (std::uint64_t{1} << digit) - 1;
    // Every slot of the buffers below is written before it is read, so
    // none is cleared first (that alone is a tenth of the filing).
    const std::size_t total = filed.size();
    const auto spare = std::make_unique_for_overwrite<std::uint64_t[]>(total);
    std::vector<std::size_t> count(static_cast<std::size_t>(mask) + 2);
    std::uint64_t* from = filed.data();
    std::uint64_t* to = spare.get();
    for (int pass = 0; pass < passes; ++pass) {
      const int shift = 32 + pass * digit;
      if (pass > 0) std::fill(count.begin(), count.end(), 0);
      for (std::size_t a = 0; a < total; ++a)
        ++count[static_cast<std::size_t>((from[a] >> shift) & mask) + 1];
      for (std::size_t k = 1; k < count.size(); ++k) count[k] += count[k - 1];
      for (std::size_t a = 0; a < total; ++a)
        to[count[static_cast<std::size_t>((from[a] >> shift) & mask)]++] = from[a];
      std::swap(from, to);
    }
    // After an odd number of passes the sorted entries are in the spare.
    if (passes % 2 != 0) std::copy(spare.get(), spare.get() + total, filed.data());
  }
  const auto cellAt = [&filed](std::size_t a) { return filed[a] >> 32; };
  const auto edgeAt = [&filed](std::size_t a) {
    return static_cast<std::int32_t>(filed[a] & 0xffffffffu);
  };
  // Where each cell's run ends, and the entries of each edge: the edges
  // after an entry in its run are the edge's partners there.
  const auto runEnd = std::make_unique_for_overwrite<std::int32_t[]>(filed.size());
  std::vector<std::int32_t> cellsStart(m + 1, 0);
  for (std::size_t a = filed.size(); a-- > 0;) {
    runEnd[a] = a + 1 < filed.size() && cellAt(a + 1) == cellAt(a)
                    ? runEnd[a + 1]
                    : static_cast<std::int32_t>(a + 1);
    ++cellsStart[static_cast<std::size_t>(edgeAt(a)) + 1];
  }
  for (std::size_t i = 0; i < m; ++i) cellsStart[i + 1] += cellsStart[i];
  const auto cells = std::make_unique_for_overwrite<std::int32_t[]>(filed.size());
  // The entries' edges alone, half the reads of the scan below.
  const auto edgeOf = std::make_unique_for_overwrite<std::int32_t[]>(filed.size());
  {
    std::vector<std::int32_t> at(cellsStart.begin(), cellsStart.end() - 1);
    for (std::size_t a = 0; a < filed.size(); ++a) {
      edgeOf[a] = edgeAt(a);
      cells[static_cast<std::size_t>(at[static_cast<std::size_t>(edgeAt(a))]++)] =
          static_cast<std::int32_t>(a);
    }
  }
  std::vector<std::uint64_t>().swap(filed);
  // Boxes widened by a little more than tol on each side, against the
  // rounding of the tests that follow: a pair whose boxes part yields no
  // point.
  const double margin = 2 * tol + 1e-12 * std::fmax(std::fmax(std::fabs(x0), std::fabs(y0)),
                                                    std::fmax(std::fabs(x1), std::fabs(y1)));
  struct Box2 {
    double x0, y0, x1, y1;
  };
  std::vector<Box2> boxes(m);
  for (std::size_t i = 0; i < m; ++i) {
    const RawEdge& e = edges[i];
    boxes[i] = {std::min(e.a.x, e.b.x) - margin, std::min(e.a.y, e.b.y) - margin,
                std::max(e.a.x, e.b.x) + margin, std::max(e.a.y, e.b.y) + margin};
  }
  // Each i's partners j > i once, by a stamp per edge, ascending.
  std::vector<std::int32_t> seen(m, -1), mine;
  for (std::size_t i = 0; i < m; ++i) {
    mine.clear();
    const Box2& bi = boxes[i];
    for (std::int32_t c = cellsStart[i]; c < cellsStart[i + 1]; ++c) {
      const std::int32_t own = cells[static_cast<std::size_t>(c)];
      const std::int32_t end = runEnd[static_cast<std::size_t>(own)];
      for (std::int32_t a = own + 1; a < end; ++a) {
        const std::int32_t j = edgeOf[static_cast<std::size_t>(a)];
        if (seen[static_cast<std::size_t>(j)] == std::int32_t(i)) continue;
        seen[static_cast<std::size_t>(j)] = static_cast<std::int32_t>(i);
        const Box2& bj = boxes[static_cast<std::size_t>(j)];
        if (bi.x0 > bj.x1 || bj.x0 > bi.x1 || bi.y0 > bj.y1 || bj.y0 > bi.y1) continue;
        mine.push_back(j);
      }
    }
    // Few and nearly in order already (each cell's partners ascend): an
    // insertion sort; many, whose order may be any, a full one.
    if (mine.size() > 32) std::sort(mine.begin(), mine.end());
    for (std::size_t k = 1; k < mine.size(); ++k) {
      const std::int32_t j = mine[k];
      std::size_t at = k;
      for (; at > 0 && mine[at - 1] > j; --at) mine[at] = mine[at - 1];
      mine[at] = j;
    }
    for (const std::int32_t j : mine)
      pairs.push_back(static_cast<std::uint64_t>(i) * m + static_cast<std::uint64_t>(j));
  }
  return pairs;
}

inline double PlaneLength(const RawEdge& e) {
  const V3 d = e.b - e.a;
  return std::sqrt(d.x * d.x + d.y * d.y);
}

// Whether f lies wholly on one side of e's line (along d, e's own
// direction), farther than reach over e's plane length from it: then they neither cross nor touch within tol
// (reach is by times that length, by < tol plus rounding).
inline bool Apart(const RawEdge& e, const V3& d, const RawEdge& f, double reach) {
  const double ca = Cross2(d, f.a - e.a), cb = Cross2(d, f.b - e.a);
  return (ca > reach && cb > reach) || (ca < -reach && cb < -reach);
}

// Twice the signed area of the source outline, from the sources' ends in
// ring order.
double SourceArea2(const OSeg::Link& head) {
  std::vector<V3> pts;
  for (OSeg::Link at = head; OSeg* s = at.Get();) {
    if (const Seg* src = s->source.Get()) {
      pts.push_back(PointOf(*src, src->StartParam()));
      pts.push_back(PointOf(*src, src->EndParam()));
    }
    at = s->next;
    if (at == head) break;
  }
  double a = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) a += Cross2(pts[i], pts[(i + 1) % pts.size()]);
  return a;
}

// A line of the region trim from a to b, with the tags of from.
Seg* NewLine(const PRef<double>& a, const PRef<double>& b, const Seg& from) {
  Seg* line = Seg::NewOfKind(0);
  line->InitLine(a, b);
  line->tag0 = from.tag0;
  line->Id = from.Id;
  line->tag1 = from.tag1;
  line->UpdateBounds();
  return line;
}

}  // namespace

bool OffsetLoop::IsLineRing() const {
  bool any = false;
  for (OSeg::Link at = head; OSeg* s = at.Get();) {
    if (const Seg* off = s->offset.Get()) {
      if (!off->IsLine() || off->GetPointCount() != 2 || s->offsetKind == OSeg::kCopy) return false;
      for (int k = 0; k < 2; ++k) {
        const V3 p = off->GetPoint(k)->Pos();
        if (!(std::fabs(p.x) < kRegionLimit && std::fabs(p.y) < kRegionLimit)) return false;
      }
      any = true;
    } else if (s->pieces.GetCount() > 0) {
      return false;
    }
    at = s->next;
    if (at == head) break;
  }
  return any;
}

bool OffsetLoop::TrimByRegion(NewPntCnt& counter, double tol) {
  const double area2 = SourceArea2(head);
  if (!(std::fabs(area2) > 0)) return false;
  const double sense = area2 > 0 ? 1 : -1;
  std::vector<OSeg::Link> links;
  for (OSeg::Link at = head; OSeg* s = at.Get();) {
    if (s->offset.Get() != nullptr) links.push_back(at);
    at = s->next;
    if (at == head) break;
  }
  if (links.size() < 2) return false;
  // The raw outline: each offset, then the lines that close the gap after
  // it through the source corner, as the fold there is wound against the
  // source and trimmed away. A closing line becomes a bridge of the ring
  // only where a piece of it is kept (few are: most close a fold).
  struct Closing {
    PntPos<double> from, to;
    // The tags of the offset before the gap, which the trim may remove.
    std::int32_t tag0, tag1;
  };
  std::vector<Closing> closings;
  std::vector<RawEdge> edges;
  // Per edge, its closing line, or -1 for an offset.
  std::vector<std::int32_t> closingOf;
  edges.reserve(3 * links.size());
  closingOf.reserve(3 * links.size());
  double extent = 0;
  const auto addEdge = [&](OSeg* owner, const V3& a, const V3& b, std::int32_t closing) {
    edges.push_back({owner, a, b});
    closingOf.push_back(closing);
    extent = std::max(extent, std::max(std::max(std::fabs(a.x), std::fabs(a.y)),
                                       std::max(std::fabs(b.x), std::fabs(b.y))));
  };
  for (std::size_t i = 0; i < links.size(); ++i) {
    OSeg* cur = links[i].Get();
    const OSeg* nxt = links[(i + 1) % links.size()].Get();
    Seg& off = *cur->offset.Get();
    off.UpdateBounds();
    addEdge(cur, FirstRef(off)->Pos(), LastRef(off)->Pos(), -1);
    const PRef<double>& end = *LastRef(off);
    const PRef<double>& start = *FirstRef(*nxt->offset.Get());
    const V3 p = end.Pos(), q = start.Pos();
    // By position: a weld of nearly parallel offsets shares the point
    // reference of ends that lie apart.
    if (std::fabs(p.x - q.x) <= tol && std::fabs(p.y - q.y) <= tol) continue;
    PntPos<double> via[3];
    std::size_t count = 0;
    via[count].CopyIds(end);
    via[count++].SetPosAlso(p);
    const Seg* src = cur->source.Get() != nullptr ? cur->source.Get() : nxt->source.Get();
    if (src != nullptr) {
      const V3 v = cur->source.Get() != nullptr ? PointOf(*src, src->EndParam())
                                                : PointOf(*src, src->StartParam());
      if (Length(v - p) > tol && Length(v - q) > tol) via[count++].SetPosAlso(v);
    }
    via[count].CopyIds(start);
    via[count++].SetPosAlso(q);
    for (std::size_t k = 0; k + 1 < count; ++k) {
      closings.push_back({via[k], via[k + 1], off.tag0 & ~kTagBranch, off.tag1});
      addEdge(nullptr, via[k].Pos(), via[k + 1].Pos(),
              static_cast<std::int32_t>(closings.size() - 1));
    }
  }
  const std::int32_t m = static_cast<std::int32_t>(edges.size());
  // Splits of the edges, in the order found: the edge, the point there
  // (a crossing's index, or -1 - (2 k + end) for an end of edge k) and the
  // parameter. Small, as a deep inward offset makes millions.
  struct Split {
    std::int32_t edge, at;
    double u;
  };
  std::vector<Split> found;
  std::vector<V3> crossings;
  const auto pointOf = [&](const Split& sp) -> const V3& {
    if (sp.at >= 0) return crossings[static_cast<std::size_t>(sp.at)];
    const RawEdge& e = edges[static_cast<std::size_t>((-1 - sp.at) / 2)];
    return (-1 - sp.at) % 2 == 0 ? e.a : e.b;
  };
  // The end of edge k (0 start, 1 end) within tol of the inside of edge
  // i splits i there; d is i's direction, l2 and len its plane length
  // squared and plain, worked out once for the pair.
  const auto onInside = [&](std::int32_t k, int end, std::int32_t i, const V3& d, double l2,
                            double len) {
    const V3& p =
        end == 0 ? edges[static_cast<std::size_t>(k)].a : edges[static_cast<std::size_t>(k)].b;
    const RawEdge& e = edges[static_cast<std::size_t>(i)];
    // Outside the span already before the division rounds.
    const double along = (p.x - e.a.x) * d.x + (p.y - e.a.y) * d.y;
    if (!(along > 0) || along > l2) return;
    const double u = along / l2;
    if (!(u > 0 && u < 1)) return;
    if (std::fabs(Cross2(d, p - e.a)) > tol * len) return;
    if (Length(p - e.a) <= tol || Length(p - e.b) <= tol) return;
    found.push_back({i, -1 - (2 * k + end), u});
  };
  // A little more than tol, against rounding (as in LinePairs).
  const double apart = 2 * tol + 1e-12 * extent;
  const std::vector<std::uint64_t> pairs = LinePairs(edges, tol);
  std::vector<double> lengths(edges.size());
  for (std::size_t i = 0; i < edges.size(); ++i) lengths[i] = PlaneLength(edges[i]);
  // Room that is never touched costs nothing; growing by copies does.
  found.reserve(2 * pairs.size() + 4 * edges.size());
  crossings.reserve(pairs.size());
  for (const std::uint64_t pair : pairs) {
    const std::int32_t i = static_cast<std::int32_t>(pair / static_cast<std::uint64_t>(m));
    const std::int32_t j = static_cast<std::int32_t>(pair % static_cast<std::uint64_t>(m));
    const RawEdge& e = edges[static_cast<std::size_t>(i)];
    const RawEdge& f = edges[static_cast<std::size_t>(j)];
    const V3 d1 = e.b - e.a, d2 = f.b - f.a;
    const double len1 = lengths[static_cast<std::size_t>(i)];
    const double len2 = lengths[static_cast<std::size_t>(j)];
    if (Apart(e, d1, f, apart * len1) || Apart(f, d2, e, apart * len2)) continue;
    // The lengths are the square roots of these, bit for bit.
    const double l1 = d1.x * d1.x + d1.y * d1.y, l2 = d2.x * d2.x + d2.y * d2.y;
    if (l1 > 0) {
      onInside(j, 0, i, d1, l1, len1);
      onInside(j, 1, i, d1, l1, len1);
    }
    if (l2 > 0) {
      onInside(i, 0, j, d2, l2, len2);
      onInside(i, 1, j, d2, l2, len2);
    }
    const double z = Cross2(d1, d2);
    if (z == 0) continue;
    const V3 w = f.a - e.a;
    const double s = Cross2(w, d2) / z, t = Cross2(w, d1) / z;
    if (!(s > 0 && s < 1 && t > 0 && t < 1)) continue;
    const V3 x = e.a + d1 * s;
    if (Length(x - e.a) <= tol || Length(x - e.b) <= tol || Length(x - f.a) <= tol ||
        Length(x - f.b) <= tol)
      continue;
    const std::int32_t at = static_cast<std::int32_t>(crossings.size());
    crossings.push_back(x);
    found.push_back({i, at, s});
    found.push_back({j, at, t});
  }
  // By edge, each edge's splits in the order found (a counting sort).
  std::vector<std::int32_t> splitStart(edges.size() + 1, 0);
  for (const Split& sp : found) ++splitStart[static_cast<std::size_t>(sp.edge) + 1];
  for (std::size_t i = 0; i < edges.size(); ++i) splitStart[i + 1] += splitStart[i];
  std::vector<Split> splits(found.size());
  {
    std::vector<std::int32_t> at(splitStart.begin(), splitStart.end() - 1);
    for (const Split& sp : found)
      splits[static_cast<std::size_t>(at[static_cast<std::size_t>(sp.edge)]++)] = sp;
  }
  std::vector<Split>().swap(found);
  // The pieces between consecutive points of each edge. Every point is an
  // end of an edge or a crossing: runs of collinear offsets give millions
  // of splits at a few thousand ends.
  PointIds ids(extent, tol, 2 * edges.size() + crossings.size(), 2 * edges.size());
  // A piece runs from point a to point b, over [ua, ub] of its raw edge.
  struct Piece {
    std::int32_t edge, a, b;
    double ua, ub;
  };
  std::vector<Piece> pieces;
  pieces.reserve(edges.size() + splits.size());
  std::vector<std::int32_t> loose;
  // The point of each crossing and edge end once known for good: the ends
  // of runs of collinear offsets are met by many splits.
  std::vector<std::int32_t> again(crossings.size() + 2 * edges.size(), -1);
  const auto slotOf = [&](const Split& sp) {
    return sp.at >= 0 ? static_cast<std::size_t>(sp.at)
                      : crossings.size() + static_cast<std::size_t>(-1 - sp.at);
  };
  for (std::int32_t i = 0; i < m; ++i) {
    RawEdge& e = edges[static_cast<std::size_t>(i)];
    const std::int32_t closing = closingOf[static_cast<std::size_t>(i)];
    const PRef<double>* from = closing >= 0 ? &closings[static_cast<std::size_t>(closing)].from
                                            : FirstRef(*e.owner->offset.Get());
    const PRef<double>* to = closing >= 0 ? &closings[static_cast<std::size_t>(closing)].to
                                          : LastRef(*e.owner->offset.Get());
    Split* const at0 = splits.data() + splitStart[static_cast<std::size_t>(i)];
    Split* const at1 = splits.data() + splitStart[static_cast<std::size_t>(i) + 1];
    std::sort(at0, at1, [](const Split& l, const Split& r) { return l.u < r.u; });
    std::int32_t prev =
        ids.OfAgain(again[crossings.size() + 2 * static_cast<std::size_t>(i)], e.a, from);
    double prevU = 0;
    const std::int32_t first = prev;
    // A split at the very place of the one before is its point again (the
    // ends of consecutive edges on this one, a fan of crossings): the grid
    // would answer the same.
    const V3* last = &e.a;
    for (const Split* sp = at0; sp != at1; ++sp) {
      const V3& p = pointOf(*sp);
      const std::int32_t id =
          p.x == last->x && p.y == last->y ? prev : ids.OfAgain(again[slotOf(*sp)], p, nullptr);
      last = &p;
      if (id != prev) pieces.push_back({i, prev, id, prevU, sp->u});
      prev = id;
      prevU = sp->u;
    }
    const std::int32_t id =
        ids.OfAgain(again[crossings.size() + 2 * static_cast<std::size_t>(i) + 1], e.b, to);
    if (id != prev) pieces.push_back({i, prev, id, prevU, 1});
    if (closing >= 0) {
      loose.push_back(first);
      loose.push_back(id);
    }
  }
  // Keep a piece where the region lies on its inner side only. Along the
  // ring the winding number on the left changes only at a point where
  // other pieces end: it is taken from the piece before, changed by those,
  // and asked of the outline only where the walk cannot tell.
  Winding winding(edges);
  // Each raw edge's unit direction and length, worked out once for its
  // pieces.
  std::vector<V3> along(edges.size());
  std::vector<double> edgeLength(edges.size());
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const V3 d = edges[i].b - edges[i].a;
    const double l = Length(d);
    edgeLength[i] = l;
    along[i] = l > 0 ? d / l : V3{0, 0, 0};
  }
  const auto lengthOf = [&](const Piece& pc) {
    return edgeLength[static_cast<std::size_t>(pc.edge)] * (pc.ub - pc.ua);
  };
  // The pieces at each point: leaving it as 2 k, arriving as 2 k + 1. A
  // piece of no length has no direction to order by.
  std::vector<std::int32_t> endsStart(ids.pos.size() + 1, 0), ends(2 * pieces.size());
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    ++endsStart[static_cast<std::size_t>(pieces[k].a) + 1];
    ++endsStart[static_cast<std::size_t>(pieces[k].b) + 1];
    if (!(lengthOf(pieces[k]) > 0))
      ids.rough[static_cast<std::size_t>(pieces[k].a)] =
          ids.rough[static_cast<std::size_t>(pieces[k].b)] = 1;
  }
  for (std::size_t i = 1; i < endsStart.size(); ++i) endsStart[i] += endsStart[i - 1];
  {
    std::vector<std::int32_t> at(endsStart.begin(), endsStart.end() - 1);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      ends[static_cast<std::size_t>(at[static_cast<std::size_t>(pieces[k].a)]++)] =
          static_cast<std::int32_t>(2 * k);
      ends[static_cast<std::size_t>(at[static_cast<std::size_t>(pieces[k].b)]++)] =
          static_cast<std::int32_t>(2 * k + 1);
    }
  }
  // The middle of piece k and the unit normal to its left.
  const auto middle = [&](std::size_t k, V3& mid, V3& left) {
    const Piece& pc = pieces[k];
    const RawEdge& e = edges[static_cast<std::size_t>(pc.edge)];
    const double edgeLen = edgeLength[static_cast<std::size_t>(pc.edge)];
    left = V3{-(e.b.y - e.a.y) / edgeLen, (e.b.x - e.a.x) / edgeLen, 0};
    mid = e.a + (e.b - e.a) * ((pc.ua + pc.ub) / 2);
  };
  // Where the raw edge of piece r crosses the normal of piece k at its
  // middle, as a distance to k's left.
  const auto offsetAt = [&](std::size_t k, std::size_t r) {
    V3 mid, left;
    middle(k, mid, left);
    const RawEdge& f = edges[static_cast<std::size_t>(pieces[r].edge)];
    const V3 d = along[static_cast<std::size_t>(pieces[r].edge)];
    return -Cross2(d, mid - f.a) / Cross2(d, left);
  };
  // A piece between the same two points as piece k but in another
  // direction: its raw edge meets k's within tol of one of the points
  // (an end that touches k's edge), so between them it lies on one side of
  // k, by offset (to k's left when positive), and counts as sign.
  struct Partner {
    double offset;
    std::int32_t sign;
  };
  std::vector<Partner> partners;
  // How many pieces run along k, whatever their direction.
  std::int32_t alongK = 0;
  // The rays at the start p of piece k, against k and the piece before it
  // (prev, or none when -1). Rays in k's direction that end where k ends
  // run along k: net counts them with k, each signed by its direction
  // against k's, which is what the samples across k see. Rays along prev
  // likewise, ending where prev starts. Every other ray lies strictly
  // inside or outside the turn counter-clockwise from k's ray to prev's
  // arriving one, which sweeps the left side of k onto that of prev: each
  // leaving ray inside takes one away from the winding on k's left, each
  // arriving one adds one. A partner of k or of prev lies just inside that
  // turn when it lies to the piece's left, whatever its direction says at
  // p, where the two edges only meet within tol. False where a ray runs
  // along k or prev and ends elsewhere, or where k turns back along prev.
  const auto scan = [&](std::size_t k, std::ptrdiff_t prev, std::int32_t& change,
                        std::int32_t& net) {
    const Piece& pc = pieces[k];
    const std::size_t p = static_cast<std::size_t>(pc.a);
    const V3 out = along[static_cast<std::size_t>(pc.edge)];
    const Piece* before = prev >= 0 ? &pieces[static_cast<std::size_t>(prev)] : nullptr;
    const V3 in = before != nullptr ? -along[static_cast<std::size_t>(before->edge)] : V3{0, 0, 0};
    const auto alike = [](const V3& u, const V3& v) {
      return Dot(u, v) > 0 && std::fabs(Cross2(u, v)) < kRayAlike;
    };
    if (before != nullptr && (alike(out, in) || before->a == pc.b)) return false;
    const double turn = Cross2(out, in);
    change = 0;
    net = 1;
    alongK = 0;
    partners.clear();
    for (std::int32_t c = endsStart[p]; c < endsStart[p + 1]; ++c) {
      const std::int32_t end = ends[static_cast<std::size_t>(c)];
      const std::size_t q = static_cast<std::size_t>(end / 2);
      const bool leaving = end % 2 == 0;
      if ((leaving && q == k) || (!leaving && prev >= 0 && q == static_cast<std::size_t>(prev)))
        continue;
      const Piece& r = pieces[q];
      const V3 v = leaving ? along[static_cast<std::size_t>(r.edge)]
                           : -along[static_cast<std::size_t>(r.edge)];
      const std::int32_t far = leaving ? r.b : r.a;
      bool swept = false;
      if (far == pc.b) {
        if (alike(v, out)) {
          net += leaving ? 1 : -1;
          ++alongK;
          continue;
        }
        const double o = offsetAt(k, q);
        if (!(o != 0 && std::isfinite(o))) return false;
        partners.push_back({o, leaving ? 1 : -1});
        swept = o > 0;
      } else if (alike(v, out)) {
        return false;
      } else if (before == nullptr) {
        continue;
      } else if (far == before->a) {
        if (alike(v, in)) continue;
        const double o = offsetAt(static_cast<std::size_t>(prev), q);
        if (!(o != 0 && std::isfinite(o))) return false;
        swept = o > 0;
      } else if (alike(v, in)) {
        return false;
      } else {
        swept = turn > 0   ? Cross2(out, v) > 0 && Cross2(v, in) > 0
                : turn < 0 ? !(Cross2(in, v) >= 0 && Cross2(v, out) >= 0)
                           : Cross2(out, v) > 0;
      }
      if (swept && before != nullptr) change += leaving ? -1 : 1;
    }
    return true;
  };
  // The winding numbers beside piece k from two samples across it, each
  // answered by at(mid, left, eps, wl, wr); false when at fails.
  const auto sampled = [&](std::size_t k, const auto& at, std::int32_t& wl, std::int32_t& wr) {
    // Sampled beside the raw edge itself, which the winding numbers count.
    const Piece& pc = pieces[k];
    const double len = edgeLength[static_cast<std::size_t>(pc.edge)] * (pc.ub - pc.ua);
    V3 mid, left;
    middle(k, mid, left);
    // The two samples straddle this piece alone when the winding numbers
    // differ by one; nearer still where another edge runs within reach.
    // Pieces that coincide with others never get there and are judged by
    // the nearest samples.
    const double floor = 1e-13 * (1 + extent);
    double eps = std::fmin(len / 4, tol);
    if (!at(mid, left, eps, wl, wr)) return false;
    for (int shrink = 0; wl - wr != 1 && shrink < 2 && eps / 16 > floor; ++shrink) {
      eps /= 16;
      if (!at(mid, left, eps, wl, wr)) return false;
    }
    return true;
  };
  const auto asked = [&](const V3& mid, const V3& left, double eps, std::int32_t& wl,
                         std::int32_t& wr) {
    winding.AtBoth(mid + left * eps, mid - left * eps, wl, wr);
    return true;
  };
  std::vector<char> keep(pieces.size(), 0);
  // The kept pieces' ends, as a key per direction.
  const auto pairKey = [](std::int32_t a, std::int32_t b) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32 |
           static_cast<std::uint32_t>(b);
  };
  FlatIds kept;
  kept.Reserve(pieces.size() / 4);
  // Pieces along one another between the same two points have the same
  // sides: the first one walked, with no partner, answers for the rest
  // (runs of collinear offsets put many of them between two points).
  FlatIds bundles;
  std::vector<std::int32_t> leftOf(pieces.size()), netOf(pieces.size());
  const auto bundleKey = [&](const Piece& pc) {
    const std::uint32_t lo = static_cast<std::uint32_t>(std::min(pc.a, pc.b));
    const std::uint32_t hi = static_cast<std::uint32_t>(std::max(pc.a, pc.b));
    return static_cast<std::uint64_t>(lo) << 32 | hi;
  };
  // The winding number on the left of the piece before, when known.
  bool known = false;
  std::int32_t before = 0;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const Piece& pc = pieces[k];
    if (!(lengthOf(pc) > 0)) {
      known = false;
      continue;
    }
    std::int32_t wl = 0, wr = 0, change = 0, net = 1;
    const bool rough = ids.rough[static_cast<std::size_t>(pc.a)] != 0;
    const std::int32_t along1 = bundles.Find(bundleKey(pc));
    if (along1 >= 0) {
      const std::size_t r = static_cast<std::size_t>(along1);
      const bool same = pieces[r].a == pc.a;
      wl = same ? leftOf[r] : leftOf[r] - netOf[r];
      wr = same ? leftOf[r] - netOf[r] : leftOf[r];
      before = wl;
      known = true;
    } else if (known && pieces[k - 1].b == pc.a && !rough &&
               scan(k, static_cast<std::ptrdiff_t>(k) - 1, change, net)) {
      // What the samples would see beside k, its partners and the pieces
      // along it; asked where a sample falls on a partner.
      const std::int32_t w = before + change;
      const auto walked = [&](const V3&, const V3&, double eps, std::int32_t& l, std::int32_t& r) {
        l = w;
        r = w - net;
        for (const Partner& pt : partners) {
          if (!(std::fabs(std::fabs(pt.offset) - eps) > 1e-3 * eps)) return false;
          if (pt.offset > 0 && pt.offset < eps) l += pt.sign;
          if (pt.offset < 0 && pt.offset > -eps) r -= pt.sign;
        }
        return true;
      };
      if (!sampled(k, walked, wl, wr)) {
        sampled(k, asked, wl, wr);
      } else if (partners.empty() && alongK > 0) {
        leftOf[k] = w;
        netOf[k] = net;
        bundles.Emplace(bundleKey(pc), static_cast<std::int32_t>(k));
      }
      before = w;
    } else {
      sampled(k, asked, wl, wr);
      // Walked on from here only where the samples saw what the rays say.
      known = !rough && scan(k, -1, change, net) && partners.empty() && wl - wr == net;
      before = wl;
    }
    const bool inLeft = sense * wl > 0;
    const bool inRight = sense * wr > 0;
    if (sense > 0 ? (inLeft && !inRight) : (inRight && !inLeft)) {
      keep[k] = 1;
      kept.Emplace(pairKey(pc.a, pc.b), 0);
    }
  }
  // Two kept pieces along one line the same way are one; opposite ways,
  // they cancel.
  FlatIds taken;
  taken.Reserve(pieces.size() / 4);
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    if (!keep[k]) continue;
    const Piece& pc = pieces[k];
    if (kept.Find(pairKey(pc.b, pc.a)) >= 0 || !taken.Emplace(pairKey(pc.a, pc.b), 0).second)
      keep[k] = 0;
  }
  // An end of an offset that runs past a crossing lies on the result only
  // within the tolerance, as a point of no corner: the two kept pieces
  // through it become one.
  {
    std::vector<std::int32_t> inOf(ids.pos.size(), -1), outOf(ids.pos.size(), -1);
    for (std::size_t q = 0; q < pieces.size(); ++q) {
      if (!keep[q]) continue;
      inOf[static_cast<std::size_t>(pieces[q].b)] = static_cast<std::int32_t>(q);
      outOf[static_cast<std::size_t>(pieces[q].a)] = static_cast<std::int32_t>(q);
    }
    for (const std::int32_t v : loose) {
      const std::int32_t pi = inOf[static_cast<std::size_t>(v)];
      const std::int32_t qi = outOf[static_cast<std::size_t>(v)];
      if (pi < 0 || qi < 0 || pi == qi) continue;
      Piece& in = pieces[static_cast<std::size_t>(pi)];
      const Piece& out = pieces[static_cast<std::size_t>(qi)];
      if (out.b == in.a) continue;
      const V3 u = ids.pos[static_cast<std::size_t>(in.a)], w = ids.pos[static_cast<std::size_t>(out.b)];
      const V3 p = ids.pos[static_cast<std::size_t>(v)];
      const double l = Length(w - u);
      if (!(l > 0) || std::fabs(Cross2(w - u, p - u)) > tol * l || Dot(p - u, w - p) <= 0) continue;
      in.b = out.b;
      in.ub = -1;  // no longer the edge's own stretch
      keep[static_cast<std::size_t>(qi)] = 0;
      inOf[static_cast<std::size_t>(in.b)] = pi;
      inOf[static_cast<std::size_t>(v)] = outOf[static_cast<std::size_t>(v)] = -1;
    }
  }
  // The kept pieces replace the offsets; an offset with none goes.
  cutEdges.Clear();
  copyFlags.Clear();
  vanished = true;
  std::size_t k = 0;
  // Where the next bridge goes: after the last offset or bridge.
  OSeg::Link after;
  std::size_t offsets = 0;
  for (std::int32_t i = 0; i < m; ++i) {
    OSeg* owner = edges[static_cast<std::size_t>(i)].owner;
    const std::int32_t closing = closingOf[static_cast<std::size_t>(i)];
    if (owner != nullptr) {
      after = links[offsets++];
      owner->pieces.Clear();
      owner->cutEdge.Clear();
    }
    const std::size_t from = k;
    std::int32_t count = 0;
    for (; k < pieces.size() && pieces[k].edge == i; ++k) {
      if (!keep[k]) continue;
      ++count;
      for (const std::int32_t id : {pieces[k].a, pieces[k].b}) {
        PntPos<double>& r = ids.refs[static_cast<std::size_t>(id)];
        if (r.index < 0) {
          r.kind = 3;
          r.index = counter.Take();
        }
        r.SetPosAlso(ids.pos[static_cast<std::size_t>(id)]);
      }
    }
    if (count == 0) {
      if (owner != nullptr) owner->offset.Clear();
      continue;
    }
    if (owner == nullptr) {
      const Closing& c = closings[static_cast<std::size_t>(closing)];
      Seg* line = Seg::NewOfKind(0);
      line->InitLine(c.from, c.to);
      line->tag0 = c.tag0;
      line->tag1 = c.tag1;
      line->UpdateBounds();
      owner = new OSeg;
      owner->offset.Set(line);
      owner->offsetKind = OSeg::kBridge;
      after = OSeg::InsertAfter(after, owner);
    }
    Seg& off = *owner->offset.Get();
    for (std::size_t q = from; q < k; ++q) {
      if (!keep[q]) continue;
      const PntPos<double>& a = ids.refs[static_cast<std::size_t>(pieces[q].a)];
      const PntPos<double>& b = ids.refs[static_cast<std::size_t>(pieces[q].b)];
      if (count == 1 && pieces[q].ua == 0 && pieces[q].ub == 1) {
        // Kept whole: the offset itself, its ends named as the trim's.
        for (const auto& [end, r] : {std::pair{0, &a}, std::pair{1, &b}}) {
          PRef<double>* to = off.GetPointRef(end);
          to->CopyIds(*r);
          to->SetPosAlso(r->Pos());
        }
        off.UpdateBounds();
      } else {
        owner->pieces.Append(NewLine(a, b, off));
      }
    }
    vanished = false;
    OSegCutEdg* e = new OSegCutEdg(owner->offset.Get());
    e->side = sense > 0 ? 1 : 0;
    owner->cutEdge.Set(e);
    cutEdges.Add(e, m);
    copyFlags.Add(owner->offsetKind == OSeg::kCopy, m);
  }
  return true;
}

void OSegCutEdg::CompactCuts() {
  bool removed = false;
  for (std::int32_t i = 0; i < cuts.GetCount();) {
    if (cuts[i].flag0 == -1) {
      cuts[i] = cuts[cuts.GetCount() - 1];
      cuts.SetCount(cuts.GetCount() - 1);
      removed = true;
    } else {
      ++i;
    }
  }
  if (removed) SortRange(cuts.GetItems(), 0, cuts.GetCount() - 1);
}

std::int32_t OffsetLoop::CountCurves() const {
  std::int32_t n = 0;
  OSeg::Link at = head;
  while (OSeg* s = at.Get()) {
    n += s->pieces.GetCount() > 0 ? s->pieces.GetCount() : (s->offset.Get() != nullptr ? 1 : 0);
    at = s->next;
    if (at == head) break;
  }
  return n;
}

void OffsetLoop::ResolveJunction(Cut& a, const OSegCutEdg& ca, Cut& b, const OSegCutEdg& cb) {
  std::int32_t sa = ca.side, sb = cb.side;
  if (sa == -1 && sb == -1) return;
  if (sa == -1) sa = sb;
  if (sb == -1) sb = sa;
  static constexpr std::int32_t kStates[3][3][2] = {
      {{0, 0}, {0, 1}, {0, 1}},  // a at start
      {{1, 0}, {1, 1}, {1, 0}},  // a at end
      {{1, 0}, {0, 1}, {-1, -1}},
  };
  const int wa = Where(a, ca), wb = Where(b, cb);
  if (wa != 2 || wb != 2) {
    a.flag0 = kStates[wa][wb][0];
    b.flag0 = kStates[wa][wb][1];
    return;
  }
  const V3 ta = PlaneTangent(*ca.seg, a.param);
  const V3 tb = PlaneTangent(*cb.seg, b.param);
  a.flag0 = Across(ta, SideNormal(tb, sb));
  b.flag0 = Across(tb, SideNormal(ta, sa));
}

void OffsetLoop::DropDanglingCuts(const DynamicArray<OSegCutEdg*>& edges, bool closed) {
  DynamicArray<std::int32_t> drop;
  const std::int32_t n = edges.GetCount();
  for (std::int32_t i = 0; i < n; ++i) {
    const DynamicArray<Cut>& cuts = edges[i]->cuts;
    bool open1 = false;
    for (const Cut& c : cuts) {
      if (c.vertex.kind != 3) continue;
      if (c.flag0 == 1) {
        if (open1) InsertSorted(drop, c.vertex.index);
        open1 = true;
      } else if (c.flag0 == 0) {
        open1 = false;
      }
    }
    bool open0 = false;
    for (std::int32_t k = cuts.GetCount() - 1; k >= 0; --k) {
      const Cut& c = cuts[k];
      if (c.vertex.kind != 3) continue;
      if (c.flag0 == 0) {
        if (open0) InsertSorted(drop, c.vertex.index);
        open0 = true;
      } else if (c.flag0 == 1) {
        open0 = false;
      }
    }
    const Seg& s = *edges[i]->seg;
    if ((closed || i != 0) && FirstRef(s) != nullptr && FirstRef(s)->index < 0) {
      for (std::int32_t k = 0; k < cuts.GetCount(); ++k) {
        if (cuts[k].vertex.kind != 3 || cuts[k].flag0 != 1) break;
        InsertSorted(drop, cuts[k].vertex.index);
      }
    }
    if ((closed || i != n - 1) && LastRef(s) != nullptr && LastRef(s)->index < 0) {
      for (std::int32_t k = cuts.GetCount() - 1; k >= 0; --k) {
        if (cuts[k].vertex.kind != 3 || cuts[k].flag0 != 0) break;
        InsertSorted(drop, cuts[k].vertex.index);
      }
    }
  }
  for (OSegCutEdg* e : edges) {
    for (Cut& c : e->cuts) {
      if (c.vertex.kind != 3) continue;
      std::int32_t lo = 0, hi = drop.GetCount();
      while (lo < hi) {
        const std::int32_t mid = (lo + hi) / 2;
        if (drop[mid] < c.vertex.index)
          lo = mid + 1;
        else
          hi = mid;
      }
      if (lo < drop.GetCount() && drop[lo] == c.vertex.index) c.flag0 = -1;
    }
    e->CompactCuts();
  }
}

void OffsetLoop::CutAndTrim(NewPntCnt& counter, double tol, DynamicArray<Vec3<double>>* junctions) {
  vanished = false;
  if (closed && byRegion && junctions == nullptr && IsLineRing() && TrimByRegion(counter, tol))
    return;
  const auto cutAll = [&] {
    cutEdges.Clear();
    copyFlags.Clear();
    const std::int32_t grow = CountCurves() > 0 ? CountCurves() : 1;
    double sum = 0;
    OSeg::Link at = head;
    while (OSeg* s = at.Get()) {
      s->cutEdge.Clear();
      if (Seg* off = s->offset.Get()) {
        OSegCutEdg* e = new OSegCutEdg(off);
        s->cutEdge.Set(e);
        cutEdges.Add(e, grow);
        copyFlags.Add(s->offsetKind == OSeg::kCopy, grow);
        sum += s->vertices.GetCount() > 0 ? s->vertices[s->vertices.GetCount() - 1].dist : 0;
      }
      at = s->next;
      if (at == head) break;
    }
    const std::int32_t side = sum > 0 ? 1 : 0;
    for (OSegCutEdg* e : cutEdges) e->side = side;
    const std::int32_t before = counter.count;
    const std::int32_t n = cutEdges.GetCount();
    // Two lines meet once; nearly collinear ones whose ends each lie within
    // the tolerance of the other get that meeting twice. Resolving both would
    // leave and enter twice, and the dangling test would then drop both.
    static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> scratch;
    SSlave<SMBuff<DynamicArray<std::int32_t>>> hold = scratch->Take();
    DynamicArray<std::int32_t>& repeats = hold->buffer;
    // The pairs in the order of the plain double loop, found by a sweep over
    // the boxes: Intersect refuses the others without recording anything.
    static thread_local ThreadLocal<SMBuff<DynamicArray<IdT<double>>>> pairScratch;
    SSlave<SMBuff<DynamicArray<IdT<double>>>> pairHold = pairScratch->Take();
    DynamicArray<IdT<double>>& pairs = pairHold->buffer;
    BoxPairs(
        n, [&](std::int32_t i) -> const Box3<double>& { return cutEdges[i]->seg->box; }, tol,
        pairs);
    for (const IdT<double>& pair : pairs) {
      const std::int32_t i = static_cast<std::int32_t>(pair.value / n);
      const std::int32_t j = static_cast<std::int32_t>(pair.value - double(i) * n);
      {
        if (copyFlags[i] && copyFlags[j]) continue;
        const std::int32_t first = counter.count;
        const int got = cutEdges[i]->Intersect(counter, *cutEdges[j], tol);
        if (got > 1 && cutEdges[i]->seg->GetPointCount() == 2 &&
            cutEdges[j]->seg->GetPointCount() == 2)
          for (std::int32_t k = first + 1; k < counter.count; ++k) InsertSorted(repeats, k);
      }
    }
    // Per new point, the first record of it on each cut edge, from the first
    // two edges in list order that hold one: one walk over all records.
    struct Meeting {
      Cut* cut[2] = {nullptr, nullptr};
      const OSegCutEdg* owner[2] = {nullptr, nullptr};
      std::int32_t found = 0, lastEdge = -1;
    };
    std::vector<Meeting> meetings(static_cast<std::size_t>(counter.count - before));
    for (std::int32_t i = 0; i < n; ++i) {
      for (Cut& c : cutEdges[i]->cuts) {
        if (c.vertex.kind != 3 || c.vertex.index < before || c.vertex.index >= counter.count)
          continue;
        Meeting& m = meetings[static_cast<std::size_t>(c.vertex.index - before)];
        if (m.found == 2 || m.lastEdge == i) continue;
        m.cut[m.found] = &c;
        m.owner[m.found++] = cutEdges[i];
        m.lastEdge = i;
      }
    }
    if (junctions != nullptr) {
      junctions->Clear();
      for (const Meeting& m : meetings)
        if (m.found > 0) junctions->Add(m.cut[0]->point, counter.count - before);
    }
    std::int32_t r = 0;
    for (std::int32_t k = before; k < counter.count; ++k) {
      while (r < repeats.GetCount() && repeats[r] < k) ++r;
      if (r < repeats.GetCount() && repeats[r] == k) continue;
      Meeting& m = meetings[static_cast<std::size_t>(k - before)];
      if (m.found == 2) ResolveJunction(*m.cut[0], *m.owner[0], *m.cut[1], *m.owner[1]);
    }
    DropDanglingCuts(cutEdges, closed);
  };
  const auto cutPieces = [&] {
    for (OSeg::Link at = head; OSeg* s = at.Get();) {
      if (OSegCutEdg* e = s->cutEdge.Get()) {
        s->pieces.Clear();
        if (e->cuts.GetCount() > 0) Seg::CutAtParams(s->pieces, *s->offset.Get(), e->cuts, 1, tol);
      }
      at = s->next;
      if (at == head) break;
    }
  };
  cutAll();
  cutPieces();
  // A second pass only where the first left a closed loop open.
  if (closed && !ClosesUp(head) && DropCollapsedOffsets(head, counter, tol)) {
    cutAll();
    cutPieces();
  }
}

void OffsetLoop::AppendCurves(Nurbs* model, Container<Element>& out, bool connect, bool skipCopies,
                              bool closedOnly, const std::int32_t* tagMask,
                              std::int32_t growth) const {
  WalkCurves(model, connect, skipCopies, closedOnly, tagMask, false, [&](NurbsCurve* curve) {
    if (!out.Add(curve, growth)) delete curve;
  });
}

void OffsetLoop::CollectCurves(Nurbs* model, Container<NurbsCurve>& out, bool skipCopies,
                               bool closedOnly, std::int32_t growth) const {
  WalkCurves(model, false, skipCopies, closedOnly, nullptr, true, [&](NurbsCurve* curve) {
    if (!out.Add(curve, growth)) delete curve;
  });
}

template <class Sink>
void OffsetLoop::WalkCurves(Nurbs* model, bool connect, bool skipCopies, bool closedOnly,
                            const std::int32_t* tagMask, bool unitRanges, Sink sink) const {
  std::vector<Seg*> nodes;
  const OSeg* firstSeg = nullptr;
  const OSeg* lastSeg = nullptr;
  const auto take = [&](const Seg& s) {
    if (tagMask == nullptr || (s.tag0 & *tagMask) != 0) {
      if (Seg* w = s.CopyToGlobal(frame, 1)) {
        if (unitRanges) w->NormalizeRange();
        nodes.push_back(w);
      }
    }
  };
  OSeg::Link at = head;
  while (OSeg* s = at.Get()) {
    if (firstSeg == nullptr) firstSeg = s;
    lastSeg = s;
    const bool skip = (s->offset.Get() == nullptr && s->pieces.GetCount() == 0) ||
                      (skipCopies && s->offsetKind == OSeg::kCopy);
    if (!skip) {
      if (s->pieces.GetCount() > 0) {
        for (const Seg* p : s->pieces)
          if (p != nullptr) take(*p);
      } else {
        take(*s->offset.Get());
      }
    }
    at = s->next;
    if (at == head) break;
  }
  if (connect && !closed && !nodes.empty()) {
    const Seg* a = firstSeg->source.Get();
    const Seg* b = lastSeg->source.Get();
    if (a != nullptr) {
      Seg* src = a->CopyToGlobal(frame, 1);
      Seg* line = Seg::NewOfKind(0);
      line->InitLine(*src->GetPointRef(0), *nodes.front()->GetPointRef(0));
      line->UpdateBounds();
      nodes.insert(nodes.begin(), line);
      delete src;
    }
    if (b != nullptr) {
      Seg* src = b->CopyToGlobal(frame, 1);
      Seg* line = Seg::NewOfKind(0);
      Seg& last = *nodes.back();
      line->InitLine(*last.GetPointRef(last.GetPointCount() - 1),
                     *src->GetPointRef(src->GetPointCount() - 1));
      line->UpdateBounds();
      nodes.push_back(line);
      delete src;
    }
  }
  // The nodes left form a ring in list order; a taken node is unlinked in
  // constant time, so the walk below keeps the list order without moving
  // the remaining entries.
  const std::size_t total = nodes.size();
  std::vector<std::size_t> nextNode(total), prevNode(total);
  for (std::size_t i = 0; i < total; ++i) {
    nextNode[i] = (i + 1) % total;
    prevNode[i] = (i + total - 1) % total;
  }
  std::size_t left = total;
  std::size_t cur = 0;
  for (std::size_t i = 0; i < total; ++i) {
    const std::size_t p = (i + total - 1) % total;
    if (!SameModelPoint(LastRef(*nodes[p]), FirstRef(*nodes[i]))) {
      cur = i;
      break;
    }
  }
  while (left > 0) {
    Container<Seg> segs;
    const std::size_t limit = left;
    bool closedCurve = false;
    for (std::size_t step = 0; step < limit && left > 0; ++step) {
      std::size_t pick = cur;
      if (segs.GetCount() > 0) {
        const PRef<double>* end = LastRef(*segs[segs.GetCount() - 1]);
        if (end == nullptr || end->index < 0) break;
        bool found = false;
        std::size_t c = cur;
        for (std::size_t k = 0; k < left; ++k, c = nextNode[c]) {
          if (SameModelPoint(end, FirstRef(*nodes[c]))) {
            pick = c;
            found = true;
            break;
          }
        }
        if (!found) break;
      }
      Seg* s = nodes[pick];
      nextNode[prevNode[pick]] = nextNode[pick];
      prevNode[nextNode[pick]] = prevNode[pick];
      cur = nextNode[pick];
      --left;
      segs.Append(s);
      if (s->IsClosed() || s->IsPeriodic()) {
        closedCurve = true;
        break;
      }
    }
    if (segs.GetCount() == 0) break;
    if (!closedCurve)
      closedCurve = SameModelPoint(LastRef(*segs[segs.GetCount() - 1]), FirstRef(*segs[0]));
    NurbsCurve* curve = new NurbsCurve(model, segs, closedCurve);
    if (!curve->HasPoints() || (closedOnly && !closedCurve))
      delete curve;
    else
      sink(curve);
  }
}
