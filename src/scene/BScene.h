#pragma once
// The host-independent scene of one host document: what wraps and the
// scene's records ask of it beyond Scene<double>, and the list of every wrap
// the scene has made, which it owns. The host scene derives from it and
// answers the questions that need the host document. It is the scene the
// focus's UCS updates itself from.
#include <cstdint>

#include "base/Container.h"
#include "element/Wrap.h"
#include "geom/CSys.h"
#include "geom/Vpt.h"
#include "objects/Scene.h"
#include "scene/Clipboard.h"
#include "scene/Focus.h"
#include "scene/UcsScene.h"
#include "scene/WrapIndex.h"

class BWrap;
class Choice;
template <class T>
class Hnd;
class Wraps;
struct SnapSettings;

using BWrapLink = SSlave<BWrap, Cell>;

class BScene : public Scene<double>, public UcsScene {
  CELL_CLASS_NAMED(BScene, "BScene", Scene<double>::kClassId)
  static Cell* New() { return HCell::New(); }

  // The wrap list grows by this many entries at a time.
  static constexpr std::int32_t kWrapGrowth = 1024;

  // The focus without an event or viewport, or owning the given ones.
  BScene();
  BScene(Event<double>* event, Vpt<double>* viewport);
  ~BScene() override;

  // The scene commands: clipboard operations, host tool switches, the UCS
  // refresh and the output of the active plain NURBS object. The result is
  // always empty.
  SSlave<Cell> ProcessObj(const Cell* input) override;
  // The scene questions: edit mode, what the next created geometry becomes
  // and what the active object is; false for any other.
  bool Query(std::uint64_t classId) const override;

  // The focus's.
  void UpdateUcs() override { focus.UpdateUcs(*this); }
  Event<double>* GetEvent() override { return focus.event.Get(); }
  Choice* GetActiveChoice() override { return focus.GetActiveChoice(); }
  void ReleaseChoice() override { focus.ReleaseChoice(); }

  // The document's edit mode: 0 objects, 1 elements, 2 edges, 3 points; -1
  // without a document.
  virtual std::int32_t GetEditMode() = 0;
  // The class id of the active choice's tool; 0 when there is none.
  virtual std::uint64_t GetActiveToolId() { return focus.activeClassId; }

  // The host document's answers; without a document the neutral ones.
  // The wrap of the document's active object; empty without one.
  virtual WrapLink GetActiveWrap() { return WrapLink(); }
  // The active object is a host polygon object.
  virtual bool IsActivePolygon() { return false; }
  // Makes the host tool of a core tool class the document's active tool.
  virtual void SetActiveTool(std::uint64_t /*toolClassId*/) {}

  // Undo steps of the host document. An entry point opens one only when
  // InCommand is false; the first closing call ends it, whoever opened it.
  // Without a host document there are no steps.
  virtual bool InCommand() const { return false; }
  virtual void UndoBegin(const char* /*label*/, const char* /*detail*/) {}
  virtual void UndoEnd(const char* /*label*/, const char* /*detail*/) {}

  // Snaps the current event: a new snap result on the working plane of the
  // event's view, a new constraint (a copy of the handle's own, else a UCS
  // constraint for a point handle, else a grid constraint on that plane),
  // the snap buffers of the wraps near the cursor, then the construction
  // sources. On a drag the handle's pick link follows the winner.
  // recognise also keeps the edges near the cursor for shape recognition.
  // Nothing without a scene event.
  virtual void Snap(Hnd<double>* handle, bool recognise);
  // Appends a weak link on every wrap that takes part in snapping the event:
  // alive, shown, of a kind with geometry, accepted by the active choice,
  // with world bounds (grown by its pivot when options ask for pivots) near
  // the cursor within the snap radius. Without options the radius is 1e-10
  // and every wrap of the scene is a source.
  void CollectSnapWraps(Container<WrapLink>& list, const Event<double>& event,
                        const SnapSettings* options);
  // The working plane of a snap in view type view: the UCS frame in the
  // perspective view and the UCS's own view, else that frame carried to the
  // axis view (through the UCS origin); outside the axis views the UCS
  // frame as it is. A UCS never set (a normal of no length) gives the
  // event's view plane.
  CSys<double> SnapPlane(const Event<double>& event, std::int32_t view) const;

