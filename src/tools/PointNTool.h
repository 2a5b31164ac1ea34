#pragma once
// The point creation tool: each commit adds the point its sub-tool holds to
// the target's snapshot, as a point of no element. Its "Mode" option is
// stored and shown only: no commit reads it.
//
// Class tree: CreateNTool <- PointNTool ("PointNTool").
#include <cstdint>

#include "tools/CreateNTool.h"

class PointCsTool;

class PointNTool : public CreateNTool {
  CELL_CLASS_NAMED(PointNTool, "PointNTool", CreateNTool::kClassId)
  static Cell* New() { return new PointNTool; }

  // "Mode" ("Off", "Add", "Cut"): the creation options' "PntBoolMode".
  static constexpr std::int32_t kModeId = 3001;

  // "CreateOpt", then "PointT" owning a fresh point sub-tool, whose button
  // set gets a bar group shown while the store's "CreateButtons" is
  // non-zero; with no store held, a group without a link, always shown.
  PointNTool();
  ~PointNTool() override;

  // The base's member first when there is none; "PointT" when only it is.
  void BuildMembers() override;
  void ResetDefaults() override;
  // The sub-tool's plain tag members relink their sources first.
  std::int32_t Activate() override;
  bool HasTool() const override { return true; }
  void AddDescription(Controls& controls) override;
  bool GetEnabling(std::int32_t id) const override;
  bool GetParameter(Controls& controls, std::int32_t id) override;
  bool SetParameter(Controls& controls, std::int32_t id) override;
  const char* GetDisplayName() const override { return "Rectangle"; }
  const Tool<double>* GetTool() const override;
  Tool<double>* GetToolForEdit() override;

  // No thickness links to bind.
  void ResetTool() override {}
  // The placed point, mapped into the target, added to a copy of the
  // snapshot (holder); always null. Nothing without a placed point, a
  // usable target or an invertible target frame.
  CacheParam* Commit(SObject<Nurbs>& holder, Nurbs* focusModel) override;
  // The commit's model as it is: it holds the snapshot already.
  CacheParam* ApplyBoolean(SObject<EditNurbs>& holder, Nurbs& shape, const CacheParam* tags,
                           Nurbs* focusModel) override;

  Tag* pointTag = nullptr;

 private:
  const PointCsTool* PointTool() const;
  // The bar group, when the point sub-tool's set has none (no link, or the
  // linked group is gone).
  void AddBarGroup();
};
