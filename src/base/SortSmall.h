#pragma once
// Fixed compare-exchange networks for 2 to 15 elements. Each network is data: its list of pairs
// (i, j), i < j, applied in order. The pairs are unrolled at compile time into straight-line code;
// the order of pairs that share a position fixes where equal elements end, which callers rely on,
// so the lists must not be reordered or replaced by "better" networks.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/SortOrder.h"

namespace sort_detail {

struct SortPair {
  uint8_t i;
  uint8_t j;
};

template <int N>
struct SortNet;

// 2 to 8: Bose-Nelson, in the order its recursion emits the pairs; 9 to 15: the smallest known
// networks (Knuth, TAOCP vol. 3, 5.3.4).
template <>
struct SortNet<2> {
  static constexpr SortPair kPairs[] = {{0, 1}};
};
template <>
struct SortNet<3> {
  static constexpr SortPair kPairs[] = {{1, 2}, {0, 2}, {0, 1}};
};
template <>
struct SortNet<4> {
  static constexpr SortPair kPairs[] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {1, 2}};
};
template <>
struct SortNet<5> {
  static constexpr SortPair kPairs[] = {{0, 1}, {3, 4}, {2, 4}, {2, 3}, {0, 3},
                                        {0, 2}, {1, 4}, {1, 3}, {1, 2}};
};
template <>
struct SortNet<6> {
  static constexpr SortPair kPairs[] = {{1, 2}, {0, 2}, {0, 1}, {4, 5}, {3, 5}, {3, 4},
                                        {0, 3}, {1, 4}, {2, 5}, {2, 4}, {1, 3}, {2, 3}};
};
template <>
struct SortNet<7> {
  static constexpr SortPair kPairs[] = {{1, 2}, {0, 2}, {0, 1}, {3, 4}, {5, 6}, {3, 5},
                                        {4, 6}, {4, 5}, {0, 4}, {0, 3}, {1, 5}, {2, 6},
                                        {2, 5}, {1, 3}, {2, 4}, {2, 3}};
};
template <>
struct SortNet<8> {
  static constexpr SortPair kPairs[] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {1, 2}, {4, 5}, {6, 7},
                                        {4, 6}, {5, 7}, {5, 6}, {0, 4}, {1, 5}, {1, 4}, {2, 6},
                                        {3, 7}, {3, 6}, {2, 4}, {3, 5}, {3, 4}};
};
template <>
struct SortNet<9> {
  static constexpr SortPair kPairs[] = {{0, 1}, {3, 4}, {6, 7}, {1, 2}, {4, 5}, {7, 8}, {0, 1},
                                        {3, 4}, {6, 7}, {0, 3}, {3, 6}, {0, 3}, {1, 4}, {4, 7},
                                        {1, 4}, {2, 5}, {5, 8}, {2, 5}, {1, 3}, {5, 7}, {2, 6},
                                        {4, 6}, {2, 4}, {2, 3}, {5, 6}};
};
template <>
struct SortNet<10> {
  static constexpr SortPair kPairs[] = {
      {4, 9}, {3, 8}, {2, 7}, {1, 6}, {0, 5}, {1, 4}, {6, 9}, {0, 3}, {5, 8}, {0, 2},
      {3, 6}, {7, 9}, {0, 1}, {2, 4}, {5, 7}, {8, 9}, {1, 2}, {4, 6}, {7, 8}, {3, 5},
      {2, 5}, {6, 8}, {1, 3}, {4, 7}, {2, 3}, {6, 7}, {3, 4}, {5, 6}, {4, 5}};
};
template <>
struct SortNet<11> {
  static constexpr SortPair kPairs[] = {
      {0, 1},  {2, 3}, {4, 5}, {6, 7},  {8, 9}, {1, 3},  {5, 7},  {0, 2}, {4, 6},
      {8, 10}, {1, 2}, {5, 6}, {9, 10}, {1, 5}, {6, 10}, {5, 9},  {2, 6}, {1, 5},
      {6, 10}, {0, 4}, {3, 7}, {4, 8},  {0, 4}, {1, 4},  {7, 10}, {3, 8}, {2, 3},
      {8, 9},  {2, 4}, {7, 9}, {3, 5},  {6, 8}, {3, 4},  {5, 6},  {7, 8}};
};
template <>
struct SortNet<12> {
  static constexpr SortPair kPairs[] = {
      {0, 1},  {2, 3},  {4, 5},  {6, 7}, {8, 9},  {10, 11}, {1, 3},  {5, 7}, {9, 11}, {0, 2},
      {4, 6},  {8, 10}, {1, 2},  {5, 6}, {9, 10}, {1, 5},   {6, 10}, {5, 9}, {2, 6},  {1, 5},
      {6, 10}, {0, 4},  {7, 11}, {3, 7}, {4, 8},  {0, 4},   {7, 11}, {1, 4}, {7, 10}, {3, 8},
      {2, 3},  {8, 9},  {2, 4},  {7, 9}, {3, 5},  {6, 8},   {3, 4},  {5, 6}, {7, 8}};
};
template <>
struct SortNet<13> {
  static constexpr SortPair kPairs[] = {
      {1, 7},   {9, 11}, {3, 4},  {5, 8},  {0, 12}, {2, 6},   {0, 1},   {2, 3},  {4, 6},
      {8, 11},  {7, 12}, {5, 9},  {0, 2},  {3, 7},  {10, 11}, {1, 4},   {6, 12}, {7, 8},
      {11, 12}, {4, 9},  {6, 10}, {3, 4},  {5, 6},  {8, 9},   {10, 11}, {1, 7},  {2, 6},
      {9, 11},  {1, 3},  {4, 7},  {8, 10}, {0, 5},  {2, 5},   {6, 8},   {9, 10}, {1, 2},
      {3, 5},   {7, 8},  {4, 6},  {2, 3},  {4, 5},  {6, 7},   {8, 9},   {3, 4},  {5, 6}};
};
template <>
struct SortNet<14> {
  static constexpr SortPair kPairs[] = {
      {0, 1},  {2, 3},   {4, 5},  {6, 7},   {8, 9},  {10, 11}, {12, 13}, {0, 2},  {4, 6},
      {8, 10}, {1, 3},   {5, 7},  {9, 11},  {0, 4},  {8, 12},  {1, 5},   {9, 13}, {2, 6},
      {3, 7},  {0, 8},   {1, 9},  {2, 10},  {3, 11}, {4, 12},  {5, 13},  {5, 10}, {6, 9},
      {3, 12}, {7, 11},  {1, 2},  {4, 8},   {1, 4},  {7, 13},  {2, 8},   {2, 4},  {5, 6},
      {9, 10}, {11, 13}, {3, 8},  {7, 12},  {6, 8},  {10, 12}, {3, 5},   {7, 9},  {3, 4},
      {5, 6},  {7, 8},   {9, 10}, {11, 12}, {6, 7},  {8, 9}};
};
template <>
struct SortNet<15> {
  static constexpr SortPair kPairs[] = {
      {0, 1},  {2, 3},  {4, 5},   {6, 7},   {8, 9},  {10, 11}, {12, 13}, {0, 2},
      {4, 6},  {8, 10}, {12, 14}, {1, 3},   {5, 7},  {9, 11},  {0, 4},   {8, 12},
      {1, 5},  {9, 13}, {2, 6},   {10, 14}, {3, 7},  {0, 8},   {1, 9},   {2, 10},
      {3, 11}, {4, 12}, {5, 13},  {6, 14},  {5, 10}, {6, 9},   {3, 12},  {13, 14},
      {7, 11}, {1, 2},  {4, 8},   {1, 4},   {7, 13}, {2, 8},   {11, 14}, {2, 4},
      {5, 6},  {9, 10}, {11, 13}, {3, 8},   {7, 12}, {6, 8},   {10, 12}, {3, 5},
      {7, 9},  {3, 4},  {5, 6},   {7, 8},   {9, 10}, {11, 12}, {6, 7},   {8, 9}};
};

