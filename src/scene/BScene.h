#pragma once
// The host-independent scene of one host document: what wraps and the
// scene's records ask of it beyond Scene<double>, and the list of every wrap
// the scene has made, which it owns. The host scene derives from it and
// answers the questions that need the host document.
#include <cstdint>

#include "base/Container.h"
#include "element/Wrap.h"
#include "objects/Scene.h"
#include "scene/Clipboard.h"

class BWrap;
class Choice;
class Wraps;

class BScene : public Scene<double> {
  CELL_CLASS_NAMED(BScene, "BScene", Scene<double>::kClassId)
  static Cell* New() { return HCell::New(); }

  // The wrap list grows by this many entries at a time.
  static constexpr std::int32_t kWrapGrowth = 1024;

  BScene() = default;
  ~BScene() override;

  // The document's edit mode: 0 objects, 1 elements, 2 edges, 3 points; -1
  // without a document.
  virtual std::int32_t GetEditMode() = 0;
  // The class id of the active choice's tool; 0 when there is none.
  virtual std::uint64_t GetActiveToolId() = 0;

  // Undo steps of the host document. An entry point opens one only when
  // InCommand is false; the first closing call ends it, whoever opened it.
  // Without a host document there are no steps.
  virtual bool InCommand() const { return false; }
  virtual void UndoBegin(const char* /*label*/, const char* /*detail*/) {}
  virtual void UndoEnd(const char* /*label*/, const char* /*detail*/) {}

  // A new list of the wraps of the selected objects (owned by the caller;
  // level as the host scene's list takes it); null without a document.
  virtual Wraps* NewSelWraps(std::int32_t /*level*/) { return nullptr; }
  // The wrap of the document's active object; empty without one.
  virtual WrapLink GetActiveBWrap() { return WrapLink(); }

  // Rebuilds the command bar for the choice when it is the active one;
  // nothing until the scene has a command bar.
  void ResetCommandBar(Choice* /*choice*/) {}

  // Delete (0), copy (1), cut (2) or paste (3) of the selection of the
  // current edit mode through the scene's clipboard: 1 when something was
  // done, 0 otherwise. Outside the element, edge and point modes nothing
  // happens, not even an undo step.
  std::int32_t WriteClipboard(std::int32_t operation);

  // Owning; an entry may be null until the list is compacted.
  Container<BWrap> wraps;
  Clipboard clipboard;
};
