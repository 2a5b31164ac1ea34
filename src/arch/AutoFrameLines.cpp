#include "arch/AutoFrameLines.h"

#include <cmath>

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

// Whether the segment at k, l is the second of a wall's two lines whose
// first is an outer line too: a free-standing wall has two outer lines, and
// windows on both would open it twice at once. Its first line takes them.
bool SecondOuterLine(const Walls2dNurbs& walls2d, const Seg3<double>& s, std::int32_t k,
                     std::int32_t l) {
  const SegPair* pair = walls2d.PairOf(s.Id);
  if (pair == nullptr || pair->count != 2) return false;
  const EdgTopo& first = pair->seg[0];
  const EdgTopo& second = pair->seg[1];
  if (second.elemI != k || second.edgI != l) return false;
  if (first.elemI < 0 || first.elemI >= walls2d.elements.GetCount()) return false;
  const Element* e = walls2d.elements[first.elemI];
  if (e == nullptr || e->GetTypeId() > kTypeNurbsCurve) return false;
  const Container<Seg3<double>>& segs = static_cast<const BaseCurve*>(e)->GetSegments();
  if (first.edgI < 0 || first.edgI >= segs.GetCount()) return false;
  const Seg3<double>* other = segs[first.edgI];
  return other != nullptr && (other->tag0 & kTagWallOut) != 0;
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
      const double span = s->Length() - 2 * wallGap;
      // Negated tests so that a NaN anywhere skips the line.
      if (!(span >= widthMin) || !(width + winGap > 0)) continue;
      // In double: a tiny pitch gives a count no int holds.
      const double n = std::ceil((winGap + span) / (width + winGap));
      if (!(n >= 1 && n <= kMaxWindowsPerLine)) continue;
      const double w = (span - (n - 1) * winGap) / n;
      if (!(w > kLeastWindowWidth)) continue;
      const double pitch = w + winGap;
      const auto count = static_cast<std::int32_t>(n);
      for (std::int32_t k = 0; k < count; ++k) {
        const double at = wallGap + k * pitch;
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
