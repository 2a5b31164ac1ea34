#pragma once
// What the executors with a viewport button group share: the handle tool
// their "Tool" member owns, its group shown while the store's
// "EditButtons" is set, and the value button that edits the executor's
// value with the grid's step settings.
#include <cstdint>

#include "scene/ButKinds.h"
#include "tools/HndTool.h"

class Tag;

// The handle tool the member owns; null for none or another value.
HndTool<double>* MemberHndTool(const Tag* member);
// The member's value as a tool, through read or edit access (the edit form
// marks the member changed); null for none or another value.
const Tool<double>* MemberTool(const Tag* member);
Tool<double>* EditMemberTool(Tag* member);
// The defaults of the member's structured value, through edit access.
void ResetMemberDefaults(Tag* member);
// A new group on the handle tool's buttons, shown while "EditButtons" is
// set.
ButGroup<double>& AddEditButtonGroup(HndTool<double>& hnd);
// A value button over value at cell (x, y), width cells wide, between the
// limits, stepping by the store's grid settings: appended to the group and
// registered with the handle tool's buttons.
ValueBut<double, double>& AddEditValueButton(HndTool<double>& hnd, ButGroup<double>& group,
                                             Tag& value, std::int32_t x, std::int32_t y,
                                             std::int32_t width, double minimum, double maximum);
