/*
 * Implements presses that can undo themselves, and a lit state that Shift inverts. A press is
 * first counted by But::Press, then reads the option's integer, picks the new value and notifies
 * the tag's listeners.
 */
#include "scene/BarButKinds.h"

#include "cell/BTag.h"
#include "cell/ClassRegistry.h"
#include "cell/EnumICell.h"
#include "cell/TagInt.h"

namespace {

void WriteAndNotify(BTag& tag, std::int32_t v) {
  if (EditTagInt(tag, v)) NotifyTagListeners(tag);
}

}  // namespace

void ChoiceOffBut<double>::Press() {
  // Calls But and not ChoiceBut, whose press would write the value before the toggle reads it.
  // With value 3 and off 0, 3 becomes 0 and anything else becomes 3.
  But::Press();
  BTag* tag = option.Get();
  if (tag == nullptr || !tag->HasValue()) return;
  const std::int32_t v = GetTagInt(*tag);
  EditTagInt(*tag, v == value ? off : value);
  NotifyTagListeners(*tag);
}

bool OnOffMenuBut<double>::InRange(std::int32_t v) const {
  // The sum is taken in 64 bits, so a range ending near the int32 limit does not overflow.
  return count > 0 && v >= first && std::int64_t{v} <= std::int64_t{first} + count - 1;
}

void OnOffMenuBut<double>::Press() {
  But::Press();
  if (option == nullptr || !option->HasValue()) return;
  const std::int32_t v = GetTagInt(*option);
  if (InRange(v)) {
    remembered = v;
    WriteAndNotify(*option, off);
  } else if (off != remembered && v == off) {
    WriteAndNotify(*option, remembered);
  }
}

bool OnOffMenuBut<double>::IsOn() const {
  return option != nullptr && option->HasValue() && InRange(GetTagInt(*option));
}

const char* OnOffMenuBut<double>::Label() const {
  if (IsOn()) {
    const Cell* value = option->GetValue();
    if (value != nullptr && ClassRegistry::IsKindOf(value->ClassId(), EnumICell::kClassId) &&
        value->DisplayText() != nullptr)
      return value->DisplayText();
  }
  return But::Label();
}

bool ConstrBoolBut<double>::IsOn() const {
  const bool shift = condition != nullptr && condition->IsShift();
  return shift != BoolBut::IsOn();
}
