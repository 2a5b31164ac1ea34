/*
 * Raises a floor plan into 3D walls. Each plan curve is copied at the bottom and top height, and
 * each segment that a 2D walls model pairs with another gets an upright face that knows its
 * partner across the wall. Window frames then cut those faces in pairs, the cuts are turned into
 * boundaries, and the trimmed faces are written out as elements and capped above and below. The
 * stages share one running counter for edge ids and one for point numbers, and find each other's
 * pieces by curve and segment index, so lists keep null slots rather than closing gaps.
 */
#include "arch/WallsNurbs.h"

#include <algorithm>
#include <cmath>

#include "arch/ArchFrames.h"
#include "arch/FramesNurbs.h"
#include "arch/Walls2dNurbs.h"
#include "base/SMBuff.h"
#include "base/Sort.h"
#include "base/ThreadLocal.h"
#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "element/BaseCurve.h"
#include "element/FSur.h"
#include "element/Surface.h"
#include "geom/NewPntCnt.h"
#include "geom/Remap.h"
#include "model/SegmentChainFaces.h"

namespace {

using Seg = Seg3<double>;
using Face = WallSur<double>;
using CutList = Face::CutList;

// Radians: a flat face whose normal lies within this of the up direction
// (or of its opposite) is a top (or bottom) face whose open rims are capped.
constexpr double kCapAngle = 0.017453292519943295;
constexpr double kPi = 3.141592653589793;

// The two map scratches are kept apart because CutOpenings holds both at once; it overwrites old
// contents with -1 before use.
SMBuff<DynamicArray<std::int32_t>>& PrimaryMapScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> scratch;
  return *scratch;
}
SMBuff<DynamicArray<std::int32_t>>& PartnerMapScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> scratch;
  return *scratch;
}
SMBuff<CutList>& CutScratch() {
  static thread_local ThreadLocal<SMBuff<CutList>> scratch;
  return *scratch;
}

// Null for a null element or one that is not a curve; otherwise the list still belongs to the
// element and lives no longer than it.
const Container<Seg>* SegmentsOf(const Element* e) {
  return e != nullptr && e->GetTypeId() <= kTypeNurbsCurve
             ? &static_cast<const BaseCurve*>(e)->GetSegments()
             : nullptr;
}

// SortRange takes an inclusive last index, so an empty list must not reach it: it would pass -1.
void SortCuts(CutList& list) {
  if (list.GetCount() > 1) SortRange(list.GetItems(), 0, list.GetCount() - 1);
}

void CopyCuts(CutList& to, const CutList& from) {
  to.Clear();
  to.Assign(from);
}

// The unit up vector of axis a (0 to 5), zero for 6 and 7.
Vec3<double> UpVector(std::int32_t a) {
  Vec3<double> u{0, 0, 0};
  if (a < 0 || a > 5) return u;
  // Axes 0 to 2 point along +x, +y, +z and 3 to 5 the other way: 4 gives sign -1 and 4 % 3 = 1,
  // hence (0, -1, 0).
  const double sign = a < 3 ? 1.0 : -1.0;
  (a % 3 == 0 ? u.x : (a % 3 == 1 ? u.y : u.z)) = sign;
  return u;
}

// Result in radians, 0 to pi. A zero vector has no direction and gives pi instead of a division by
// zero. The clamp matters because rounding can push the cosine just past 1, where acos returns
// NaN.
double AngleBetween(const Vec3<double>& a, const Vec3<double>& b) {
  const double la = Length(a), lb = Length(b);
  if (la == 0 || lb == 0) return kPi;
  const double c = Dot(a, b) / (la * lb);
  return std::acos(std::clamp(c, -1.0, 1.0));
}

// Copies of the curves of elements whose first segment shares a bit with
// mask, on a new model of their own points.
Nurbs* CopyTaggedCurves(const Container<Element>& elements, std::int32_t mask) {
  // The clones live in a local model that only serves the selection; the result gets its own
  // copies, and the caller owns it.
  Nurbs holder;
  for (const Element* e : elements) {
    Element* copy = e != nullptr ? e->Clone(&holder) : nullptr;
    if (copy != nullptr && !holder.elements.Add(copy, elements.GetCount())) delete copy;
  }
  auto* out = new Nurbs;
  holder.CopyTaggedElements(*out, true, mask);
  return out;
}

}  // namespace

WallsNurbs::~WallsNurbs() {
  Clear();
  frames.Clear();
  options.Release();
}

