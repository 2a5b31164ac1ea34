#pragma once
// What the user works with in one scene: the active choice with its class,
// the array patterns, the scene's event and viewport (owned), the result of
// the last event, the user coordinate system, the command bar and two links
// the bar uses. The focus answers the projection-point commands and the
// snap-state questions itself and passes other questions and change
// notifications on to a live active choice. Event routing keeps to its
// least form: a choice gets the event only while a bar tool class is set.
// Made by id, the class is a plain cell.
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
  // Without a bar tool class nothing sees the event (result 0); a live
  // choice gets it, and the patterns go.
  std::int32_t ProcessEvent();
  // Links the choice and activates it; its Activate result.
  std::int32_t SetChoice(Choice* choice);
  // A live choice is deactivated, then unlinked.
  void ReleaseChoice();
  // Class 0 and no choice, without deactivating it.
  void ClearChoice();
  // Only the bar tool class so far.
  void BuildCommandBar(std::uint64_t classId);
  // The UCS refreshed from the scene that holds this focus.
  void UpdateUcs(UcsScene& scene) { ucs.Update(scene); }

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

  SMaster<Cell> master{SelfOwned, this};

 public:
  // The bar tool class; the scene's active tool id.
  std::uint64_t activeClassId = 0;
  ChoiceLink activeChoice;
  // Owned; empty until the patterns are built.
  SObject<Container<BasePattern<double>>> patterns;
  WrapLink seenActiveWrap;
  SSlave<BasePattern<double>> activePattern;
  SObject<Event<double>> event;
  SObject<Vpt<double>> viewport;
  std::int32_t lastResult = 0;
  // Starts on the ground plane of the top view.
  BUcs ucs;
  BarButtons bar;
  SSlave<BWrap, Cell> barWrap;
  ButLink barButton;
};
