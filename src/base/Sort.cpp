/*
 * Emits the SortRange instantiations that Sort.h's extern template declarations suppress in every
 * including file.
 */
#include "base/Sort.h"

template void SortRange<double>(double*, int32_t, int32_t);
template void SortRange<int32_t>(int32_t*, int32_t, int32_t);
template void SortRange<IdT<double> >(IdT<double>*, int32_t, int32_t);
