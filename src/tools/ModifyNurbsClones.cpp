// ModifyNurbs: the object-local frames and the clone sets of the transform
// tools, built by the models' own copy routines with each copy's map as a
// frame.
#include <climits>
#include <cstdint>

#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArPntICell.h"
#include "geom/CSys.h"
#include "tools/ModifyNurbs.h"

bool ModifyNurbs::ReciprocalAxes(const CSys<double>& frame, CSys<double>& out) {
  if (::ReciprocalAxes(frame, out)) return true;
  // Singular: each axis a on its own as a / |a|^2, a zero axis as 0.
  auto recip = [](const Vec3<double>& a) {
    // Dividing by the squared length makes the product with the axis 1: (2, 0, 0) gives (0.5, 0,
    // 0).
    const double len2 = Length2(a);
    return len2 > 0 ? a / len2 : Vec3<double>{0, 0, 0};
  };
  const Vec3<double> x = recip(frame.xAxis), y = recip(frame.yAxis), z = recip(frame.zAxis);
  const Vec3<double>& o = frame.origin;
  // The reciprocal vectors go in as rows, so that ToGlobal takes the dot product of a point with
  // each. With x axis (2, 0, 0) and origin (4, 0, 0), world x = 10 gives 10 * 0.5 - 2 = 3, and
  // back 4 + 3 * 2 = 10.
  out = CSys<double>({x.x, y.x, z.x}, {x.y, y.y, z.y}, {x.z, y.z, z.z},
                     {-Dot(x, o), -Dot(y, o), -Dot(z, o)});
  return false;
}

// The answer of ReciprocalAxes is not needed: out is filled for a singular frame as well. A world
// vector (6, 0, 0) in a frame with x axis (2, 0, 0) becomes (3, 0, 0).
Vec3<double> ModifyNurbs::LocalVector(const Vec3<double>& d, const CSys<double>& frame) {
  CSys<double> out;
  ReciprocalAxes(frame, out);
  return out.ToGlobalDir(d);
}

namespace {

// What one copy of the selection adds at most: elements and points.
struct CopySize {
  // 64 bits, because these are multiplied by the copy count before being compared with the 32-bit
  // limit.
  std::int64_t elements = 0;
  std::int64_t points = 0;
};

// An index out of range or an empty slot counts as 0 points.
std::int64_t ElementPoints(const Nurbs& source, std::int32_t i) {
  const Element* e = i >= 0 && i < source.elements.GetCount() ? source.elements[i] : nullptr;
  return e != nullptr ? e->PointCount() : 0;
}

// An upper bound, not the exact size: points shared between elements count once per element. Two
// faces of 4 points with 2 in common give 8, not 6.
CopySize SizeOfCopy(const Nurbs& source, const Cell* selection) {
  CopySize size;
  if (selection == nullptr) return size;
  const std::uint64_t id = selection->ClassId();
  // A null list stands for every element of the source.
  auto elements = [&](const DynamicArray<std::int32_t>* list) {
    const std::int32_t n = list != nullptr ? list->GetCount() : source.elements.GetCount();
    for (std::int32_t k = 0; k < n; ++k) {
      const std::int64_t p = ElementPoints(source, list != nullptr ? (*list)[k] : k);
      size.points += p;
      size.elements += 1;
    }
  };
  if (id == DArEtpCell::kClassId) {
    const DynamicArray<EdgTopo>& edges = static_cast<const DArEtpCell*>(selection)->array;
    if (edges.GetCount() == 0) {
      elements(nullptr);
      return size;
    }
    // The points of the edge's whole element serve as the bound for the curve taken from it.
    for (const EdgTopo& edge : edges) {
      size.elements += 1;
      size.points += ElementPoints(source, edge.elemI);
    }
  } else if (id == DArElemICell::kClassId) {
    const DynamicArray<std::int32_t>& list = static_cast<const DArElemICell*>(selection)->array;
    elements(list.GetCount() > 0 ? &list : nullptr);
  } else if (id == DArPntICell::kClassId) {
    const DynamicArray<std::int32_t>& list = static_cast<const DArPntICell*>(selection)->array;
    size.points = list.GetCount() > 0 ? list.GetCount() : source.points.GetCount();
  }
  return size;
}

}  // namespace

