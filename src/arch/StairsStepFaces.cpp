// The body faces of a step (StairsStep): top, underside, front, sides and
// back from the step's outline curves.
#include <cstdint>

#include "arch/StairsStep.h"
#include "arch/StairsStepOps.h"
#include "element/CurSurface.h"
#include "element/FSur.h"
#include "element/Nurbs.h"
#include "model/RuledSurface.h"
#include "surface/BezierSurface.h"
#include "surface/GSur.h"
#include "surface/NurbsSurface.h"
#include "surface/PatchBuilder.h"

namespace {

using Seg = Seg3<double>;
using V3 = Vec3<double>;

// The faces' patch limit: an underside of more segments is made flat.
constexpr std::int32_t kPatchMaxSegments = 4;

Container<Seg>& Segs(const BaseCurve* c) {
  return const_cast<BaseCurve*>(c)->EditSegments();
}

std::int32_t SegCount(const BaseCurve* c) {
  return c != nullptr ? Segs(c).GetCount() : 0;
}

// Copies of c's segments appended to chain, in order or from last to first
// each reversed.
void AppendCopies(Container<Seg>& chain, const BaseCurve* c, bool reversed) {
  if (c == nullptr) return;
  const Container<Seg>& s = Segs(c);
  const std::int32_t n = s.GetCount();
  for (std::int32_t k = 0; k < n; ++k) {
    const Seg* from = s[reversed ? n - 1 - k : k];
    Seg* copy = from != nullptr ? from->Clone() : nullptr;
    if (copy == nullptr) continue;
    if (reversed) copy->Reverse();
    if (!chain.Add(copy, n)) delete copy;
  }
}

// The open step's outline: front, end side, back and start side backwards.
void OutlineChain(Container<Seg>& chain, const BaseCurve* front, const BaseCurve* end,
                  const BaseCurve* back, const BaseCurve* start) {
  AppendCopies(chain, front, false);
  AppendCopies(chain, end, false);
  AppendCopies(chain, back, true);
  AppendCopies(chain, start, true);
}

CurSurface* FlatFace(Nurbs* model, const Container<Seg>& chain, const V3& toward) {
  if (chain.GetCount() == 0) return nullptr;
  auto* face = new CurSurface(model);
  face->InitFromSegments(model, -1, chain, 0, nullptr);
  FSur::FaceToward(*face, toward, true);
  return face;
}

// A face of two loops between two closed curves: the outer loop runs
// counter-clockwise about +z (the front reversed for a clockwise ring, else
// the back), the other is the hole.
CurSurface* RingFace(Nurbs* model, const BaseCurve* front, const BaseCurve* back,
                     std::int32_t winding, const V3& up, const V3& toward) {
  if (front == nullptr || back == nullptr) return nullptr;
  Container<Container<Seg>> loops;
  auto* outer = new Container<Seg>;
  auto* inner = new Container<Seg>;
  AppendCopies(*outer, winding == 0 ? front : back, winding == 0);
  AppendCopies(*inner, winding == 0 ? back : front, winding != 0);
  loops.Add(outer, 2);
  loops.Add(inner, 2);
  if (outer->GetCount() == 0 || inner->GetCount() == 0) return nullptr;
  auto* face = new CurSurface(model);
  face->InitFromLoops(model, -1, loops, 0, up);
  FSur::FaceToward(*face, toward, true);
  return face;
}

void AddRuled(Container<Surface>& out, Nurbs* model, const BaseCurve* a, const BaseCurve* b,
              std::int32_t flip) {
  const std::int32_t n = SegCount(a);
  if (n == 0 || n != SegCount(b)) return;
  for (std::int32_t j = 0; j < n; ++j) {
    const Seg* s = Segs(a)[j];
    const Seg* t = Segs(b)[j];
    Surface* f = s != nullptr && t != nullptr ? NewRuledSurface(model, *s, *t, &flip) : nullptr;
    if (f != nullptr && !out.Add(f, n)) delete f;
  }
}

}  // namespace

CurSurface* StairsStep::BuildTopFace(Nurbs* model) const {
  if (IsRing())
    return RingFace(model, topFront.get(), topBack.get(), ringWinding, frame.zAxis, frame.zAxis);
  Container<Seg> chain;
  OutlineChain(chain, topFront.get(), topEndSide.get(), topBack.get(), topStartSide.get());
  return FlatFace(model, chain, frame.zAxis);
}

void StairsStep::BuildBottomFace(Nurbs* model, Container<Surface>& out) const {
  const V3 down = frame.zAxis * -1.0;
  const std::int32_t type = Type();
  if (IsRing()) {
    if (type == 0) {
      if (CurSurface* f =
              RingFace(model, underFront.get(), underBack.get(), ringWinding, frame.zAxis, down))
        if (!out.Add(f, 4)) delete f;
      return;
    }
    if (type != 1) return;
    const std::int32_t n = SegCount(underFront.get());
    if (n == 0 || n != SegCount(underBack.get())) return;
    for (std::int32_t j = 0; j < n; ++j) {
      const Seg* a = Segs(underFront.get())[j];
      const Seg* b = Segs(underBack.get())[j];
      if (a == nullptr || b == nullptr) continue;
      Surface* f = nullptr;
      if (!a->IsRational() && !b->IsRational())
        f = NewRuledBezierSurface(model, *a, *b, 0, 1);
      else
        f = NewRuledNurbsSurface(model, *a, *b, 0, 1);
      if (f == nullptr) continue;
      OrientSurfaceToward(*f, down);
      if (!out.Add(f, n)) delete f;
    }
    return;
  }
  Container<Seg> chain;
  OutlineChain(chain, underFront.get(), underEndSide.get(), underBack.get(), underStartSide.get());
  if (chain.GetCount() == 0) return;
  bool curved = false;
  for (const Seg* s : chain) curved = curved || (s != nullptr && !s->IsLine());
  if (type != 0 && chain.GetCount() <= kPatchMaxSegments && curved) {
    if (type != 1) return;
    Surface* patch = BuildPatchSurface(model, chain);
    if (patch == nullptr) return;
    if (!OrientSurfaceToward(*patch, down) || !out.Add(patch, 4)) delete patch;
    return;
  }
  if (CurSurface* f = FlatFace(model, chain, down))
    if (!out.Add(f, 4)) delete f;
}

void StairsStep::BuildFrontFaces(Nurbs* model, Container<Surface>& out) const {
  if (underFront == nullptr || topFront == nullptr ||
      SegCount(underFront.get()) != SegCount(topFront.get()))
    return;
  const BaseCurve* lower = previous != nullptr && previous->topBack != nullptr
                               ? previous->topBack.get()
                               : underFront.get();
  AddRuled(out, model, topFront.get(), lower, 1);
}

void StairsStep::BuildStartSideFaces(Nurbs* model, Container<Surface>& out) const {
  if (!IsRing()) AddRuled(out, model, underStartSide.get(), topStartSide.get(), 1);
}

void StairsStep::BuildEndSideFaces(Nurbs* model, Container<Surface>& out) const {
  if (!IsRing()) AddRuled(out, model, underEndSide.get(), topEndSide.get(), 0);
}

void StairsStep::BuildBackFaces(Nurbs* model, Container<Surface>& out) const {
  AddRuled(out, model, underBack.get(), topBack.get(), 1);
}
