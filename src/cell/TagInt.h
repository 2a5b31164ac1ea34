#pragma once
// The integer a tag stands for, as the viewport buttons and their groups read
// and write it: an enumeration's current value, an IntCell's value, and 0 for
// any other value cell (a BoolCell among them) or a tag without a value.
#include <cstdint>

class BTag;

std::int32_t GetTagInt(const BTag& tag);
// Writes v through the tag's edit access (the tag is marked changed) when its
// value is an enumeration or exactly an IntCell; false, nothing marked, for
// any other value.
bool EditTagInt(BTag& tag, std::int32_t v);
// Marks every live listener of the tag that is not changed yet, last first;
// the tag's own flags stay. Dead entries are dropped on the way.
void NotifyTagListeners(BTag& tag);
