#pragma once
// What the shape builders and their objects share: reading option members
// by position (the stored value, or the table's default when the block or
// its member is missing or holds another class: a builder must still build
// from a damaged block), writing them, and the extents of a model.
#include <cstdint>

#include "cell/DblCell.h"
#include "cell/EnumICell.h"
#include "cell/IntCell.h"
#include "cell/OptionBlock.h"
#include "cell/Tag.h"
#include "element/Nurbs.h"

namespace shapeopt {

// Member i of the block as its table class reads it (OptionBlock's
// IntValue and RealValue); the default without a block.
template <class Block>
std::int32_t Int(const Block* b, std::int32_t i) {
  if (b != nullptr) return b->IntValue(i);
  return static_cast<std::int32_t>(Block::Members()[static_cast<std::size_t>(i)].number);
}
template <class Block>
std::int32_t Int(const Block& b, std::int32_t i) {
  return b.IntValue(i);
}

template <class Block>
double Double(const Block* b, std::int32_t i) {
  return b != nullptr ? b->RealValue(i) : Block::Members()[static_cast<std::size_t>(i)].number;
}
template <class Block>
double Double(const Block& b, std::int32_t i) {
  return b.RealValue(i);
}

// Stores v into member i of the block through the member's editing access:
// an enumeration wrapped once into its items ((v + n) mod n for v from -n
// up), an int as it is; nothing when the block or member is missing or
// holds another class. The caller raises the enclosing tags.
template <class Block>
void StoreInt(const Block* b, std::int32_t i, std::int32_t v) {
  const OptionMember& row = Block::Members()[static_cast<std::size_t>(i)];
  Tag* tag = b != nullptr ? b->MemberTag(i) : nullptr;
  const Cell* c = tag != nullptr ? tag->GetValue() : nullptr;
  if (c == nullptr || c->ClassId() != row.valueClass) return;
  if (row.kind == MemberKind::kEnum)
    static_cast<EnumICell*>(tag->EditValue())->Set(v);
  else if (row.kind == MemberKind::kInt)
    static_cast<IntCell*>(tag->EditValue())->Set(v);
}

template <class Block>
void StoreReal(const Block* b, std::int32_t i, double v) {
  const OptionMember& row = Block::Members()[static_cast<std::size_t>(i)];
  Tag* tag = b != nullptr ? b->MemberTag(i) : nullptr;
  const Cell* c = tag != nullptr ? tag->GetValue() : nullptr;
  if (c == nullptr || c->ClassId() != row.valueClass || row.kind != MemberKind::kDouble) return;
  static_cast<DblCell*>(tag->EditValue())->value = v;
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
