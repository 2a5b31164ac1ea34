#pragma once
// A host document: object tree, selection, modes, active tool.
#include <cstdint>

#include "cinema/ElemId.h"
#include "cinema/HostTypes.h"
#include "maxon/HString.h"

namespace cinema {

class HostMaterial;

class Document {
 public:
  virtual HostObject* GetFirstObject() const = 0;
  // The last object selected; null when nothing is selected.
  virtual HostObject* GetActiveObject() const = 0;
  // First object in tree order bearing the name.
  virtual HostObject* SearchObject(const maxon::HString& name) const = 0;

  // Inserts object (not yet in a tree) under parent (null: top level) after
  // pred (null: as the first). With checkName a name another object of the
  // document bears gets "." and the smallest free number from 1 appended.
  virtual bool InsertObject(HostObject* object, HostObject* parent, HostObject* pred,
                            bool checkName) = 0;

  // Selection in selection order (mode kSelectOnly, kSelectAdd, kSelectRemove).
  virtual void SetActiveObject(HostObject* object, std::int32_t mode) = 0;
  // The selected objects of type (kTypeAny: all) into out, in selection
  // order; without kActiveChildren, selected descendants of selected objects
  // are left out.
  virtual void GetActiveObjects(HostObjectArray* out, std::int32_t flags,
                                std::int32_t type) const = 0;
  // Every selected object, in selection order.
  virtual void GetSelection(HostObjectArray* out) const = 0;

  // Materials in document order; search answers the first of that name.
  virtual HostMaterial* GetFirstMaterial() const = 0;
  virtual HostMaterial* SearchMaterial(const maxon::HString& name) const = 0;
  // Inserts a material that is in no document after pred (null: first); with
  // checkName a taken name gets "." and the smallest free number from 1.
  virtual bool InsertMaterial(HostMaterial* material, HostMaterial* pred, bool checkName) = 0;

  // Undo. Steps are flat: a start while a step is open joins it, an end
  // closes the open step whoever opened it. Entries (kUndoChange,
  // kUndoChangeSmall before a change, kUndoNewObject after an insertion,
  // kUndoDeleteObject before a removal) go into the open step. Undoing the
  // last step closes an open step first and undoes that one. No redo.
  virtual bool StartUndo() = 0;
  virtual bool EndUndo() = 0;
  virtual bool AddUndo(std::int32_t type, HostObject* object, bool last) = 0;
  virtual bool DoUndo() = 0;

  // Views; GetView answers null outside 0 .. count - 1.
  virtual View* GetActiveView() const = 0;
  virtual std::int32_t GetViewCount() const = 0;
  virtual View* GetView(std::int32_t index) const = 0;

  // Document parameters (mode kDocMode, active tool kDocActiveTool).
  virtual bool GetParameter(const ElemId& id, ParamValue& out) const = 0;
  virtual bool SetParameter(const ElemId& id, const ParamValue& value) = 0;

 protected:
  ~Document() = default;
};

// The host-wide active document; null when none.
Document* GetActiveDocument();

}  // namespace cinema