template <int N>
constexpr bool SortNetValid() {
  for (const SortPair& p : SortNet<N>::kPairs) {
    if (!(p.i < p.j && p.j < N)) return false;
  }
  return true;
}

// Exchanges exactly when the later element is strictly less: equal keys and NaN keys stay put.
template <class T, class Order>
inline void SortExchange(T& x, T& y) {
  using Rel = SortRel<T, Order>;
#if defined(__SSE2__)
  constexpr bool kPlainDouble =
      std::is_same_v<T, double> && std::is_same_v<Order, SortOrder<double> >;
#else
  constexpr bool kPlainDouble = false;
#endif
  if constexpr (kPlainDouble) {
#if defined(__SSE2__)
    // MINSD b,a is "b < a ? b : a" and MAXSD a,b is "a > b ? a : b", NaN and -0.0 included: the
    // same exchange without a branch. The compiler turns the plain form below into a jump, which
    // random data mispredicts (five times slower at 15 elements).
    const __m128d a = _mm_set_sd(x);
    const __m128d b = _mm_set_sd(y);
    x = _mm_cvtsd_f64(_mm_min_sd(b, a));
    y = _mm_cvtsd_f64(_mm_max_sd(a, b));
#endif
  } else if constexpr (std::is_scalar_v<T>) {
    // Same result as the branch; a select lets the compiler avoid mispredicted jumps.
    const bool swap = Rel::Less(y, x);
    const T lo = swap ? y : x;
    const T hi = swap ? x : y;
    x = lo;
    y = hi;
  } else {
    if (Rel::Less(y, x)) {
      T t = std::move(x);
      x = std::move(y);
      y = std::move(t);
    }
  }
}

