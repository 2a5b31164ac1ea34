#pragma once
// The scene of one host document: the host-independent scene over a host
// event and a host viewport, bound to its document through a host link that
// every operation resolves first (nothing happens, or the neutral value is
// answered, once the document is closed). It maps the core's edits onto the
// document's undo steps, adds and removes host objects, and reads and sets
// the document's edit mode, active tool and view cameras. GetScene hands out
// the one scene of each document; the scenes live until the plug-in ends.
// Host thread only.
#include <cstdint>
#include <string>

#include "base/Container.h"
#include "geom/CSys.h"
#include "scene/BScene.h"

class BWrap;
class Wraps;

namespace cinema {

class C4dEvent;
class C4dViewport;
class Document;
class DocumentLink;
class HostObject;

class C4dScene : public BScene {
 public:
  explicit C4dScene(Document* document);
  // The document link goes first, then the scene's own parts.
  ~C4dScene() override;
  C4dScene(const C4dScene&) = delete;
  C4dScene& operator=(const C4dScene&) = delete;

  // The document; null once it is closed.
  Document* GetDocument() const;
  C4dEvent* GetC4dEvent();
  C4dViewport* GetC4dViewport();

  // Object creation and removal, each recorded in the open undo step.
  // A core class of a plug-in object kind becomes that object, inserted
  // after the parent's last child (as its first child when it has none; at
  // the top without a parent), placed at frame, selected when asked and
  // named (null: the kind's own name). Empty for any other class and under
  // a parent whose object is gone.
  WrapLink CreateObject(std::uint64_t classId, const char* name, const CSys<double>& frame,
                        Wrap<double>* parent, bool select) override;
  // A copy of the source's object (or an instance object repeating it) as
  // the first child of the parent's object (at the top without a parent),
  // its selection bit as asked, named after the source. Empty when the
  // source object is gone or the host refuses the copy or the object.
  WrapLink InsertCopy(Wrap<double>* source, Wrap<double>* parent, bool select) override;
  WrapLink InsertInstance(Wrap<double>* source, Wrap<double>* parent, bool select) override;
  // The deletion is recorded before the object goes; the wrap stays listed,
  // dead, until the next Refresh.
  void DeleteObject(Wrap<double>& wrap) override;
  bool DeleteWrap(const WrapLink& wrap, bool record) override;

  // Undo steps. UndoBegin marks the step open (also without a document) and
  // starts a host step when the document is there, counting it; UndoEnd
  // ends the open step; UndoCancel undoes it, but only when one is open:
  // otherwise only the mark is cleared, so that the user's previous step is
  // never undone. Trace lines go to the console after the host call while
  // the debug option "LogSceneUndo" is set.
  bool InCommand() const override { return undoOpen; }
  void UndoBegin(const char* label, const char* detail) override;
  void UndoEnd(const char* label, const char* detail) override;
  virtual void UndoCancel();
  // A deletion entry for a live wrap's object; needs no open step of ours.
  virtual void UndoObjDeleted(Wrap<double>& wrap);
  // A whole-object change entry, at most once per wrap and open step.
  void UndoFullChange(Wrap<double>& wrap) override;
  // A new-object entry for object.
  void UndoObjCreated(HostObject* object);

  // The document's active object: a plain NURBS object, an instance of a
  // polygon object, of a spline; whether it offers its working plane.
  virtual bool IsActiveNurbs();
  bool IsActivePolygon() override;
  virtual bool IsActiveSpline();
  virtual bool IsAutoWorkplane();
  // 0 objects, 1 elements, 2 edges, 3 points; -1 without a document. Any
  // mode outside 1 to 3 sets the object mode.
  std::int32_t GetEditMode() override;
  virtual void SetEditMode(std::int32_t mode);
  // The active view's camera: its axes in order, and with the second and
  // third exchanged. The world frame (and the ground plane) without one.
  virtual CSys<double> GetViewFrame();
  CSys<double> GetViewPlaneFrame() override;
  // The active view's camera from the working plane seen in view index
  // viewIndex, handed to every view of the document as well.
  void AlignViews(const CSys<double>& frame, std::int32_t viewIndex) override;
  // The host tool of a core tool class (nothing for a class without one,
  // nor when it is active already), and back to the host's default tool.
  void SetActiveTool(std::uint64_t toolClassId) override;
  virtual void ResetHostTool();
  // The host tool plug-in id of a core tool class; 0 for none.
  static std::int32_t HostToolOf(std::uint64_t toolClassId);

  // The wrap members (their bodies live with the host wraps).
  // The wrap of a host object, made on first request; empty for no object
  // and for one that cannot be wrapped. With live: set true when the wrap
  // answered was found live on the way (false says nothing).
  BWrapLink GetWrap(HostObject* object, bool* live = nullptr);
  // Clears the flags and the list, then wraps every object of the
  // document; nothing without a document.
  void Refresh() override;
  WrapLink GetActiveWrap() override;
  BWrapLink GetActiveBWrap() override;
  // Owned by the caller; null without a document.
  Wraps* NewSelWraps(std::int32_t level) override;
  // The host object a wrap of this scene stands for, resolved in the
  // document; null when it is gone.
  virtual HostObject* GetWrapObject(const Wrap<double>& wrap);

  DocumentLink* documentLink = nullptr;
  bool undoOpen = false;
  // UndoBegin calls that found the document.
  std::int32_t undoCounter = 0;

 protected:
  // The wrap of an object the scene has just inserted.
  virtual WrapLink WrapOfInserted(HostObject* object) { return GetWrap(object); }

 private:
  // The debug option "LogSceneUndo"; set without an option store.
  static bool LogUndo();
  // Inserts object as parent's first child (at the top without one), its
  // selection bit as asked, named through its wrap, and returns the wrap
  // after the creation record. The object is freed when the host refuses it.
  WrapLink InsertNew(HostObject* object, HostObject* parent, bool select, const std::string& name);
  // parent's object; null without a parent or when it is gone.
  HostObject* ParentObject(Wrap<double>* parent);
};

// The scene of the document, made on first request. Null only without a
// document (a closed document's scene must not be handed out for it) or
// when the scene array cannot grow.
C4dScene* GetScene(Document* document);
// Every scene made so far, closed documents' included, in the order made.
Container<C4dScene>& SceneArray();

}  // namespace cinema
