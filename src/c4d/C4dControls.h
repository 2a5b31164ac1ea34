#pragma once
// The host's description adapter: made on the stack for one host call, it
// turns each add operation into one element of the host description and each
// value operation into one access of the call's host value. Exactly one of
// the three pointers is set by its caller; the adapter owns none of them.
#include <cstdint>

#include "objects/Controls.h"

namespace cinema {

class Description;
class ParamValue;

class C4dControls final : public Controls {
 public:
  // A description call.
  static C4dControls Describing(Description* description) {
    return C4dControls(description, nullptr, nullptr);
  }
  // A parameter change, reading in.
  static C4dControls Reading(const ParamValue& in) { return C4dControls(nullptr, &in, nullptr); }
  // A parameter query, answering into out.
  static C4dControls Answering(ParamValue& out) { return C4dControls(nullptr, nullptr, &out); }

  void AddGroup(std::int32_t id, std::int32_t parent, const char* name,
                std::int32_t columns) override;
  void AddSeparator(std::int32_t id, std::int32_t parent) override;
  void AddButton(std::int32_t id, std::int32_t parent, const char* name) override;
  void AddBool(std::int32_t id, std::int32_t parent, const char* name, bool animatable) override;
  void AddLong(std::int32_t id, std::int32_t parent, const char* name, std::int32_t minimum,
               std::int32_t maximum, std::int32_t step, bool slider) override;
  void AddCycle(std::int32_t id, std::int32_t parent, const char* name, const LabelTable& items,
                bool animatable) override;
  void AddCycleList(std::int32_t id, std::int32_t parent, const char* name,
                    const LabelTable& items, bool animatable) override;
  void AddReal(std::int32_t id, std::int32_t parent, const char* name, std::int32_t unit,
               std::int32_t flags, double minimum, double maximum) override;
  void AddText(std::int32_t id, std::int32_t parent, const char* name) override;

  // Unchecked: the core calls the getters only in a change, the setters only
  // in a query.
  std::int32_t GetLong(std::int32_t id) override;
  void SetLong(std::int32_t id, std::int32_t value) override;
  double GetReal(std::int32_t id) override;
  void SetReal(std::int32_t id, double value) override;

  // The step of a real entry of the unit: one degree over 10^digits for
  // degrees, 0.01 for percent, 0.001 for plain reals, else 1.
  static double RealStep(std::int32_t unit, std::int32_t angleDigits);

 private:
  C4dControls(Description* d, const ParamValue* in, ParamValue* out)
      : description(d), incoming(in), answer(out) {}

  Description* description;
  const ParamValue* incoming;
  ParamValue* answer;
};

}  // namespace cinema
