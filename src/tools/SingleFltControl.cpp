/*
 * Backs the Controls interface with empty bodies, so that code written to read a parameter panel
 * can run against one number; the value given to the constructor is the state that reads depend
 * on.
 */
#include "tools/SingleFltControl.h"

void SingleFltControl::AddGroup(std::int32_t, std::int32_t, const char*, std::int32_t) {}
void SingleFltControl::AddSeparator(std::int32_t, std::int32_t) {}
void SingleFltControl::AddButton(std::int32_t, std::int32_t, const char*) {}
void SingleFltControl::AddBool(std::int32_t, std::int32_t, const char*, bool) {}
void SingleFltControl::AddLong(std::int32_t, std::int32_t, const char*, std::int32_t, std::int32_t,
                               std::int32_t, bool) {}
void SingleFltControl::AddCycle(std::int32_t, std::int32_t, const char*, const LabelTable&, bool) {}
void SingleFltControl::AddCycleList(std::int32_t, std::int32_t, const char*, const LabelTable&,
                                    bool) {}
void SingleFltControl::AddReal(std::int32_t, std::int32_t, const char*, std::int32_t, std::int32_t,
                               double, double) {}
void SingleFltControl::AddText(std::int32_t, std::int32_t, const char*) {}

std::int32_t SingleFltControl::GetLong(std::int32_t) {
  return 0;
}

void SingleFltControl::SetLong(std::int32_t, std::int32_t) {}

// The argument is not compared with the id field, so a receiver that reads several reals gets the
// same number for each.
double SingleFltControl::GetReal(std::int32_t) {
  return value;
}

void SingleFltControl::SetReal(std::int32_t, double) {}
