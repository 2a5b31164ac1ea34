/*
 * Picks and runs the boolean that the tool's options ask for, then makes sure the holder ends up
 * with a usable edit. The options narrow to one of two families, intersect/cut or
 * union/difference, and for the second the drawing plane's kind decides which plane type the
 * operation is built with. If no operation produced anything, B itself may be added as plain
 * copies. The recognized elements of A are then marked as replaced. Tag transfer comes last,
 * because it looks for B's edge ids among the finished result's edges.
 */
#include "ops/ApplyBoolean.h"

#include <cmath>

#include "ops/AddSubNurbs.h"
#include "ops/IntCutNurbs.h"

namespace {

// A vector without length comes back as zero instead of being divided by zero.
Vec3<double> Unit(const Vec3<double>& v) {
  const double len = std::sqrt(Dot(v, v));
  return len > 0 ? v * (1 / len) : Vec3<double>{0, 0, 0};
}

// Applied to a component of a unit normal, this allows a tilt of about 2.5 degrees: at 2 degrees
// the cosine is 0.9994 and passes, at 3 degrees it is 0.9986 and fails.
bool Near(double x, double to) {
  return x > to - 0.001 && x < to + 0.001;
}

struct EdgeKey {
  std::int32_t id;
  std::int32_t elemI, loopI, edgI;
};

// Checks each index before using it, since keys may name edges that do not exist. On false, id is
// left as it was.
bool EdgeId(const Nurbs& m, std::int32_t e, std::int32_t l, std::int32_t k, std::int32_t& id) {
  if (e < 0 || e >= m.elements.GetCount() || m.elements[e] == nullptr) return false;
  const Element& el = *m.elements[e];
  if (l < 0 || l >= el.LoopCount() || k < 0 || k >= el.EdgeCount(l)) return false;
  const Seg3<double>* s = el.GetEdgeSeg(EdgTopo{e, l, k});
  if (s == nullptr) return false;
  id = s->tag1;
  return true;
}

CacheParam* MoveTags(const CacheParam& tags, Nurbs& b, EditNurbs& result) {
  CacheParam* out = tags.CloneValues();
  if (out == nullptr) return nullptr;
  // The ids of B's keyed edges, then every result edge carrying one.
  DynamicArray<std::int32_t> ids;
  for (const IdEtp& key : tags.entries) {
    std::int32_t id = 0;
    if (EdgeId(b, key.elemI, key.loopI, key.edgI, id)) InsertSorted(ids, id);
  }
  // The result is scanned once and its matches kept, so the keys below need no scan of their own.
  // The break keeps an edge from being listed twice if ids holds a repeat.
  DynamicArray<EdgeKey> found;
  if (ids.GetCount() > 0) {
    for (std::int32_t e = 0; e < result.elements.GetCount(); ++e) {
      const Element* el = result.elements[e];
      if (el == nullptr) continue;
      for (std::int32_t l = 0; l < el->LoopCount(); ++l)
        for (std::int32_t k = 0; k < el->EdgeCount(l); ++k) {
          std::int32_t id = 0;
          if (!EdgeId(result, e, l, k, id)) continue;
          for (std::int32_t x : ids)
            if (x == id) {
              found.Add(EdgeKey{id, e, l, k});
              break;
            }
        }
    }
  }
  // A key is set on each result edge with its id, so an edge that was split into three pieces
  // passes its value to all three.
  for (const IdEtp& key : tags.entries) {
    std::int32_t id = 0;
    if (!EdgeId(b, key.elemI, key.loopI, key.edgI, id)) continue;
    for (const EdgeKey& f : found)
      if (f.id == id) out->SetKey(result, IdEtp{f.elemI, f.loopI, f.edgI, key.value}, 0);
  }
  return out;
}

}  // namespace