  // The host's view-plane frame: the active camera with its second and
  // third axes exchanged. Without a host, the event viewport's view plane
  // read as the top view reads it (the axis views carried from their own
  // plane, the others as they are), so that the view update gives back the
  // view's plane; the ground plane without a viewport.
  CSys<double> GetViewPlaneFrame() override;
  // Sets the host's active view from the working plane; nothing without a
  // host.
  void AlignViews(const CSys<double>& /*frame*/, std::int32_t /*viewIndex*/) override {}

  // What the UCS asks of the scene, from the focus, its event, the snapping
  // options and the active object's wrap.
  std::int32_t UcsMode() const override;
  std::int32_t AutoCorner() const override;
  Vpt<double>* EventViewport() override;
  CSys<double> ViewPlaneCSys(const CSys<double>& source, std::int32_t sourceView,
                             std::int32_t view) override;
  bool IsFreeChoice() override;
  bool HasActiveWrap() override;
  bool GetActiveWorkplane(CSys<double>& frame, std::int32_t& viewIndex, bool& defines) override;
  // The best face or edge pick of the wraps near the cursor against the
  // view-plane normal, as a copy the caller owns; null without one or
  // without an event viewport. The event is left without snap result and
  // constraint.
  EventPick* PickUnderCursor() override;
  bool PickedEdgeDirection(const EventPick& pick, Vec3<double>& dir) override;
  bool PickedFacePoints(const EventPick& pick, DynamicArray<Vec3<double>>& points) override;

  // A copy of the source's object (or an instance object repeating it)
  // under parent (at the top without one), selected when asked, recorded
  // for undo; empty without a document.
  virtual WrapLink InsertCopy(Wrap<double>* /*source*/, Wrap<double>* /*parent*/, bool /*select*/) {
    return WrapLink();
  }
  virtual WrapLink InsertInstance(Wrap<double>* /*source*/, Wrap<double>* /*parent*/,
                                  bool /*select*/) {
    return WrapLink();
  }
  // Deletes the wrapped object, its deletion recorded first; nothing
  // without a document.
  virtual void DeleteObject(Wrap<double>& /*wrap*/) {}

  // A new list of the wraps of the selected objects (owned by the caller;
  // level as the host scene's list takes it); null without a document.
  virtual Wraps* NewSelWraps(std::int32_t /*level*/) { return nullptr; }

  // The wrap list's rebuild. Bit 0 of refreshFlags asks for it (the scene
  // hook sets it, the selection tools read it). Here: the flags cleared and
  // every wrap deleted; the host scene then wraps the document's objects.
  virtual void Refresh();
  // The active object's wrap as a BWrap; empty here and without a document.
  virtual BWrapLink GetActiveBWrap() { return BWrapLink(); }

  // For the core tool the bar was built for: releases and forgets it,
  // rebuilds the bar for its class and refreshes; a tool that creates
  // nothing becomes the active choice again. Nothing for any other choice.
  void ResetCommandBar(Choice* choice);

  // Delete (0), copy (1), cut (2) or paste (3) of the selection of the
  // current edit mode through the scene's clipboard: 1 when something was
  // done, 0 otherwise. Outside the element, edge and point modes nothing
  // happens, not even an undo step.
  std::int32_t WriteClipboard(std::int32_t operation);

  // The source frame seen from view s carried to view c (axis views 0 to
  // 5 both): the axes turned and signed as the two views ask, the origin
  // kept. A view outside 0 to 5 on either side gives the source frame.
  static void ViewPlaneCSys(const CSys<double>& source, CSys<double>& out, std::int32_t c,
                            std::int32_t s);

  std::int32_t refreshFlags = 0;
  Focus focus;

  // Owning; an entry may be null until the list is compacted.
  Container<BWrap> wraps;
  Clipboard clipboard;
  // The host scene's lookup of wraps by host object.
  WrapIndex wrapIndex;
};
