/*
 * Derives closure, degree, parameter range and point counts from a segment's virtual accessors,
 * holding no state. Periodicity matters throughout: it rules out closure by end points and changes
 * how points and intervals are counted. Missing knots read as not periodic, degree -1 and a range
 * of 0 to 0.
 */
#include "geom/VSeg.h"

template <class T>
bool VSeg<T>::IsPeriodic() const {
  const BKnot<T>* k = GetKnots();
  return k != nullptr && k->IsPeriodic();
}

template <class T>
bool VSeg<T>::HasClampedEnds(int minPoints) const {
  return GetPointCount() >= minPoints && !IsPeriodic();
}

template <class T>
bool VSeg<T>::IsClosed() const {
  if (!HasClampedEnds(3)) return false;
  const PRef<T>* q = GetPoint(0);
  const PRef<T>* r = GetPoint(GetPointCount() - 1);
  // Without the index test two ends both at -1 could pass as one model point; IsClosedNear
  // compares positions instead.
  if (q == nullptr || r == nullptr || q->index < 0) return false;
  return q->kind == r->kind && q->index == r->index;
}

template <class T>
bool VSeg<T>::IsClosedNear(T tol) const {
  if (!HasClampedEnds(3)) return false;
  const PRef<T>* q = GetPoint(0);
  const PRef<T>* r = GetPoint(GetPointCount() - 1);
  return q != nullptr && r != nullptr && q->IsNear(*r, tol);
}

template <class T>
int VSeg<T>::GetUniquePointCount() const {
  // Degree 3 with 7 points, the last 3 of them wrapped copies, gives 4.
  return IsPeriodic() ? GetPointCount() - GetDegree() : GetPointCount();
}

template <class T>
int VSeg<T>::GetDegree() const {
  const BKnot<T>* k = GetKnots();
  return k != nullptr ? k->degree : -1;
}

// An empty or damaged knot vector has no range: 0 rather than a read past it.
template <class T>
T VSeg<T>::StartParam() const {
  const BKnot<T>* k = GetKnots();
  if (k == nullptr || k->degree < 0 || k->GetCount() < 2 * k->degree + 2) return 0;
  return k->StartParam();
}

template <class T>
T VSeg<T>::EndParam() const {
  const BKnot<T>* k = GetKnots();
  if (k == nullptr || k->degree < 0 || k->GetCount() < 2 * k->degree + 2) return 0;
  return k->EndParam();
}

template <class T>
T VSeg<T>::MidParam() const {
  return (StartParam() + EndParam()) * 0.5;
}

template <class T>
int VSeg<T>::GrevilleIntervals() const {
  const BKnot<T>* k = GetKnots();
  if (k == nullptr) return 0;
  const int p = k->degree, len = k->GetCount();
  // Clamped degree 3 with 8 knots gives 3 intervals; periodic degree 3 with 11 knots gives 4.
  return IsPeriodic() ? len - 2 * p - 1 : len - p - 2;
}

template class VSeg<double>;
