#pragma once
// The selection tool base behind the point, rectangle and lasso selection
// host tools. It owns the four selection sub-tool kinds as members "ObjT",
// "ElemT", "EdgesT" and "PntsT", attaches the one of the scene's edit mode
// and gives it one zone list per wrap, and writes the zones back into the
// objects (or, for objects, into the host selection) whenever the attached
// kind's change serial has moved. Its panel runs the selection, clipboard
// and edit-tool commands and the parameter-edge panel.
//
// The two wrap lists and the attached link exist only between Activate and
// Deactivate while the tool is attached to a live scene; Deactivate leaves
// the attached kind's zones in place until the next Sync rebuilds them. The
// tool opens no undo step except in WriteParamCmd: the host plug-in does,
// and every write records a full change in it.
//
// The kinds differ only by class: the scene's dispatcher decides the shape
// of a left drag from it. Made by id, "SelNTool" gives a point selection
// tool of its own class.
#include <cstdint>

#include "base/SObject.h"
#include "base/SSlave.h"
#include "objects/ToolIds.h"
#include "scene/AllWrapsRef.h"
#include "scene/Wraps.h"
#include "tools/CreateNTool.h"
#include "tools/EditTool.h"

class BScene;
class Controls;

class SelNTool : public NTool {
  CELL_IDENTITY(SelNTool, "SelNTool", NTool::kClassId)
  std::uint64_t ParentClassId() const override { return kParentClassId; }
  std::uint64_t ClassId() const override { return kClassId; }
  const char* ClassName() const override { return StaticClassName(); }
  static Cell* New() { return new SelNTool; }

  // Member positions, one per edit mode (0 object, 1 element, 2 edge, 3
  // point).
  static constexpr std::int32_t kObjMember = 0;
  static constexpr std::int32_t kElemMember = 1;
  static constexpr std::int32_t kEdgesMember = 2;
  static constexpr std::int32_t kPntsMember = 3;
  static constexpr std::int32_t kMemberCount = 4;

  // Description ids of the "Selection", "Clipboard" and "Edit" groups.
  static constexpr std::int32_t kSelectionGroup = 1000;
  static constexpr std::int32_t kSelectAllId = 1003;
  static constexpr std::int32_t kInvertId = 1004;
  static constexpr std::int32_t kConnectedId = 1005;
  static constexpr std::int32_t kExpandId = 1006;
  static constexpr std::int32_t kContractId = 1007;
  static constexpr std::int32_t kRightMouseId = 1009;
  static constexpr std::int32_t kSelButtonsId = 1011;
  static constexpr std::int32_t kClipboardGroup = 2000;
  static constexpr std::int32_t kDeleteId = 2001;
  static constexpr std::int32_t kCopyId = 2002;
  static constexpr std::int32_t kCutId = 2003;
  static constexpr std::int32_t kPasteId = 2004;
  static constexpr std::int32_t kCpButtonsId = 2007;
  static constexpr std::int32_t kEditGroup = 3000;
  static constexpr std::int32_t kConnectId = 3001;
  static constexpr std::int32_t kRoundId = 3007;
  static constexpr std::int32_t kEditButtonsId = 3010;
  // Key command 6 (Ctrl-A) selects all.
  static constexpr std::int32_t kSelectAllKey = 6;

  // Members built, no lists, no attached kind.
  SelNTool();
  ~SelNTool() override;

  // The kinds still missing when at most three members are held.
  void BuildMembers() override;
  // Members "PntsT", "EdgesT", "ElemT", "ObjT" in this order.
  void ResetDefaults() override;
  // CmdSel, CmdSelPlus and CmdClr cells on a live scene go to
  // WriteParamCmd; always an empty result.
  SSlave<Cell> ProcessObj(const Cell* input) override;
  // Sync, then while changed the clearing and the write-back.
  void ClearChangedRec() override;
  // The two lists, the focus buffers, the button rows, Sync and the
  // write-back; nothing when not on a live scene or already active. 0.
  std::int32_t Activate() override;
  // Focus buffers released, lists deleted, link dropped, option tree saved.
  void Deactivate() override;
  bool HasTool() const override;
  // The scene's refresh mark, or a selected list that no longer matches.
  bool NeedsRebuild() const override;
  void AddDescription(Controls& controls) override;
  bool GetEnabling(std::int32_t id) const override;
  bool GetParameter(Controls& controls, std::int32_t id) override;
  bool SetParameter(Controls& controls, std::int32_t id) override;
  bool ButtonCommand(std::int32_t id) override;
  std::int32_t KeyCommand(std::int32_t key) override;
  const char* GetDisplayName() const override { return "Select Nurbs"; }
  // The attached kind; null without a live link (ask HasTool first).
  const Tool<double>* GetTool() const override;
  Tool<double>* GetToolForEdit() override;

  // Attaches the kind of the scene's edit mode, its zones rebuilt when it
  // was not attached already.
  void SyncTool();
  // The attached kind's zones into the objects or the host selection, once
  // per change serial.
  void WriteBackSelection();
  // Every member's button groups afresh, with the mode buttons.
  void RebuildButtons();

  // The member kind of an edit mode; null outside 0 to 3.
  EditTool* Member(std::int32_t mode) const;
  // The attached scene as a BScene; null otherwise.
  BScene* GetBScene() const;
  // The attached kind while its link is live; null otherwise.
  EditTool* Attached() const { return attached.Get(); }

  // ---- Parameter-edge panel (SelNToolParam.cpp) ----
  // The "ParamEdge" group from id 4000 on; only on a live scene.
  void AddParamDescription(Controls& controls);
  // The panel's ids 5005 to 7007 and 100006; false for any other.
  bool GetParamParameter(Controls& controls, std::int32_t id);
  bool SetParamParameter(Controls& controls, std::int32_t id);
  // The panel's buttons with a kind attached, then the preset and fallback
  // handling by the parameter-edit mode.
  bool ParamButtonCommand(std::int32_t id);
  // The command cell to every live selected plain NURBS object in the
  // scene's edit mode, inside an undo step opened when none is.
  void WriteParamCmd(Cell& command);
  // The parameter to every live child of kind (made where missing) of the
  // selected plain NURBS objects; nothing while the tool is not active.
  void ForwardSetParameter(Controls& controls, std::int32_t id, std::int32_t kind);
  // The button to those children until one handles it: whether one did.
  bool ForwardCommand(std::int32_t id, std::int32_t kind);
  // With a live scene and a kind attached: for every selected live plain
  // NURBS object the child of kind found, or made where missing (kind 0
  // makes none).
  void FindParamWraps(std::int32_t kind);
  // ---- end of the parameter-edge panel ----

  // Every wrap of the scene; only while active.
  SObject<AllWrapsRef> allWraps;
  // The wraps of the objects selected at activation; only while active.
  SObject<Wraps> selWraps;
  SSlave<EditTool, Cell> attached;
  // The attached kind's change serial at the last write-back.
  std::uint32_t seenChangeCount = 0;

 private:
  // Zone lists of the mode's member resized to its reference list and
  // filled (one object zone per selected wrap, or one item zone per live
  // plain NURBS or host polygon selected wrap).
  void BuildZones(std::int32_t mode);
  void WriteBackObjects(EditTool& tool);
};
