#pragma once
// The abstract base of the transform tools (drag, move, rotate, scale).
// Member 0 "Modify" is linked both ways with the option store's transform
// options; member 1, added by each concrete tool, holds its interaction
// sub-tool. On activation the base takes the selected objects as targets
// and snapshots each (its focus buffer); every change of the tool then
// rebuilds every target's result from its snapshot and applies it, so the
// applied transform is always snapshot plus current transform.
//
// With cloning on ("CloneBool", else Ctrl of the current event) the base
// builds the concrete tool's clone set into each model (element, edge and
// point modes) or keeps copies or instances of each object (object mode)
// instead of moving the targets.
//
// What a concrete tool supplies:
// - TransformFrame: the frame an object (copy 0 without cloning) or its
//   clone k gets, built from the sub-tool; null keeps the snapshot frame;
// - CreateTransformOp: its result kind (a ModifyNurbs) for one target;
// - BuildClones: its clone set (the base builds none: the scale tool);
// - HasTarget: whether the sub-tool picked targets of its own (the drag
//   tool), read through the sub-tool's GetPickedSelection;
// - GetDisplayName and AddDescription (its panel rows; the drag, move and
//   rotate tools end with AddCloneOptions, the scale tool has no clone
//   panel), and in its constructor AddCloneButtons on its sub-tool's
//   buttons (not the scale tool).
// The base opens no undo step: the host plug-in or the scene's dispatcher
// does, and every rebuild records one full change per target in it.
//
// Made by id, "ModifyNTool" gives null: it is abstract.
#include <cstdint>
#include <vector>

#include "base/Container.h"
#include "base/SObject.h"
#include "base/SSlave.h"
#include "element/Wrap.h"
#include "geom/CSys.h"
#include "options/ToolEnums.h"
#include "scene/Buttons.h"
#include "scene/Wraps.h"
#include "tools/CreateNTool.h"

class BScene;
class Controls;
class ModifyNurbs;
class ModifyOpt;
class Nurbs;
class Tag;

class ModifyNTool : public NTool {
  CELL_IDENTITY(ModifyNTool, "ModifyNTool", NTool::kClassId)
  std::uint64_t ParentClassId() const override { return kParentClassId; }
  std::uint64_t ClassId() const override { return kClassId; }
  const char* ClassName() const override { return StaticClassName(); }
  static Cell* New() { return nullptr; }

  // Member positions.
  static constexpr std::int32_t kModifyMember = 0;
  static constexpr std::int32_t kToolMember = 1;

  // The clone panel.
  static constexpr std::int32_t kCloneSepId = 3013;
  static constexpr std::int32_t kCloneBoolId = 3014;
  static constexpr std::int32_t kCloneCountId = 3015;
  static constexpr std::int32_t kCloneModeId = 3016;
  static constexpr std::int32_t kMaxCloneCount = 2147483647;

  // No clone mode built into any model.
  static constexpr std::int32_t kNoClones = -1;

  // The segments of touched elements: style 4, pieces of 10.
  static constexpr int kTouchedStyle = 4;
  static constexpr unsigned kTouchedPieces = 10;

  // "Modify" as member 0, linked with the store's (when a store exists).
  ModifyNTool();
  ~ModifyNTool() override;

  // "Modify" when the tool has no member yet (AddModifyMember).
  void BuildMembers() override;
  // The "Modify" block's defaults; kinds also reset their sub-tool.
  void ResetDefaults() override;

  // ModifyNTool_IsClone: the cloning condition; else the choice's answer.
  bool Query(std::uint64_t classId) const override;
  // Notes whether the tool changed, clears the sub-tool's change first (its
  // refresh places derived handles), rebuilds when changed, then clears the
  // rest as the choice does.
  void ClearChangedRec() override;
  // Targets, their snapshots and the sub-selection flag; the "Modify"
  // member tags re-attached. Answers 0.
  std::int32_t Activate() override;
  // Snapshots, targets, results and clone links dropped (the document keeps
  // the last geometry, frames and clones), option tree saved, sub-tool
  // deactivated.
  void Deactivate() override;
  // The targets no longer match the document's selection.
  bool NeedsRebuild() const override;
  // NeedsRebuild, or some target's model or frame is no longer what the
  // tool last found or wrote (an undo or redo changed it): the snapshots
  // are stale. The host plug-in sets the tool up anew at the next press;
  // unlike a new selection, this is no reason to leave the tool.
  bool SnapshotsStale() const;
  // The touched elements of the current results, then the sub-tool.
  void Draw(Vpt<double>& vpt, std::int32_t context) override;
  // 3015 while cloning; 3016 in object mode while cloning; else enabled.
  bool GetEnabling(std::int32_t id) const override;
  // 3014, 3015, 3016 and 100006; false for any other id.
  bool GetParameter(Controls& controls, std::int32_t id) override;
  bool SetParameter(Controls& controls, std::int32_t id) override;
  // The projection points' "Clear All"; false for any other id.
  bool ButtonCommand(std::int32_t id) override;
  // Key 22 adds a projection point: 1; else 0.
  std::int32_t KeyCommand(std::int32_t key) override;