template <class T, class Order, int N, std::size_t... K>
inline void SortNetRun(T* a, std::index_sequence<K...>) {
  (SortExchange<T, Order>(a[SortNet<N>::kPairs[K].i], a[SortNet<N>::kPairs[K].j]), ...);
}

template <class T, class Order, int N>
inline void SortNetApply(T* a) {
  static_assert(SortNetValid<N>());
  SortNetRun<T, Order, N>(a, std::make_index_sequence<std::size(SortNet<N>::kPairs)>{});
}

}  // namespace sort_detail

// Sorts items[first..last] (inclusive) by the network for its length when that is 2 to 15;
// any other range is left unread.
template <class T, class Order = SortOrder<T> >
void SortSmall(T* items, int32_t first, int32_t last) {
  using sort_detail::SortNetApply;
  switch (int64_t{last} - first) {
    case 1:
      return SortNetApply<T, Order, 2>(items + first);
    case 2:
      return SortNetApply<T, Order, 3>(items + first);
    case 3:
      return SortNetApply<T, Order, 4>(items + first);
    case 4:
      return SortNetApply<T, Order, 5>(items + first);
    case 5:
      return SortNetApply<T, Order, 6>(items + first);
    case 6:
      return SortNetApply<T, Order, 7>(items + first);
    case 7:
      return SortNetApply<T, Order, 8>(items + first);
    case 8:
      return SortNetApply<T, Order, 9>(items + first);
    case 9:
      return SortNetApply<T, Order, 10>(items + first);
    case 10:
      return SortNetApply<T, Order, 11>(items + first);
    case 11:
      return SortNetApply<T, Order, 12>(items + first);
    case 12:
      return SortNetApply<T, Order, 13>(items + first);
    case 13:
      return SortNetApply<T, Order, 14>(items + first);
    case 14:
      return SortNetApply<T, Order, 15>(items + first);
    default:
      return;
  }
}
