#pragma once
// What the user works with in one scene: the active choice with its class,
// the array patterns, the scene's event and viewport (owned), the result of
// the last event, the user coordinate system, the command bar and two links
// the bar uses. The focus answers the projection-point commands and the
// snap-state questions itself and passes other questions and change
// notifications on to a live active choice. Without a bar tool class the
// focus is inert. The command bar takes every event first; while no choice
// is live a move runs the hover preview (working plane, snapping, the
// recognised shapes), otherwise the choice takes the event. The focus keeps
// the working plane that drawing tools hand on to each other. Made by id,
// the class is a plain cell.
#include <cstdint>

#include "base/Container.h"
#include "base/SMaster.h"
#include "base/SObject.h"
#include "base/SSlave.h"
#include "cell/Cell.h"
#include "element/Constr.h"
#include "element/Event.h"
#include "element/EventSnaps.h"
#include "element/Wrap.h"
#include "geom/Vpt.h"
#include "scene/BUcs.h"
#include "scene/BasePattern.h"
#include "scene/Buttons.h"

class BScene;
class BWrap;
class Choice;

using ChoiceLink = SSlave<Choice, Cell>;

class Focus : public Cell {
  CELL_CLASS(Focus, Cell)
  static Cell* New() { return Cell::New(); }

  // Takes ownership of both (either may be null).
  Focus(Event<double>* event, Vpt<double>* viewport);
  ~Focus() override;

  SMaster<Cell>* GetMaster() override { return &master; }
  const SMaster<Cell>* GetMaster() const override { return &master; }

  // The projection-point commands; the result is always empty.
  SSlave<Cell> ProcessObj(const Cell* input) override;
  bool Query(std::uint64_t classId) const override;
  // Passed on to a live active choice only.
  void SetChanged() override;
  void ClearChangedRec() override;

  // The active choice while it lives, else null.
  Choice* GetActiveChoice() const;
  // Routes the current event: the bar first (1 and 3 consume it), then a
  // live choice, else the hover preview on a move. Without a bar tool
  // class nothing sees the event (result 0).
  std::int32_t ProcessEvent();
  // The overlay layer of the view: snap markers, working plane, status
  // line, the choice's drawing, the bar and the recognised shapes.
  void Draw(Vpt<double>& view);
  // Links the choice, hands the saved working plane to its construction
  // sub-tool once the plane was set, and activates it: its Activate result.
  std::int32_t SetChoice(Choice* choice);
  // A live choice hands its sub-tool's working plane back, is deactivated
  // and unlinked. A dead link stays as it is.
  void ReleaseChoice();
  // Class 0 and no choice, without deactivating it.
  void ClearChoice();
  // The bar's buttons for a core tool class, which becomes the bar tool
  // class; the recognised shapes go.
  void BuildCommandBar(std::uint64_t classId);
  // The focus UCS and a live construction sub-tool's working plane,
  // refreshed from the scene.
  void UpdateUcs(UcsScene& scene);
  // The coordinates of the best snap and the snap step, in the view.
  void DrawStatusLine(Vpt<double>& view);

  // The working plane of the choice's construction sub-tool (a kind of
  // "CsTool", its member 3), for editing (marked changed) or reading; null
  // when there is none.
  static BUcs* WorkUcs(Choice& choice, bool edit);

  // Appends the best pick of snaps as a projection point: the constraint's
  // plane axes and the picked curve's directions under an active
  // constraint, else the world axes. False without a best pick.
  static bool AddProjPnt(EventSnaps<double>& snaps, const Constr<double>* constraint);
  // The direction of the picked curve segment at the picked parameter, or
  // at its start or end when the pick lies on its first or last point;
  // false for a pick on no curve of a live model.
  static bool PickElementFrame(const EventPick& pick, Vec3<double>& out);
  // A member of the option store's "Snap" block; without a store, its
  // table default.
  static std::int32_t SnapInt(std::int32_t pos);

 private:
  // The best pick's flag word; false without a snap result or best pick.
  bool BestFlags(std::uint32_t& flags) const;
  void ForwardClearChanged();
  // The hover preview of a move while no choice is live.
  void Preview();
  void DropPatterns();
  // Whether the bar tool class is of the registry class (or below it).
  bool BarIsKindOf(std::uint64_t classId) const;
  void DrawUcs(Vpt<double>& view);

  SMaster<Cell> master{SelfOwned, this};

 public:
  // The bar tool class; the scene's active tool id.
  std::uint64_t activeClassId = 0;
  ChoiceLink activeChoice;
  // Owned; empty until the patterns are built.
  SObject<Container<BasePattern<double>>> patterns;
  WrapLink seenActiveWrap;
  // The world model the patterns were found in.
  NurbsLink seenModel;
  SSlave<BasePattern<double>> activePattern;
  SObject<Event<double>> event;
  SObject<Vpt<double>> viewport;
  std::int32_t lastResult = 0;
  // Starts on the ground plane of the top view.
  BUcs ucs;
  BarButtons bar;
  SSlave<BWrap, Cell> barWrap;
  ButLink barButton;
  // The focus UCS frame the patterns were built for (axes, origin): one per
  // focus, so one scene's plane never stands for another's.
  double frameCache[12] = {};
  // The scene that embeds this focus (set by it); null for a focus alone,
  // which then runs no preview, snapping or scene drawing.
  BScene* owner = nullptr;
};
