/*
 * Shifts the freshly added copy by the weighted translation; a negative index passes through
 * untouched.
 */
#include "tools/MoveNurbs.h"

std::int32_t MoveNurbs::MovePoint(std::int32_t s, double weight) {
  const std::int32_t i = AddPoint(s);
  if (i >= 0) SetMovedPosition(i, MovedPosition(i) + translation * weight);
  return i;
}
