#pragma once
// The base of the seven edit tools (join, explode, divide, minimize,
// refine, offset, round). An edit tool has no sub-tool and takes no mouse
// input: on activation it snapshots every selected object (its focus
// buffer), and its executor, the value of member 0, rebuilds one operation
// per object from those snapshots after every change and writes each
// result into its object (EditWraps).
//
// The base answers the "Edit" group (3010 "Surface Mode", 3020 "Nurbs
// Detail") and 100006 for every tool, resets its executor on deactivation,
// draws the executor and the note of a standing refusal, and keeps weak
// links to the wraps written since activation: a record without result
// writes the snapshot back only into those.
//
// Made by id, "EditNTool" gives null: it is abstract.
#include <cstdint>

#include "base/Container.h"
#include "base/SObject.h"
#include "element/Wrap.h"
#include "scene/AllWrapsRef.h"
#include "scene/Wraps.h"
#include "tools/CreateNTool.h"

class BScene;
class Controls;
class EditWraps;
class Tag;

class EditNTool : public NTool {
  CELL_IDENTITY(EditNTool, "EditNTool", NTool::kClassId)
  std::uint64_t ParentClassId() const override { return kParentClassId; }
  std::uint64_t ClassId() const override { return kClassId; }
  const char* ClassName() const override { return StaticClassName(); }
  static Cell* New() { return nullptr; }

  // The executor's member position.
  static constexpr std::int32_t kExecutorMember = 0;
  // The "Edit" group.
  static constexpr std::int32_t kEditGroup = 3000;
  static constexpr std::int32_t kSurfaceModeId = 3010;
  static constexpr std::int32_t kNurbsDetailId = 3020;
  // The refusal note: one line at (L + 5, B - 108), anchor 0, font 12,
  // colour 1.
  static constexpr double kNoteX = 5;
  static constexpr double kNoteY = 108;
  static constexpr int kNoteFont = 12;
  static constexpr int kNoteColour = 1;

  EditNTool() = default;
  ~EditNTool() override;

  // The executor's defaults (through its edit access); the store's options
  // stay.
  void ResetDefaults() override;

  // The all-wraps and selected-wraps lists, one snapshot per selected wrap,
  // then the change step; 0.
  std::int32_t Activate() override;
  // The executor reset (marking its member changed), the snapshots
  // released, the lists and the written links dropped, the option tree
  // saved.
  void Deactivate() override;
  // The run edit mode differs from the scene's, or the document's
  // selection is no longer the one the list was built from.
  bool NeedsRebuild() const override;
  // The executor, the refusal note, then the choice's drawing.
  void Draw(Vpt<double>& vpt, std::int32_t context) override;
  // The "Edit" group; a tool that shows it calls this.
  void AddDescription(Controls& controls) override;
  // 3010, 3020 and 100006; false for any other id.
  bool GetParameter(Controls& controls, std::int32_t id) override;
  bool SetParameter(Controls& controls, std::int32_t id) override;
  // The projection points' "Clear All"; false for any other id.
  bool ButtonCommand(std::int32_t id) override;
  // Key 22 adds a projection point: 1; else 0.
  std::int32_t KeyCommand(std::int32_t key) override;
  const char* GetDisplayName() const override { return "Edit Nurbs"; }

  // The executor's run edit mode; -1 without an executor.
  virtual std::int32_t GetRunEditMode() const;

  // For a tool's BuildMembers: the executor (owned from here) as member 0
  // under tagName, when the tool has no member yet; else it is deleted.
  void AddExecutor(const char* tagName, EditWraps* executor);
  // Member 0's value as an executor; null without one. The edit form marks
  // the member changed.
  EditWraps* GetExecutor() const;
  EditWraps* EditExecutor();

  // The attached scene as a BScene; null otherwise.
  BScene* GetBScene() const;
  // The lists taken at activation; null while inactive.
  AllWrapsRef* GetAllWraps() const { return allWraps.Get(); }
  Wraps* GetSelWraps() const { return selWraps.Get(); }

  // Whether the tool wrote the wrap since Activate; noting it again changes
  // nothing.
  bool HasWritten(const Wrap<double>& wrap) const;
  void NoteWritten(Wrap<double>& wrap);
  std::int32_t WrittenCount() const { return written.GetCount(); }

  Tag* executorTag = nullptr;

 private:
  SObject<AllWrapsRef> allWraps;
  SObject<Wraps> selWraps;
  // Weak links to the wraps written since Activate.
  Container<WrapLink> written;
};

