#pragma once
// An array pattern of the focus: so far only the record the focus holds and
// links to; the array tool gives it its content.
#include "base/SMaster.h"

template <class T>
class BasePattern;

template <>
class BasePattern<double> {
 public:
  BasePattern() = default;
  BasePattern(const BasePattern&) = delete;
  BasePattern& operator=(const BasePattern&) = delete;
  virtual ~BasePattern() { master.Release(); }

  SMaster<BasePattern>& GetMaster() { return master; }

 private:
  SMaster<BasePattern> master{SelfOwned, this};
};
