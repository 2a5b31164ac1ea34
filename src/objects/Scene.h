#pragma once
// What core objects and choices ask of the scene of one host document: its
// questions, object creation and deletion, undo records, the UCS refresh, the
// current input event and the active choice of its focus. The host scene
// derives from it; made by id, the class is an empty structured cell.
#include <cstdint>

#include "cell/HCell.h"
#include "element/Event.h"
#include "element/Wrap.h"
#include "geom/CSys.h"

class Choice;

template <class T>
class Scene;

template <>
class Scene<double> : public HCell {
  CELL_CLASS_NAMED(Scene<double>, "SCENED", HCell::kClassId)
  static Cell* New() { return HCell::New(); }

  // Creates the host object of the plug-in kind of a core class under parent
  // (the top when null), recorded for undo, named (null: the kind's own
  // name) and selected when asked; an empty link for a class of no kind.
  virtual WrapLink CreateObject(std::uint64_t classId, const char* name, const CSys<double>& frame,
                                Wrap<double>* parent, bool select) = 0;
  // Deletes the wrapped object, with an undo record when asked; false when
  // the wrap is gone.
  virtual bool DeleteWrap(const WrapLink& wrap, bool record) = 0;
  virtual void UpdateUcs() = 0;
  // A full-change undo step for the wrapped object.
  virtual void UndoFullChange(Wrap<double>& wrap) = 0;
  // The event of the input being processed; null outside input.
  virtual Event<double>* GetEvent() = 0;
  // The focus's active choice while it is alive, else null.
  virtual Choice* GetActiveChoice() = 0;
  // Deactivates the active choice and drops the focus's link on it.
  virtual void ReleaseChoice() = 0;
};

using SceneLink = SSlave<Scene<double>, Cell>;
