/*
 * Turns a wall face's four side curves and its opening loops into model faces. Opening loops are
 * added first; their points go into the cut lists, at which the sides are split into the boundary.
 * Linking then pairs coinciding opening and boundary segments, and tracing walks the boundary,
 * switching to an opening and back at each link. Links hold indices into boundary and openings, so
 * neither may be rebuilt or reordered between linking and tracing. The segments' tag0 and Id carry
 * the state: pairing with the partner face, the link index and the mark of a traced segment.
 */
#include "arch/WallFSur.h"

#include <cmath>

#include "arch/SegPointQueries.h"
#include "element/CurSurface.h"
#include "element/Nurbs.h"
#include "geom/Polygon2D.h"
#include "model/RuledSurface.h"

namespace {

using Seg = Seg3<double>;

// The tolerance of the in-face test of opening loops, in model units.
constexpr double kHoleTol = 1e-10;

const PRef<double>* FirstRef(const Seg& s) { return s.GetPoint(0); }
const PRef<double>* LastRef(const Seg& s) { return s.GetPoint(s.GetPointCount() - 1); }

// The comparison is exact, which works because CollectCutPoints sets parameters near an end to the
// end value itself.
bool IsEnd(const Seg& c, double t, bool last) {
  return t == (last ? c.EndParam() : c.StartParam());
}

// A piece end: the curve's own end reference at its end parameter, else a
// temporary point of that number (free without one); the exact curve point.
void SetPieceEnd(PRef<double>& ref, const Seg& curve, const IdT<double>& at) {
  const bool atStart = IsEnd(curve, at.value, false), atEnd = IsEnd(curve, at.value, true);
  if (atStart || atEnd) {
    ref.CopyIds(*(atStart ? FirstRef(curve) : LastRef(curve)));
    if (at.id >= 0) ref.index = at.id;
  } else {
    ref.Unlink();
    if (at.id >= 0) {
      ref.kind = 3;
      ref.index = at.id;
    }
  }
  ref.SetPos(SegPointAt(curve, at.value));
}

// The piece is cut with rising parameters and its ends are numbered before any reversal, so lo
// belongs to point 0. For a = 5 and b = 2 it is cut from 2 to 5, then reversed to start at 5.
// Every piece inherits the curve's Id and tags, so several pieces can share one pairing Id. The
// caller owns the result.
Seg* NewPiece(const Seg& curve, const IdT<double>& a, const IdT<double>& b) {
  const bool back = a.value > b.value;
  const IdT<double>& lo = back ? b : a;
  const IdT<double>& hi = back ? a : b;
  Seg* piece = curve.SubSegment(nullptr, nullptr, lo.value, hi.value, 0);
  if (piece == nullptr) return nullptr;
  SetPieceEnd(*piece->GetPointRef(0), curve, lo);
  SetPieceEnd(*piece->GetPointRef(piece->GetPointCount() - 1), curve, hi);
  piece->tag0 = curve.tag0;
  piece->Id = curve.Id;
  piece->tag1 = curve.tag1;
  if (back) piece->Reverse();
  piece->UpdateBounds();
  return piece;
}

// All control points must match, not just the ends, so an arc and its chord differ. Reversed, with
// 4 points, point 0 is compared with point 3.
bool SamePoints(const Seg& a, const Seg& b, bool reversed) {
  const std::int32_t n = a.GetPointCount();
  if (b.GetPointCount() != n) return false;
  for (std::int32_t i = 0; i < n; ++i)
    if (!SamePointRef(a.GetPoint(i), b.GetPoint(reversed ? n - 1 - i : i))) return false;
  return true;
}

// A periodic curve is evaluated at its parameter limits, since its outer control points need not
// lie on it.
Vec3<double> EndPos(const Seg& s, bool last) {
  if (s.IsPeriodic()) {
    Vec3<double> p{0, 0, 0};
    s.PointAt(p, last ? s.EndParam() : s.StartParam());
    return p;
  }
  return (last ? LastRef(s) : FirstRef(s))->Pos();
}

Vec3<double> MidPos(const Seg& s) {
  Vec3<double> p{0, 0, 0};
  s.PointAt(p, s.MidParam());
  return p;
}

}  // namespace

template <class T>
auto WallFSur<T>::AddOpeningCopy(const Frame& frame, NewPntCnt& counter,
                                 DynamicArray<std::int32_t>& pointMap, std::int32_t firstId)
    -> Container<Seg>* {
  auto* loop = new Container<Seg>();
  // Once added, the loop belongs to openings and the returned pointer serves only to fill it. The
  // flag is added in the same step so that both arrays share one index.
  if (!openings.Add(loop, 2)) {
    delete loop;
    return nullptr;
  }
  openingFlags.Add(0);
  WallSur<T>::CopyFrameOutline(*loop, frame, counter, pointMap, firstId);
  return loop;
}

