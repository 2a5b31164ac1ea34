/*
 * Carries out what the buttons do to their option tags. A press goes to But::Press first, then
 * looks at the class of the cell in the tag and edits it through EditValue or EditTagInt; a cell
 * of an unsuitable class is left alone. The value button works in a sequence: RecordStart stores
 * the value, Drag computes a new one from that start and the step from Step, and Draw turns the
 * current value into the label.
 */
#include "scene/ButKinds.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "cell/BoolCell.h"
#include "cell/DblCell.h"
#include "cell/DistCell.h"
#include "cell/EnumICell.h"
#include "cell/IntCell.h"
#include "cell/TagInt.h"
#include "scene/BEvent.h"

namespace {

// The pixels per automatic step while no tag says otherwise.
constexpr std::int32_t kDefaultStepPixels = 5;

bool IsInt(const Cell* v) {
  return v != nullptr && v->ClassId() == IntCell::kClassId;
}
// A number or a length, by exact class.
bool IsDouble(const Cell* v) {
  // The callers cast either class to DblCell, so a class added here must derive from it.
  return v != nullptr && (v->ClassId() == DblCell::kClassId || v->ClassId() == DistCell::kClassId);
}
bool IsEnum(const Cell* v) {
  return v != nullptr && ClassRegistry::IsKindOf(v->ClassId(), EnumICell::kClassId);
}

// x truncated towards zero into the int32 range; false for NaN.
bool TruncToInt(double x, std::int32_t& out) {
  // NaN would pass both comparisons below and reach the integer cast, which is undefined for it.
  if (std::isnan(x)) return false;
  constexpr double lo = std::numeric_limits<std::int32_t>::min();
  constexpr double hi = std::numeric_limits<std::int32_t>::max();
  // Clamping comes before the cast, since converting an out-of-range double is undefined: 3e9
  // gives 2147483647, -2.7 gives -2.
  out = static_cast<std::int32_t>(x < lo ? lo : (x > hi ? hi : std::trunc(x)));
  return true;
}

// The item count's remainder of v, never negative; count > 0.
std::int32_t WrapToCount(std::int64_t v, std::int32_t count) {
  // The remainder takes the sign of v in C++, so -1 with count 4 gives -1 and is lifted to 3. The
  // 64-bit parameter lets callers add 1 to the largest int32.
  const std::int64_t r = v % count;
  return static_cast<std::int32_t>(r < 0 ? r + count : r);
}

// The option's tag when it is live and holds a value.
BTag* Valued(const BTagLink& link) {
  BTag* tag = link.Get();
  return tag != nullptr && tag->HasValue() ? tag : nullptr;
}

void WriteAndNotify(BTag& tag, std::int32_t v) {
  // Listeners hear of the write only when EditTagInt returns true.
  if (EditTagInt(tag, v)) NotifyTagListeners(tag);
}

}  // namespace

// ---- ChoiceMenuBut ----

bool ChoiceMenuBut<double>::InRange(std::int32_t v) const {
  return count > 0 && v >= first && static_cast<std::int64_t>(v) <= std::int64_t{first} + count - 1;
}

void ChoiceMenuBut<double>::Press() {
  But::Press();
  // No items to step through: only the press counts.
  if (option == nullptr || !option->HasValue() || count <= 0) return;
  const std::int32_t v = GetTagInt(*option);
  // Works on the offset from first. With first 2 and count 3, the value 4 has offset 2, plus 1 is
  // 3, which wraps to 0 and gives 2 again.
  const std::int32_t next =
      InRange(v) ? first + WrapToCount(std::int64_t{v} - first + 1, count) : first;
  WriteAndNotify(*option, next);
}

bool ChoiceMenuBut<double>::IsOn() const {
  return option != nullptr && option->HasValue() && InRange(GetTagInt(*option));
}

const char* ChoiceMenuBut<double>::Label() const {
  if (IsOn()) {
    const Cell* value = option->GetValue();
    if (IsEnum(value) && value->DisplayText() != nullptr) return value->DisplayText();
  }
  return But::Label();
}

// ---- PopChoiceBut ----

PopChoiceBut<double>::PopChoiceBut(BTag& tag, std::int32_t x, std::int32_t y)
    : But(nullptr, x, y), option(*tag.GetMaster()) {}

