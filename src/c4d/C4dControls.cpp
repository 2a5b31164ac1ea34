/*
 * Describes a panel's controls to the host and passes single parameter values to and from it. Each
 * Add method builds an Element, which decides whether the control is wanted and loads the host
 * defaults, then overrides some settings and attaches the control under its parent. The Element
 * must be tested before it is used, because AddUnder goes through the description without checking
 * it. The Get and Set methods ignore the id they are given and work on the one value at hand.
 */
#include "c4d/C4dControls.h"

#include "c4d/C4dSysIO.h"
#include "cinema/Description.h"
#include "cinema/ElemId.h"
#include "cinema/HostIds.h"
#include "cinema/ParamSet.h"
#include "cinema/ParamValue.h"
#include "scene/SnapSettings.h"

namespace cinema {

namespace {

constexpr double kDegree = 0.017453292519943295;

ParamValue Text(const char* text) {
  return ParamValue::Text(C4dSysIO::MakeHostString(maxon::HString(), text));
}

// An id of a single level. Parents are named with data type 0.
ElemId Level(std::int32_t id, std::int32_t dataType) {
  return ElemId(ElemLevel{id, dataType, 0});
}

// The element's settings start from the host defaults of its data type;
// whether it is added at all is decided first.
class Element {
 public:
  Element(Description* description, std::int32_t id, std::int32_t dataType)
      : description(description), id(Level(id, dataType)) {
    if (description == nullptr) return;
    const ElemId* single = description->GetSingleElement();
    // When the description names a single element, groups and separators are left out, and a
    // control passes only if its id is part of that element. The member is written this->id
    // because the parameter hides it.
    if (single != nullptr && (dataType == kDescGroup || dataType == kDescSeparator ||
                              !this->id.IsPartOf(*single))) {
      return;
    }
    wanted = true;
    description->GetDefaults(dataType, settings);
  }
  explicit operator bool() const { return wanted; }
  void Int(std::int32_t key, std::int32_t v) { settings.Set(key, ParamValue::Int32(v)); }
  void Bool(std::int32_t key, bool v) { settings.Set(key, ParamValue::Bool(v)); }
  void Real(std::int32_t key, double v) { settings.Set(key, ParamValue::Real(v)); }
  void Name(const char* name) { settings.Set(kDescName, Text(name)); }
  void Items(const LabelTable& items) {
    // Each label is stored under its position in the table, so the first entry stands for the
    // value 0, the second for 1.
    ParamSet set;
    for (std::int32_t i = 0; i < items.count; ++i) set.Set(i, Text(items[i]));
    settings.Set(kDescCycle, ParamValue::Container(set));
  }
  // A refused element is not reported: the description lacks it.
  void AddUnder(std::int32_t parent) { description->AddElement(settings, id, Level(parent, 0)); }