// Drops only what Build derives. The frames and options are inputs taken by ProcessObj and must
// outlive a rebuild, so the destructor releases them separately.
void WallsNurbs::Clear() {
  faces.Clear();
  topCopies.Clear();
  bottomCopies.Clear();
}

// Frames models accumulate, one link for each call, while options are bound to a single link; both
// return an empty link. Other inputs go on to the base class. A frames model without a master
// cannot be linked and is dropped.
SSlave<Cell> WallsNurbs::ProcessObj(const Cell* input) {
  if (input != nullptr && input->ClassId() == FramesNurbs::kClassId) {
    if (const SMaster<Cell>* m = input->GetMaster()) {
      auto* link = new SSlave<FramesNurbs, Cell>;
      link->Assign(*m);
      if (!frames.Add(link, std::max(frames.GetCount() * 2, 1))) delete link;
    }
    return SSlave<Cell>();
  }
  if (BindOptionLink(options, input)) return SSlave<Cell>();
  return EditNurbs::ProcessObj(input);
}

// Without options or an axis member the result is that of a stored 1.
std::int32_t WallsNurbs::AxisOf() const {
  const WallsOpt* opt = options.Get();
  const IntCell* a = opt != nullptr ? opt->MemberValue<IntCell>(WallsOpt::kAxis) : nullptr;
  return AxisIndex(a != nullptr ? a->value : 1);
}

// May be negative, which puts the top copies below the bottom ones; Build then turns the cap
// direction round.
double WallsNurbs::HeightOf() const {
  const WallsOpt* opt = options.Get();
  const DistCell* h = opt != nullptr ? opt->MemberValue<DistCell>(WallsOpt::kHeight) : nullptr;
  return h != nullptr ? h->value : 0.0;
}

// Without options nothing is touched, so the previous result stays. Axis and level are taken over
// only when the source has both set; NewPart later adds the height to this level.
void WallsNurbs::Rebuild() {
  if (options.Get() == nullptr) return;
  Build();
  const Nurbs* src = source.Get();
  if (src != nullptr && src->axis != -1 && src->level != 0) {
    axis = src->axis;
    level = src->level;
  }
}

bool WallsNurbs::IsClosedCurve(std::int32_t i) const {
  const Element* e = i >= 0 && i < bottomCopies.GetCount() ? bottomCopies[i] : nullptr;
  return e != nullptr && e->IsClosed();
}

// The bottom copy is unlinked before the top is cloned from it, so neither refers to the source's
// points any more. Null copies are stored as well, to keep the indexes in step with the source.
void WallsNurbs::MakeCopies(const Nurbs& src, const Vec3<double>& h, NewPntCnt& counter) {
  // One slot per source element, so that the pair records' element indexes
  // name the copies and the faces.
  const std::int32_t n = std::max(src.elements.GetCount(), 1);
  for (const Element* e : src.elements) {
    Element* bottom = e != nullptr ? e->Clone(this) : nullptr;
    Element* top = nullptr;
    if (bottom != nullptr) {
      ForEachPointRef(*bottom, [](PRef<double>& r) { r.Unlink(); });
      top = bottom->Clone(this);
    }
    if (top != nullptr && !IsFreeformType(top->GetTypeId())) {
      // Each reference must be visited once: a corner shared by two segments would otherwise be
      // raised twice, ending at 6 for a height of 3.
      ForEachPointRefOnce(*top, [&](PRef<double>& r) { r.SetPos(r.Pos() + h); });
      top->Update();
    }
    if (bottom != nullptr) bottom->NumberPoints(counter);
    if (top != nullptr) top->NumberPoints(counter);
    if (!bottomCopies.Add(bottom, n)) delete bottom;
    if (!topCopies.Add(top, n)) delete top;
  }
}

// Finds a face by curve (elemI) and segment (edgI); loopI is only checked for being non-negative.
// Null covers both a bad index and an empty slot, so callers can pass a partner record unchecked.
WallsNurbs::Face* WallsNurbs::FaceAt(const Container<FaceList>& table, const EdgTopo& at) {
  if (at.elemI < 0 || at.loopI < 0 || at.edgI < 0 || at.elemI >= table.GetCount()) return nullptr;
  const FaceList* list = table[at.elemI];
  if (list == nullptr || at.edgI >= list->GetCount()) return nullptr;
  return (*list)[at.edgI];
}

