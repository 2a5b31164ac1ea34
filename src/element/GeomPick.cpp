#include "element/GeomPick.h"

void GeomPick::SetParam(double) {}
void GeomPick::SetEdgePoint(std::int32_t) {}
bool GeomPick::IsElementPick() const {
  return false;
}
bool GeomPick::IsEdge() const {
  return false;
}
bool GeomPick::IsEdgePoint() const {
  return false;
}
bool GeomPick::IsFirstEdgePoint() const {
  return false;
}
bool GeomPick::IsLastEdgePoint(std::int32_t) const {
  return false;
}
bool GeomPick::IsEdgeParam() const {
  return false;
}
bool GeomPick::IsPntPick() const {
  return false;
}
bool GeomPick::IsOtherKind1() const {
  return false;
}
bool GeomPick::IsOtherKind2() const {
  return false;
}
bool GeomPick::IsCurPick() const {
  return false;
}
bool GeomPick::IsPolPick() const {
  return false;
}
bool GeomPick::IsOtherKind3() const {
  return false;
}
bool GeomPick::IsESurPick() const {
  return false;
}
bool GeomPick::IsFSurPick() const {
  return false;
}
bool GeomPick::IsGSurPick() const {
  return false;
}
bool GeomPick::IsCurEdge() const {
  return false;
}
bool GeomPick::IsCurPoint() const {
  return false;
}
bool GeomPick::IsCurParam() const {
  return false;
}
bool GeomPick::IsPolEdge() const {
  return false;
}
bool GeomPick::IsPolEdgePoint() const {
  return false;
}
bool GeomPick::IsPolEdgeParam() const {
  return false;
}
bool GeomPick::IsSurLoop() const {
  return false;
}
bool GeomPick::IsSurEdge() const {
  return false;
}
bool GeomPick::IsSurEdgePoint() const {
  return false;
}
bool GeomPick::IsSurEdgeParam() const {
  return false;
}
bool GeomPick::IsGridPoint() const {
  return false;
}
bool GeomPick::IsSurPos() const {
  return false;
}
bool GeomPick::IsUIso() const {
  return false;
}
bool GeomPick::IsVIso() const {
  return false;
}
bool GeomPick::IsSameElement(const GeomPick& other) const {
  return IsSameKind(other) && GetElementIndex() == other.GetElementIndex();
}
bool GeomPick::IsSameEdge(const GeomPick&) const {
  return false;
}
void GeomPick::WriteLog(DynamicString<char>&) const {}
double GeomPick::GetParam() const {
  return DBL_MAX;
}

void PolPick::CopyFrom(const GeomPick& other) {
  if (other.IsPolPick()) *this = static_cast<const PolPick&>(other);
}
bool PolPick::IsPolEdge() const {
  return polI != -1 && polIh != -1 && poledgI != -1;
}
bool PolPick::IsPolEdgePoint() const {
  return IsPolEdge() && edgpntI != -1;
}
bool PolPick::IsPolEdgeParam() const {
  return IsPolEdge() && t != DBL_MAX;
}
bool PolPick::IsSameEdge(const GeomPick& other) const {
  return IsSameElement(other) && poledgI == other.GetEdgeIndex();
}

void CurPick::CopyFrom(const GeomPick& other) {
  if (other.IsCurPick()) *this = static_cast<const CurPick&>(other);
}
bool CurPick::IsSameEdge(const GeomPick& other) const {
  return IsSameElement(other) && m_seg == other.GetEdgeIndex();
}

void ESurPick::CopyFrom(const GeomPick& other) {
  // From a flat or freeform pick, only the fields this kind holds.
  if (other.IsESurPick()) ESurPick::operator=(static_cast<const ESurPick&>(other));
}
bool ESurPick::IsSameEdge(const GeomPick& other) const {
  return surfI == other.GetElementIndex() && ih == other.GetLoopIndex() &&
         edgI == other.GetEdgeIndex();
}

void FSurPick::CopyFrom(const GeomPick& other) {
  if (other.IsFSurPick()) *this = static_cast<const FSurPick&>(other);
}

void GSurPick::CopyFrom(const GeomPick& other) {
  if (other.IsGSurPick()) *this = static_cast<const GSurPick&>(other);
}

void PntPick::CopyFrom(const GeomPick& other) {
  if (other.IsPntPick()) pntI = static_cast<const PntPick&>(other).pntI;
}