// Turns the loop's direction around: segments a, b, c become c, b, a, each reversed, so that they
// still join end to start. Swapping or reversing alone would break the chain that Trace follows.
template <class T>
void WallFSur<T>::CutOpening(const Frame& frame, NewPntCnt& counter,
                             DynamicArray<std::int32_t>& pointMap, std::int32_t firstId) {
  Container<Seg>* loop = AddOpeningCopy(frame, counter, pointMap, firstId);
  if (loop == nullptr) return;
  const std::int32_t n = loop->GetCount();
  for (std::int32_t i = 0, j = n - 1; i < j; ++i, --j) {
    Seg* t = (*loop)[i];
    (*loop)[i] = (*loop)[j];
    (*loop)[j] = t;
  }
  for (Seg* s : *loop) s->Reverse();
}

// Keeps the direction in which the outline was copied, unlike CutOpening, so that paired segments
// of the two faces run against each other, as NewConnectingFace expects.
template <class T>
void WallFSur<T>::CutPartnerOpening(const Frame& frame, NewPntCnt& counter,
                                    DynamicArray<std::int32_t>& pointMap, std::int32_t firstId,
                                    const WallSur<T>& primary, T tol) {
  Container<Seg>* loop = AddOpeningCopy(frame, counter, pointMap, firstId);
  if (loop != nullptr) this->ProjectToFace(*loop, primary, tol);
}

template <class T>
void WallFSur<T>::AddRun(const Seg& curve, const CutList& list, bool backwards,
                         IdT<std::int32_t>* run) {
  // The run's id is the index of its first piece and its value the number of pieces added. With 2
  // pieces in boundary and 3 cuts, the run becomes {2, 2}. An empty list leaves the run as it was.
  if (run != nullptr && list.GetCount() > 0) *run = {boundary.GetCount(), 0};
  const std::int32_t n = list.GetCount();
  for (std::int32_t k = 0; k + 1 < n; ++k) {
    const IdT<T>& a = backwards ? list[n - 1 - k] : list[k];
    const IdT<T>& b = backwards ? list[n - 2 - k] : list[k + 1];
    Seg* piece = NewPiece(curve, a, b);
    if (piece == nullptr) continue;
    if (!boundary.Add(piece, n)) {
      delete piece;
      continue;
    }
    if (run != nullptr) ++run->value;
  }
}

// Bottom and top both run from the start line to the end line, and the side lines from bottom to
// top, so the last two are walked backwards to close the circuit. The cut lists must be sorted and
// include the curve ends, or gaps remain.
template <class T>
void WallFSur<T>::BuildBoundary() {
  boundary.Clear();
  AddRun(*this->bottom.Get(), this->bottomCuts, false, nullptr);
  AddRun(this->endLine, this->endCuts, false, &endRun);
  AddRun(*this->top.Get(), this->topCuts, true, nullptr);
  AddRun(this->startLine, this->startCuts, true, &startRun);
}

template <class T>
void WallFSur<T>::LinkOpenings() {
  for (std::int32_t i = 0; i < openings.GetCount(); ++i) {
    Container<Seg>* loop = openings[i];
    for (std::int32_t j = 0; loop != nullptr && j < loop->GetCount(); ++j) {
      Seg* s = (*loop)[j];
      if (s == nullptr) continue;
      for (std::int32_t k = 0; k < boundary.GetCount(); ++k) {
        Seg* b = boundary[k];
        if (b == nullptr || !(SamePoints(*s, *b, false) || SamePoints(*s, *b, true))) continue;
        // Each segment's Id becomes the index of the link leading to the other one. If opening 0's
        // segment 2 meets boundary segment 5 while links is empty, the opening segment gets Id 0
        // for {1, -1, 5} and the boundary segment Id 1 for {0, 0, 2}. The old Id and tag0 are
        // replaced, which takes the segment out of the pairing with the partner face.
        s->Id = links.GetCount();
        s->tag0 = kSegLinked;
        links.Add({1, -1, k});
        b->Id = links.GetCount();
        b->tag0 = kSegLinked;
        links.Add({0, i, j});
        break;
      }
    }
  }
}

