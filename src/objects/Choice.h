#pragma once
// The common base of everything a scene can hold as its active choice: the
// core objects of the host objects and the host-facing tools. A structured
// cell with a weak link on the scene it works in and the choice interface:
// activation, drawing and event routing to an attached interaction tool,
// the host description with its parameters, and commands. The scene's focus
// and the host plug-in classes drive a choice only through this interface.
// Made by id, the class is an empty structured cell.
#include <cstdint>

#include "cell/HCell.h"
#include "element/Wrap.h"
#include "geom/Vpt.h"
#include "objects/Scene.h"
#include "objects/Tool.h"

class Controls;

class Choice : public HCell {
  CELL_CLASS(Choice, HCell)
  static Cell* New() { return HCell::New(); }

  // "Rows" of the presets panels, shared by every object and tool.
  static constexpr std::int32_t kLibRowsId = 100006;

  Choice() = default;
  ~Choice() override;

  // A choice takes no message objects.
  SSlave<Cell> ProcessObj(const Cell* input) override;
  // Passed on to the attached scene; false without a live one.
  bool Query(std::uint64_t classId) const override;
  // The attached tool first, then the choice's own flag, members and
  // attached cells while the flag is up.
  void ClearChangedRec() override;

  virtual std::int32_t Activate() = 0;
  virtual void Deactivate() = 0;
  virtual void AttachScene(const SceneLink& link);
  virtual bool HasTool() const;
  virtual bool NeedsRebuild() const;
  virtual bool CheckWrap(const WrapLink& wrap) const;
  // The attached tool draws with flags 1, plus 4 when the scene's current
  // event belongs to this viewport.
  virtual void Draw(Vpt<double>& vpt, std::int32_t context);
  // Routes the scene's current event to the attached tool by its family
  // (screen tools first) and the event type; 0 when nothing takes it.
  virtual std::int32_t ProcessEvent();
  virtual void AddDescription(Controls& controls);
  virtual bool GetEnabling(std::int32_t id) const;
  // Only kLibRowsId.
  virtual bool GetParameter(Controls& controls, std::int32_t id);
  virtual bool SetParameter(Controls& controls, std::int32_t id);
  virtual bool ButtonCommand(std::int32_t id);
  virtual std::int32_t KeyCommand(std::int32_t key);
  virtual const char* GetDisplayName() const = 0;
  virtual const Tool<double>* GetTool() const;
  virtual Tool<double>* GetToolForEdit();

  // The attached tool's class is "CsTool" or below it.
  bool UsesCsTool() const;

  Scene<double>* GetScene() const { return scene.Get(); }

 private:
  SceneLink scene;
};
