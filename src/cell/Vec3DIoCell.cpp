/*
 * Extends HCell's copy, comparison and streaming with a point, which goes before the members in
 * the stream.
 */
#include "cell/Vec3DIoCell.h"

#include "cell/VecTraits.h"

void Vec3DIoCell::CopyFrom(const Cell& source) {
  if (&source == this) return;
  HCell::CopyFrom(source);
  if (const Vec3DIoCell* other = KindCast<Vec3DIoCell>(&source, kClassId)) point = other->point;
}

bool Vec3DIoCell::IsEqual(const Cell& other) const {
  // The cast relies on HCell::IsEqual having turned down cells of other classes.
  return HCell::IsEqual(other) &&
         ValueTraits<Vec3<double>>::Equal(point, static_cast<const Vec3DIoCell&>(other).point);
}

bool Vec3DIoCell::Read(MemReader& reader, double version) {
  // Preloaded so that a cut read keeps old components: if only x arrives, y and z stay.
  double xyz[3] = {point.x, point.y, point.z};
  const bool ok = ReadVec3(xyz, reader);
  point = {xyz[0], xyz[1], xyz[2]};
  return ok && HCell::Read(reader, version);
}

bool Vec3DIoCell::Write(MemWriter& writer) const {
  return ValueTraits<Vec3<double>>::Write(writer, point) && HCell::Write(writer);
}