void PopChoiceBut<double>::Press() {
  But::Press();
  BTag* tag = Valued(option);
  const Cell* value = tag != nullptr ? tag->GetValue() : nullptr;
  if (!IsEnum(value)) return;
  const std::int32_t count = static_cast<const EnumICell*>(value)->ItemCount();
  if (count <= 0) return;
  // With 4 items, 3 goes to 0. A stored value outside the items is also brought back into 0 to
  // count - 1.
  WriteAndNotify(*tag, WrapToCount(std::int64_t{GetTagInt(*tag)} + 1, count));
}

const char* PopChoiceBut<double>::Label() const {
  const BTag* tag = Valued(option);
  const char* text = tag != nullptr ? tag->GetValue()->DisplayText() : nullptr;
  // Falls back to an empty text and not to But::Label, because the constructor gave the base a
  // null label.
  return text != nullptr ? text : "";
}

// ---- BoolBut ----

void BoolBut<double>::Press() {
  But::Press();
  BTag* tag = Valued(option);
  if (tag == nullptr) return;
  const Cell* value = tag->GetValue();
  // The value is read through GetValue and changed through EditValue, so a tag with an unsuitable
  // cell is never opened for editing.
  if (value != nullptr && value->ClassId() == BoolCell::kClassId) {
    auto* b = static_cast<BoolCell*>(tag->EditValue());
    b->value = !b->value;
    NotifyTagListeners(*tag);
  } else if (IsInt(value) || IsEnum(value)) {
    // Any nonzero integer counts as on: 5 becomes 0, and 0 becomes 1.
    WriteAndNotify(*tag, GetTagInt(*tag) == 0 ? 1 : 0);
  }
}

bool BoolBut<double>::IsOn() const {
  const BTag* tag = Valued(option);
  if (tag == nullptr) return false;
  const Cell* value = tag->GetValue();
  if (value != nullptr && value->ClassId() == BoolCell::kClassId)
    return IsVisible() && static_cast<const BoolCell*>(value)->value;
  return GetTagInt(*tag) != 0;
}

// ---- ChoiceBut ----

void ChoiceBut<double>::Press() {
  But::Press();
  BTag* tag = Valued(option);
  // An option that already holds the value is not edited, so pressing a lit button causes no
  // change and no notification.
  if (tag != nullptr && GetTagInt(*tag) != value) WriteAndNotify(*tag, value);
}

bool ChoiceBut<double>::IsOn() const {
  const BTag* tag = Valued(option);
  return tag != nullptr && IsVisible() && GetTagInt(*tag) == value;
}

// ---- FlipDistBut ----

void FlipDistBut<double>::Press() {
  But::Press();
  BTag* tag = Valued(option);
  if (tag == nullptr) return;
  const Cell* value = tag->GetValue();
  if (IsDouble(value)) {
    auto* d = static_cast<DblCell*>(tag->EditValue());
    d->value = -d->value;
  } else if (IsInt(value)) {
    // Two's complement negation: the most negative integer stays itself.
    auto* i = static_cast<IntCell*>(tag->EditValue());
    i->value = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(i->value));
  }
}

// ---- ResetValueBut ----

template <class V>
void ResetValueBut<double, V>::Press() {
  But::Press();
  BTag* tag = Valued(option);
  if (tag == nullptr) return;
  const Cell* value = tag->GetValue();
  std::int32_t n = 0;
  if (IsDouble(value))
    static_cast<DblCell*>(tag->EditValue())->value = static_cast<double>(reset);
  else if (IsInt(value) && TruncToInt(static_cast<double>(reset), n))
    static_cast<IntCell*>(tag->EditValue())->value = n;
}

// ---- ValueBut ----

template <class V>
ValueBut<double, V>::ValueBut(const char* text, Tag& value, std::int32_t x, std::int32_t y,
                              Tag* mode, Tag* pixels, Tag* fixed, V minimum, V maximum)
    : But(text, x, y), valueLink(*value.GetMaster()), minimum(minimum), maximum(maximum) {
  if (mode != nullptr) stepMode = TagLink(*mode->GetMaster());
  if (pixels != nullptr) stepPixels = TagLink(*pixels->GetMaster());
  if (fixed != nullptr) fixedStep = TagLink(*fixed->GetMaster());
  // Gives Drag a valid start even if no press has come before it.
  RecordStart();
}

template <class V>
void ValueBut<double, V>::Press() {
  But::Press();
  RecordStart();
}

