#pragma once
// The offset tool's executor: for every selected object one offset of its
// snapshot by the store's "Offset" options, by the signed distance
// "OffsetVal": parallel copies of the curves of a curve object
// (OffsetCurNurbs), the boundary edges of a surface object
// (OffsetEdgNurbs), or, in point mode, the selected curve points moved
// sideways (OffsetPntNurbs).
//
// Member 0 "Tool" owns the handle tool whose button group edits the
// distance and the switches in the viewport; the executor listens to the
// options the buttons change, so a press marks it changed as the
// description does.
#include <cstdint>

#include "tools/EditWraps.h"

class DArPntICell;
class OffsetOpt;
class OffsetPntNurbs;
class Tag;

class OffsetWraps : public EditWraps {
  CELL_CLASS(OffsetWraps, EditWraps)
  static Cell* New() { return new OffsetWraps; }

  static constexpr std::int32_t kToolMember = 0;

  // The "Tool" member and its button group, the listener links.
  OffsetWraps();

  // "Tool" owning a new handle tool, when there is no member yet.
  void BuildMembers() override;
  // The handle tool's defaults.
  void ResetDefaults() override;

  // The result's moved points into cell, once each, in order of first
  // appearance.
  static void CollectMovedPoints(const OffsetPntNurbs& result, DArPntICell& cell);

  Tag* toolTag = nullptr;

 protected:
  // A curve object's "PortAxis" becomes the options' "Axis".
  void PrepareWrap(EditSource& source) override;
  bool GetEditValue(double& value) const override;
  EditBuild BuildWhole(EditSource& source) override;
  EditBuild BuildElements(EditSource& source) override;
  EditBuild BuildEdges(EditSource& source) override;
  EditBuild BuildPoints(EditSource& source) override;
  // Point mode offsets even without a point selection.
  bool TakesEmptySelection(std::int32_t mode) const override;

 private:
  // The curve or edge offset of the edges; keepSelection gives a curve
  // offset's result its new selection of mode.
  EditBuild BuildEdgeOffset(EditSource& source, const DynamicArray<EdgTopo>& edges,
                            bool keepSelection);
  void AddButtons();
};

// The store's offset options; null without a store.
OffsetOpt* StoreOffsetOpt();