template <class T>
void WallFSur<T>::CollectCutPoints(CutList& list, const Seg& curve, bool addEnds, T tol) {
  const T start = curve.StartParam(), end = curve.EndParam();
  const double limits[2] = {0, tol};
  for (const Container<Seg>* loop : openings) {
    for (std::int32_t j = 0; loop != nullptr && j < loop->GetCount(); ++j) {
      const Seg* s = (*loop)[j];
      if (s == nullptr) continue;
      // First points are enough because in a closed loop each corner is the first point of some
      // segment.
      const PRef<T>* v = s->GetPoint(0);
      CurFootPnt<double, Vec3<double>> foot;
      if (!SegPointWithin(curve, foot, v->Pos(), limits)) continue;
      bool present = false;
      for (std::int32_t i = 0; !present && i < list.GetCount(); ++i)
        present = list[i].id == v->index;
      if (present) continue;
      T t = foot.param;
      // With start 0 and tol 0.01, a foot at 0.004 becomes exactly 0, so the piece takes over the
      // curve's own end reference.
      if (std::fabs(t - start) < tol) t = start;
      else if (std::fabs(t - end) < tol) t = end;
      bool taken = false;
      for (std::int32_t i = 0; !taken && i < list.GetCount(); ++i) {
        // An entry at this parameter without a number takes the point's number, which avoids a
        // second cut there and an empty piece.
        if (list[i].value == t && list[i].id == -1) {
          list[i].id = v->index;
          taken = true;
        }
      }
      if (!taken) list.Add({v->index, t});
    }
  }
  if (addEnds) WallSur<T>::AddEnds(list, curve, true);
}

// Each step marks a segment as traced, so the walk ends at the latest when all are marked. Copies
// go into chain and the originals stay. False with an empty chain means nothing was collected, as
// when the start was already traced; false with pieces in it means the walk broke off.
template <class T>
bool WallFSur<T>::Trace(Container<Seg>& chain, std::int32_t opening, std::int32_t j) {
  for (;;) {
    Container<Seg>* list = opening < 0 ? &boundary : openings[opening];
    const std::int32_t n = list != nullptr ? list->GetCount() : 0;
    if (n == 0) return false;
    // The index wraps around: with n = 4, j = 4 gives segment 0.
    Seg* s = (*list)[((j % n) + n) % n];
    if (s == nullptr) return false;
    if ((s->tag0 & kSegTraced) != 0) {
      const std::int32_t c = chain.GetCount();
      if (c == 1) return chain[0]->IsClosed() || chain[0]->IsPeriodic();
      return c > 1 && SameModelPoint(LastRef(*chain[c - 1]), FirstRef(*chain[0]));
    }
    s->tag0 |= kSegTraced;
    if ((s->tag0 & kSegLinked) != 0) {
      const std::int32_t l = s->Id;
      if (l < 0 || l >= links.GetCount()) return false;
      const WallLink& link = links[l];
      if (opening < 0) {
        if (link.kind != 0 || link.a < 0 || link.a >= openings.GetCount()) return false;
        openingFlags[link.a] = 1;
        opening = link.a;
      } else {
        if (link.kind != 1) return false;
        opening = -1;
      }
      // The walk goes on after the partner segment, so neither of the two linked segments enters
      // the chain. From {0, 0, 2} it continues at segment 3 of opening 0.
      j = link.b + 1;
      continue;
    }
    const std::int32_t c = chain.GetCount();
    if (c > 0 && !SamePointRef(LastRef(*chain[c - 1]), FirstRef(*s))) return false;
    Seg* copy = s->Clone();
    if (!chain.Add(copy, n)) {
      delete copy;
      return false;
    }
    ++j;
  }
}

template <class T>
bool WallFSur<T>::BuildFaces(Nurbs& model, std::int32_t step) {
  const std::int32_t n = boundary.GetCount();
  if (n == 0) return true;
  while (openingFlags.GetCount() < openings.GetCount()) openingFlags.Add(0);
  Container<Seg> chain;
  for (std::int32_t j = 0; j < n; ++j) {
    // Pieces left by the previous pass mean that its trace broke off; faces added before that stay
    // in the model.
    if (chain.GetCount() > 0) return false;
    if (!Trace(chain, -1, j)) continue;
    Container<Container<Seg>> loopList;
    auto* outer = new Container<Seg>();
    for (std::int32_t i = 0; i < chain.GetCount(); ++i) outer->Append(chain.Take(i));
    chain.Clear();
    loopList.Append(outer);
    auto* face = new CurSurface(&model);
    face->InitFromLoops(&model, -1, loopList, 0, this->normal);
    if (!model.elements.Add(face, step)) {
      delete face;
      continue;
    }
    CSys<double> plane;
    if (!Surface::GetPlane(*face, plane) || face->loops.GetCount() == 0) continue;
    DynamicArray<Vec2<double>> poly;
    NurbsCurve::PlanarPoints(*face->loops[0], poly, &plane);
    for (std::int32_t i = 0; i < openings.GetCount(); ++i) {
      const Container<Seg>* loop = openings[i];
      if (openingFlags[i] != 0 || loop == nullptr || loop->GetCount() == 0 ||
          (*loop)[0] == nullptr)
        continue;
      // One point stands for the whole loop, which holds as long as the loop does not cross the
      // outline.
      const Vec2<double> p = plane.PlanePoint(FirstRef(*(*loop)[0])->Pos());
      if (PointInPolygon2D(poly.GetItems(), poly.GetCount(), p, kHoleTol) != kLoopInside)
        continue;
      // Copies are used because BuildPartnerFaces still needs the opening's own segments.
      Container<Seg> copies;
      for (const Seg* s : *loop)
        if (s != nullptr) copies.Append(s->Clone());
      auto* hole = new NurbsCurve(&model, copies, true);
      if (!face->loops.Add(hole, 2)) delete hole;
    }
    face->ClearCaches();
    face->UpdateBox();
  }
  return true;
}

