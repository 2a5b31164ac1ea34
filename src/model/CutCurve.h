#pragma once
// A curve with the cut lists of its segments, as the cutting code of the
// operations collects them, and the split of the curve into new curves at
// those cuts. A Container of records owns them: deleting a record deletes
// its cut edges; the curve and its segments stay with their model.
#include <cstdint>

#include "base/Container.h"
#include "element/BaseCurve.h"
#include "geom/SegCutEdg.h"

class Nurbs;

// Split flags: a new curve at every cut; pieces tagged with their source.
inline constexpr std::int32_t kSplitAtEveryCut = 1;
inline constexpr std::int32_t kSplitTagSource = 2;
// Segments without cuts move from the record's curve into the pieces
// (their slots become null) instead of being copied: for a curve that the
// caller owns and needs no more.
inline constexpr std::int32_t kSplitTakeUncut = 4;
// Segments without cuts go into the pieces as the record curve's own,
// lent: still the curve's, their references untouched, so that a caller
// that drops most pieces copies only the segments of those it keeps
// (OwnLent). A lent piece end that a junction renumbers is copied at once.
inline constexpr std::int32_t kSplitLendUncut = 8;
// Tag bits of a piece that records its source segment index.
inline constexpr std::int32_t kSegTagDivSource = 0x400;

struct CutCurve {
  CutCurve() = default;
  CutCurve(const CutCurve&) = delete;
  CutCurve& operator=(const CutCurve&) = delete;

  // Splits rec.curve at the cuts of its segments into new curves of owner,
  // appended to out: one per stretch between cuts with flag bit 0, else one
  // per run of segments. Cut points stay shared between neighbouring
  // pieces; a closed curve not cut at its seam joins its wrap-around piece.
  // A segment without a cut edge, or past the record's entries, has no
  // cuts; the record gets a (null) entry for each segment, and no empty cut
  // edge is made. False, nothing appended, when the record holds no cut
  // edge at all.
  static bool SplitAtCuts(CutCurve& rec, Nurbs* owner, Container<BaseCurve>& out,
                          const std::int32_t* flags, double tol);

  // A copy of segment i of piece in place of the lent one, its references
  // made the owner's as the split makes them; false when no copy was made.
  static bool OwnLent(BaseCurve& piece, std::int32_t i, const Nurbs* owner, const Nurbs* source);

  // Borrowed.
  BaseCurve* curve = nullptr;
  // One per segment of the curve, in segment order; null: no cuts.
  Container<SegCutEdg<double>> edges;
};