 private:
  Description* description;
  ElemId id;
  ParamSet settings;
  bool wanted = false;
};

}  // namespace

// The increment of a real control in the unit's stored scale; angles are held in radians.
double C4dControls::RealStep(std::int32_t unit, std::int32_t angleDigits) {
  switch (unit) {
    case kUnitDegrees: {
      double power = 1.0;
      // Two digits give a power of 100 and a step of a hundredth of a degree, about 0.000175
      // radians. Zero digits leave a whole degree.
      for (std::int32_t i = 0; i < angleDigits; ++i) power *= 10.0;
      return kDegree / power;
    }
    case kUnitPercent:
      return 0.01;
    case kUnitReal:
      return 0.001;
    default:
      return 1.0;
  }
}

void C4dControls::AddGroup(std::int32_t id, std::int32_t parent, const char* name,
                           std::int32_t columns) {
  Element e(description, id, kDescGroup);
  if (!e) return;
  e.Name(name);
  e.Int(kDescColumns, columns);
  e.Bool(kDescDefaultOpen, true);
  e.Bool(kDescScaleH, true);
  e.Int(kDescAnimate, 0);
  e.AddUnder(parent);
}

void C4dControls::AddSeparator(std::int32_t id, std::int32_t parent) {
  Element e(description, id, kDescSeparator);
  if (!e) return;
  e.Int(kDescCustomGui, kGuiSeparator);
  e.Bool(kDescSeparatorLine, true);
  e.Int(kDescAnimate, 0);
  e.AddUnder(parent);
}

void C4dControls::AddButton(std::int32_t id, std::int32_t parent, const char* name) {
  Element e(description, id, kDescButton);
  if (!e) return;
  e.Int(kDescCustomGui, kGuiButton);
  e.Name(name);
  e.Int(kDescScaleH, 1);
  e.Int(kDescAnimate, 0);
  e.AddUnder(parent);
}

void C4dControls::AddBool(std::int32_t id, std::int32_t parent, const char* name,
                          bool animatable) {
  Element e(description, id, kDescCheckBox);
  if (!e) return;
  e.Name(name);
  e.Int(kDescScaleH, 1);
  e.Int(kDescAnimate, animatable ? 1 : 0);
  e.AddUnder(parent);
}

// The sixth argument is accepted but ignored: the step is 1 whatever is passed.
void C4dControls::AddLong(std::int32_t id, std::int32_t parent, const char* name,
                          std::int32_t minimum, std::int32_t maximum, std::int32_t,
                          bool slider) {
  Element e(description, id, kDescLong);
  if (!e) return;
  e.Int(kDescUnit, kUnitCodeLong);
  e.Name(name);
  e.Int(kDescScaleH, 1);
  e.Int(kDescMin, minimum);
  e.Int(kDescMax, maximum);
  e.Int(kDescStep, 1);
  // The slider spans the full permitted range, so its ends are the same limits that apply to typed
  // values.
  if (slider) {
    e.Int(kDescCustomGui, kGuiSlider);
    e.Int(kDescSliderMin, minimum);
    e.Int(kDescSliderMax, maximum);
  }
  e.Int(kDescAnimate, 0);
  e.AddUnder(parent);
}

namespace {

// Shared by the two cycle methods, which differ only in the host control they ask for. The
// parameter itself is an integer holding the chosen label's position.
void AddChoice(Description* description, std::int32_t gui, std::int32_t id,
               std::int32_t parent, const char* name, const LabelTable& items, bool animatable) {
  Element e(description, id, kDescLong);
  if (!e) return;
  e.Int(kDescCustomGui, gui);
  e.Name(name);
  e.Int(kDescScaleH, 1);
  e.Int(kDescAnimate, animatable ? 1 : 0);
  e.Items(items);
  e.AddUnder(parent);
}

}  // namespace

void C4dControls::AddCycle(std::int32_t id, std::int32_t parent, const char* name,
                           const LabelTable& items, bool animatable) {
  AddChoice(description, kGuiCycle, id, parent, name, items, animatable);
}

void C4dControls::AddCycleList(std::int32_t id, std::int32_t parent, const char* name,
                               const LabelTable& items, bool animatable) {
  AddChoice(description, kGuiCycleList, id, parent, name, items, animatable);
}

void C4dControls::AddReal(std::int32_t id, std::int32_t parent, const char* name,
                          std::int32_t unit, std::int32_t flags, double minimum, double maximum) {
  Element e(description, id, kDescReal);
  if (!e) return;
  e.Int(kDescUnit, unit);
  e.Name(name);
  e.Int(kDescScaleH, 1);
  e.Real(kDescMin, minimum);
  e.Real(kDescMax, maximum);
  // The snap settings are read again for each control added, so a changed angle precision takes
  // effect when the description is next built. Only the degree unit uses it.
  e.Real(kDescStep, RealStep(unit, ReadSnapSettings().angleDigits));
  // Bit 0 of flags asks for a slider and bit 1 makes the value animatable: 2 gives an animatable
  // field without a slider, 3 gives both.
  if ((flags & 1) != 0) {
    e.Int(kDescCustomGui, kGuiSlider);
    e.Real(kDescSliderMin, minimum);
    e.Real(kDescSliderMax, maximum);
  }
  e.Int(kDescAnimate, (flags >> 1) & 1);
  e.AddUnder(parent);
}

void C4dControls::AddText(std::int32_t id, std::int32_t parent, const char* name) {
  Element e(description, id, kDescStaticText);
  if (!e) return;
  e.Name(name);
  e.Int(kDescScaleH, 1);
  e.Int(kDescAnimate, 0);
  e.AddUnder(parent);
}

// Reads the one incoming value, which must be set before the call; the same holds for GetReal.
std::int32_t C4dControls::GetLong(std::int32_t) {
  return incoming->GetInt32();
}

// Replaces the whole answer, type included, so the last Set call decides what is returned.
void C4dControls::SetLong(std::int32_t, std::int32_t value) {
  *answer = ParamValue::Int32(value);
}

double C4dControls::GetReal(std::int32_t) {
  return incoming->GetReal();
}

void C4dControls::SetReal(std::int32_t, double value) {
  *answer = ParamValue::Real(value);
}

}  // namespace cinema