void WallsNurbs::MakeFaces(const Nurbs& src, std::int32_t a, std::int32_t& grow) {
  // Only a 2D walls model pairs its segments; any other gets no faces.
  const Walls2dNurbs* walls =
      src.ClassId() == Walls2dNurbs::kClassId ? static_cast<const Walls2dNurbs*>(&src) : nullptr;
  const std::int32_t curves = bottomCopies.GetCount();
  // Every curve gets a list, even when no face can be made, so that an index into faces is also an
  // index into the copies.
  for (std::int32_t j = 0; j < curves; ++j) {
    auto* list = new FaceList;
    if (!faces.Add(list, curves)) {
      delete list;
      return;
    }
    const Container<Seg>* bottom = SegmentsOf(bottomCopies[j]);
    const Container<Seg>* top = j < topCopies.GetCount() ? SegmentsOf(topCopies[j]) : nullptr;
    const std::int32_t slots = bottom != nullptr ? bottom->GetCount() : 0;
    // Slots are filled with null first so that slot k stands for segment k even when its
    // neighbours have no face.
    for (std::int32_t k = 0; k < slots; ++k) list->Add(nullptr, slots);
    const Container<Seg>* own = j < src.elements.GetCount() ? SegmentsOf(src.elements[j]) : nullptr;
    if (walls == nullptr || own == nullptr || top == nullptr) continue;
    for (std::int32_t k = 0; k < slots && k < own->GetCount() && k < top->GetCount(); ++k) {
      const Seg* s = (*own)[k];
      const SegPair* rec = s != nullptr ? walls->PairOf(s->Id) : nullptr;
      if (rec == nullptr || rec->count != 2) continue;
      const EdgTopo& first = rec->seg[0];
      // A record names both sides, so the partner is whichever one is not this segment. With sides
      // (2,0,1) and (5,0,3), curve 2 segment 1 gets (5,0,3) and curve 5 segment 3 gets (2,0,1).
      const bool mine = first.elemI == j && first.loopI == 0 && first.edgI == k;
      const EdgTopo partner = mine ? rec->seg[1] : first;
      if (partner.elemI < 0 || partner.loopI < 0 || partner.edgI < 0) continue;
      if ((*bottom)[k] == nullptr || (*top)[k] == nullptr) continue;
      (*list)[k] = Face::New(*(*bottom)[k], *(*top)[k], partner, a);
      grow += 2;
    }
  }
}

// Gives the matching edges of two partner faces equal ids, four per pair. The vertical lines match
// crosswise, one face's end with the other's start. From a counter of 8, the bottoms get 8, the
// tops 9, the verticals 10 and 11, and the next pair starts at 12. The flag on the bottom segment
// makes the later visit from the partner's side do nothing.
void WallsNurbs::PairFaces(std::int32_t& idCounter, Container<FaceList>& table, std::int32_t curve,
                           std::int32_t slot) {
  Face* q = FaceAt(table, EdgTopo{curve, 0, slot});
  if (q == nullptr) return;
  Face* r = FaceAt(table, q->partner);
  if (r == nullptr || (q->bottom.Get()->tag0 & kSegPaired) != 0) return;
  const std::int32_t c = idCounter;
  const auto pair = [](Seg& s, std::int32_t id) {
    s.tag0 = kSegPaired;
    s.Id = id;
  };
  pair(*q->bottom.Get(), c);
  pair(*r->bottom.Get(), c);
  pair(*q->top.Get(), c + 1);
  pair(*r->top.Get(), c + 1);
  pair(q->endLine, c + 2);
  pair(r->startLine, c + 2);
  pair(q->startLine, c + 3);
  pair(r->endLine, c + 3);
  idCounter += 4;
}

