#pragma once
// The abstract base of the creation tools (point, line, rectangle, circle,
// arc). Member 0 "CreateOpt" stands for the option store's shared creation
// options; member 1, added by each concrete tool, holds its drawing
// sub-tool. The base resolves the creation target (creating a plain NURBS
// object on demand), runs the commit protocol in its change step (the
// tool's ClearChanged): the concrete tool's ResetTool and Commit, then the
// creation boolean, then the write into the target, and answers the
// "Primitive" and "Object" option groups every concrete tool shows.
//
// The target, its owner and the parametric object of the last commit are
// weak links in the shared creation options, so the next tool activated
// starts from the previous one's target. The base opens no undo step: the
// host plug-in does, and every write records one full change in it.
//
// Made by id, "NTool" and "CreateNTool" give null: they are abstract.
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/SObject.h"
#include "cell/MessageCell.h"
#include "element/Wrap.h"
#include "geom/CSys.h"
#include "objects/Choice.h"
#include "objects/ToolIds.h"
#include "options/CreateNToolOpt.h"

class BScene;
class CacheParam;
class Controls;
class CsTool;
class EditNurbs;
class ExTag;
class Nurbs;
class Opt;
class BTag;
class Tag;

// The query of the orientation buttons' visibility condition: answered by a
// creation tool whose sub-tool's "OrientHV" is linked.
VALDO_MESSAGE_CLASS(CreateNTool_IsOrientHV)

// The root of the host-facing core tools.
class NTool : public Choice {
  CELL_CLASS(NTool, Choice)
  static Cell* New() { return nullptr; }

  // Which parameter-edge sub-panel the selection tools show: the cache
  // parameter kind, 0 none. Never stored.
  std::int32_t paramEditMode = 0;
};

// What the commit prologue gives a tool's commit.
struct CommitFrames {
  // The document's active object is a host polygon object.
  bool polygonTarget = false;
  // The sub-tool's construction frame (identity without one), world.
  CSys<double> drawFrame;
  // The target's world frame as the object has it (after re-centering).
  CSys<double> targetFrame;
  // World to target coordinates by the one frame rule (IntoFrame):
  // intoTarget.ToGlobal(p) is world point p in target coordinates.
  CSys<double> intoTarget;
  Wrap<double>* target = nullptr;  // not owned
};

class CreateNTool : public NTool {
  CELL_IDENTITY(CreateNTool, "CreateNTool", NTool::kClassId)
  std::uint64_t ParentClassId() const override { return kParentClassId; }
  std::uint64_t ClassId() const override { return kClassId; }
  const char* ClassName() const override { return StaticClassName(); }
  static Cell* New() { return nullptr; }

  // Member positions.
  static constexpr std::int32_t kCreateOptMember = 0;
  static constexpr std::int32_t kToolMember = 1;

  // "Object" group ids.
  static constexpr std::int32_t kObjectGroup = 2000;
  static constexpr std::int32_t kObjectSep1 = 2001;
  static constexpr std::int32_t kReCenterId = 2002;
  static constexpr std::int32_t kRecognizeId = 2003;
  static constexpr std::int32_t kCurBoolId = 2004;
  static constexpr std::int32_t kSurBoolId = 2005;
  static constexpr std::int32_t kObjectSep2 = 2006;
  static constexpr std::int32_t kCreateButtonsId = 2007;
  static constexpr std::int32_t kObjectSep3 = 2008;
  static constexpr std::int32_t kShowBBTreeId = 2009;
  static constexpr std::int32_t kBBTreeLevelId = 2010;
  // The "Flip" of the thickness side, a button of the "Primitive" group.
  static constexpr std::int32_t kFlipId = 5010;
  // Key command 22 (Alt-A) adds a projection point.
  static constexpr std::int32_t kAddProjPntKey = 22;
  // "Object Workplane Axis" of a new object outside the axis views.
  static constexpr std::int32_t kFreePortAxis = 1;

  // The "CreateOpt" member linked to the store's creation options (when a
  // store exists).
  CreateNTool();
  ~CreateNTool() override;

  // "CreateOpt" as member 0; kinds call it when they have no member yet,
  // before adding member 1.
  void BuildMembers() override;
  // Unlinks member 0 from the store's creation options.
  void UnlinkCreateOpt();

  // CreateNTool_IsOrientHV, else the choice's answer.
  bool Query(std::uint64_t classId) const override;
  // The commit protocol (Apply).
  void ClearChangedRec() override;
  void Apply();
  // Resolves the target, offers the recognised shape to the sub-tool and
  // makes the target's focus buffer: 1 when the sub-tool took the shape.
  std::int32_t Activate() override;
  // Releases the focus buffer, writes the option tree, deactivates the
  // sub-tool.
  void Deactivate() override;
  // The document's active object is no longer the target.
  bool NeedsRebuild() const override;
  // False for an empty link and for a wrap below the target.
  bool CheckWrap(const WrapLink& wrap) const override;
  // The sub-tool, the created operation's annotations, the recognised
  // elements.
  void Draw(Vpt<double>& vpt, std::int32_t context) override;
  // "Primitive" ids 5001-5018 (with a CsTool sub-tool) and 100006.
  bool GetParameter(Controls& controls, std::int32_t id) override;
  bool SetParameter(Controls& controls, std::int32_t id) override;
  // "Flip", the presets panels, then EditToolButtonCommand.
  bool ButtonCommand(std::int32_t id) override;
  // Key 22 sends the projection point command to the focus: 1; else 0.
  std::int32_t KeyCommand(std::int32_t key) override;

