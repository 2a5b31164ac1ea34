/*
 * Turns the host's unit-scale record into metres per host unit, by multiplying the record's scale
 * with the length of its unit.
 */
#include "c4d/C4dSys.h"

#include <cstdint>

#include "cinema/HostIds.h"
#include "cinema/UnitScaleRecord.h"

namespace {

// Metres per host unit, by the host's unit code.
double UnitMetres(std::int32_t unit) {
  switch (unit) {
    case cinema::kUnitKilometre:
      return 1000.0;
    case cinema::kUnitCentimetre:
      return 0.01;
    case cinema::kUnitMillimetre:
      return 0.001;
    case cinema::kUnitMicrometre:
      return 1e-6;
    case cinema::kUnitNanometre:
      return 1e-9;
    case cinema::kUnitMile:
      return 1609.344;
    case cinema::kUnitYard:
      return 0.9144;
    case cinema::kUnitFoot:
      return 0.3048;
    case cinema::kUnitInch:
      return 0.0254;
    default:
      return 1.0;
  }
}

}  // namespace

double C4dSys::UnitScale() const {
  cinema::UnitScaleRecord* record = cinema::AllocUnitScale();
  if (record == nullptr) return 1.0;
  // Both values are read before the record is freed. A scale of 2 in centimetres gives 2 * 0.01 =
  // 0.02 metres per unit.
  const double scale = record->GetScale();
  const std::int32_t unit = record->GetUnit();
  cinema::FreeUnitScale(record);
  return scale * UnitMetres(unit);
}
