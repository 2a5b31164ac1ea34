#pragma once
// Text form of a control-point array for the diagnostic dumps: "[count]",
// then per reference "  index", "<weight>" when it is not 1 and
// "-uvFirst(uvCount) " when it has UV entries.
#include "base/DynamicString.h"
#include "base/ObjectArray.h"
#include "geom/PRef.h"

// The text of one reference: "  index", then "<weight>" and "-uvFirst(uvCount) "
// as above.
template <class P>
void PointRefText(DynamicString<char>& text, const P& ref);

template <class P>
void PointsText(DynamicString<char>& text, const ObjectArray<P>& points);

extern template void PointRefText(DynamicString<char>&, const PntPos<double>&);
extern template void PointRefText(DynamicString<char>&, const PntPw4<double>&);
extern template void PointsText(DynamicString<char>&, const ObjectArray<PntPos<double>>&);
extern template void PointsText(DynamicString<char>&, const ObjectArray<PntPw4<double>>&);