  // Binds the sub-tool to the options of the current create mode.
  virtual void ResetTool() = 0;
  // Builds the new shape: may leave a model in holder; answers a new
  // parameter cell the caller owns, or null. focusModel is the target's
  // snapshot (may be null).
  virtual CacheParam* Commit(SObject<Nurbs>& holder, Nurbs* focusModel) = 0;

  // The creation boolean of the shape with the target's snapshot by the
  // creation options; leaves the operation in holder (emptied first) and
  // answers the target's new parameter cells, owned by the caller, or null.
  // A tool whose commit builds the whole new model takes it as it is.
  virtual CacheParam* ApplyBoolean(SObject<EditNurbs>& holder, Nurbs& shape, const CacheParam* tags,
                                   Nurbs* focusModel);

  // Commit prologue: the target check, the polygon-target flag, the drawing
  // and target frames, re-centering of a newly created target, and a new
  // empty model into holder. False, holder untouched, when the target is
  // not usable or its frame is singular (nothing may be committed into it).
  bool BeginCommit(SObject<Nurbs>& holder, CommitFrames& out);

  // Makes the active object the target (creating "Nurbs" when there is
  // none) and fits the object and the create mode to each other.
  static void ResolveTarget(CreateNToolOpt& opt, BScene& scene, Opt& store, bool depth,
                            bool& created);
  // Fits "CreateMode" to what the scene creates.
  static void AdjustCreateMode(CreateNToolOpt& opt, BScene& scene);

  // The "Object" group: description, read, write and enabling; false for
  // ids outside it. The point tool's short form stops after 2003: it adds
  // its own 3001, then AddCreateButtonsOption (2006, 2007).
  void AddObjectOptions(Controls& controls, bool pointTool) const;
  static void AddCreateButtonsOption(Controls& controls);
  bool GetObjectParameter(Controls& controls, std::int32_t id);
  bool SetObjectParameter(Controls& controls, std::int32_t id);
  bool GetObjectEnabling(std::int32_t id, bool& enabled) const;

  // The depth button row of the sub-tool's button group.
  static void AddDepthButtons(CreateNTool& tool);

  // The store's creation options (null without a store) for reading, for
  // editing quietly.
  const CreateNToolOpt* GetCreateOpt() const;
  CreateNToolOpt* GetCreateOptForEdit();
  // The attached scene as a BScene; null otherwise.
  BScene* GetBScene() const;
  // The sub-tool when its class derives from "CsTool"; null otherwise.
  const CsTool* GetCsTool() const;
  CsTool* GetCsToolForEdit();
  // The sub-tool's "DepthType" is 1 and its "Depth" is not 0.
  bool DepthFlag() const;
  // The shared target; null when it is gone.
  Wrap<double>* TargetWrap() const;

  ExTag* createOptTag = nullptr;
  SObject<EditNurbs> createdOp;
  SObject<Nurbs> createdNurbs;
  DynamicArray<std::int32_t> recogElems;
  bool targetCreated = false;

 private:
  // The button command of the parametric object of the last commit when it
  // is a live one of the class.
  void ParamObjectCommand(std::uint64_t classId, std::int32_t id);
  // The option of an "Object" id; null for other ids.
  Tag* ObjectTag(std::int32_t id);
};

// The option store's member tag; null without a store.
Tag* StoreTag(std::int32_t member);
// A sub-tool member's double (a linked member's source, or the member
// itself); 0 for a member without one.
double MemberReal(const BTag* member);
// The value of the option store's member; null without a store.
Cell* StoreMemberValue(std::int32_t member);
// That value as the block class C; null for another class.
template <class C>
C* StoreBlock(std::int32_t member) {
  return KindCast<C>(StoreMemberValue(member), C::kClassId);
}

// Live and of kind 3, 5 or 7: an object a commit may write into.
bool IsUsableTarget(const Wrap<double>* wrap);

// The topmost ancestor of the wrap (the wrap itself without a parent).
WrapLink ResolveRootWrap(const WrapLink& wrap);

// The button commands the edit and transform tools share with the creation
// tools: 1068 ("Clear All" projection points) clears the focus's projection
// points; every other id answers false.
bool EditToolButtonCommand(Choice& tool, std::int32_t id);

// The key command the edit and transform tools share with the creation
// tools: key 22 (Alt-A) sends the projection point command to the focus
// and answers 1; every other key answers 0.
std::int32_t EditToolKeyCommand(Choice& tool, std::int32_t key);

// The Delete key's command (key 1) that the drawing tools share: with a
// sub-tool holding content it deactivates the sub-tool, dropping what was
// drawn, and answers true; otherwise false, nothing touched.
inline constexpr std::int32_t kDeleteKeyCommand = 1;
bool DropDrawnOnDeleteKey(Tool<double>* sub, std::int32_t key);
