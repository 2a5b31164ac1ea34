// Completes NurbsCurve, Triangle, Quad, PolygonIsland, CurSurface and the
// pick records with their blocks of the diagnostic log.
#include <cfloat>
#include <cstdint>

#include "base/DynamicString.h"
#include "element/CurSurface.h"
#include "element/GeomPick.h"
#include "element/NurbsCurve.h"
#include "element/PolygonIsland.h"
#include "element/Quad.h"
#include "element/Triangle.h"
#include "geom/PRef.h"
#include "geom/Seg3.h"
#include "system/LogFile.h"

namespace {

// Room for any int32 with its text.
constexpr int kNumberRoom = 48;

void WriteElementRule(const char* name) {
  AppendLogRule(name, '-', 70);
}

// Both tests are needed: a run starting at 0 is valid, so 0(3) counts as uv, while 0(0) and any
// negative start do not.
bool HasUv(const PRef<double>& ref) {
  return ref.uvFirst >= 0 && ref.uvCount > 0;
}

// Each segment's block in order.
void WriteSegments(const NurbsCurve& curve, const char* name) {
  // An empty slot is skipped but still uses up its number, so the k in the log is the segment's
  // position in the curve: with slot 1 empty, the blocks read 0, 2, 3.
  for (std::int32_t k = 0; k < curve.segments.GetCount(); ++k)
    if (const Seg3<double>* seg = curve.segments[k]) seg->WriteLog(name, k);
}

// The text that follows an unset parameter's 0.00.
const char* Marker(double v) {
  // Exact comparison works because DBL_MAX is a stored mark, not a computed result. An unset
  // parameter prints as 0.00ERR, a parameter of 0.25 as plain 0.25.
  return v == DBL_MAX ? "ERR" : "";
}
// Must be paired with Marker on the same value, or an unset parameter would look like a real 0.00.
// Passing DBL_MAX itself to %.2f would print more than 300 digits.
double Shown(double v) {
  return v == DBL_MAX ? 0.0 : v;
}

}  // namespace

void NurbsCurve::WriteLog(const char* name, std::int32_t index) const {
  WriteElementRule(name);
  AppendLogLine(name, "Cur %d,", index);
  WriteSegments(*this, name);
  AppendLogLine(name, "%s", "");
}

void Triangle::WriteLog(const char* name, std::int32_t index) const {
  WriteElementRule(name);
  AppendLogLine(name, "Tri %d\tpnt[%d, %d, %d]\tMat:%d", index, pnt[0].index, pnt[1].index,
                pnt[2].index, matI);
  // One corner with uv is enough to print the line, and then all three corners appear with their
  // raw numbers, so each entry keeps its corner's place.
  if (HasUv(pnt[0]) || HasUv(pnt[1]) || HasUv(pnt[2]))
    AppendLogLine(name, "Tri %d duv[%d(%d), %d(%d), %d(%d)]", index, pnt[0].uvFirst,
                  pnt[0].uvCount, pnt[1].uvFirst, pnt[1].uvCount, pnt[2].uvFirst, pnt[2].uvCount);
  AppendLogLine(name, "%s", "");
}

void Quad::WriteLog(const char* name, std::int32_t index) const {
  WriteElementRule(name);
  AppendLogLine(name, "Quad %d pnt[%d, %d, %d, %d]\tMat:%d", index, pnt[0].index, pnt[1].index,
                pnt[2].index, pnt[3].index, matI);
  // As for the triangle, a single corner with uv brings out all four entries; a quad without any
  // gets no duv line.
  if (HasUv(pnt[0]) || HasUv(pnt[1]) || HasUv(pnt[2]) || HasUv(pnt[3]))
    AppendLogLine(name, "Quad %d duv[%d(%d), %d(%d), %d(%d), %d(%d)]", index, pnt[0].uvFirst,
                  pnt[0].uvCount, pnt[1].uvFirst, pnt[1].uvCount, pnt[2].uvFirst, pnt[2].uvCount,
                  pnt[3].uvFirst, pnt[3].uvCount);
  AppendLogLine(name, "%s", "");
}

