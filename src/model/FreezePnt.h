#pragma once
// One point of a frozen freeform surface's grid: the reference the result
// takes, the surface parameters it was evaluated at and its trim state.
#include <cstdint>

#include "geom/PRef.h"

// Trim states of a frozen point.
inline constexpr std::int32_t kFreezeUnknown = -1;
inline constexpr std::int32_t kFreezeKept = 0;
inline constexpr std::int32_t kFreezeTrimmed = 1;
// A cut entry paired with its exit, and the exit so paired.
inline constexpr std::int32_t kFreezeEntryPaired = 2;
inline constexpr std::int32_t kFreezeExitPaired = 3;

template <class T>
class FreezePnt {
 public:
  FreezePnt() = default;
  FreezePnt(const FreezePnt&) = default;
  FreezePnt& operator=(const FreezePnt&) = default;
  virtual ~FreezePnt() = default;

  virtual bool IsGridPoint() const { return true; }
  // The trim loop a cut point lies on; -1 for a grid point.
  virtual std::int32_t TrimLoop() const { return -1; }

  PntPos<T> ref;
  T u = 0;
  T v = 0;
  std::int32_t state = kFreezeUnknown;
};
