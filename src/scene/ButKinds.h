#pragma once
// The button kinds: each binds a button to an option tag and says what a
// press does to the option, when the button is lit, what it shows and, for
// the value buttons, how a drag along the view changes the option. A kind
// whose option is unbound or gone only counts the press (held).
//
// Writes that change an option notify its listeners as well, so a tool
// linked to the option sees the change even when the option tag is silent;
// the flip and reset kinds only mark the tag.
#include <cstdint>

#include "base/SSlave.h"
#include "cell/BTag.h"
#include "scene/Buttons.h"

template <class T>
class MsgBut;
template <class T>
class ChoiceMenuBut;
template <class T>
class PopChoiceBut;
template <class T>
class BoolBut;
template <class T>
class ChoiceBut;
template <class T>
class FlipDistBut;
template <class T, class V>
class ResetValueBut;
template <class T, class V>
class ValueBut;

using BTagLink = SSlave<BTag, Cell>;

// Sends its message when pressed; nothing else.
template <>
class MsgBut<double> : public But<double> {
 public:
  using But::But;
};

// Steps the option through count values from first, back to first after the
// last; a value outside that range starts again at first.
template <>
class ChoiceMenuBut<double> : public But<double> {
 public:
  using But::But;

  void Press() override;
  bool IsOn() const override;
  // The enumeration item's text while the value lies in the range.
  const char* Label() const override;

  // Not owned; outlives the button.
  BTag* option = nullptr;
  std::int32_t first = 0;
  std::int32_t count = 0;

 private:
  bool InRange(std::int32_t v) const;
};

// Cycles an enumeration through its items and shows the current item's text
// (a "%" text draws a glyph).
template <>
class PopChoiceBut<double> : public But<double> {
 public:
  PopChoiceBut(BTag& option, std::int32_t x, std::int32_t y);

  void Press() override;
  const char* Label() const override;

  BTagLink option;
};

// Inverts a BoolCell, or switches an integer between 0 and 1.
template <>
class BoolBut<double> : public But<double> {
 public:
  using But::But;

  void Press() override;
  bool IsOn() const override;

  BTagLink option;
};

// Writes its own value into the option; lit while the option holds it.
template <>
class ChoiceBut<double> : public But<double> {
 public:
  ChoiceBut(const char* label, std::int32_t x, std::int32_t y, std::int32_t value)
      : But(label, x, y), value(value) {}

  void Press() override;
  bool IsOn() const override;

  std::int32_t value;
  BTagLink option;
};

// Negates a length, a number or an integer.
template <>
class FlipDistBut<double> : public But<double> {
 public:
  using But::But;

  void Press() override;

  BTagLink option;
};

// Writes a fixed value into a length, a number or an integer.
template <class V>
class ResetValueBut<double, V> : public But<double> {
 public:
  ResetValueBut(const char* label, std::int32_t x, std::int32_t y, V reset)
      : But(label, x, y), reset(reset) {}

  void Press() override;

  V reset;
  BTagLink option;
};

// A value dragged along the view: each step of the drag's horizontal length
// changes the value by one step (an integer by one). The step is fixed (an
// odd step mode) or follows the view's scale (even), and the value stays
// between the bounds. The label shows the value.
template <class V>
class ValueBut<double, V> : public But<double> {
 public:
  // Any of the three step tags may be null.
  ValueBut(const char* label, Tag& value, std::int32_t x, std::int32_t y, Tag* stepMode,
           Tag* stepPixels, Tag* fixedStep, V minimum, V maximum);

  // Records the start value.
  void Press() override;
  void Drag(const Event<double>& event) override;
  // Shows the current value.
  void Draw(Vpt<double>& view, const Box2<double>& group, std::int32_t pitch,
            std::int32_t gap) override;

  // The step for this event: 0 when there is none.
  double Step(const Event<double>& event) const;

  TagLink valueLink;
  TagLink stepMode;
  TagLink stepPixels;
  TagLink fixedStep;
  V minimum;
  V maximum;
  double startValue = 0;
  std::int32_t startInt = 0;

 private:
  void RecordStart();
};

extern template class ResetValueBut<double, double>;
extern template class ResetValueBut<double, int>;
extern template class ValueBut<double, double>;
extern template class ValueBut<double, int>;
