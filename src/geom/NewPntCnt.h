#pragma once
// Numbers the new model points an operation creates while it runs: the next
// number is the count, which then rises by one. Derived counters add data
// of their own.
#include <cstdint>

class NewPntCnt {
 public:
  NewPntCnt() = default;
  virtual ~NewPntCnt() = default;

  virtual void Reset() { count = 0; }
  // The next number.
  std::int32_t Take() { return count++; }

  std::int32_t count = 0;
};
