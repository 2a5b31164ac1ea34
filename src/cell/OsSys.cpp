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