// Gathers the sorted cut points on all four sides of each face. Neighbours must agree on their
// common vertical edge, so the points of both go into one list that is copied to each.
void WallsNurbs::CollectCuts(FaceList& list, bool closed, double tol) {
  SSlave<SMBuff<CutList>> hold = CutScratch().Take();
  CutList& scratch = hold->buffer;
  const std::int32_t count = list.GetCount();
  for (std::int32_t i = 0; i < count; ++i) {
    Face* f = list[i];
    if (f == nullptr) continue;
    // On a closed curve the last face is followed by the first: with 4 slots, 3 leads to 0. An
    // empty neighbouring slot counts as an open end, just like the end of an open curve.
    Face* next = i + 1 < count ? list[i + 1] : (closed ? list[0] : nullptr);
    Face* prev = i > 0 ? list[i - 1] : (closed ? list[count - 1] : nullptr);
    if (next == nullptr) {
      f->endCuts.Clear();
      f->CollectCutPoints(f->endCuts, f->endLine, true, tol);
      SortCuts(f->endCuts);
    } else {
      // The edge the two faces share: the next face's start line.
      scratch.Clear();
      next->CollectCutPoints(scratch, next->startLine, false, tol);
      f->CollectCutPoints(scratch, next->startLine, true, tol);
      SortCuts(scratch);
      CopyCuts(next->startCuts, scratch);
      CopyCuts(f->endCuts, scratch);
    }
    // With a previous face present, the start cuts are filled on that face's turn, which for slot
    // 0 of a closed curve is the last one.
    if (prev == nullptr) {
      f->startCuts.Clear();
      f->CollectCutPoints(f->startCuts, f->startLine, true, tol);
      SortCuts(f->startCuts);
    }
  }
  // Needs a second pass: the corner ids below come from the vertical lists, which are complete
  // only after every joint has been handled.
  for (Face* f : list) {
    if (f == nullptr || f->startCuts.GetCount() == 0 || f->endCuts.GetCount() == 0) continue;
    const CutList& s = f->startCuts;
    const CutList& e = f->endCuts;
    for (int top = 0; top < 2; ++top) {
      scratch.Clear();
      f->CollectCutPoints(scratch, top != 0 ? *f->top.Get() : *f->bottom.Get(), true, tol);
      SortCuts(scratch);
      const std::int32_t n = scratch.GetCount();
      if (n == 0) continue;
      // The corners carry the numbers of the vertical lines through them.
      scratch[0].id = top != 0 ? s[s.GetCount() - 1].id : s[0].id;
      // Vertical lists run from bottom to top, so the first entry is the bottom corner and the
      // last the top one. For start cuts with ids 5, 9, 6, the bottom edge begins with 5 and the
      // top edge with 6.
      scratch[n - 1].id = top != 0 ? e[e.GetCount() - 1].id : e[0].id;
      CopyCuts(top != 0 ? f->topCuts : f->bottomCuts, scratch);
    }
  }
}

// Removes the pairing from the edges where consecutive faces of one curve meet, sparing those
// where either side carries kSegLinked. Both boundaries must exist already.
void WallsNurbs::UnpairJoints(FaceList& list, bool closed) {
  const std::int32_t count = list.GetCount();
  for (std::int32_t i = 0; i < count; ++i) {
    Face* f = list[i];
    Face* g = i + 1 < count ? list[i + 1] : (closed ? list[0] : nullptr);
    if (f == nullptr || g == nullptr) continue;
    Container<Seg>* fb = f->GetBoundary();
    Container<Seg>* gb = g->GetBoundary();
    const IdT<std::int32_t> e = f->GetEndRun(), s = g->GetStartRun();
    const std::int32_t m = e.value;
    // A run is a first index (id) and a length (value). Runs of unequal length cannot be matched
    // edge by edge, so such a joint is left as it is.
    if (fb == nullptr || gb == nullptr || e.id < 0 || s.id < 0 || m < 1 || m != s.value) continue;
    if (e.id + m > fb->GetCount() || s.id + m > gb->GetCount()) continue;
    for (std::int32_t t = 0; t < m; ++t) {
      Seg* a = (*fb)[e.id + t];
      // The two boundaries pass the joint in opposite directions. With runs of 3 starting at 2 and
      // 5, edges 2, 3, 4 meet 7, 6, 5.
      Seg* b = (*gb)[s.id + m - 1 - t];
      if (a == nullptr || b == nullptr || ((a->tag0 | b->tag0) & kSegLinked) != 0) continue;
      for (Seg* x : {a, b}) {
        x->Id = -1;
        x->tag0 &= ~kSegPaired;
      }
    }
  }
}

namespace {

// Whether the opening's outline stays within its wall's height along the up
// coordinate up: a window reaching past the wall's bottom or top would cut
// faces the wall does not have and leave it open.
bool WithinWallHeight(const Frame& frame, std::int32_t up, double tol) {
  for (const Seg3<double>* s : frame.outline) {
    if (s == nullptr) return false;
    // Control points are tested, so a curved outline can be refused although the curve itself
    // stays inside the wall.
    for (std::int32_t i = 0; i < s->GetPointCount(); ++i) {
      Vec3<double> p;
      s->GetControlPoint(p, i);
      const double z = up == 0 ? p.x : up == 1 ? p.y : p.z;
      if (z < frame.bottom - tol || z > frame.top + tol) return false;
    }
  }
  return true;
}

}  // namespace

