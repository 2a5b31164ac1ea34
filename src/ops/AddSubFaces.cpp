// The face combine of add and subtract: the pieces of the cut faces and the
// untouched faces joined into groups through shared points, each group
// classified against the other side at the cut edges it shares with it,
// and kept or dropped by the mode.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "base/Sort.h"
#include "element/Surface.h"
#include "ops/AddSubNurbs.h"

namespace {

using V3 = Vec3<double>;

// A cut edge of a piece: both its ends are new points.
struct BoundaryRec {
  std::int32_t piece;
  std::int32_t loop;
  std::int32_t edge;
  std::int32_t lo;
  std::int32_t hi;
};

}  // namespace

template <>
struct SortOrder<BoundaryRec> {
  static bool Less(const BoundaryRec& a, const BoundaryRec& b) {
    return a.lo != b.lo ? a.lo < b.lo : a.hi < b.hi;
  }
};

namespace {

bool IsFace(const Element* e) {
  return e != nullptr && e->GetTypeId() >= 2;
}

// The merged-table index of a reference to one of its points, else -1.
std::int32_t TablePoint(const PRef<double>& r, std::int32_t count) {
  return r.kind == 0 && r.index >= 0 && r.index < count ? r.index : -1;
}

// Per point of the merged table, the members (pieces or untouched faces)
// that use it: counts, running sums, then the members in ascending order.
struct Incidence {
  DynamicArray<Interval> runs;
  DynamicArray<std::int32_t> members;

  bool Build(Container<Element>& list, const DynamicArray<std::int32_t>& which,
             std::int32_t points) {
    if (!runs.SetCount(points)) return false;
    for (Interval& r : runs) r = {0, 0};
    std::int64_t total = 0;
    for (int pass = 0; pass < 2; ++pass) {
      for (std::int32_t m = 0; m < which.GetCount(); ++m) {
        Element* e = list[which[m]];
        if (e == nullptr) continue;
        ForEachPointRef(*e, [&](PRef<double>& r) {
          const std::int32_t p = TablePoint(r, points);
          if (p < 0) return;
          Interval& run = runs[p];
          if (pass == 0) {
            ++run.count;
          } else if (run.count == 0 || members[run.first + run.count - 1] != m) {
            members[run.first + run.count++] = m;
          }
        });
      }
      if (pass == 0) {
        for (Interval& r : runs) {
          r.first = static_cast<std::int32_t>(total);
          total += r.count;
          r.count = 0;
        }
        if (total > INT32_MAX || !members.SetCount(static_cast<std::int32_t>(total))) return false;
      }
    }
    return true;
  }
};

// Breadth-first through shared points: per member its component, numbered
// in order of creation from the lowest unvisited member.
std::int32_t Components(Container<Element>& list, const DynamicArray<std::int32_t>& which,
                        const Incidence& inc, std::int32_t points,
                        DynamicArray<std::int32_t>& compOf) {
  const std::int32_t n = which.GetCount();
  if (!compOf.SetCount(n)) return 0;
  for (std::int32_t& c : compOf) c = -1;
  DynamicArray<std::int32_t> queue;
  std::int32_t comps = 0;
  for (std::int32_t start = 0; start < n; ++start) {
    if (compOf[start] >= 0) continue;
    const std::int32_t c = comps++;
    compOf[start] = c;
    queue.Clear();
    queue.Add(start);
    for (std::int32_t q = 0; q < queue.GetCount(); ++q) {
      Element* e = list[which[queue[q]]];
      if (e == nullptr) continue;
      ForEachPointRef(*e, [&](PRef<double>& r) {
        const std::int32_t p = TablePoint(r, points);
        if (p < 0) return;
        const Interval run = inc.runs[p];
        for (std::int32_t k = run.first; k < run.first + run.count; ++k) {
          const std::int32_t m = inc.members[k];
          if (compOf[m] >= 0) continue;
          compOf[m] = c;
          queue.Add(m);
        }
      });
    }
  }
  return comps;
}

// One side of the combine: its pieces, its untouched faces (indices into
// owners, whose references name merged points), and the groups.
struct Side {
  Container<Element>* pieces = nullptr;
  Container<Element>* owners = nullptr;
  DynamicArray<std::int32_t> untouched;
  Container<DynamicArray<std::int32_t>> groupPieces;
  Container<DynamicArray<std::int32_t>> groupUntouched;
  Container<DynamicArray<BoundaryRec>> records;