std::int32_t BoolPlaneKind(const CSys<double>& draw, const CSys<double>& target,
                           CSys<double>& local) {
  // Unit axes on the target let a scaled target frame still give components that can be compared
  // with 1.
  const CSys<double> t(Unit(target.xAxis), Unit(target.yAxis), Unit(target.zAxis), target.origin);
  local = CSys<double>(t.ToLocalDir(draw.xAxis), t.ToLocalDir(draw.yAxis), t.ToLocalDir(draw.zAxis),
                       t.ToLocal(draw.origin));
  const Vec3<double>& n = local.zAxis;
  if (Near(n.x, 1)) return 0;
  if (Near(n.x, -1)) return 3;
  if (Near(n.y, 1)) return 1;
  if (Near(n.y, -1)) return 4;
  if (Near(n.z, 1)) return 2;
  if (Near(n.z, -1)) return 5;
  return 6;
}

CacheParam* ApplyBoolean(SObject<EditNurbs>& holder, Nurbs& b, const CacheParam* tags, Nurbs* a,
                         const BoolEntryValues& v) {
  const bool surfaces = v.polygonTarget || v.createMode == 1;
  // Without depth type 1 the depth counts as 0, so the shape is flat whatever depth says.
  const double d = v.depthType == 1 ? v.depth : 0;
  const bool flat = d == 0;
  CSys<double> local;
  const std::int32_t k = BoolPlaneKind(v.drawFrame, v.targetFrame, local);
  const std::int32_t m = surfaces ? v.surBoolMode : v.curBoolMode;
  const bool hasA = a != nullptr && (a->elements.GetCount() > 0 || a->points.GetCount() > 0);
  bool decided = false;
  if (hasA) {
    std::int32_t intCut = -1, addSub = -1;
    if (!surfaces && m == 3) intCut = 0;
    if (!surfaces && m == 4) intCut = 1;
    if (surfaces && m == 1 && flat) intCut = 1;
    // For curves, mode 1 gives 1 at depth 0 and 0 at depth 5. For surfaces it gives 0 at depth 5,
    // while at depth 0 the line above has already chosen the cut and addSub stays -1.
    if (m == 1 && (!surfaces || !flat)) addSub = !surfaces && flat ? 1 : 0;
    if (m == 2) addSub = flat ? 3 : 2;
    if (intCut >= 0) {
      auto* op = new IntCutNurbs(*a, b, v.recognized, intCut);
      op->tolerance = kDefaultTolerance;
      op->Cut();
      holder.Set(op);
    } else if (addSub >= 0 && k <= 5) {
      AxisPlane plane;
      plane.kind = k;
      auto* op = new AddSubNurbs<AxisPlane>(*a, b, v.recognized, addSub, plane);
      // The tolerance must be in place before Combine runs; the frame variant below gets it
      // through its constructor, which combines at once.
      op->tolerance = kDefaultTolerance;
      op->Combine();
      decided = op->curvesCombined;
      holder.Set(op);
    } else if (addSub >= 0) {
      auto* op = new AddSubNurbs<CSys<double>>(*a, b, v.recognized, addSub, local, kDefaultTolerance);
      decided = op->curvesCombined;
      holder.Set(op);
    }
  }
  if (holder.Get() == nullptr) holder.Set(new EditNurbs);
  EditNurbs& r = *holder.Get();
  if (hasA && !r.HasSource()) r.ProcessObj(a);
  const bool addB = surfaces ? (v.surBoolMode == 0 || (v.surBoolMode == 1 && !flat))
                             : (v.curBoolMode == 0 || v.curBoolMode == 1 || v.curBoolMode == 3);
  // A combine that decided B's curves, or refused, leaves nothing to add.
  if (r.elements.GetCount() == 0 && r.points.GetCount() == 0 && addB && !decided && !r.Refused())
    r.AddCopiesOfElements(b, nullptr, nullptr);
  if (hasA && v.recognized != nullptr) {
    DynamicArray<std::int32_t>& replaced = r.GetSourceElements();
    for (std::int32_t i : *v.recognized) {
      if (i < 0 || i >= a->elements.GetCount()) continue;
      bool listed = false;
      // The list grows while it is searched, so a repeated index in recognized is found here the
      // second time and added once.
      for (std::int32_t x : replaced) listed = listed || x == i;
      if (!listed) replaced.Add(i);
    }
  }
  if (tags == nullptr) return nullptr;
  return MoveTags(*tags, b, r);
}
