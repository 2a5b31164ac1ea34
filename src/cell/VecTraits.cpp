/*
 * Reads through a local, so a failed component leaves its slot unchanged.
 */
#include "cell/VecTraits.h"

bool ReadVec3(double* xyz, MemReader& reader) {
  for (int i = 0; i < 3; ++i) {
    double v;
    if (!reader.Read(&v, sizeof v)) return false;
    xyz[i] = v;
  }
  return true;
}
