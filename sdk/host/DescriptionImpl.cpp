/*
 * Collects the elements that describe an object's parameters, from the host's base description and
 * from other callers of AddElement. GetDefaults prepares settings for a data type, and AddElement
 * checks an element and stores a copy of it. A description can be limited to a single element;
 * then the base groups are left out and parents go unchecked. Otherwise a group must be added
 * before its members. Refusals are logged with the element's id.
 */
#include "DescriptionImpl.h"

#include <limits>
#include <string>
#include <utility>

#include "HostContext.h"
#include "cinema/HostIds.h"
#include "cinema/ParamSet.h"
#include "headless/HostText.h"

namespace headless {

namespace {

bool KnownDataType(std::int32_t dataType) {
  switch (dataType) {
    case cinema::kDescGroup:
    case cinema::kDescButton:
    case cinema::kDescSeparator:
    case cinema::kDescStaticText:
    case cinema::kDescLong:
    case cinema::kDescReal:
    case cinema::kDescCheckBox:
      return true;
    default:
      return false;
  }
}

bool IsAnimatableType(std::int32_t dataType) {
  return dataType == cinema::kDescLong || dataType == cinema::kDescReal ||
         dataType == cinema::kDescCheckBox;
}

cinema::ElemId Level(std::int32_t id, std::int32_t dataType) {
  return cinema::ElemId(cinema::ElemLevel{id, dataType, 0});
}

}  // namespace

// A non-null single limits the description to that element. Its value is copied into the member.
DescriptionImpl::DescriptionImpl(HostContext& context, const cinema::ElemId* single)
    : context_(context), hasSingle_(single != nullptr) {
  if (single) single_ = *single;
}

const cinema::ElemId* DescriptionImpl::GetSingleElement() const {
  return hasSingle_ ? &single_ : nullptr;
}

bool DescriptionImpl::GetDefaults(std::int32_t dataType, cinema::ParamSet& settings) const {
  // Old contents are cleared even when the data type is unknown, so a false result never leaves
  // earlier settings behind.
  settings.Clear();
  if (!KnownDataType(dataType)) return false;
  bool ok = settings.SetInt32(cinema::kDescAnimate, IsAnimatableType(dataType) ? 1 : 0);
  if (dataType == cinema::kDescLong) {
    // An integer starts with the full 32-bit range and a step of 1. Once one setting fails, the
    // rest are skipped and the result is false.
    ok = ok && settings.SetInt32(cinema::kDescMin, std::numeric_limits<std::int32_t>::min()) &&
         settings.SetInt32(cinema::kDescMax, std::numeric_limits<std::int32_t>::max()) &&
         settings.SetInt32(cinema::kDescStep, 1);
  } else if (dataType == cinema::kDescReal) {
    ok = ok && settings.SetReal(cinema::kDescStep, 1.0);
  } else if (dataType == cinema::kDescGroup) {
    ok = ok && settings.SetInt32(cinema::kDescColumns, 1);
  }
  return ok;
}

bool DescriptionImpl::LoadBase(std::int32_t type) {
  if (type != cinema::kTypeBaseObject) {
    context_.Log("description: no base description of type " + std::to_string(type));
    return false;
  }
  // The host's own elements follow the same single-element rule as a plug-in's.
  struct Base {
    std::int32_t id;
    std::int32_t dataType;
    const char* name;
    std::int32_t parent;
  };
  // The group comes first because AddElement accepts a parent only if it is already in the list.
  static const Base kBase[] = {
      {cinema::kDescBaseGroup, cinema::kDescGroup, "Basic", 0},
      {cinema::kDescBaseNameText, cinema::kDescStaticText, "Name", cinema::kDescBaseGroup},
      {cinema::kParamEnabled, cinema::kDescCheckBox, "Enabled", cinema::kDescBaseGroup},
  };
  for (const Base& b : kBase) {
    const cinema::ElemId id = Level(b.id, b.dataType);
    // For a single-element request, groups and elements that aren't part of the wanted id are
    // passed over.
    if (hasSingle_ && (b.dataType == cinema::kDescGroup || !id.IsPartOf(single_))) continue;
    cinema::ParamSet settings;
    if (!GetDefaults(b.dataType, settings) ||
        !settings.Set(cinema::kDescName, cinema::ParamValue::Text(maxon::HString(b.name)))) {
      return false;
    }
    // A parent of 0 means top level. If AddElement refuses an element, it logs that and the loop
    // goes on.
    AddElement(settings, id, Level(b.parent, 0));
  }
  return true;
}

// Compares the first level of the id alone, so two ids that differ just in deeper levels count as
// the same element.
const DescribedElement* DescriptionImpl::Find(std::int32_t id) const {
  for (const DescribedElement& e : elements_) {
    if (e.id.First() == id) return &e;
  }
  return nullptr;
}

bool DescriptionImpl::Refuse(const cinema::ElemId& id, const char* why) {
  context_.Log("description: element " + std::to_string(id.First()) + " refused: " + why);
  return false;
}

bool DescriptionImpl::AddElement(const cinema::ParamSet& settings, const cinema::ElemId& id,
                                 const cinema::ElemId& parent) {
  // The depth is checked before levels[0] is read below, and id 0 is kept to mean no parent.
  if (id.depth < 1 || id.depth > cinema::ElemId::kMaxDepth || id.First() == 0) {
    return Refuse(id, "no id");
  }
  if (!KnownDataType(id.levels[0].dataType)) return Refuse(id, "unknown data type");
  if (Find(id.First())) return Refuse(id, "id taken");
  // A single-element request adds no groups, so parents cannot be checked.
  if (!hasSingle_ && parent.First() != 0) {
    // The parent must exist already and be a group, so members can't be added ahead of their
    // group.
    const DescribedElement* p = Find(parent.First());
    if (!p || p->id.levels[0].dataType != cinema::kDescGroup) return Refuse(id, "parent no group");
  }
  DescribedElement element;
  element.id = id;
  element.parent = parent;
  // The settings are copied before the element joins the list, so a failed copy leaves the list
  // unchanged.
  if (!element.settings.CopyFrom(settings)) return Refuse(id, "storage");
  elements_.push_back(std::move(element));
  return true;
}

}  // namespace headless
