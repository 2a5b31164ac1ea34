#pragma once
// The selection sub-tool: it holds the selection of the wraps it works on
// as zones, one list per wrap, picks at the cursor, in a rectangle or a
// lasso, and applies the picks by the qualifier keys (plain replaces, Shift
// adds, Ctrl removes). It answers the selection commands as message cells
// and reports every change through the change serial. Its kinds fix the
// zone kind and the pick flags; this class makes no zone itself.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/SSlave.h"
#include "element/EventPick.h"
#include "element/Nurbs.h"
#include "geom/Box3.h"
#include "scene/BEvent.h"
#include "tools/BTool.h"
#include "tools/Zone.h"

class BScene;

// First pick and count of one wrap's picks in a pick list; (-1, 0) none.
struct PickRange {
  std::int32_t first = -1;
  std::int32_t count = 0;
};

using ZoneLists = Container<Container<Zone>>;

class EditTool : public BTool, public ZoneOwner {
  CELL_CLASS_NAMED(EditTool, "EditTool", BTool::kClassId)
  // Only the kinds are made by id: a plain structured cell.
  static Cell* New() { return HCell::New(); }

  static constexpr std::int32_t kAngleThresh = 1;
  static constexpr std::int32_t kEditAllSketch = 2;
  static constexpr std::int32_t kShowZone = 3;
  static constexpr std::int32_t kShowHnd = 4;
  static constexpr std::int32_t kShowHndVal = 5;

  // Pick modes of a gesture.
  static constexpr std::int32_t kIdle = -1;
  static constexpr std::int32_t kUndecided = 0;
  static constexpr std::int32_t kReplace = 1;
  static constexpr std::int32_t kAdd = 2;
  static constexpr std::int32_t kRemove = 3;
  static constexpr std::int32_t kClaimed = 4;

  // Depth tolerance between faces taken together by a perspective click.
  static constexpr double kFrontDepthTol = 1e-10;

  EditTool();
  ~EditTool() override;

  // ZoneOwner.
  Wraps* GetZoneWraps() override { return wraps.Get(); }
  Nurbs* GetBoundModel() override { return boundModel.Get(); }

  SSlave<Cell> ProcessObj(const Cell* input) override;
  void ClearChangedRec() override;
  // "Fix" when empty, then the five option members when 1 to 5 are held.
  void BuildMembers() override;
  // Every zone of every list and saved list goes; the lists stay.
  void Deactivate() override;
  // False in perspective and other views and while the selection box is
  // invalid; else the box's extent in the view plane.
  bool PickAt(Box2<double>& out, Vpt<double>& vpt) override;
  bool HasContent() const override { return zones.GetCount() > 0; }
  void Draw(Vpt<double>& vpt, std::int32_t flags) override;
  bool NextPick(HndLegLink& leg, PickState& state, std::int32_t base) override;
  std::int32_t OnMove(Event<double>& event, Scene<double>& scene) override;
  std::int32_t OnPress(Event<double>& event, Scene<double>& scene) override;
  std::int32_t OnRelease(Event<double>& event, Scene<double>& scene) override;
  std::int32_t OnDrag(Event<double>& event, Scene<double>& scene) override;

  // The five selection buttons in a menu group shown while "SelButtons" is
  // on.
  virtual void BuildButtons();
  virtual void SelectAll();
  virtual void Invert() {}
  virtual bool ApplyPicks(std::int32_t wrapPos, DynamicArray<std::int32_t>& map,
                          Container<EventPick>& picks, PickRange range);
  virtual bool AddPicks(std::int32_t wrapPos, DynamicArray<std::int32_t>& map,
                        Container<EventPick>& picks, PickRange range);
  virtual bool RemovePicks(std::int32_t wrapPos, DynamicArray<std::int32_t>& map,
                           Container<EventPick>& picks, PickRange range);
  virtual bool ApplyPick(std::int32_t, const EventPick&, std::int32_t, std::int32_t) {
    return false;
  }
  // The position of a new zone taking the pick in the wrap's list; -1 here.
  virtual std::int32_t NewZone(std::int32_t, const EventPick&, std::int32_t) { return -1; }
  // As NewZone for the picks of keys, items the step's index shows absent
  // and distinct, in order, when one zone takes them all: its position. -1,
  // nothing added, here and when the kind cannot; NewZone is asked then.
  virtual std::int32_t NewZoneKeys(std::int32_t, const DynamicArray<std::int32_t>&, const EdgeIds&,
                                   std::int32_t) {
    return -1;
  }
  virtual std::int32_t PickFlags() const { return 0; }
  virtual std::int32_t AltPickFlags() const { return 0; }
  virtual std::int32_t HandleStyle() const { return 0; }
  virtual bool ClaimsPicks() const { return false; }

  void SelConnect();
  void SelGrow();
  void SelShrink();

  // The picks of one press or drag step, applied.
  void PickEvent(BEvent& event);
  // The two picking stages and the model points on model, appended to
  // picks; the range of what was appended.
  PickRange PickModel(const Nurbs& model, const BEvent& event, Container<EventPick>& picks);
  // Only the nearest pick facing the viewer and those within tol of its
  // depth stay, the nearest first; none when no pick qualifies.
  static void KeepFrontPick(Container<EventPick>& picks, const BEvent& event, double tol);
  void ApplyPickList(Container<EventPick>& picks, const DynamicArray<PickRange>& ranges,
                     std::int32_t qualifiers, bool apply);
  // One pick per selectable item of model of the kinds flags names.
  static PickRange AllPicks(const Nurbs& model, std::int32_t flags, Container<EventPick>& picks);
  // The box of the selected positions; invalid while nothing extended it.
  const Box3<double>& GetBox();

