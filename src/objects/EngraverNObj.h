#pragma once
// The "Extrude Object": a parametric object under a surface object (a plain
// NURBS object, another parametric object, a host polygon object or a point
// object with a polygon cache) that engraves a 1D cross-section into the
// parent's quad faces with the engraver builder. The cross-section is a
// built-in "Line", "Slope" or "Arc", or the curve of the child "Shape 1D"
// while that child holds a model. It copies the parent's cache whenever the
// stamp moved, and the child's whenever the child's did.
#include <cstdint>

#include "base/SObject.h"
#include "objects/Shape1dNurbs.h"
#include "objects/TreeNObj.h"
#include "options/EngraverOpt.h"
#include "options/Shape1dOpt.h"

class EngraverNObj : public TreeNObj {
  CELL_CLASS(EngraverNObj, TreeNObj)
  // Not made by id: the host plug-in class makes it.
  static Cell* New() { return nullptr; }

  // The own member's position after the nine common ones.
  static constexpr std::int32_t kEngraver = 9;

  // Description ids.
  static constexpr std::int32_t kIdRotate = 4011;
  static constexpr std::int32_t kIdAlignGroup = 4012;
  static constexpr std::int32_t kIdSelAlign = 4013;
  static constexpr std::int32_t kIdGroundAxis = 4014;
  static constexpr std::int32_t kIdAbsRel = 4021;
  static constexpr std::int32_t kIdDepth = 4022;
  static constexpr std::int32_t kIdScale = 4023;
  static constexpr std::int32_t kIdCapEnds = 4031;
  static constexpr std::int32_t kIdShapeGroup = 5000;
  static constexpr std::int32_t kIdShapeDiv = 5001;
  static constexpr std::int32_t kIdPrim = 5002;
  static constexpr std::int32_t kIdSlopeA = 5003;
  static constexpr std::int32_t kIdSlopeB = 5004;
  static constexpr std::int32_t kIdMultiply = 5006;
  static constexpr std::int32_t kIdInvertOrient = 5008;
  static constexpr std::int32_t kIdInvertDepth = 5009;

  // The child's name, exactly.
  static constexpr const char* kChildName = "Shape 1D";

  EngraverNObj();

  // The nine common members when fewer are present, then "Engraver" when
  // exactly nine are; nothing beyond.
  void BuildMembers() override;
  void ResetDefaults() override;
  void AddDescription(Controls& controls) override;
  bool GetEnabling(std::int32_t id) const override;
  bool GetParameter(Controls& controls, std::int32_t id) override;
  bool SetParameter(Controls& controls, std::int32_t id) override;
  // Only "Rotate Orientation 90 degree", and only with a live wrap; no id
  // goes on to the core object.
  bool ButtonCommand(std::int32_t id) override;
  const char* GetDisplayName() const override;

  // The first live direct child named "Shape 1D" whose core object is
  // exactly a plain one; a new one (2D, selected) only when there is none.
  WrapLink NewChildWrap() override;
  // The builder over the source cache's model, its selection (or every quad
  // edge) and the shape; none without a source model.
  Nurbs* BuildNurbs() override;
  std::int32_t ChildCreateMode() const override;
  std::int32_t ParamKindMask() const override;
  // A point object with a polygon cache (2), a host polygon (3), a
  // parametric (6) or a plain NURBS object (7) whose stamp differs from the
  // source cache's is copied whole.
  bool UpdateFromParent(const WrapLink& parent) override;
  // The shape from the first child holding a model, else the built-in one;
  // true when the shape was remade.
  bool UpdateFromChildren(const Container<WrapLink>& children) override;
  bool UsesChildren() const override;

  // The option block and its "Shape"; null when a member holds something
  // else.
  EngraverOpt* Options() const;
  Shape1dOpt* ShapeOptions() const;
  Shape1dNurbs* Shape() const { return shape.Get(); }
  bool BuiltIn() const { return builtIn != 0; }
  bool ChildDetail() const { return childDetail != 0; }

  // The parent's cache, then the shape child's, as last taken; each a fresh
  // id of its own until then (consecutive, source first).
  NurbsCache source;
  NurbsCache shapeCache;

 private:
  // Through the editing access of the tag, the block and the member.
  void SetOptInt(std::int32_t member, std::int32_t v);
  void SetShapeInt(std::int32_t member, std::int32_t v);
  void SetShapeReal(std::int32_t member, double v);
  // A new shape over the options and model (the built-in one without).
  void MakeShape(const Nurbs* model);

  Tag* engraver = nullptr;
  SObject<Shape1dNurbs> shape;
  std::uint8_t builtIn = 1;
  std::uint8_t childDetail = 0;
};