template <class T>
Element* WallFSur<T>::NewConnectingFace(Nurbs& model, Container<Seg>& others, Seg& seg) const {
  if ((seg.tag0 & kSegPaired) == 0 || (seg.tag0 & kSegLinked) != 0) return nullptr;
  Seg* best = nullptr;
  double bestSum = 0;
  const Vec3<double> s0 = EndPos(seg, false), s1 = EndPos(seg, true), sm = MidPos(seg);
  for (Seg* o : others) {
    // Splitting can leave several pieces with the same Id, so the nearest one is taken. Start is
    // measured against end because partners run in opposite directions: for (0,0,0) to (4,0,0), a
    // piece from (4,1,0) to (0,1,0) sums to 3, while the same piece turned around gives about
    // 9.25.
    if (o == nullptr || (o->tag0 & kSegPaired) == 0 || o->Id != seg.Id) continue;
    const double sum = Length(s0 - EndPos(*o, true)) + Length(sm - MidPos(*o)) +
                       Length(s1 - EndPos(*o, false));
    if (best == nullptr || sum < bestSum) {
      best = o;
      bestSum = sum;
    }
  }
  if (best == nullptr) return nullptr;
  // Clearing the pairing on both segments keeps either from getting a second face, also when the
  // partner face is processed later.
  for (Seg* s : {&seg, best}) {
    s->Id = -1;
    s->tag0 &= ~kSegPaired;
  }
  // The loop runs from seg's end to its start, across to best's end, back along best to its start
  // and across to seg's end.
  if (seg.IsLine() && best->IsLine()) {
    Container<Seg> loop;
    Seg* a = seg.Clone();
    a->Reverse();
    Seg* c = best->Clone();
    c->Reverse();
    loop.Append(a);
    loop.Append(WallSur<double>::NewLine(*FirstRef(seg), *LastRef(*best)));
    loop.Append(c);
    loop.Append(WallSur<double>::NewLine(*FirstRef(*best), *LastRef(seg)));
    auto* face = new CurSurface(&model);
    face->InitFromSegments(&model, -1, loop, 0, nullptr);
    return face;
  }
  // best runs against seg, so a reversed copy makes both edges of the ruled surface run the same
  // way.
  Seg* rev = best->Clone();
  rev->Reverse();
  const std::int32_t flip = 0;
  Surface* s = NewRuledSurface(&model, seg, *rev, &flip);
  delete rev;
  return s;
}

template <class T>
void WallFSur<T>::BuildPartnerFaces(Nurbs& model, WallSur<T>& other, std::int32_t step) {
  // Takes over the element: the model keeps it, or it is deleted when it cannot be added.
  auto add = [&](Element* e) {
    if (e != nullptr && !model.elements.Add(e, step)) delete e;
  };
  Container<Seg>* theirs = other.GetBoundary();
  if (theirs == nullptr) return;
  for (Seg* s : boundary)
    if (s != nullptr) add(NewConnectingFace(model, *theirs, *s));
  // Openings are matched by index, so both faces must have received them in the same order. If the
  // other face is of another type or the counts differ, only the boundary faces are made.
  auto* f = dynamic_cast<WallFSur<T>*>(&other);
  if (f == nullptr || f->openings.GetCount() != openings.GetCount()) return;
  for (std::int32_t i = 0; i < openings.GetCount(); ++i) {
    Container<Seg>* mine = openings[i];
    Container<Seg>* opp = f->openings[i];
    if (mine == nullptr || opp == nullptr || mine->GetCount() != opp->GetCount()) continue;
    for (Seg* s : *mine)
      if (s != nullptr) add(NewConnectingFace(model, *opp, *s));
  }
}

// The member definitions are compiled here for double only; another T would need its own
// instantiation in this place.
template class WallFSur<double>;