  bool Build(std::int32_t points) {
    DynamicArray<std::int32_t> all;
    for (std::int32_t i = 0; i < pieces->GetCount(); ++i) all.Add(i);
    Incidence inc;
    DynamicArray<std::int32_t> groupOf;
    if (!inc.Build(*pieces, all, points)) return false;
    const std::int32_t groups = Components(*pieces, all, inc, points, groupOf);
    for (std::int32_t g = 0; g < groups; ++g) {
      groupPieces.Append(new DynamicArray<std::int32_t>);
      groupUntouched.Append(new DynamicArray<std::int32_t>);
      records.Append(new DynamicArray<BoundaryRec>);
    }
    for (std::int32_t i = 0; i < groupOf.GetCount(); ++i) groupPieces[groupOf[i]]->Add(i);

    // Each connected set of untouched faces joins the group of the first
    // of its points that a piece uses.
    Incidence uinc;
    DynamicArray<std::int32_t> setOf;
    if (!uinc.Build(*owners, untouched, points)) return false;
    const std::int32_t sets = Components(*owners, untouched, uinc, points, setOf);
    for (std::int32_t s = 0; s < sets; ++s) {
      std::int32_t group = -1;
      for (std::int32_t m = 0; m < untouched.GetCount() && group < 0; ++m) {
        if (setOf[m] != s) continue;
        ForEachPointRef(*(*owners)[untouched[m]], [&](PRef<double>& r) {
          const std::int32_t p = TablePoint(r, points);
          if (group >= 0 || p < 0 || inc.runs[p].count == 0) return;
          group = groupOf[inc.members[inc.runs[p].first]];
        });
      }
      if (group < 0) continue;
      for (std::int32_t m = 0; m < untouched.GetCount(); ++m)
        if (setOf[m] == s) groupUntouched[group]->Add(untouched[m]);
    }

    for (std::int32_t g = 0; g < groups; ++g) {
      DynamicArray<BoundaryRec>& recs = *records[g];
      for (std::int32_t i : *groupPieces[g]) {
        const Element* e = (*pieces)[i];
        if (e == nullptr) continue;
        for (std::int32_t l = 0; l < e->LoopCount(); ++l) {
          for (std::int32_t k = 0; k < e->EdgeCount(l); ++k) {
            const Seg3<double>* seg = e->GetEdgeSeg(EdgTopo{0, l, k});
            if (seg == nullptr || seg->GetPointCount() < 2) continue;
            const PRef<double>* a = seg->GetPoint(0);
            const PRef<double>* b = seg->GetPoint(seg->GetPointCount() - 1);
            if (a->kind != 3 || b->kind != 3 || a->index < 0 || b->index < 0) continue;
            recs.Add(
                BoundaryRec{i, l, k, std::min(a->index, b->index), std::max(a->index, b->index)});
          }
        }
      }
      SortRange(recs.begin(), 0, recs.GetCount() - 1);
    }
    return true;
  }
};

// The first record of the sorted list with the number pair of rec, or -1.
std::int32_t FindPair(const DynamicArray<BoundaryRec>& recs, const BoundaryRec& rec) {
  const BoundaryRec* first = recs.begin();
  const BoundaryRec* last = recs.begin() + recs.GetCount();
  const BoundaryRec* at = std::lower_bound(first, last, rec, SortOrder<BoundaryRec>::Less);
  return at != last && at->lo == rec.lo && at->hi == rec.hi ? static_cast<std::int32_t>(at - first)
                                                            : -1;
}

bool SameRef(const PRef<double>* a, const PRef<double>* b) {
  return a != nullptr && b != nullptr && a->kind == b->kind && a->index == b->index;
}

// The two edges have the same point references, in the same order or in
// reverse.
bool SameEdge(const Element& a, const BoundaryRec& ra, const Element& b, const BoundaryRec& rb) {
  const Seg3<double>* sa = a.GetEdgeSeg(EdgTopo{0, ra.loop, ra.edge});
  const Seg3<double>* sb = b.GetEdgeSeg(EdgTopo{0, rb.loop, rb.edge});
  if (sa == nullptr || sb == nullptr) return false;
  const std::int32_t n = sa->GetPointCount();
  if (sb->GetPointCount() != n) return false;
  bool forward = true, backward = true;
  for (std::int32_t i = 0; i < n; ++i) {
    forward = forward && SameRef(sa->GetPoint(i), sb->GetPoint(i));
    backward = backward && SameRef(sa->GetPoint(i), sb->GetPoint(n - 1 - i));
  }
  return forward || backward;
}

// The angle between a and b, or -1 when either has no length.
double AngleOf(const V3& a, const V3& b) {
  const double len = Length(a) * Length(b);
  if (len == 0) return -1;
  return std::acos(std::clamp(Dot(a, b) / len, -1.0, 1.0));
}

// Code 2 or 3 when the normals are parallel or opposite within the angle
// tolerance, else -1: only coincident faces are decided by their normals.
std::int32_t CoincidentCode(const V3& n, const V3& on) {
  constexpr double kParallel = 0.001;
  const double a = AngleOf(n, on);
  if (a < 0 || a < kParallel) return 2;
  if (a > std::numbers::pi - kParallel) return 3;
  return -1;
}

// The group's code against every group of the other side.
std::int32_t Classify(const Side& side, std::int32_t g, const Side& other) {
  const DynamicArray<BoundaryRec>& recs = *side.records[g];
  if (recs.GetCount() == 0) return -1;
  std::int32_t front = 0, back = 0;
  for (const BoundaryRec& rec : recs) {
    const Element* face = (*side.pieces)[rec.piece];
    V3 p{0, 0, 0}, dir{0, 0, 0}, normal{0, 0, 0};
    if (face == nullptr || !face->EdgeInwardDir(p, dir, &normal, EdgTopo{0, rec.loop, rec.edge}))
      continue;
    BoundaryRec matches[2];
    std::int32_t found = 0;
    for (std::int32_t h = 0; h < other.records.GetCount() && found < 2; ++h) {
      const std::int32_t at = FindPair(*other.records[h], rec);
      if (at >= 0) matches[found++] = (*other.records[h])[at];
    }
    for (std::int32_t k = 0; k < found; ++k) {
      const BoundaryRec& m = matches[k];
      const Element* of = (*other.pieces)[m.piece];
      V3 op{0, 0, 0}, odir{0, 0, 0}, on{0, 0, 0};
      if (of == nullptr || !of->EdgeInwardDir(op, odir, &on, EdgTopo{0, m.loop, m.edge})) continue;
      if (rec.loop == 0 && m.loop == 0 && SameEdge(*face, rec, *of, m)) {
        const std::int32_t code = CoincidentCode(normal, on);
        if (code >= 0) return code;
      }
      const std::int32_t vote = FaceVote(dir, on);
      if (vote > 0) ++front;
      if (vote < 0) ++back;
    }
  }
  if (front == 0 && back == 0) return -1;
  return front >= back ? 1 : 0;
}

void Reverse(Element* e) {
  if (IsFace(e)) static_cast<Surface*>(e)->Reverse();
}

}  // namespace

