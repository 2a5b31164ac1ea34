#pragma once
// The counter block of an object that owns itself: detaching only clears the
// pointer, and some other owner deletes the object.
#include "base/SRefCounter.h"

template <class T>
class ThisRefCounter : public SRefCounter<T> {
 public:
  explicit ThisRefCounter(T* self) : SRefCounter<T>(self) {}

  bool IsThis() const override { return true; }
};
