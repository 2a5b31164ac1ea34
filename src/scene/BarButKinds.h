#pragma once
// The button kinds only the command bar uses: a choice that a second press
// switches off, a menu head that switches its mode off and back on, and a
// toggle whose lit state follows the Shift key.
#include <cstdint>

#include "element/Event.h"
#include "scene/ButKinds.h"

template <class T>
class ChoiceOffBut;
template <class T>
class OnOffMenuBut;
template <class T>
class ConstrBoolBut;

// Writes its own value, or the off value when the option holds it already.
template <>
class ChoiceOffBut<double> : public ChoiceBut<double> {
 public:
  ChoiceOffBut(const char* label, std::int32_t x, std::int32_t y, std::int32_t value,
               std::int32_t off = 0)
      : ChoiceBut(label, x, y, value), off(off) {}

  void Press() override;

  std::int32_t off;
};

// Stands for the modes first .. first + count - 1 of its option: a press
// while one is on remembers it and writes the off value; a press while off
// gives the remembered mode back. Shows the mode's item text while on.
template <>
class OnOffMenuBut<double> : public But<double> {
 public:
  OnOffMenuBut(const char* label, std::int32_t x, std::int32_t y, BTag* option, std::int32_t first,
               std::int32_t count, std::int32_t off = 0)
      : But(label, x, y), option(option), first(first), count(count), off(off) {}

  void Press() override;
  bool IsOn() const override;
  const char* Label() const override;

  // Not owned; outlives the button.
  BTag* option;
  std::int32_t first;
  std::int32_t count;
  std::int32_t off;
  std::int32_t remembered = 0;

 private:
  bool InRange(std::int32_t v) const;
};

// A toggle lit while (Shift held) differs from (the option on): the option
// inverts what the Shift key means.
template <>
class ConstrBoolBut<double> : public BoolBut<double> {
 public:
  ConstrBoolBut(const char* label, std::int32_t x, std::int32_t y, const Event<double>* condition)
      : BoolBut(label, x, y), condition(condition) {}

  bool IsOn() const override;

  // Not owned; null reads as Shift released.
  const Event<double>* condition;
};
