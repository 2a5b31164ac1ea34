#include "model/CutCurve.h"

#include <vector>

#include "geom/Seg3.h"

namespace {

using Seg = Seg3<double>;
using Cut = SegCutEdg<double>::Cut;

// The first control point reference of a curve's first segment, or the last
// of its last segment.
PRef<double>* EndRef(BaseCurve& c, bool last) {
  Container<Seg>& segs = c.EditSegments();
  if (segs.GetCount() == 0) return nullptr;
  Seg* s = segs[last ? segs.GetCount() - 1 : 0];
  if (s == nullptr || s->GetPointCount() == 0) return nullptr;
  return s->GetPointRef(last ? s->GetPointCount() - 1 : 0);
}

// A junction of two new curves: when exactly one side is a numbered cut
// point, the other takes it.
void ShareJunction(BaseCurve& before, BaseCurve& after) {
  PRef<double>* a = EndRef(before, true);
  PRef<double>* b = EndRef(after, false);
  if (a == nullptr || b == nullptr) return;
  const bool ca = a->kind == 3 && a->index >= 0, cb = b->kind == 3 && b->index >= 0;
  if (ca == cb) return;
  PRef<double>* to = ca ? b : a;
  const PRef<double>* from = ca ? a : b;
  to->kind = from->kind;
  to->index = from->index;
}

// A piece's model points come from the source model when the piece goes
// to another owner.
void AdoptRefs(Seg& piece, const Nurbs* owner, const Nurbs* source) {
  if (owner == source) return;
  for (std::int32_t p = 0; p < piece.GetPointCount(); ++p) {
    PRef<double>* r = piece.GetPointRef(p);
    if (r != nullptr && r->index >= 0 && r->kind == -1) r->kind = 0;
  }
}

// a widened by a valid b, as appending a segment widens its curve.
void Widen(Box3<double>& a, const Box3<double>& b) {
  if (!b.IsValid()) return;
  a.Add(b.min);
  a.Add(b.max);
}

bool FirstCutAt(const SegCutEdg<double>* e, double t) {
  return e != nullptr && e->cuts.GetCount() > 0 && e->cuts[0].param == t;
}

bool LastCutAt(const SegCutEdg<double>* e, double t) {
  return e != nullptr && e->cuts.GetCount() > 0 && e->cuts[e->cuts.GetCount() - 1].param == t;
}

}  // namespace

