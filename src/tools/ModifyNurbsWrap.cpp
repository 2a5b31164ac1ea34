/*
 * Keeps an edit operation together with its selection, or only the reason it was refused. The
 * constructor sorts the two cases, and the accessors read what it left; EditStatusNote turns a
 * status into the line to show.
 */
#include "tools/ModifyNurbsWrap.h"

ModifyNurbsWrap::ModifyNurbsWrap(const WrapLink& link, EditNurbs* op, Cell* made)
    : wrap(link) {
  selection.Set(made);
  // The status is read before the operation is deleted. The selection, already taken over above,
  // is dropped too, since it belongs to a result that does not exist.
  if (op != nullptr && op->Refused()) {
    note = op->Status();
    delete op;
    selection.Clear();
    return;
  }
  result.Set(op);
}

ModifyNurbsWrap::~ModifyNurbsWrap() {
  // The operation keeps a weak link to the snapshot; it goes before the
  // structure.
  result.Clear();
  selection.Clear();
}

Cell* ModifyNurbsWrap::GetSelection() const {
  if (selection.Get() != nullptr) return selection.Get();
  return result.Get() != nullptr ? result.Get()->GetOwnedResult() : nullptr;
}

const char* ModifyNurbsWrap::NoteText() const {
  return EditStatusNote(note);
}

const char* EditStatusNote(EditStatus status) {
  switch (status) {
    case EditStatus::kNoSource:
      return "No result: nothing to work on";
    case EditStatus::kNoAnswer:
      return "No result: the geometry has none for this value";
    case EditStatus::kSelfCrossing:
      return "No result: an outline crosses itself";
    case EditStatus::kNonFinite:
      return "No result: a value is not finite";
    case EditStatus::kTooLarge:
      return "No result: it would be too large";
    case EditStatus::kFailed:
      return "No result: the operation failed on this input";
    default:
      return nullptr;
  }
}
