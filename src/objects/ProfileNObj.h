#pragma once
// The "Profile Object": a parametric object under a curve object (a plain
// NURBS object, a host polygon or spline object, or a point object with a
// line cache) that sweeps a section along the parent's rails with the
// profile builder. The rails are the edges tagged as profile rails, else
// the selected edges or elements, else every edge. The section is the
// built-in square or circle, or the curves of the first child holding a
// model ("Shape 2D" is made on request). It copies the parent's cache
// whenever the stamp moved, and the child's whenever the child's did.
#include <cstdint>

#include "base/SObject.h"
#include "objects/Shape2dNurbs.h"
#include "objects/TreeNObj.h"
#include "options/ProfileOpt.h"

class LoftRailOpt;
class LoftShapeOpt;

class ProfileNObj : public TreeNObj {
  CELL_CLASS(ProfileNObj, TreeNObj)
  // Not made by id: the host plug-in class makes it.
  static Cell* New() { return nullptr; }

  // The own member's position after the nine common ones.
  static constexpr std::int32_t kProfile = 9;

  // Description ids.
  static constexpr std::int32_t kIdRailDiv = 4011;
  static constexpr std::int32_t kIdAlign = 4012;
  static constexpr std::int32_t kIdCapEnds = 4021;
  static constexpr std::int32_t kIdShapeGroup = 5000;
  static constexpr std::int32_t kIdShapeDiv = 5001;
  static constexpr std::int32_t kIdType = 5003;
  static constexpr std::int32_t kIdSize = 5004;
  static constexpr std::int32_t kIdPivotX = 5011;
  static constexpr std::int32_t kIdPivotY = 5012;
  static constexpr std::int32_t kIdScaleStart = 5021;
  static constexpr std::int32_t kIdScaleEnd = 5022;
  static constexpr std::int32_t kIdAngleStart = 5023;
  static constexpr std::int32_t kIdAngleEnd = 5024;

  // The child's name, exactly.
  static constexpr const char* kChildName = "Shape 2D";

  ProfileNObj();

  // The nine common members when fewer are present, then "Profile" when
  // exactly nine are; nothing beyond.
  void BuildMembers() override;
  void ResetDefaults() override;
  void AddDescription(Controls& controls) override;
  bool GetEnabling(std::int32_t id) const override;
  bool GetParameter(Controls& controls, std::int32_t id) override;
  bool SetParameter(Controls& controls, std::int32_t id) override;
  // The object has no commands of its own; it passes on only the scene log
  // and the vault save.
  bool ButtonCommand(std::int32_t id) override;
  const char* GetDisplayName() const override;

  // The first live direct child named "Shape 2D" whose core object is
  // exactly a plain one; a new one (2D, selected) only when there is none.
  WrapLink NewChildWrap() override;
  // The builder over the source cache's model, its rails (profile tags,
  // else the edge selection, else every edge without an element selection,
  // else the element selection) and the shape; none without a source model.
  Nurbs* BuildNurbs() override;
  std::int32_t ChildCreateMode() const override;
  std::int32_t ParamKindMask() const override;
  // A host polygon (3), a point object with a line cache (4), a host spline
  // (5) or a plain NURBS object (7) whose stamp differs from the source
  // cache's is copied whole; a plain parent's detail becomes "Rail Detail".
  bool UpdateFromParent(const WrapLink& parent) override;
  // The shape from the first child holding a model, else the primitive;
  // true when the shape was remade.
  bool UpdateFromChildren(const Container<WrapLink>& children) override;
  bool UsesChildren() const override;

  // The option block and its sub-blocks; null when a member holds
  // something else.
  ProfileOpt* Options() const;
  LoftRailOpt* RailOptions() const;
  Shape2dOpt* ShapeOptions() const;
  LoftShapeOpt* LoftOptions() const;
  Shape2dNurbs* Shape() const { return shape.Get(); }
  bool Primitive() const { return primitive != 0; }
  bool RailDetail() const { return railDetail != 0; }
  bool ChildDetail() const { return childDetail != 0; }

  // The parent's cache, then the shape child's, as last taken; each a fresh
  // id of its own until then (consecutive, source first).
  NurbsCache source;
  NurbsCache shapeCache;

 private:
  // Through the editing access of the tag, the block and the member; block
  // is the ProfileOpt position of the sub-block.
  void SetSubInt(std::int32_t block, std::int32_t member, std::int32_t v);
  void SetSubReal(std::int32_t block, std::int32_t member, double v);
  // A new shape over the options and model (the primitive without).
  void MakeShape(const Nurbs* model);

  Tag* profile = nullptr;
  SObject<Shape2dNurbs> shape;
  std::uint8_t primitive = 1;
  std::uint8_t railDetail = 0;
  std::uint8_t childDetail = 0;
};
