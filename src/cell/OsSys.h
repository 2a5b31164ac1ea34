#pragma once
// The operating-system services object: conversion between metres and the
// host document's model units. Start-up installs the host's implementation in
// the global holder; until then (and in tests without one) the unit is the
// metre.
#include "base/SObject.h"
#include "base/Vec3.h"

class OsSys {
 public:
  OsSys() = default;
  OsSys(const OsSys&) = delete;
  OsSys& operator=(const OsSys&) = delete;
  virtual ~OsSys();

  // Multiplies the number in place by the unit scale; returns the new value.
  virtual double ToMeters(double& value) const;
  // Divides the number in place by the unit scale; returns the new value.
  virtual double FromMeters(double& value) const;
  // Each component multiplied, or divided, in place by the unit scale, which
  // is asked once per component.
  virtual void ToMeters(Vec3<double>& value) const;
  virtual void FromMeters(Vec3<double>& value) const;
  // Metres per model unit.
  virtual double UnitScale() const;
};

// The holder of the installed services object (empty until one is set).
SObject<OsSys>& OsSysHolder();
// The installed services object, or a metre-based one when none is installed.
const OsSys& GetOsSys();