// Cuts each frame through a wall face and its partner with the same first edge id, so the two rims
// can be matched. Must run after PairFaces, whose ids it continues.
void WallsNurbs::CutOpenings(std::int32_t& idCounter, NewPntCnt& counter, std::int32_t& grow) {
  const std::int32_t a = AxisOf();
  const std::int32_t up = a >= 0 && a < 6 ? a % 3 : 2;
  for (const SSlave<FramesNurbs, Cell>* link : frames) {
    const FramesNurbs* fr = link != nullptr ? link->Get() : nullptr;
    if (fr == nullptr) continue;
    SSlave<SMBuff<DynamicArray<std::int32_t>>> primaryHold = PrimaryMapScratch().Take();
    SSlave<SMBuff<DynamicArray<std::int32_t>>> partnerHold = PartnerMapScratch().Take();
    DynamicArray<std::int32_t>& primary = primaryHold->buffer;
    DynamicArray<std::int32_t>& partner = partnerHold->buffer;
    const std::int32_t points = fr->points.GetCount();
    // The maps have one entry per point of this frames model and are shared by all its frames. If
    // they cannot be sized, the whole model is skipped.
    if (!primary.SetCount(points) || !partner.SetCount(points)) continue;
    for (std::int32_t i = 0; i < points; ++i) primary[i] = partner[i] = -1;
    for (const FramesGroup* g : fr->groups) {
      if (g == nullptr) continue;
      for (const Frame* frame : g->frames) {
        if (frame == nullptr) continue;
        const std::int32_t firstId = idCounter;
        const std::int32_t edges = frame->edges.GetCount();
        // Ids are reserved even if the frame is then refused: from 12, a frame with 4 edges takes
        // 12 to 15 and the next starts at 16.
        idCounter += edges;
        Face* face = FaceAt(faces, EdgTopo{frame->wallEdge.elemI, 0, frame->wallEdge.edgI});
        Face* other = face != nullptr ? FaceAt(faces, face->partner) : nullptr;
        // Both faces are needed before either is cut; otherwise the opening would pierce one side
        // of the wall only.
        if (other != nullptr && WithinWallHeight(*frame, up, tolerance)) {
          face->CutOpening(*frame, counter, primary, firstId);
          other->CutPartnerOpening(*frame, counter, partner, firstId, *face, tolerance);
          grow += std::max(edges, 0);
        }
        grow += 2;
      }
    }
  }
}

// The order is binding: openings come before the cut points they add to, and each later loop
// finishes for all faces before the next starts, since it reads neighbours or partners. A null
// source leaves an empty result.
void WallsNurbs::Build() {
  Clear();
  ClearResult();
  const Nurbs* src = source.Get();
  if (src == nullptr) return;
  const std::int32_t a = AxisOf();
  const Vec3<double> u = UpVector(a);
  const double height = HeightOf();
  const Vec3<double> h = u * height;

  NewPntCnt counter;
  std::int32_t idCounter = 0;
  std::int32_t grow = 0;
  MakeCopies(*src, h, counter);
  MakeFaces(*src, a, grow);
  for (std::int32_t i = 0; i < faces.GetCount(); ++i)
    for (std::int32_t j = 0; faces[i] != nullptr && j < faces[i]->GetCount(); ++j)
      PairFaces(idCounter, faces, i, j);
  CutOpenings(idCounter, counter, grow);
  for (std::int32_t i = 0; i < faces.GetCount(); ++i)
    if (faces[i] != nullptr) CollectCuts(*faces[i], IsClosedCurve(i), tolerance);
  for (FaceList* list : faces)
    for (std::int32_t j = 0; list != nullptr && j < list->GetCount(); ++j)
      if (Face* f = (*list)[j]) {
        f->BuildBoundary();
        f->LinkOpenings();
      }
  for (std::int32_t i = 0; i < faces.GetCount(); ++i)
    if (faces[i] != nullptr) UnpairJoints(*faces[i], IsClosedCurve(i));
  // Only a growth step for the element storage, kept at 1 or more when no face was made.
  const std::int32_t step = std::max(grow, 1);
  for (FaceList* list : faces)
    for (std::int32_t j = 0; list != nullptr && j < list->GetCount(); ++j) {
      Face* f = (*list)[j];
      if (f == nullptr || !f->BuildFaces(*this, step)) continue;
      if (Face* other = FaceAt(faces, f->partner)) f->BuildPartnerFaces(*this, *other, step);
    }
  if (elements.GetCount() > 0) {
    // Brings the elements' temporary point numbers into the model's point table, which AddCaps
    // needs for its topology.
    Remap remap(&points, nullptr, 0, nullptr);
    remap.Apply(elements, 0, nullptr, 0, 4 | Remap::kRenumberTemporaries);
  }
  // A height of 0 leaves h without a direction; the caps still face up and
  // down the ground axis.
  AddCaps(height < 0 ? u * -1.0 : u);
}

