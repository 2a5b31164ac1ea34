#pragma once
// The host's unit-scale record: a scale and a unit (kUnitKilometre ...
// kUnitInch). A new record holds the host's unit.
#include <cstdint>

namespace cinema {

class UnitScaleRecord {
 public:
  virtual double GetScale() const = 0;
  virtual std::int32_t GetUnit() const = 0;

 protected:
  ~UnitScaleRecord() = default;
};

UnitScaleRecord* AllocUnitScale();
void FreeUnitScale(UnitScaleRecord*& record);

}  // namespace cinema
