#pragma once
// Smoothsort over Leonardo heaps: in place, no allocation, no recursion, about n compares and no
// moves on input that is already in order. Not stable; the order of equal elements is fixed by
// the four tests below (child choice, descent, largest of root and children, stepson), which
// callers rely on, so none of them may be rewritten into an equivalent-looking comparison.
#include <array>
#include <bit>
#include <cstdint>
#include <utility>

#include "base/SortOrder.h"

namespace sort_detail {

// L(k) for k = 0..45; L(45) is the largest below 2^32. int32 bounds never need an order above 43.
inline constexpr std::array<uint32_t, 46> kLeonardo = [] {
  std::array<uint32_t, 46> l{};
  l[0] = l[1] = 1;
  for (std::size_t k = 2; k < l.size(); ++k) l[k] = l[k - 1] + l[k - 2] + 1;
  return l;
}();
static_assert(kLeonardo[11] == 287 && kLeonardo[45] == 3672623805u);

// Steps M and S to the heap left of the rightmost one: shifts until the next set bit is bit 0.
inline void SmoothDropBit(uint64_t& m, int32_t& s) {
  m >>= 1;
  const int shift = std::countr_zero(m);
  m >>= shift;
  s += 1 + shift;
}

// Test 1: the larger child of the heap of order k (k >= 2) rooted at r; equal children give the
// right one. Sets k to the child's order.
template <class T, class Order>
inline T* SmoothLargerChild(T* r, int32_t& k) {
  T* lf = r - 1 - kLeonardo[k - 2];
  T* rt = r - 1;
  if (SortRel<T, Order>::Greater(*lf, *rt)) {
    k -= 1;
    return lf;
  }
  k -= 2;
  return rt;
}

// v sits in a hole at r, root of a heap of order k: descends while a child is larger
// (test 2; v stays above an equal child) and writes v where it stops.
template <class T, class Order>
void SmoothSiftHole(T* r, int32_t k, T& v) {
  while (k >= 2) {
    int32_t kc = k;
    T* c = SmoothLargerChild<T, Order>(r, kc);
    if (SortRel<T, Order>::GreaterEq(v, *c)) break;
    *r = std::move(*c);
    r = c;
    k = kc;
  }
  *r = std::move(v);
}

// Tests 3 and 4: the stepson of the root r (value v, heap of order s) when it must move right,
// else null. A child stands in for v only when greater; a stepson equal to that stays.
template <class T, class Order>
inline T* SmoothStepson(T* r, const T& v, int32_t s) {
  using Rel = SortRel<T, Order>;
  const T* x = &v;
  if (s >= 2) {
    if (Rel::Greater(*(r - 1 - kLeonardo[s - 2]), *x)) x = r - 1 - kLeonardo[s - 2];
    if (Rel::Greater(*(r - 1), *x)) x = r - 1;
  }
  T* stepson = r - kLeonardo[s];
  return Rel::GreaterEq(*x, *stepson) ? nullptr : stepson;
}

}  // namespace sort_detail

// Restores the heap property of the heap of order k rooted at root, both subheaps being heaps.
// The root's element is taken aside only when it has to descend.
template <class T, class Order = SortOrder<T> >
void SmoothSift(T* root, int32_t k) {
  if (k < 2) return;
  int32_t kc = k;
  T* c = sort_detail::SmoothLargerChild<T, Order>(root, kc);
  if (sort_detail::SortRel<T, Order>::GreaterEq(*root, *c)) return;
  T v = std::move(*root);
  *root = std::move(*c);
  sort_detail::SmoothSiftHole<T, Order>(c, kc, v);
}

// root is the root of the rightmost heap (order s) of the forest (m, s) whose other roots ascend:
// moves its element left across the roots until they ascend, then sifts it into that heap.
template <class T, class Order = SortOrder<T> >
void SmoothTrinkle(T* root, uint64_t m, int32_t s) {
  T* stepson = m != 1 ? sort_detail::SmoothStepson<T, Order>(root, *root, s) : nullptr;
  if (!stepson) {
    SmoothSift<T, Order>(root, s);
    return;
  }
  T v = std::move(*root);
  T* r = root;
  do {
    *r = std::move(*stepson);
    sort_detail::SmoothDropBit(m, s);
    r = stepson;
    stepson = m != 1 ? sort_detail::SmoothStepson<T, Order>(r, v, s) : nullptr;
  } while (stepson);
  sort_detail::SmoothSiftHole<T, Order>(r, s, v);
}

// Sorts items[first..last] (inclusive, first >= 0) ascending; nothing outside is read or written.
template <class T, class Order = SortOrder<T> >
void SmoothSort(T* items, int32_t first, int32_t last) {
  if (last <= first) return;
  using sort_detail::kLeonardo;
  T* a = items + first;
  const int64_t h = int64_t{last} - first;

  // Building: each position becomes the root of a new rightmost heap. A heap that a later
  // position will merge is only sifted; one that keeps its size is trinkled into the forest.
  uint64_t m = 1;
  int32_t s = 1;
  for (int64_t i = 1; i <= h; ++i) {
    if (m & 2) {
      m >>= 2;
      s += 2;
    } else if (s == 1) {
      m <<= 1;
      s = 0;
    } else {
      m <<= s - 1;
      s = 1;
    }
    m |= 1;
    if (i == h || (!(m & 2) && kLeonardo[s - 1] >= h - i)) {
      SmoothTrinkle<T, Order>(a + i, m, s);
    } else if (s >= 2) {
      SmoothSift<T, Order>(a + i, s);
    }
  }

  // Dequeuing: the rightmost root is the largest left; split its heap and trinkle both subroots.
  if (h < 2) return;
  int64_t j = h;
  do {
    if (s >= 2) {
      --j;
      const uint64_t w = (m << 1) & ~uint64_t{3};
      SmoothTrinkle<T, Order>(a + j - kLeonardo[s - 2], w + 1, s - 1);
      m = 2 * w + 3;
      s -= 2;
      SmoothTrinkle<T, Order>(a + j, m, s);
    } else {
      sort_detail::SmoothDropBit(m, s);
      --j;
    }
  } while (j > 1);
}
