/*
 * Scales lengths in place between model units and metres. The four conversions all draw their
 * factor from the virtual UnitScale, so an implementation can change them together by overriding
 * that alone; the built-in factor 1.0 leaves values as they are.
 */
#include "cell/OsSys.h"

OsSys::~OsSys() = default;

double OsSys::ToMeters(double& value) const {
  value *= UnitScale();
  return value;
}

double OsSys::FromMeters(double& value) const {
  value /= UnitScale();
  return value;
}

void OsSys::ToMeters(Vec3<double>& value) const {
  for (int i = 0; i < 3; ++i) ToMeters(value[i]);
}

void OsSys::FromMeters(Vec3<double>& value) const {
  for (int i = 0; i < 3; ++i) FromMeters(value[i]);
}

double OsSys::UnitScale() const {
  return 1.0;
}

SObject<OsSys>& OsSysHolder() {
  static SObject<OsSys> holder;
  return holder;
}

const OsSys& GetOsSys() {
  static const OsSys metres;
  const OsSys* installed = OsSysHolder().Get();
  return installed != nullptr ? *installed : metres;
}