template <class V>
void ValueBut<double, V>::RecordStart() {
  const Tag* tag = valueLink.Get();
  const Cell* value = tag != nullptr ? tag->GetValue() : nullptr;
  // Only the field matching the cell's class is written; with no usable value both keep what they
  // had. Drag picks the field by the same test.
  if (IsInt(value))
    startInt = static_cast<const IntCell*>(value)->value;
  else if (IsDouble(value))
    startValue = static_cast<const DblCell*>(value)->value;
}

template <class V>
double ValueBut<double, V>::Step(const Event<double>& event) const {
  const Tag* mode = stepMode.Get();
  // Compared with 0 and not with 1, because a negative odd mode leaves a remainder of -1.
  if (mode != nullptr && GetTagInt(*mode) % 2 != 0) {
    const Tag* fixed = fixedStep.Get();
    const Cell* value = fixed != nullptr ? fixed->GetValue() : nullptr;
    if (IsInt(value)) return static_cast<const IntCell*>(value)->value;
    if (IsDouble(value)) return static_cast<const DblCell*>(value)->value;
    // A fixed step that is missing or not numeric gives 0, which Drag takes as nothing to do.
    return 0;
  }
  const Tag* pixelsTag = stepPixels.Get();
  const std::int32_t pixels = pixelsTag != nullptr ? GetTagInt(*pixelsTag) : kDefaultStepPixels;
  const Vpt<double>* view = event.GetViewport();
  if (view == nullptr) return 0;
  // The scale where the camera ray meets the reference plane: the view
  // plane's origin.
  const double scale = view->GetPixelScaleAt(view->GetViewPlane().origin);
  // Written as a negated comparison so that a NaN scale is rejected along with zero and negative
  // ones.
  if (!(scale > 0) || !std::isfinite(scale)) return 0;
  // Dividing by the scale turns pixels into a length: 5 pixels at a scale of 100 give 0.05, from
  // which OneTwoFiveStep makes the step.
  return OneTwoFiveStep(pixels / scale);
}

template <class V>
void ValueBut<double, V>::Drag(const Event<double>& event) {
  Tag* tag = valueLink.Get();
  if (tag == nullptr) return;
  const double step = Step(event);
  if (step == 0 || !std::isfinite(step)) return;
  const Cell* value = tag->GetValue();
  const bool isInt = IsInt(value);
  if (!isInt && !IsDouble(value)) return;
  // In double throughout: a tiny step would overflow an integer count.
  const double q = std::round((event.GetPlanePos().x - event.GetPressPos().x) / step);
  double v = isInt ? q + startInt : q * step + startValue;
  // A result that overflows is dropped, not clamped to a bound, and the option keeps its value.
  if (!std::isfinite(v)) return;
  const double lo = static_cast<double>(minimum), hi = static_cast<double>(maximum);
  // The upper bound is applied last and wins if the two bounds are crossed.
  if (lo > v) v = lo;
  if (v > hi) v = hi;
  if (isInt) {
    std::int32_t n = 0;
    // Many events fall within the same step; returning here keeps them from editing the tag and
    // waking its listeners.
    if (!TruncToInt(v, n) || n == static_cast<const IntCell*>(value)->value) return;
    static_cast<IntCell*>(tag->EditValue())->value = n;
  } else {
    if (v == static_cast<const DblCell*>(value)->value) return;
    static_cast<DblCell*>(tag->EditValue())->value = v;
  }
  NotifyTagListeners(*tag);
}

template <class V>
void ValueBut<double, V>::Draw(Vpt<double>& view, const Box2<double>& group, std::int32_t pitch,
                               std::int32_t gap) {
  const Tag* tag = valueLink.Get();
  const Cell* value = tag != nullptr ? tag->GetValue() : nullptr;
  if (IsDouble(value)) {
    // The label is refreshed before But::Draw below uses it. A cell of another class leaves the
    // previous label standing.
    label.Set(view.FormatDistance(static_cast<const DblCell*>(value)->value));
  } else if (IsInt(value)) {
    // The longest int32 text, -2147483648, needs 12 characters with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<const IntCell*>(value)->value));
    label.Set(text);
  }
  But::Draw(view, group, pitch, gap);
}

// The template bodies are defined only here, so another value type needs a line here and a
// matching extern declaration in the header.
template class ResetValueBut<double, double>;
template class ResetValueBut<double, int>;
template class ValueBut<double, double>;
template class ValueBut<double, int>;
