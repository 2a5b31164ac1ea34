#pragma once
// Runs of consecutive entries of a cyclic list that pass a condition, and
// the condition that an entry equals one value. The window builder finds
// the free edges of an opening's outline with them, the stairs builder its
// runs of step kinds.
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/Interval.h"

template <class T>
class CondEqual {
 public:
  explicit CondEqual(T v) : value(v) {}
  bool Test(const T& entry) const { return entry == value; }

  T value;
};

// Appends the runs of passing entries of values, each as {start, length},
// in cyclic order from the first entry that passes after one that does not;
// a run may wrap past the end. Every entry passing, or none, gives the one
// run {0, n}. Answers the first run; {-1, 0}, nothing appended, for an empty
// list.
template <class T, class Cond>
Interval FindCyclicRuns(DynamicArray<Interval>& runs, const DynamicArray<T>& values,
                        const Cond& cond) {
  const std::int64_t n = values.GetCount();
  if (n < 1) return {-1, 0};
  const auto pass = [&](std::int64_t i) { return cond.Test(values[static_cast<std::int32_t>(i % n)]); };
  const auto startsAt = [&](std::int64_t i) { return pass(i) && !pass(i + n - 1); };
  std::int64_t first = -1;
  for (std::int64_t i = 0; i < n && first < 0; ++i)
    if (startsAt(i)) first = i;
  if (first < 0) {
    const Interval all{0, static_cast<std::int32_t>(n)};
    runs.Add(all);
    return all;
  }
  Interval result{-1, 0};
  // The entry after a run fails, so the next start is looked for two places
  // after its last entry, up to the first run's start.
  for (std::int64_t i = first; i < first + n;) {
    if (!startsAt(i)) {
      ++i;
      continue;
    }
    std::int64_t len = 1;
    while (len < n && pass(i + len)) ++len;
    const Interval run{static_cast<std::int32_t>(i % n), static_cast<std::int32_t>(len)};
    if (result.first < 0) result = run;
    runs.Add(run);
    i += len + 1;
  }
  return result;
}