  // --- what each transform tool supplies
  // The frame target i (copy 0 without cloning) or its clone k (placed at
  // k + 1 times the transform) gets in object mode, owned by the caller;
  // null keeps the frame taken at activation.
  virtual CSys<double>* TransformFrame(std::int32_t target, std::int32_t copy) = 0;
  // The result for a target, owned by the caller and not built yet (the
  // base rebuilds it once while the selection lives): model is the
  // snapshot, selection what to move (a DArPntICell, DArEtpCell,
  // DArElemICell or DArEtpTDCell; empty: every item of its kind), frame the
  // target's world frame at activation, through which a world transform is
  // expressed in the model's own coordinates. Null when there is nothing to
  // apply (no or a zero transform).
  virtual ModifyNurbs* CreateTransformOp(Nurbs& model, const Cell* selection,
                                         const CSys<double>& frame) = 0;
  // Model plus count transformed copies of the selection, copy k at k + 1
  // times the transform, owned by the caller; null builds nothing. The base
  // builds none.
  virtual Nurbs* BuildClones(const Nurbs& model, const Cell* selection, const CSys<double>& frame,
                             std::int32_t count);
  // The sub-tool picks its own targets instead of the selection. Base: no.
  virtual bool HasTarget() const;

  // --- shared operations
  // The tool's own "Modify" block as member 0, its parent link the tag.
  void AddModifyMember();
  // The HUD clone buttons appended to the button row of a sub-tool's set:
  // the clone toggle (0, 1) two wide, "Obj" (0, 2) and "Inst" (1, 2) shown
  // in object mode, the count (-1, 1) shown while cloning.
  static void AddCloneButtons(ModifyNTool& tool, BarButtons& buttons);
  // The clone panel (3013 to 3016) under the parent group.
  static void AddCloneOptions(const ModifyNTool& tool, Controls& controls, std::int32_t parent);
  // Every target's result rebuilt from its snapshot and applied.
  void RebuildResults();

  // The cloning condition: "CloneBool", else Ctrl of the scene's current
  // event; off without a scene.
  bool IsCloning() const;
  // "CloneCount" within the panel's limits, 1 to kMaxCloneCount: the store
  // (and the option tree it reads) may hold any integer.
  std::int32_t CloneCountSetting() const;
  // "Modify" members; 0 (1 for the count) without the block.
  std::int32_t ModifyInt(std::int32_t member) const;
  // The tool's "Modify" block; null without one. The edit form marks the
  // member changed.
  const ModifyOpt* GetModifyOpt() const;
  ModifyOpt* EditModifyOpt();
  // The attached scene as a BScene; null otherwise.
  BScene* GetBScene() const;

  // The targets taken at activation; null while inactive.
  Wraps* GetTargets() const { return targets.Get(); }
  std::int32_t TargetCount() const;
  // Target i's world frame at activation into out; false for a dead target
  // or one without a snapshot.
  bool ActivationFrame(std::int32_t target, CSys<double>& out) const;
  // Result i of the last rebuild; null when none was applied.
  const Nurbs* GetResult(std::int32_t target) const;
  std::int32_t ResultCount() const { return results.GetCount(); }
  // The clone objects kept for target i (empty links for deleted ones).
  std::int32_t CloneCount(std::int32_t target) const;
  Wrap<double>* GetClone(std::int32_t target, std::int32_t k) const;
  // The clone mode built into the models; kNoClones for none.
  std::int32_t AppliedCloneMode() const { return appliedCloneMode.Get(); }

  Tag* modifyTag = nullptr;

 private:
  // The object transform and the object clones of target i.
  void UpdateObjectClones(std::int32_t target, BScene& scene, bool clone);
  // The clone links of target i, sized to the targets first.
  Container<WrapLink>& CloneList(std::int32_t target);
  void DeleteClones(Container<WrapLink>& list, std::int32_t from, BScene& scene);
  void ClearResults();
  // One target's step of the rebuild; applied is raised when a plain
  // result (or the snapshot, for want of a clone set) went in, cloned when
  // a clone set did. modeAtStart is the built-in clone mode as it stood
  // when the rebuild started.
  void RebuildTarget(std::int32_t i, BScene& scene, std::int32_t mode, bool clone,
                     std::int32_t modeAtStart, bool& applied, bool& cloned);

  // Each live target's model change count and frame, noted at activation
  // and after every rebuild.
  void NoteTargetStates();

  SObject<Wraps> targets;
  // One entry per target; a frame has a vtable, so a plain array will not do.
  std::vector<std::int32_t> notedCounts;
  std::vector<CSys<double>> notedFrames;
  ec_CloneMode appliedCloneMode{kNoClones};
  Container<Container<WrapLink>> cloneWraps;
  Container<Nurbs> results;
};
