#pragma once
// The program's one sort: ascending by the element type's SortOrder, in place, allocating
// nothing. Not stable, but where equal elements end is fixed (the networks' pair lists for 2 to
// 15 elements, smoothsort's tests above), and stored results depend on it.
#include <cstdint>

#include "base/IdT.h"
#include "base/SmoothSort.h"
#include "base/SortOrder.h"
#include "base/SortSmall.h"

// Sorts items[first..last], both inclusive; a range of fewer than two elements is left unread.
template <class T, class Order = SortOrder<T> >
void SortRange(T* items, int32_t first, int32_t last) {
  const int64_t n = int64_t{last} - first + 1;
  if (n < 2) return;
  if (n <= 15) {
    SortSmall<T, Order>(items, first, last);
  } else {
    SmoothSort<T, Order>(items, first, last);
  }
}

extern template void SortRange<double>(double*, int32_t, int32_t);
extern template void SortRange<int32_t>(int32_t*, int32_t, int32_t);
extern template void SortRange<IdT<double> >(IdT<double>*, int32_t, int32_t);
