#include "arch/AutoFrameLines.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "arch/Walls2dNurbs.h"
#include "cell/DblCell.h"
#include "element/BaseCurve.h"
#include "ops/OffsetLoop.h"

namespace {

// The flag word of a line that carries a window value.
constexpr std::int32_t kLineHasValue = 0x10000;
// Model units; the tolerance of the piece cut.
constexpr double kPieceTol = 1e-10;

double OptionValue(const AutoFrameLinesOpt& opt, std::int32_t i) {
  const DblCell* c = opt.MemberValue<DblCell>(i);
  return c != nullptr ? c->value : AutoFrameLinesOpt::Members()[i].number;
}

// The segment at e of walls2d; null when e names none.
const Seg3<double>* SegmentAt(const Walls2dNurbs& walls2d, const EdgTopo& e) {
  if (e.elemI < 0 || e.elemI >= walls2d.elements.GetCount()) return nullptr;
  const Element* el = walls2d.elements[e.elemI];
  if (el == nullptr || el->GetTypeId() > kTypeNurbsCurve) return nullptr;
  const Container<Seg3<double>>& segs = static_cast<const BaseCurve*>(el)->GetSegments();
  if (e.edgI < 0 || e.edgI >= segs.GetCount()) return nullptr;
  return segs[e.edgI];
}

// The other line of the wall of the segment at k, l; null without one.
const Seg3<double>* PartnerLine(const Walls2dNurbs& walls2d, const Seg3<double>& s,
                                std::int32_t k, std::int32_t l) {
  const SegPair* pair = walls2d.PairOf(s.Id);
  if (pair == nullptr || pair->count != 2) return nullptr;
  const bool first = pair->seg[0].elemI == k && pair->seg[0].edgI == l;
  return SegmentAt(walls2d, pair->seg[first ? 1 : 0]);
}

// Whether the segment at k, l is the second of a wall's two lines whose
// first is an outer line too: a free-standing wall has two outer lines, and
// windows on both would open it twice at once. Its first line takes them.
bool SecondOuterLine(const Walls2dNurbs& walls2d, const Seg3<double>& s, std::int32_t k,
                     std::int32_t l) {
  const SegPair* pair = walls2d.PairOf(s.Id);
  if (pair == nullptr || pair->count != 2) return false;
  const EdgTopo& second = pair->seg[1];
  if (second.elemI != k || second.edgI != l) return false;
  const Seg3<double>* other = SegmentAt(walls2d, pair->seg[0]);
  return other != nullptr && (other->tag0 & kTagWallOut) != 0;
}

// The lengths along s between which a window cut straight through the wall
// stays inside this wall: the part of s across from its partner line. At a
// corner the line runs on past the neighbour's clear face into the mitred
// end it shares with the neighbour (by the neighbour's thickness at a square
// corner), and a cut there would open the neighbour too; at a free end or a
// re-entrant corner the partner reaches as far as s. Without a partner, all
// of s.
void ClearSpan(const Walls2dNurbs& walls2d, const Seg3<double>& s, std::int32_t k,
               std::int32_t l, double& from, double& to) {
  from = 0;
  to = s.Length();
  const Seg3<double>* partner = PartnerLine(walls2d, s, k, l);
  if (partner == nullptr) return;
  double at[2];
  for (int i = 0; i < 2; ++i) {
    Vec3<double> p;
    partner->GetControlPoint(p, i == 0 ? 0 : partner->GetPointCount() - 1);
    Seg3<double>::Foot f;
    if (!s.FootPoint(f, p, std::numeric_limits<double>::max(), kPieceTol)) return;
    at[i] = s.LengthAt(f.param);
  }
  from = std::max(from, std::min(at[0], at[1]));
  to = std::min(to, std::max(at[0], at[1]));
}

}  // namespace

void AutoFrameLines(FrameLinesD& lines, const AutoFrameLinesOpt& options,
                    const Walls2dNurbs& walls2d) {
  const double width = OptionValue(options, AutoFrameLinesOpt::kWidth);
  const double widthMin = OptionValue(options, AutoFrameLinesOpt::kWidthMin);
  const double wallGap = OptionValue(options, AutoFrameLinesOpt::kWallGap);
  const double winGap = OptionValue(options, AutoFrameLinesOpt::kWinGap);
  auto* value = &(new WinLineParamVal)
                     ->FromValues(OptionValue(options, AutoFrameLinesOpt::kBottom),
                                  OptionValue(options, AutoFrameLinesOpt::kHeight));
  if (!lines.values.Add(value, std::max<std::int32_t>(1, lines.values.GetCount()))) {
    delete value;
    return;
  }
  const std::int32_t valueIndex = lines.values.GetCount() - 1;
  for (std::int32_t k = 0; k < walls2d.elements.GetCount(); ++k) {
    const Element* e = walls2d.elements[k];
    if (e == nullptr || e->GetTypeId() > kTypeNurbsCurve) continue;
    const Container<Seg3<double>>& segs = static_cast<const BaseCurve*>(e)->GetSegments();
    for (std::int32_t l = 0; l < segs.GetCount(); ++l) {
      const Seg3<double>* s = segs[l];
      if (s == nullptr || (s->tag0 & kTagWallOut) == 0) continue;
      if (SecondOuterLine(walls2d, *s, k, l)) continue;
      double from = 0, to = 0;
      ClearSpan(walls2d, *s, k, l, from, to);
      const double span = (to - from) - 2 * wallGap;
      // Negated tests so that a NaN anywhere skips the line.
      if (!(span >= widthMin) || !(width + winGap > 0)) continue;
      // In double: a tiny pitch gives a count no int holds.
      const double n = std::ceil((winGap + span) / (width + winGap));
      if (!(n >= 1 && n <= kMaxWindowsPerLine)) continue;
      const double w = (span - (n - 1) * winGap) / n;
      if (!(w > kLeastWindowWidth)) continue;
      const double pitch = w + winGap;
      const auto count = static_cast<std::int32_t>(n);
      for (std::int32_t j = 0; j < count; ++j) {
        const double at = from + wallGap + j * pitch;
        Seg3<double>* piece = s->SubSegment(nullptr, nullptr, s->ParamAtLength(at),
                                            s->ParamAtLength(at + w), kPieceTol);
        if (piece == nullptr) continue;
        for (int i = 0; i < piece->GetPointCount(); ++i)
          if (PRef<double>* p = piece->GetPointRef(i)) p->Unlink();
        piece->tag0 = kLineHasValue;
        piece->Id = valueIndex;
        if (!lines.valueOf.Add(valueIndex)) {
          delete piece;
          continue;
        }
        if (!lines.lines.Append(piece)) {
          delete piece;
          lines.valueOf.SetCount(lines.valueOf.GetCount() - 1);
        }
      }
    }
  }
}
