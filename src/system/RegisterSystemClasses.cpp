/*
 * Registers the key classes, then the gate classes, then GCell; the answer is a constant true.
 */
#include "system/RegisterSystemClasses.h"

#include "system/GCell.h"
#include "system/GateKey.h"
#include "system/HddGate.h"
#include "system/HddGateKey.h"
#include "system/VirtualGate.h"

bool RegisterSystemClasses() {
  GateKey::Register();
  HddGateKey::Register();
  VirtualGate::Register();
  HddGate::Register();
  GCell::Register();
  return true;
}
