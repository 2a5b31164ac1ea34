#pragma once
// The five-sample bracketing engine. A bracket holds samples at lo, p1, p2,
// p3, hi, spaced by a quarter; each step keeps the smallest sample inside and
// shrinks the bracket around it (to a quarter at an end, a half inside).
// Samples that become ends or the new middle are reused, not recomputed.
#include <cmath>
#include <memory>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "geom/IterVal.h"

// Interior points of [lo, hi]: each by adding the quarter to the previous
// one, so that every engine places them alike.
template <class T>
inline void IterInterior(T x[5]) {
  const T q = (x[4] - x[0]) * 0.25;
  x[1] = x[0] + q;
  x[2] = x[1] + q;
  x[3] = x[2] + q;
}

// Shrinks the bracket s/x around its smallest sample and evaluates the new
// samples. Equal values keep the lowest index; NaN never wins.
template <class T, class C>
void IterShrink(C* s[5], T x[5]) {
  int m = 0;
  for (int i = 1; i < 5; ++i)
    if (s[m]->value > s[i]->value) m = i;
  T lo, hi;
  bool eval[4] = {false, true, false, true};
  switch (m) {
    case 0:
      lo = x[0], hi = x[1];
      s[4]->CopyFrom(*s[1]);
      eval[2] = true;
      break;
    case 1:
      lo = x[0], hi = x[2];
      s[4]->CopyFrom(*s[2]);
      s[2]->CopyFrom(*s[1]);
      break;
    case 2:
      lo = x[1], hi = x[3];
      s[0]->CopyFrom(*s[1]);
      s[4]->CopyFrom(*s[3]);
      break;
    case 3:
      lo = x[2], hi = x[4];
      s[0]->CopyFrom(*s[2]);
      s[2]->CopyFrom(*s[3]);
      break;
    default:
      lo = x[3], hi = x[4];
      s[0]->CopyFrom(*s[3]);
      eval[2] = true;
      break;
  }
  x[0] = lo;
  x[4] = hi;
  IterInterior(x);
  for (int i = 1; i <= 3; ++i)
    if (eval[i]) s[i]->Eval(x[i]);
}

// One bracket on [lo, hi], shrunk in place; the answer is s[2]. False when the
// bracket is abandoned. At most 64 iterations.
template <class T, class C>
bool IterBracketMin(C* s[5], T lo, T hi) {
  T x[5] = {lo, 0, 0, 0, hi};
  IterInterior(x);
  for (int i = 0; i < 5; ++i) s[i]->Eval(x[i]);
  if (!s[0]->BracketOk(*s[4])) return false;
  for (int k = 0;; ++k) {
    IterShrink(s, x);
    if (!s[0]->BracketOk(*s[4])) return false;
    if (k > 62) return true;
    if (!(x[3] - x[1] > 0)) return true;
  }
}

// Five heap samples and their parameters.
template <class T, class C>
class IterBracket {
 public:
  template <class Make>
  explicit IterBracket(Make make) {
    for (auto& c : owned) c.reset(make());
    for (int i = 0; i < 5; ++i) s[i] = owned[i].get();
  }
  virtual ~IterBracket() = default;

  C* s[5];
  T x[5] = {0, 0, 0, 0, 0};

 private:
  std::unique_ptr<C> owned[5];
};

template <class T, class C>
using IterBracketList = Container<IterBracket<T, C>>;

// Deletes bracket i and moves the last bracket into its place: the order the
// final choice between equal answers depends on.
template <class T, class C>
void IterRemoveBracket(IterBracketList<T, C>& list, int i) {
  const int last = list.GetCount() - 1;
  delete list.Take(i);
  if (i != last) list[i] = list.Take(last);
  list.Remove(last);
}

// Five samples held in the bracket itself, for lists kept in one block of
// storage; moving a bracket copies its samples and parameters.
template <class T, class C>
struct IterFlatBracket {
  explicit IterFlatBracket(const C& proto) : c{proto, proto, proto, proto, proto} {}
  IterFlatBracket(const IterFlatBracket&) = delete;
  IterFlatBracket& operator=(const IterFlatBracket& o) {
    for (int i = 0; i < 5; ++i) {
      c[i] = o.c[i];
      x[i] = o.x[i];
    }
    return *this;
  }

  C c[5];
  C* s[5] = {&c[0], &c[1], &c[2], &c[3], &c[4]};
  T x[5] = {0, 0, 0, 0, 0};
};

// The two list forms the passes run on: At(j), GetCount(), and Remove(j),
// which moves the last bracket into the gap.
template <class T, class C>
struct IterHeapList {
  IterBracketList<T, C>& list;
  int GetCount() const { return list.GetCount(); }
  IterBracket<T, C>& At(int j) { return *list[j]; }
  void Remove(int j) { IterRemoveBracket(list, j); }
};

template <class T, class C>
struct IterFlatList {
  IterFlatBracket<T, C>* items;
  int count;
  int GetCount() const { return count; }
  IterFlatBracket<T, C>& At(int j) { return items[j]; }
  void Remove(int j) {
    const int last = count - 1;
    if (j != last) items[j] = items[last];
    items[last].~IterFlatBracket();
    count = last;
  }
};

// The passes over brackets whose ends x[0], x[4] are set; the answer is
// s[2] of the bracket at position 0. A parameter where one bracket ends and
// the next begins is evaluated once.
template <class T, class L>
bool IterListMin(L& list, T tol) {
  const int n = list.GetCount();
  for (int j = n - 1; j >= 0; --j) {
    auto& b = list.At(j);
    b.s[0]->Eval(b.x[0]);
    if (j + 1 < n && list.At(j + 1).x[0] == b.x[4])
      b.s[4]->CopyFrom(*list.At(j + 1).s[0]);
    else
      b.s[4]->Eval(b.x[4]);
  }
  for (int j = n - 1; j >= 0; --j) {
    auto& b = list.At(j);
    if (b.s[0]->BracketOk(*b.s[4])) {
      IterInterior(b.x);
      for (int i = 1; i <= 3; ++i) b.s[i]->Eval(b.x[i]);
    } else {
      list.Remove(j);
    }
  }
  for (int pass = 0; pass < 64; ++pass) {
    for (int j = list.GetCount() - 1; j >= 0; --j) {
      auto& b = list.At(j);
      // A collapsed bracket (a zero-length span, or one that has converged)
      // keeps its answer; the others go on shrinking.
      if (b.x[1] == b.x[3]) continue;
      IterShrink(b.s, b.x);
      if (b.x[1] == b.x[3]) continue;
      if (!b.s[0]->BracketOk(*b.s[4])) {
        list.Remove(j);
        if (list.GetCount() == 0) return false;
      }
    }
    if (list.GetCount() == 1) {
      auto& b = list.At(0);
      if (tol >= std::fabs(b.s[3]->value - b.s[1]->value)) return true;
    }
  }
  if (list.GetCount() == 0) return false;
  while (list.GetCount() > 1) {
    const int last = list.GetCount() - 1;
    list.Remove(list.At(0).s[2]->IsBetter(*list.At(last).s[2]) ? last : 0);
  }
  return true;
}

// Many brackets, bracket j over [params[j], params[j + 1]]; the answer is
// s[2] of the bracket at position 0. C derives from IterFootPos.
template <class T, class C>
bool IterBracketListMin(IterBracketList<T, C>& list, const DynamicArray<T>& params, T tol) {
  for (int j = 0; j < list.GetCount(); ++j) {
    list[j]->x[0] = params[j];
    list[j]->x[4] = params[j + 1];
  }
  IterHeapList<T, C> heap{list};
  return IterListMin(heap, tol);
}
