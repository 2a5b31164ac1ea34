#pragma once
// What the shape builders share: reading option members by position (the
// stored value, or the table's default when the block or its member is
// missing or holds another class: a builder must still build from a
// damaged block), and the extents of a model.
#include <cstdint>

#include "cell/DblCell.h"
#include "cell/EnumICell.h"
#include "cell/IntCell.h"
#include "cell/OptionBlock.h"
#include "element/Nurbs.h"

namespace shapeopt {

template <class Block>
const Cell* ValueAt(const Block* b, std::int32_t i, MemberKind& kind, double& fallback) {
  const OptionMember& row = Block::Members()[static_cast<std::size_t>(i)];
  kind = row.kind;
  fallback = row.number;
  const Tag* t = b != nullptr ? b->MemberTag(i) : nullptr;
  const Cell* v = t != nullptr ? t->GetValue() : nullptr;
  return v != nullptr && v->ClassId() == row.valueClass ? v : nullptr;
}

// An int, enumeration or bool member as an int.
template <class Block>
std::int32_t Int(const Block* b, std::int32_t i) {
  MemberKind kind;
  double fallback;
  const Cell* v = ValueAt(b, i, kind, fallback);
  if (v != nullptr && kind == MemberKind::kEnum) return static_cast<const EnumICell*>(v)->Get();
  if (v != nullptr && kind == MemberKind::kInt) return static_cast<const IntCell*>(v)->value;
  return static_cast<std::int32_t>(fallback);
}
template <class Block>
std::int32_t Int(const Block& b, std::int32_t i) {
  return Int(&b, i);
}

template <class Block>
double Double(const Block* b, std::int32_t i) {
  MemberKind kind;
  double fallback;
  const Cell* v = ValueAt(b, i, kind, fallback);
  if (v != nullptr && kind == MemberKind::kDouble) return static_cast<const DblCell*>(v)->value;
  return fallback;
}
template <class Block>
double Double(const Block& b, std::int32_t i) {
  return Double(&b, i);
}

// The box of every point of the table and of every element's bounds.
inline Box3<double> Extents(const Nurbs& m) {
  Box3<double> box;
  for (const Pnt<double>& p : m.points.points) box.Add(Vec3<double>{p.x, p.y, p.z});
  for (const Element* e : m.elements) {
    if (e == nullptr || !e->box.IsValid()) continue;
    box.Add(e->box.min);
    box.Add(e->box.max);
  }
  return box;
}

}  // namespace shapeopt
