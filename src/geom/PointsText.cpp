#include "geom/PointsText.h"

// Room for any int32 with its text, and for any double printed with two
// decimals.
constexpr int kNumberRoom = 48;
constexpr int kWeightRoom = 400;

template <class P>
void PointRefText(DynamicString<char>& text, const P& ref) {
  // Numbers are printed whole, sign included, whatever their size.
  text.AppendFormat(kNumberRoom, "  %d", ref.index);
  if (ref.Weight() != 1) text.AppendFormat(kWeightRoom, "<%.2f>", ref.Weight());
  if (ref.uvFirst >= 0 && ref.uvCount > 0)
    text.AppendFormat(2 * kNumberRoom, "-%d(%d) ", ref.uvFirst, ref.uvCount);
}

template <class P>
void PointsText(DynamicString<char>& text, const ObjectArray<P>& points) {
  if (points.GetCount() == 0) return;
  text.Format(kNumberRoom, "[%d]", points.GetCount());
  for (const P& ref : points) PointRefText(text, ref);
}

template void PointRefText(DynamicString<char>&, const PntPos<double>&);
template void PointRefText(DynamicString<char>&, const PntPw4<double>&);

template void PointsText(DynamicString<char>&, const ObjectArray<PntPos<double>>&);
template void PointsText(DynamicString<char>&, const ObjectArray<PntPw4<double>>&);
