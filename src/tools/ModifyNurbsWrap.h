#pragma once
// The record of one object an edit tool modifies: the operation built for
// it from its snapshot (owned, deleted with the record), the selection the
// executor made for the result when the operation keeps none, and a weak
// link to the object's wrap.
//
// A record without result stands for the snapshot itself: the executor's
// value is 0 or not finite, or the operation refused, and then only its
// status is kept as the note the tool shows. The write-back puts the
// snapshot back for such a record.
//
// Made by id, "ModifyNurbsWrap", "NewNurbsWrap" and "ExplodeNurbsWrap" are
// empty structured cells; the last two are registered names only.
#include <cstdint>

#include "base/SObject.h"
#include "cell/HCell.h"
#include "element/Wrap.h"
#include "model/EditNurbs.h"

class ModifyNurbsWrap : public HCell {
  CELL_CLASS(ModifyNurbsWrap, HCell)
  static Cell* New() { return HCell::New(); }

  ModifyNurbsWrap() = default;
  // Over the wrap: takes the operation (may be null) and the selection (may
  // be null). A refused operation is deleted at once and leaves its status
  // as the note.
  ModifyNurbsWrap(const WrapLink& wrap, EditNurbs* op, Cell* selection);
  ~ModifyNurbsWrap() override;

  EditNurbs* GetResult() const { return result.Get(); }
  bool HasResult() const { return result.Get() != nullptr; }
  // The refusal the record stands for; kBuilt when there is none.
  EditStatus GetNote() const { return note; }
  // The note's line; null without a refusal.
  const char* NoteText() const;
  // The result's selection: the executor's when it made one, else the
  // operation's own (GetOwnedResult); null without either.
  Cell* GetSelection() const;

  SObject<EditNurbs> result;
  SObject<Cell> selection;
  WrapLink wrap;
  EditStatus note = EditStatus::kBuilt;
};

// The line shown for a refusal; null for kBuilt and kGap.
const char* EditStatusNote(EditStatus status);

// Registered names without a class of their own.
struct NewNurbsWrapName {
  CELL_IDENTITY(NewNurbsWrapName, "NewNurbsWrap", ModifyNurbsWrap::kClassId)
  static Cell* New() { return HCell::New(); }
};
struct ExplodeNurbsWrapName {
  CELL_IDENTITY(ExplodeNurbsWrapName, "ExplodeNurbsWrap", NewNurbsWrapName::kClassId)
  static Cell* New() { return HCell::New(); }
};