bool CutCurve::SplitAtCuts(CutCurve& rec, Nurbs* owner, Container<BaseCurve>& out,
                           const std::int32_t* flags, double tol) {
  if (rec.curve == nullptr) return false;
  Container<Seg>& segs = rec.curve->EditSegments();
  // Entries beyond the curve's segments name nothing; segments beyond the
  // entries have no cuts.
  const std::int32_t s = segs.GetCount();
  bool any = false;
  for (std::int32_t k = 0; k < s && k < rec.edges.GetCount(); ++k)
    any = any || rec.edges[k] != nullptr;
  if (!any) return false;
  while (rec.edges.GetCount() < s)
    if (!rec.edges.Append(nullptr)) return false;
  const std::int32_t mode = flags != nullptr ? *flags : 0;
  const bool everyCut = (mode & kSplitAtEveryCut) != 0;
  const bool closed = rec.curve->IsClosed();
  const bool cutAtSeam = closed && segs[0] != nullptr && segs[s - 1] != nullptr &&
                         (FirstCutAt(rec.edges[0], segs[0]->StartParam()) ||
                          LastCutAt(rec.edges[s - 1], segs[s - 1]->EndParam()));
  const bool lent = (mode & kSplitLendUncut) != 0;
  const bool take = !lent && (mode & kSplitTakeUncut) != 0;
  // Per piece made: bit 0 its first segment is lent, bit 1 its last.
  std::vector<std::uint8_t> lentEnds;
  const std::int32_t first = out.GetCount();
  BaseCurve* current = nullptr;
  // One list for every segment's pieces: its storage stays between them.
  Container<Seg> pieces;
  for (std::int32_t k = 0; k < s; ++k) {
    Seg* seg = segs[k];
    if (seg == nullptr) continue;
    // A segment without an entry has no cuts: no empty entry is made.
    const SegCutEdg<double>* edge = rec.edges[k];
    const bool cut = edge != nullptr && edge->cuts.GetCount() > 0;
    bool due = current == nullptr;
    if (everyCut && k > 0 && !due) {
      const Seg* prev = segs[k - 1];
      due = FirstCutAt(edge, seg->StartParam()) ||
            (prev != nullptr && LastCutAt(rec.edges[k - 1], prev->EndParam()));
    }
    pieces.Clear();
    if (cut)
      Seg::CutAtParams(pieces, *seg, edge->cuts, 0, tol);
    else if (Seg* whole = lent ? seg : (take ? segs.Take(k) : seg->Clone());
             whole != nullptr && !pieces.Append(whole) && !lent)
      delete whole;
    for (std::int32_t i = 0; i < pieces.GetCount(); ++i) {
      Seg* piece = pieces.Take(i);
      if (piece == nullptr) continue;
      if ((mode & kSplitTagSource) != 0) {
        piece->tag0 = kSegTagDivSource;
        piece->Id = k;
      }
      if (due) {
        auto* made = static_cast<BaseCurve*>(rec.curve->NewCopy(owner));
        if (made == nullptr || !out.Append(made)) {
          delete made;
          if (!(lent && !cut)) delete piece;
          continue;
        }
        lentEnds.push_back(0);
        current = made;
      }
      const bool lentHere = lent && !cut;
      bool appended = false;
      if (lentHere) {
        // Appended by hand: a failed append must not delete the curve's own.
        appended = current->EditSegments().Add(piece, 0);
        if (appended) Widen(current->box, piece->box);
      } else {
        AdoptRefs(*piece, owner, rec.curve->nurbs);
        appended = current->AppendSegment(piece, 0) >= 0;
      }
      if (appended) {
        std::uint8_t& end = lentEnds[static_cast<std::size_t>(out.GetCount() - 1 - first)];
        if (current->GetSegmentCount() == 1) end = lentHere ? 3 : 0;
        end = static_cast<std::uint8_t>((end & 1) | (lentHere ? 2 : 0));
      }
      due = everyCut;
    }
  }
  const std::int32_t made = out.GetCount() - first;
  // A junction may renumber a piece's end: a lent one is copied first.
  auto share = [&](std::int32_t j, std::int32_t k) {
    std::uint8_t& ej = lentEnds[static_cast<std::size_t>(j - first)];
    std::uint8_t& ek = lentEnds[static_cast<std::size_t>(k - first)];
    if ((ej & 2) != 0) {
      if (!OwnLent(*out[j], out[j]->GetSegmentCount() - 1, owner, rec.curve->nurbs)) return;
      ej = static_cast<std::uint8_t>(out[j]->GetSegmentCount() == 1 ? 0 : ej & 1);
    }
    if ((ek & 1) != 0) {
      if (!OwnLent(*out[k], 0, owner, rec.curve->nurbs)) return;
      ek = static_cast<std::uint8_t>(out[k]->GetSegmentCount() == 1 ? 0 : ek & 2);
    }
    ShareJunction(*out[j], *out[k]);
  };
  for (std::int32_t j = first; j + 1 < out.GetCount(); ++j) share(j, j + 1);
  if (closed && made > 1) share(out.GetCount() - 1, first);
  if (closed && !cutAtSeam && made > 1) {
    // The wrap-around piece: the first curve's segments continue the last,
    // moved all at once or not at all (a lent segment is never let go).
    BaseCurve* head = out[first];
    BaseCurve* tail = out[out.GetCount() - 1];
    if (tail->EditSegments().MoveAppendAll(head->EditSegments())) {
      Widen(tail->box, head->box);
      delete head;
      out[first] = out.Take(out.GetCount() - 1);
      out.Remove(out.GetCount() - 1);
    }
  }
  if (closed && out.GetCount() - first == 1) out[first]->UpdateFlags();
  return true;
}

bool CutCurve::OwnLent(BaseCurve& piece, std::int32_t i, const Nurbs* owner,
                       const Nurbs* source) {
  Container<Seg>& segs = piece.EditSegments();
  if (i < 0 || i >= segs.GetCount() || segs[i] == nullptr) return false;
  Seg* copy = segs[i]->Clone();
  if (copy == nullptr) return false;
  AdoptRefs(*copy, owner, source);
  segs[i] = copy;
  return true;
}