// Collects the border edges of flat faces by the direction they face, then closes each group's
// chains with new faces. An angle of 0.01 to up counts as top, 3.13 as bottom, and anything well
// between is ignored.
void WallsNurbs::AddCaps(const Vec3<double>& up) {
  BuildPointTopology();
  Container<Seg> ups, downs;
  const std::int32_t n = elements.GetCount();
  for (std::int32_t i = 0; i < n; ++i) {
    const Element* e = elements[i];
    if (e == nullptr || !IsFlatType(e->GetTypeId())) continue;
    Vec3<double> normal{0, 0, 0};
    if (!static_cast<const Surface*>(e)->GetNormal(normal)) continue;
    const double angle = AngleBetween(normal, up);
    Container<Seg>* to = angle <= kCapAngle                                     ? &ups
                         : angle >= kPi - kCapAngle && angle <= kPi + kCapAngle ? &downs
                                                                                : nullptr;
    if (to == nullptr) continue;
    EdgTopo edge{i, 0, 0};
    do {
      // In a do-while loop, continue still evaluates the condition, so the walk moves on to the
      // next edge.
      if (!IsBorderEdge(edge.elemI, edge.loopI, edge.edgI)) continue;
      Seg* s = e->NewEdgeSeg(edge);
      if (s != nullptr && !to->Add(s, n)) delete s;
    } while (e->NextEdge(edge));
  }
  // The topology describes the elements before the caps. It goes once the edges are collected, and
  // the points' ranges are reset with it so that none refers to an emptied list.
  points.topo.Clear();
  for (Pnt<double>& p : points.points) {
    p.firstTopo = -1;
    p.topoCount = 0;
  }
  NewFacesFromSegmentChains(*this, ups, up);
  NewFacesFromSegmentChains(*this, downs, up * -1.0);
}

void WallsNurbs::DrawAnnotations(Vpt<double>& vpt) {
  for (const Container<Element>* list : {&bottomCopies, &topCopies})
    for (const Element* e : *list)
      if (e != nullptr) e->Draw(vpt, 8, nullptr);
}

// Returns a new model, or what the source's NewPart returns. Kinds 6 and 7 come from the top
// copies and work without a source; the others then fall back to a plain copy of the walls. Top
// plans lie at level plus height: 2 and 3 give 5.
Nurbs* WallsNurbs::NewPart(std::uint32_t kind) const {
  const auto copyAll = [this] {
    auto* m = new Nurbs;
    m->CopyFrom(static_cast<const Nurbs&>(*this));
    return m;
  };
  const std::int32_t a = AxisOf();
  const double H = HeightOf();
  if (kind == 6 || kind == 7) {
    Nurbs* out = CopyTaggedCurves(topCopies, kind == 7 ? kTagWallOut : kTagWallIn);
    if (a < 6) {
      out->axis = a;
      out->level = level + H;
    }
    return out;
  }
  const Nurbs* src = source.Get();
  if (src == nullptr) return copyAll();
  switch (kind) {
    case 4:
    case 5:
      return src->NewPart(kind);
    case 8:
    case 9: {
      Nurbs* out = src->NewPart(kind);
      if (out != nullptr && axis != -1 && level != 0 && a < 6) {
        out->axis = a;
        out->level = level;
      }
      return out;
    }
    case 10:
    case 11: {
      // Kinds 10 and 11 both ask the source for its part 10; only 10 is moved to the top of the
      // wall.
      Nurbs* out = src->NewPart(10);
      if (out != nullptr && kind == 10) out->FlattenToAxis(a, level + H);
      return out;
    }
    case 12:
      if (src->ClassId() != Walls2dNurbs::kClassId) return copyAll();
      return new Walls2dNurbs(static_cast<const Walls2dNurbs&>(*src));
    default:
      return copyAll();
  }
}
