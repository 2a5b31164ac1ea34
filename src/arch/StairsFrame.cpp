/*
 * Looks up one of six fixed right-handed frames whose z axis is the up direction; an edited row
 * must keep x cross y equal to z.
 */
#include "arch/StairsFrame.h"

CSys<double> StairsAxisFrame(std::int32_t axis) {
  using V = Vec3<double>;
  const V o{0, 0, 0};
  // Widening first keeps the addition from overflowing; -3 gives 5 and 11 gives 3.
  switch ((std::int64_t{axis} + 8) % 8) {
    case 0:
      return {V{0, 1, 0}, V{0, 0, 1}, V{1, 0, 0}, o};
    case 1:
      return {V{-1, 0, 0}, V{0, 0, 1}, V{0, 1, 0}, o};
    case 2:
      return {V{1, 0, 0}, V{0, 1, 0}, V{0, 0, 1}, o};
    case 3:
      return {V{0, -1, 0}, V{0, 0, 1}, V{-1, 0, 0}, o};
    case 4:
      return {V{1, 0, 0}, V{0, 0, 1}, V{0, -1, 0}, o};
    case 5:
      return {V{1, 0, 0}, V{0, -1, 0}, V{0, 0, -1}, o};
    default:
      return {o, o, o, o};
  }
}
