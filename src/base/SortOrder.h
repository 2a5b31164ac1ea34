#pragma once
// The element orders of the sort template. A type becomes sortable by a specialisation of
// SortOrder<T> beside the type, giving one of:
//   static double Key(const T& x)             one float64 key, compared plainly;
//   static bool Less(const T& x, const T& y)  any other strict order.
// The forms differ only with NaN: with a key, smoothsort's x >= y is key(x) >= key(y), false
// when either key is NaN; with Less it is !(x < y). Files rely on the resulting order of ties.
#include <concepts>
#include <cstdint>

#include "base/IdT.h"

template <class T>
struct SortOrder;

template <>
struct SortOrder<double> {
  static double Key(double x) { return x; }
};

template <>
struct SortOrder<int32_t> {
  static bool Less(int32_t x, int32_t y) { return x < y; }
};

// Leaf or point indices with a distance or parameter; the id never takes part.
template <>
struct SortOrder<IdT<double> > {
  static double Key(const IdT<double>& x) { return x.value; }
};

namespace sort_detail {

template <class Order, class T>
concept SortKeyOrder = requires(const T& x) {
  { Order::Key(x) } -> std::same_as<double>;
};

// The three relations the sort evaluates, each exactly once per test.
template <class T, class Order>
struct SortRel {
  static bool Less(const T& x, const T& y) {
    if constexpr (SortKeyOrder<Order, T>) {
      return Order::Key(x) < Order::Key(y);
    } else {
      return Order::Less(x, y);
    }
  }
  static bool Greater(const T& x, const T& y) {
    if constexpr (SortKeyOrder<Order, T>) {
      return Order::Key(x) > Order::Key(y);
    } else {
      return Order::Less(y, x);
    }
  }
  static bool GreaterEq(const T& x, const T& y) {
    if constexpr (SortKeyOrder<Order, T>) {
      return Order::Key(x) >= Order::Key(y);
    } else {
      return !Order::Less(x, y);
    }
  }
};

}  // namespace sort_detail
