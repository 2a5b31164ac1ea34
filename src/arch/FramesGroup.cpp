/*
 * Finds the wall segments that a group of window outline curves lies on and makes a frame for
 * each. The constructor stores the element indices and bounds the curves' boxes, then Build makes
 * a tentative frame per wall segment near those bounds, collects the outline edges lying on it and
 * drops the frames left without edges. The indices refer to the owner's elements, so the owner
 * must hold its curves before a group is made. Copying a group copies its finished frames and does
 * not run Build again.
 */
#include "arch/FramesGroup.h"

#include <algorithm>

#include "arch/FramesNurbs.h"
#include "arch/SegPointQueries.h"
#include "arch/Walls2dNurbs.h"
#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "cell/DistCell.h"
#include "element/BaseCurve.h"

namespace {

const Container<Seg3<double>>* CurveSegs(const Element* e) {
  return e != nullptr && e->GetTypeId() <= kTypeNurbsCurve
             ? &static_cast<const BaseCurve*>(e)->GetSegments()
             : nullptr;
}

double Coord(const Vec3<double>& v, std::int32_t c) { return c == 0 ? v.x : c == 1 ? v.y : v.z; }

// Overlap in the two plane coordinates c[0] and c[1].
bool PlaneOverlap(const Box3<double>& a, const Box3<double>& b, const std::int32_t c[2]) {
  // Boxes that only touch, or lie apart by no more than kFrameBoxTol, still count as overlapping.
  for (int k = 0; k < 2; ++k) {
    if (Coord(a.min, c[k]) - kFrameBoxTol > Coord(b.max, c[k])) return false;
    if (Coord(b.min, c[k]) - kFrameBoxTol > Coord(a.max, c[k])) return false;
  }
  return true;
}

double WallsHeight(const Nurbs& walls2d) {
  // A height of 0, for other models or a missing option, puts a frame's top on its bottom level.
  if (walls2d.ClassId() != Walls2dNurbs::kClassId) return 0;
  const WallsOpt* opt = static_cast<const Walls2dNurbs&>(walls2d).options.Get();
  const DistCell* h = opt != nullptr ? opt->MemberValue<DistCell>(WallsOpt::kHeight) : nullptr;
  return h != nullptr ? h->value : 0;
}

// One buffer per thread, reused from build to build. The holder that Take returns must live as
// long as the reference to its buffer is used.
SMBuff<DynamicArray<EdgTopo>>& EdgeScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<EdgTopo>>> scratch;
  return *scratch;
}

}  // namespace

FramesGroup::FramesGroup(const Nurbs& walls2d, FramesNurbs& owner,
                         const DynamicArray<std::int32_t>& list, std::int32_t groupAxis)
    : axis(groupAxis) {
  for (std::int32_t e : list) elements.Add(e, list.GetCount());
  bool any = false;
  for (std::int32_t e : elements) {
    const Element* el = e >= 0 && e < owner.elements.GetCount() ? owner.elements[e] : nullptr;
    if (el == nullptr) continue;
    if (!any) {
      bounds = el->box;
      any = true;
    } else {
      bounds.Add(el->box.min);
      bounds.Add(el->box.max);
    }
  }
  bounds.valid = 1;
  // Build reads both elements and bounds, so it comes last.
  Build(walls2d, owner);
}

FramesGroup::FramesGroup(FramesNurbs& owner, const FramesGroup& source)
    : axis(source.axis), bounds(source.bounds) {
  // The indices are copied unchanged, so the new owner must keep its elements in the same order as
  // the source's owner.
  for (std::int32_t e : source.elements) elements.Add(e, source.elements.GetCount());
  for (const Frame* f : source.frames) {
    // A null frame is passed on as null, which keeps the positions equal to the source's.
    Frame* copy = f != nullptr ? new Frame(&owner, *f) : nullptr;
    if (!frames.Add(copy, source.frames.GetCount())) delete copy;
  }
}

FramesGroup::~FramesGroup() { frames.Clear(); }

void FramesGroup::Build(const Nurbs& walls2d, FramesNurbs& owner) {
  // Axis 4 (-Y) gives normal 1 and the plane coordinates 2 and 0, that is Z and X. An axis outside
  // 0 to 5 is treated as Z.
  const std::int32_t normal = axis >= 0 && axis < 6 ? axis % 3 : 2;
  const std::int32_t c[2] = {(normal + 1) % 3, (normal + 2) % 3};
  const double level = walls2d.level;
  const double height = WallsHeight(walls2d);
  for (std::int32_t i = 0; i < walls2d.elements.GetCount(); ++i) {
    const Element* e = walls2d.elements[i];
    const Container<Seg3<double>>* segs = CurveSegs(e);
    if (segs == nullptr || segs->GetCount() == 0 || !PlaneOverlap(e->box, bounds, c)) continue;
    for (std::int32_t j = 0; j < segs->GetCount(); ++j) {
      const Seg3<double>* s = (*segs)[j];
      if (s == nullptr || !PlaneOverlap(s->box, bounds, c)) continue;
      auto* f = new Frame;
      f->wallSeg.Set(s->Clone());
      f->bottom = level;
      f->top = level + height;
      // The loop index is 0 because these elements are curves and j counts straight through their
      // segments.
      f->wallEdge = EdgTopo{i, 0, j};
      f->owner = &owner;
      if (!frames.Add(f, std::max<std::int32_t>(1, frames.GetCount()))) delete f;
    }
  }

  SSlave<SMBuff<DynamicArray<EdgTopo>>> hold = EdgeScratch().Take();
  DynamicArray<EdgTopo>& found = hold->buffer;
  const double limits[2] = {0, kFrameBoxTol};
  for (Frame* f : frames) {
    const Seg3<double>* wall = f->wallSeg.Get();
    if (wall == nullptr) continue;
    found.Clear();
    for (std::int32_t ei : elements) {
      const Element* e = ei >= 0 && ei < owner.elements.GetCount() ? owner.elements[ei] : nullptr;
      const Container<Seg3<double>>* segs = CurveSegs(e);
      if (segs == nullptr || !PlaneOverlap(e->box, wall->box, c)) continue;
      for (std::int32_t j = 0; j < segs->GetCount(); ++j) {
        const Seg3<double>* s = (*segs)[j];
        if (s == nullptr || s->GetPointCount() < 1 || !PlaneOverlap(s->box, wall->box, c))
          continue;
        Vec3<double> ends[2];
        s->GetControlPoint(ends[0], 0);
        s->GetControlPoint(ends[1], s->GetPointCount() - 1);
        bool on = true;
        // Each end is brought to the walls' level before the test, so a window edge at height 1.2
        // is judged by its plan position alone. Only the two ends are tested, not the run between
        // them.
        for (Vec3<double>& p : ends) {
          (normal == 0 ? p.x : normal == 1 ? p.y : p.z) = level;
          CurFootPnt<double, Vec3<double>> foot;
          on = on && SegPointWithin(*wall, foot, p, limits);
        }
        if (on) found.Add(EdgTopo{ei, 0, j});
      }
    }
    // A frame with nothing found keeps its edges empty, which is what the last loop removes it by.
    // That loop runs backwards so that a removal shifts only frames already checked.
    if (found.GetCount() > 0) f->SetEdges(walls2d, found);
  }
  // The buffer is used again by later builds on this thread, so it is left empty.
  found.Clear();
  // Frames no outline edge lies on go; the others keep their order.
  for (std::int32_t k = frames.GetCount() - 1; k >= 0; --k)
    if (frames[k] == nullptr || frames[k]->edges.GetCount() == 0) frames.Remove(k);
}
