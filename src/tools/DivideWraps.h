#pragma once
// The divide tool's executor: one divide operation per selected object,
// built from the object's snapshot with the store's "DivEdg" options: the
// whole model's edges of the object's kind mask, or the selected elements
// (with the coincident edges of neighbouring surfaces), edges, or the edges
// between selected points. Member "Tool" owns the handle tool whose button
// group changes the options in the viewport; the executor listens on the
// options the buttons change, so a press marks it changed as a panel change
// does.
//
// Class tree: EditWraps <- DivideWraps ("DivideWraps").
#include <cstdint>

#include "tools/EditWraps.h"

class DivEdgOpt;
class Tag;
template <class T>
class HndTool;

class DivideWraps : public EditWraps {
  CELL_CLASS_NAMED(DivideWraps, "DivideWraps", EditWraps::kClassId)
  static Cell* New() { return new DivideWraps; }

  // Member "Tool" owning a new handle tool; with a store, the button group
  // and the listener links on its divide options.
  DivideWraps();
  ~DivideWraps() override;

  // Member "Tool" when there is none.
  void BuildMembers() override;
  // The handle tool's defaults; the store's options stay.
  void ResetDefaults() override;

  EditBuild BuildWhole(EditSource& source) override;
  EditBuild BuildElements(EditSource& source) override;
  EditBuild BuildEdges(EditSource& source) override;
  EditBuild BuildPoints(EditSource& source) override;

  // Member "Tool"'s handle tool; null without one. Quiet: nothing is marked.
  HndTool<double>* GetHndTool() const;

  Tag* toolTag = nullptr;

 private:
  // The group bound to "ShowButtons" with its seven buttons.
  void BuildButtons(DivEdgOpt& opt);
};
