#pragma once
// The wrap of one host object of a scene's document: its kind read from the
// host object, its model converted from the host geometry once per host
// change (or, for our own objects, the core object's cache), and every wrap
// operation that reads or changes the host object. The object is reached
// through a host link resolved in the scene's document on every call, so a
// wrap whose object was deleted answers as dead and changes nothing.
//
// The selected wraps: the wraps of the document's selected objects, with
// their descendants when asked; a snapshot that tells whether the
// document's selection still equals the one it was built from.
#include <cstdint>
#include <memory>
#include <string>

#include "base/Container.h"
#include "cinema/HostTypes.h"
#include "scene/BWrap.h"
#include "scene/Wraps.h"

namespace cinema {

class C4dScene;
class HostLink;

// A link on the core object of one of our own host objects; empty for any
// other object.
ObjLink GetObjOfHostObject(HostObject* object);

class C4dWrap : public BWrap {
 public:
  C4dWrap(C4dScene* owner, HostObject* object);
  ~C4dWrap() override;
  // Constructs a wrap in storage of sizeof(C4dWrap) bytes the caller took.
  static C4dWrap* Construct(void* storage, C4dScene* owner, HostObject* object);

  // The document of the wrap's scene; null without one.
  Document* GetDocument() const;
  // The host object while it lives in that document; null once it is gone.
  HostObject* Resolve() const;
  // The host object while the wrap lives (as IsAlive answers), else null.
  HostObject* LiveObject() const;

  // Same document and the same object (two gone objects are equal).
  bool IsEqual(const Cell& other) const override;
  void Touch() override;
  bool GetName(DynamicString<char>& out) const override;
  bool GetNameString(std::string& out) const override;
  // The world model's box, else the host bounds mapped into the world.
  bool GetWorldBox(Box3<double>& box) override;
  bool IsAlive() const override;
  bool IsHidden() const override;
  bool HasParent() const override;
  // Never null: an empty model when nothing converts.
  NurbsCache* GetNurbsCache() override;
  void SetNurbs(Nurbs* model, Cell* selection, Cell* param, bool undo) override;
  void SetPoints(const PointMoves& moves) override;
  // A host polygon object also keeps its points, polygons, n-gons and
  // selections as they stood when its focus buffer was made, dropped with
  // the buffers.
  void MakeFocusBuff() override;
  void ClearBuffers() override;
  // A host polygon object takes back all it kept with its focus buffer;
  // others as a wrap does.
  void RestoreFocusNurbs(bool undo) override;
  // The plain NURBS object: a tagging command (CmdSel, CmdSelPlus, CmdClr,
  // CmdEdit) applied to its cache in edit mode `mode`, recorded as a full
  // change, written back and announced. Nothing for other kinds.
  void RebuildParamItems(Cell* command, std::int32_t mode) override;
  void SetIntParameter(std::int32_t id, std::int32_t value) override;
  CSys<double> GetCSys() const override;
  CSys<double> GetCSysSwapYZ() const override;
  void SetCSys(const CSys<double>& frame, bool undo) override;
  void SetCSysSwapYZ(const CSys<double>& frame, bool undo) override;
  void SetUniqueName(const char* name) override;
  void Select() override;
  void AddToSelection() override;
  void RemoveFromSelection() override;
  bool GetParentWrap(WrapLink& out) const override;
  bool GetFirstChildWrap(WrapLink& out) const override;
  bool GetChildWraps(Container<WrapLink>& out) const override;
  const NObj* GetNObj() const override;
  NObj* GetNObjForEdit() override;
  NObj* GetNObjOfClass(std::uint64_t classId) override;
  NObj* GetNObjOfClassForEdit(std::uint64_t classId) override;
  NObj* GetNObjKindOf(std::uint64_t classId) override;
  Nurbs* ConvertNurbs(const CSys<double>* frame) override;
  bool MakeChild(Wrap& other) override;
  bool MakeTopLevel() override;
  void RunHostCommand() override;
  std::int32_t GetNurbsChangeCount() override;
  std::int32_t GetSelectionChangeCount() override;

  // The host type read when the wrap was made.
  std::int32_t hostType = 0;
  HostLink* hostLink = nullptr;
  // The object's stable id when the wrap was made: the scene's lookup key.
  std::uint64_t hostId = 0;

 private:
  C4dScene* HostScene() const;
  void SetFrame(const CSys<double>& frame, bool undo, bool swapYZ);
  void SelectAs(std::int32_t mode);
  // The cache's counter for our own objects, else the host's dirty count.
  std::int32_t ChangeCount(bool selections);
  // The first live wrap of a related object, in the object's own scene.
  bool RelativeWrap(HostObject* relative, WrapLink& out) const;
  // False when there is no kept layout or the object cannot take it.
  bool WriteFocusLayout(HostObject& object);

  struct FocusLayout;
  std::unique_ptr<FocusLayout> focusLayout;
};

class C4dSelWraps : public Wraps {
 public:
  C4dSelWraps(C4dScene* owner, bool withChildren);
  ~C4dSelWraps() override;
  static C4dSelWraps* Construct(void* storage, C4dScene* owner, bool withChildren);

  bool IsUpToDate() const override;
  std::int32_t Count() const override { return links.GetCount(); }
  Wrap<double>* Get(std::int32_t index) override;
  const Wrap<double>* Get(std::int32_t index) const override;
  bool GetLink(WrapLink& link, std::int32_t index) override;

  // The document's selection the list was built from.
  HostObjectArray* selection = nullptr;
  Container<WrapLink> links;

 private:
  void Take(Wrap<double>& wrap);

  C4dScene* scene;
};

}  // namespace cinema
