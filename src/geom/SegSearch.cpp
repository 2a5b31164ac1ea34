/*
 * Hands each calling thread its own holder of parameter buffers, made on first use.
 */
#include "geom/SegSearch.h"

SMBuff<DynamicArray<double>>& SearchParams() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<double>>> params;
  return *params;
}