  std::int32_t GetPickMode() const { return pickMode; }
  std::uint32_t GetChangeCount() const { return changeCount; }
  // The count back to 0, as a new gesture starts it.
  void ResetChangeCount() { changeCount = 0; }
  std::int32_t GetKindMask() const { return kindMask; }
  // The label drawn beside the cursor for the gesture now.
  void Label(char (&out)[64]) const;

  NurbsLink boundModel;
  // Position i: the zones of wrap i of the wraps list.
  ZoneLists zones;
  // The snapshot a rectangle or lasso gesture restores at each drag step.
  ZoneLists savedZones;

 protected:
  BEvent* HeldEvent() const { return eventLink.Get(); }
  // Whether the pick list being applied keeps an index of wrap wrapPos's
  // items: NewZone is then asked only for items it shows absent, so a kind
  // may add through Zone::AddAbsent.
  bool StepIndexed(std::int32_t wrapPos) const;
  // An empty zone of the kind on wrap wrapPos, for the caller to own; it
  // names the items of the step's picks. Null here: the wrap's first zone
  // names them.
  virtual Zone* MakeKeyZone(std::int32_t) { return nullptr; }
  // Whether the picks of one add may go whole into a wrap's single zone,
  // made by MakeKeyZone when the wrap has none, as NewZoneKeys puts them.
  virtual bool OneZoneAdds() const { return false; }
  // The first count of the five selection buttons, in a menu group shown
  // while "SelButtons" is on; those after the first pop up above it.
  void BuildSelectionButtons(std::int32_t count);
  // After a change of the zones that the base does not see.
  void InvalidateBox() { box.Invalidate(); }
  // The wrap positions a walk visits: the smaller of the wraps and the zone
  // lists (a wrap added after binding has no list); 0 without a wraps link.
  std::int32_t WrapPositions() const;

 private:
  // The model a wrap position picks in: the snap buffer's world model of a
  // live scene wrap of kind minKind or more; null otherwise.
  Nurbs* PickModelOf(std::int32_t wrapPos, std::int32_t minKind) const;
  void CopyLists(ZoneLists& to, const ZoneLists& from);
  void ApplyByMode(Container<EventPick>& picks, const DynamicArray<PickRange>& ranges,
                   DynamicArray<std::int32_t>& map);
  // Walks of the selection commands over every zone.
  void EachZone(void (Zone::*op)());
  bool InRegionMode(const Event<double>& e) const;

  // The index of one wrap's items during one ApplyPickList: per key, the
  // first zone holding it, -1 none. Not live for kinds without keys or
  // after a removal; then the zones are asked one by one. Unique while no
  // key is held twice: removals then go by the entry's position. Keyed when
  // pickKeys holds the keys of the wrap's picks, named once per step; pickTop
  // is the largest of them.
  struct StepIndex {
    DynamicArray<std::int32_t> zoneOf;
    EdgeIds ids;
    std::int32_t pickTop = -1;
    std::int32_t pickCount = 0;
    bool keyed = false;
    bool live = false;
    // The pick map was left unwritten for the keyed add.
    bool unmapped = false;
    // The add goes through the zone's own flags, no index built yet.
    bool flagged = false;
    // The zones were emptied this step: every pick is new.
    bool fresh = false;
    bool unique = false;
  };
  void KeyPicks(std::int32_t wrapPos, const Container<EventPick>& picks, PickRange range);
  // AddPicks through the keyed index: every absent item to one zone in one
  // call; changed tells whether any went in. False, nothing done, when the
  // kind takes no such batch.
  // AddPicks for a flagged wrap: its single zone (made when the wrap has
  // none) takes every absent item at once. False, nothing added, the index
  // built then, when the zone declines.
  bool AddFlagged(std::int32_t wrapPos, Container<EventPick>& picks, std::int32_t end,
                  PickRange range, bool& changed);
  bool AddKeyed(std::int32_t wrapPos, Container<EventPick>& picks, std::int32_t end,
                PickRange range, bool& changed);
  // Into map, per pick of the wrap's range, the first zone holding its
  // item, -1 none; all -1 when fresh (the zones that held them are gone).
  void MapPicks(std::int32_t wrapPos, const Container<EventPick>& picks, PickRange r,
                DynamicArray<std::int32_t>& map, bool fresh) const;
  void BuildStepIndex(std::int32_t wrapPos);
  // The key of pick k of the list (-1 none): from pickKeys when keyed, else
  // as the wrap's first zone names it; false when that zone names none.
  bool KeyOf(std::int32_t wrapPos, std::int32_t k, const EventPick& pick, std::int32_t& key) const;
  // The first zone of the wrap's list holding pick k's item; -1 none.
  std::int32_t HeldIn(std::int32_t wrapPos, std::int32_t k, const EventPick& pick) const;
  void IndexAdded(std::int32_t wrapPos, std::int32_t k, const EventPick& pick,
                  std::int32_t zonePos);
  // RemovePicks through the unique index: each pick's entry found by key
  // and position, no search. False, nothing done, when the positions
  // cannot be had.
  bool RemoveIndexed(std::int32_t wrapPos, const DynamicArray<std::int32_t>& map,
                     Container<EventPick>& picks, PickRange range, bool& changed);

  Container<StepIndex> stepIndex;
  // Per pick of the list being applied, its key in its wrap's index.
  DynamicArray<std::int32_t> pickKeys;
  Box3<double> box;
  std::int32_t pickMode = kIdle;
  std::uint32_t changeCount = 0;
  SSlave<BEvent> eventLink;
  std::int32_t kindMask = 0;
  BTag* members[5] = {};
};

// The two buttons that switch the scene's plain NURBS selection between
// curves and surfaces, in the tool's menu group at column 2, row 0.
void AddModeButtons(EditTool& tool, Cell& scene);
