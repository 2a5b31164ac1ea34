/*
 * Gives each zone its own clone of the pick, or none for null.
 */
#include "tools/ObjZone.h"

ObjZone::ObjZone(ZoneOwner* owner, std::uint32_t wrapIndex, const GeomPick* from)
    : Zone(owner, wrapIndex) {
  if (from != nullptr) pick.Set(from->Clone());
}

Zone* ObjZone::Clone() const {
  return new ObjZone(GetOwner(), GetWrapIndex(), pick.Get());
}
