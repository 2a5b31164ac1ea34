#pragma once
// A parameter channel that carries one real to another object's
// SetParameter as if the host panel had sent it: every real read answers the
// held value whatever id is asked, every integer read answers 0, and
// declarations and writes are dropped. Made on the stack for one call.
#include <cstdint>

#include "objects/Controls.h"

class SingleFltControl final : public Controls {
 public:
  SingleFltControl(std::int32_t id, double value) : id(id), value(value) {}

  void AddGroup(std::int32_t id, std::int32_t parent, const char* name,
                std::int32_t columns) override;
  void AddSeparator(std::int32_t id, std::int32_t parent) override;
  void AddButton(std::int32_t id, std::int32_t parent, const char* name) override;
  void AddBool(std::int32_t id, std::int32_t parent, const char* name, bool animatable) override;
  void AddLong(std::int32_t id, std::int32_t parent, const char* name, std::int32_t minimum,
               std::int32_t maximum, std::int32_t step, bool slider) override;
  void AddCycle(std::int32_t id, std::int32_t parent, const char* name, const LabelTable& items,
                bool animatable) override;
  void AddCycleList(std::int32_t id, std::int32_t parent, const char* name, const LabelTable& items,
                    bool animatable) override;
  void AddReal(std::int32_t id, std::int32_t parent, const char* name, std::int32_t unit,
               std::int32_t flags, double minimum, double maximum) override;
  void AddText(std::int32_t id, std::int32_t parent, const char* name) override;

  std::int32_t GetLong(std::int32_t id) override;
  void SetLong(std::int32_t id, std::int32_t value) override;
  double GetReal(std::int32_t id) override;
  void SetReal(std::int32_t id, double value) override;

  // The id the value is meant for; no read asks it.
  std::int32_t id;
  double value;
};