void PolygonIsland::WriteLog(const char* name, std::int32_t index) const {
  WriteElementRule(name);
  AppendLogLine(name, "POL %d\tMat:%d", index, matI);
  DynamicString<char> rings;
  // The count comes first, then first(count) for each ring. Two rings of 4 and 3 corners stored
  // one after the other give "[2] 0(4) 4(3)".
  rings.AppendFormat(kNumberRoom, "[%d]", loops.GetCount());
  for (const Interval& ring : loops)
    rings.AppendFormat(2 * kNumberRoom, " %d(%d)", ring.first, ring.count);
  AppendLogLine(name, "Island-Holes: %s", rings.GetText());
  DynamicString<char> corners;
  corners.AppendFormat(kNumberRoom, "[%d]", refs.GetCount());
  // Gathered during the corner walk, so the refs are walked a second time only when there is uv to
  // print.
  bool anyUv = false;
  for (const PntPos<double>& ref : refs) {
    corners.AppendFormat(kNumberRoom, " %d", ref.index);
    anyUv = anyUv || HasUv(ref);
  }
  // The text already starts with its own bracketed count, so four corners come out as "Pnt:[[4] 0
  // 1 2 3]".
  AppendLogLine(name, "Pnt:[%s]", corners.GetText());
  if (anyUv) {
    DynamicString<char> uv;
    // Refs without uv are written too, which keeps the n-th entry here matched to the n-th corner
    // of the Pnt line.
    for (const PntPos<double>& ref : refs)
      uv.AppendFormat(2 * kNumberRoom, "%d(%d) ", ref.uvFirst, ref.uvCount);
    AppendLogLine(name, "duv:[%s]", uv.GetText());
  }
  AppendLogLine(name, "%s", "");
}

void CurSurface::WriteLog(const char* name, std::int32_t index) const {
  WriteElementRule(name);
  AppendLogLine(name, "FSur %d\tMat:%d", index, matI);
  // Loop 0 is headed as the island and later loops by their own index, so hole numbers start at 1
  // and match the position in loops.
  for (std::int32_t i = 0; i < loops.GetCount(); ++i) {
    if (i == 0)
      AppendLogLine(name, "%s", "--- island ---");
    else
      AppendLogLine(name, "--- hole %d ---", i);
    // Only the segments are written, without the rule and the "Cur" line that NurbsCurve::WriteLog
    // would add, so the loops stay inside the surface's block. An empty loop slot still leaves its
    // heading.
    if (const NurbsCurve* loop = loops[i]) WriteSegments(*loop, name);
  }
  AppendLogLine(name, "%s", "");
}

// Writes nothing; the pick kinds below each write their own line.
void GeomPick::WriteLog(const char*) const {}

void CurPick::WriteLog(const char* name) const {
  AppendLogLine(name, "CurPick: m_cur=%d m_seg=%d m_segpntI=%d m_t=%.2f%s", m_cur, m_seg,
                m_segpntI, Shown(m_t), Marker(m_t));
}

void ESurPick::WriteLog(const char* name) const {
  AppendLogLine(name, "SurfPick: surfI=%d ih=%d edgI=%d edgpntI=%d t=%.2f%s", surfI, ih, edgI,
                edgpntI, Shown(t), Marker(t));
}

void GSurPick::WriteLog(const char* name) const {
  AppendLogLine(name, "NSurfPick: m_UpntI=%d m_VpntI=%d m_UisoI=%d m_VisoI=%d m_tU=%.2f%s m_tV=%.2f%s",
                m_UpntI, m_VpntI, m_UisoI, m_VisoI, Shown(m_tU), Marker(m_tU), Shown(m_tV),
                Marker(m_tV));
  // The qualified call adds the ESurPick line after this one, so one pick gives two lines in the
  // log. Without the qualifier the function would call itself.
  ESurPick::WriteLog(name);
}

void FSurPick::WriteLog(const char* name) const {
  // Each coordinate is checked on its own, so a position with only z unset shows ERR after z
  // alone.
  AppendLogLine(name, "FSurfPick: m_pos=[%.2f%s,%.2f%s,%.2f%s]", Shown(m_pos.x), Marker(m_pos.x),
                Shown(m_pos.y), Marker(m_pos.y), Shown(m_pos.z), Marker(m_pos.z));
  ESurPick::WriteLog(name);
}

void PolPick::WriteLog(const char* name) const {
  AppendLogLine(name, "PolPick: polI=%d polIh=%d poledgI=%d edgpntI=%d t=%.2f%s pntpos=[%f,%f,%f]",
                polI, polIh, poledgI, edgpntI, Shown(t), Marker(t), pntpos.x, pntpos.y, pntpos.z);
}

void PntPick::WriteLog(const char* name) const {
  AppendLogLine(name, "PntPick: pntI=%d", pntI);
}