// The size is tested before anything is allocated. With 1,000,000 source points, 500,000 per copy
// and 5,000 copies the total is 2,501,000,000, above 2,147,483,647, so the answer is null.
Nurbs* ModifyNurbs::NewCloneSet(const Nurbs& source, const Cell* selection, std::int32_t count) {
  const CopySize one = SizeOfCopy(source, selection);
  // A negative count is taken as 0; otherwise it would lower the bound.
  const std::int64_t n = count > 0 ? count : 0;
  // Upper bounds: a model past its 32-bit counts is not built at all.
  if (source.elements.GetCount() + one.elements * n > INT32_MAX ||
      source.points.GetCount() + one.points * n > INT32_MAX)
    return nullptr;
  auto* result = new Nurbs;
  result->CopyFrom(source);
  // The copies change the elements; the incidence is built anew when needed.
  result->points.topo.Clear();
  // Each point's run refers into the incidence just cleared, so it has to be reset along with it.
  for (Pnt<double>& p : result->points.points) {
    p.firstTopo = -1;
    p.topoCount = 0;
  }
  return result;
}

bool ModifyNurbs::CopiesSomething(const Nurbs& source, const Cell* selection) {
  const CopySize one = SizeOfCopy(source, selection);
  return one.elements > 0 || one.points > 0;
}

// Copies are read from source, not from result, so earlier copies in result are not copied again.
// A null list passed on means all items.
void ModifyNurbs::AddCloneCopy(Nurbs& result, const Nurbs& source, const Cell* selection,
                               const CSys<double>& map) {
  if (selection == nullptr) return;
  const std::uint64_t id = selection->ClassId();
  if (id == DArEtpCell::kClassId) {
    const DynamicArray<EdgTopo>& edges = static_cast<const DArEtpCell*>(selection)->array;
    if (edges.GetCount() > 0)
      ExtractEdgeCurves(result, source, edges, &map);
    else
      result.AddCopiesOfElements(source, nullptr, &map);
  } else if (id == DArPntICell::kClassId) {
    const DynamicArray<std::int32_t>& list = static_cast<const DArPntICell*>(selection)->array;
    result.AppendPointCopies(source, list.GetCount() > 0 ? &list : nullptr, &map);
  } else if (id == DArElemICell::kClassId) {
    const DynamicArray<std::int32_t>& list = static_cast<const DArElemICell*>(selection)->array;
    result.AddCopiesOfElements(source, list.GetCount() > 0 ? &list : nullptr, &map);
  }
}

Nurbs* ModifyNurbs::BuildTranslatedClones(const Nurbs& source, const Cell* selection,
                                          const CSys<double>& frame, std::int32_t count,
                                          const Vec3<double>& d) {
  const Vec3<double> t = LocalVector(d, frame);
  if (t == Vec3<double>{0, 0, 0}) return nullptr;
  Nurbs* result = NewCloneSet(source, selection, count);
  // Null passes on the refusal for size; a selection that adds nothing gives the plain copy of
  // source without running through the count.
  if (result == nullptr || !CopiesSomething(source, selection)) return result;
  // The counter is 64 bits wide so that it can pass a count of INT32_MAX and end the loop. Each
  // shift is i times T rather than a running sum, so rounding does not pile up: T = (3, 0, 0) with
  // count 2 puts copies at 3 and 6.
  for (std::int64_t i = 1; i <= count; ++i) {
    // Unit axes: x * 1 + 0 + 0 + i T adds i T exactly.
    const CSys<double> map({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, t * static_cast<double>(i));
    AddCloneCopy(*result, source, selection, map);
  }
  return result;
}