std::int32_t FaceVote(const V3& side, const V3& normal) {
  const double a = AngleOf(side, normal);
  if (a < 0) return 1;
  if (a < 1.5533430342749532) return 1;
  if (a > 1.5882496193148399) return -1;
  return 0;
}

void CombineFaces(BoolNurbs& op, bool add) {
  Nurbs& a = *op.GetSource();
  Container<Element> pa, pb;
  op.RebuildCutFaces(op.sourceFaces, pa, true);
  op.RebuildCutFaces(op.operandFaces, pb, false);
  const std::int32_t points = op.merged.GetCount();

  Side sa, sb;
  sa.pieces = &pa;
  sa.owners = &a.elements;
  for (std::int32_t i : op.sourceUntouched)
    if (i >= 0 && i < a.elements.GetCount() && IsFace(a.elements[i]) && !op.IsExcluded(i))
      sa.untouched.Add(i);
  sb.pieces = &pb;
  sb.owners = &op.operandCopies;
  for (std::int32_t j : op.operandUntouched)
    if (j >= 0 && j < op.operandCopies.GetCount() && IsFace(op.operandCopies[j]))
      sb.untouched.Add(j);
  if (!sa.Build(points) || !sb.Build(points)) {
    // Without the groups nothing can be chosen: A stays whole.
    op.elements.Clear();
    op.GetSourceElements().Clear();
    op.SetStatus(EditStatus::kFailed);
    return;
  }

  DynamicArray<std::int32_t> codesA, codesB;
  for (std::int32_t g = 0; g < sb.records.GetCount(); ++g) codesB.Add(Classify(sb, g, sa));
  for (std::int32_t g = 0; g < sa.records.GetCount(); ++g) codesA.Add(Classify(sa, g, sb));

  Container<Element> out;
  const std::int32_t keepB = add ? 1 : 0;
  for (std::int32_t g = 0; g < codesB.GetCount(); ++g) {
    if (codesB[g] != keepB) continue;
    for (std::int32_t i : *sb.groupPieces[g]) {
      Element* piece = pb.Take(i);
      if (piece == nullptr) continue;
      if (!add) Reverse(piece);
      out.Append(piece);
    }
    for (std::int32_t j : *sb.groupUntouched[g]) {
      Element* copy = op.CopyOfOperand(j);
      if (copy == nullptr) continue;
      if (!add) Reverse(copy);
      out.Append(copy);
    }
  }
  for (std::int32_t g = 0; g < codesA.GetCount(); ++g) {
    const std::int32_t code = codesA[g];
    if (code == 0) {
      for (std::int32_t i : *sa.groupUntouched[g]) op.Replace(i);
      continue;
    }
    if (code == (add ? 3 : 2)) continue;
    for (std::int32_t i : *sa.groupPieces[g]) {
      Element* piece = pa.Take(i);
      if (piece != nullptr) out.Append(piece);
    }
  }
  op.MoveElements(out);
}
