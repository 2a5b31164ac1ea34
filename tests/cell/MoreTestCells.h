#pragma once
// Test cells of the value-list cells, registered by the test main.
#include "cell/IntCell.h"
#include "cell/Tag.h"
#include "cell/Vec3DCell.h"
#include "cell/Vec3DIoCell.h"

// A node point with one int member.
class IoPntCell : public Vec3DIoCell {
  CELL_CLASS_NAMED(IoPntCell, "TestIoPntCell", Vec3DIoCell::kClassId)
  static Cell* New() { return new IoPntCell; }
  IoPntCell() { IoPntCell::BuildMembers(); }
  void BuildMembers() override {
    if (GetMemberCount() == 0) AddMember(n, "N", new IntCell);
  }
  IntCell& N() { return *static_cast<IntCell*>(n->GetValue()); }
  Tag* n = nullptr;
};

// A 3D vector cell of a class of its own, with no factory of its own: made by
// id as a plain Vec3DCell.
class SubVec3DCell : public Vec3DCell {
  CELL_CLASS_NAMED(SubVec3DCell, "TestSubVec3DCell", Vec3DCell::kClassId)
};

// A 3D vector cell of a class of its own that the registry makes.
class MadeVec3DCell : public Vec3DCell {
  CELL_CLASS_NAMED(MadeVec3DCell, "TestMadeVec3DCell", Vec3DCell::kClassId)
  static Cell* New() { return new MadeVec3DCell; }
};

inline void RegisterMoreTestCells() {
  IoPntCell::Register();
  SubVec3DCell::Register();
  MadeVec3DCell::Register();
}

inline constexpr int kMoreTestCellClasses = 3;
