#pragma once
// A structured cell that carries a 3D point beside its members: the base of
// the drawing tools' node points. Its body is the point (three f64), then the
// structured cell's members.
#include "base/BRay3.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "base/Vec4.h"
#include "cell/HCell.h"

class Vec3DIoCell : public HCell {
  CELL_CLASS(Vec3DIoCell, HCell)
  static Cell* New() { return new Vec3DIoCell; }

  // Member by member as a structured cell does, then the point.
  void CopyFrom(const Cell& source) override;
  bool IsEqual(const Cell& other) const override;
  // The members are read only when the whole point was.
  bool Read(MemReader& reader, double version) override;
  bool Write(MemWriter& writer) const override;

  virtual void Set(const Vec3<double>& p) { point = p; }

  Vec3<double> point{0, 0, 0};
};
