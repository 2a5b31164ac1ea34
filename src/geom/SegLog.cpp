// Completes LSeg3, BSeg3 and NSeg3: their blocks of the diagnostic log.
#include <cstdint>

#include "base/DynamicString.h"
#include "geom/BSeg3.h"
#include "geom/LSeg3.h"
#include "geom/NSeg3.h"
#include "geom/PointsText.h"
#include "system/LogFile.h"

namespace {

template <class T>
bool HasUv(const PRef<T>& ref) {
  // Both conditions must hold: a first index without a positive count, or a count with a negative
  // index, is no uv range.
  return ref.uvFirst >= 0 && ref.uvCount > 0;
}

// The lines the spline kinds share after their header line.
template <class S>
void WriteSplineTail(const S& seg, const char* name) {
  // Owns the characters that GetText hands to the log call, so it has to live until that call is
  // done.
  DynamicString<char> refs;
  PointsText(refs, seg.points);
  AppendLogLine(name, "PRef  %s", refs.GetText());
  seg.knots.Dump(name, nullptr);
}

}  // namespace

// Logs only the two end references, since a line has no knots to dump. The integer argument is
// ignored, as in the two spline versions.
template <class T>
void LSeg3<T>::WriteLog(const char* name, std::int32_t) const {
  AppendLogRule(name, '-', 70);
  AppendLogLine(name, "LSEG Id %d, Box %d", this->Id, static_cast<int>(this->box.valid));
  AppendLogLine(name, "Pnt [%d %d]", start.index, end.index);
  // One end with uv data is enough to print the line; the other end's values then appear as
  // stored.
  if (HasUv(start) || HasUv(end))
    AppendLogLine(name, "duv [%d(%d), %d(%d)]", start.uvFirst, start.uvCount, end.uvFirst,
                  end.uvCount);
  AppendLogLine(name, "P    <%.2f,%.2f,%.2f> <%.2f,%.2f,%.2f>", start.pos.x, start.pos.y,
                start.pos.z, end.pos.x, end.pos.y, end.pos.z);
}

template <class T>
void BSeg3<T>::WriteLog(const char* name, std::int32_t) const {
  AppendLogRule(name, '-', 70);
  // The arguments must follow the format's order and types, hence the cast of the box flag for %d.
  AppendLogLine(name, "BSEG Id %d, Closed %d, Degree %d, Box %d", this->Id,
                this->knots.LogClosedFlag(), this->knots.degree,
                static_cast<int>(this->box.valid));
  WriteSplineTail(*this, name);
}

template <class T>
void NSeg3<T>::WriteLog(const char* name, std::int32_t) const {
  AppendLogRule(name, '-', 70);
  // Arcs is the number of length table entries, the one field the BSEG header does not have.
  AppendLogLine(name, "NSEG Id %d, Closed %d, Degree %d, Box %d, Arcs %d", this->Id,
                this->knots.LogClosedFlag(), this->knots.degree,
                static_cast<int>(this->box.valid), this->lengthTable.GetCount());
  WriteSplineTail(*this, name);
}

template void LSeg3<double>::WriteLog(const char*, std::int32_t) const;
template void BSeg3<double>::WriteLog(const char*, std::int32_t) const;
template void NSeg3<double>::WriteLog(const char*, std::int32_t) const;
