/*
 * Makes the output elements of a wall side that is not a two-point line: a ruled surface spanned
 * between its bottom and top curves, plus the two flat caps that join it to the partner face. The
 * caps are made once per pair, so they depend on the flags both faces share through their base
 * class.
 */
#include "arch/WallGSur.h"

#include "element/CurSurface.h"
#include "element/Nurbs.h"
#include "model/RuledSurface.h"

namespace {

using Seg = Seg3<double>;

const PRef<double>& First(const Seg& s) { return *s.GetPoint(0); }
const PRef<double>& Last(const Seg& s) { return *s.GetPoint(s.GetPointCount() - 1); }

// The closed flat face of the four segments, taken over, appended to model.
void AddFace(Nurbs& model, std::int32_t step, Seg* a, Seg* b, Seg* c, Seg* d) {
  Container<Seg> segs;
  // A refused segment still belongs to this function, hence the delete.
  for (Seg* s : {a, b, c, d})
    if (!segs.Add(s, 4)) delete s;
  auto* face = new CurSurface(&model);
  face->InitFromCurve(&model, -1, new NurbsCurve(&model, segs, true), 0);
  if (!model.elements.Add(face, step)) delete face;
}

}  // namespace

template <class T>
bool WallGSur<T>::BuildFaces(Nurbs& model, std::int32_t step) {
  const std::int32_t flip = 1;
  Surface* s = NewRuledSurface(&model, *this->bottom.Get(), *this->top.Get(), &flip);
  if (s != nullptr && !model.elements.Add(s, step)) delete s;
  return true;
}

template <class T>
void WallGSur<T>::BuildPartnerFaces(Nurbs& model, WallSur<T>& other, std::int32_t step) {
  // Whichever face is asked first makes both caps; the later call from the partner finds the flags
  // set and adds nothing.
  if (this->pairFacesMade || other.pairFacesMade) return;
  this->pairFacesMade = true;
  other.pairFacesMade = true;
  const Seg& tt = *this->top.Get();
  const Seg& pt = *other.top.Get();
  AddFace(model, step, pt.Clone(), WallSur<double>::NewLine(Last(pt), First(tt)), tt.Clone(),
          WallSur<double>::NewLine(Last(tt), First(pt)));
  const Seg& tb = *this->bottom.Get();
  const Seg& pb = *other.bottom.Get();
  // The bottom cap is run backwards so that it winds opposite to the top one. Reversed, tb ends at
  // its old first point, which is where the next line starts.
  Seg* revThis = tb.Clone();
  revThis->Reverse();
  Seg* revOther = pb.Clone();
  revOther->Reverse();
  AddFace(model, step, revThis, WallSur<double>::NewLine(First(tb), Last(pb)), revOther,
          WallSur<double>::NewLine(First(pb), Last(tb)));
}

template class WallGSur<double>;
