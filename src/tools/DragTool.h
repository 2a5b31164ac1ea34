#pragma once
// The drag transform tool's interaction tool. On every hover outside the
// buttons it snaps the event and makes a drag handle for what lies under the
// cursor (by the scene's edit mode), which the following drags move and a
// release that no button took deletes. The transform tool reads what the
// handle grabbed on each object through GetPickedSelection.
//
// The owner is the cell whose member tag holds this tool (the tool's parent
// tag's owner). The handle collects the picks under the cursor only when
// the owner's first option block has its first option on ("touch") and the
// owner holds no selection in the edit mode ("free", asked through
// DragSelectionOwner; an owner without it counts as free).
#include <cstdint>

#include "base/SObject.h"
#include "scene/DragHnd.h"
#include "tools/HndTool.h"

// What the drag tool asks of its owner: whether the selected wraps hold a
// selection in the edit mode (0 objects, 1 elements, 2 edges, 3 points).
// False also when the owner keeps no selected wraps.
class DragSelectionOwner {
 public:
  virtual bool HoldsSelection(std::int32_t editMode) const = 0;

 protected:
  ~DragSelectionOwner() = default;
};

template <class T>
class DragTool;

template <>
class DragTool<double> : public HndTool<double> {
  CELL_CLASS_NAMED(DragTool<double>, "DRAG_TOOLD", HndTool<double>::kClassId)
  static Cell* New() { return new DragTool<double>; }

  DragTool() = default;
  // The drag handle first, then the handle tool's links and the buttons.
  ~DragTool() override;

  void Deactivate() override {}
  // A new selection cell of what the drag handle grabbed on wrap, the
  // caller's to own: element indices, edge records or model point indices
  // (sorted, each once), else edge records with parameters in pick order;
  // the first list of the handle that holds picks decides. Null without a
  // handle, for a dead wrap, or when nothing grabbed lies on it.
  Cell* GetPickedSelection(Wrap<double>& wrap) override;
  // A drag handle that has moved.
  bool HasContent() const override;
  using HndTool<double>::OnMove;
  using HndTool<double>::OnRelease;
  // The buttons' answer when they take the move; else a new drag handle
  // when snapping finds a best pick (the old one stays otherwise), with a
  // constraint on the working plane while its type is 1 to 3; 0.
  std::int32_t OnMove(Scene<double>& scene) override;
  // A release that no button took deletes the drag handle and answers 0.
  std::int32_t OnRelease(Scene<double>& scene) override;
  // The drag handle, when there is one.
  void GetHandles(HndList& list) override;

  // Whether a new drag handle would collect the picks under the cursor in
  // the edit mode.
  bool Collects(std::int32_t editMode) const;

  // Owned; remade on every hover outside the buttons.
  SObject<DragHnd<double>> dragHnd;
};
