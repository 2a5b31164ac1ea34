/*
 * Fills, copies, compares and streams an owning list of lanes. ProcessObj and CopyFrom both end in
 * SetLanes, which clones the entries, while IsEqual, Read and Write pass small lane callbacks to
 * the presence-list helpers.
 */
#include "options/RoadLanesCell.h"

#include "cell/PresenceList.h"

RoadLanesCell::RoadLanesCell() {
  for (std::int32_t i = 0; i < kDefaultLanes; ++i) lanes.Append(new RoadLane);
}

SSlave<Cell> RoadLanesCell::ProcessObj(const Cell* input) {
  if (input != nullptr) CopyFrom(*input);
  return SSlave<Cell>();
}

void RoadLanesCell::CopyFrom(const Cell& source) {
  const auto* other = KindCast<RoadLanesCell>(&source, kClassId);
  if (other != nullptr && other != this) SetLanes(other->lanes);
}

void RoadLanesCell::SetLanes(const Container<RoadLane>& list) {
  // Without this test the Clear below would destroy the lanes about to be cloned.
  if (&list == &lanes) return;
  lanes.Clear();
  for (const RoadLane* lane : list) {
    Cell* clone = lane != nullptr ? CloneCell(lane) : nullptr;
    // A clone of another class (a lane class without its own registry entry)
    // is no lane of this list.
    if (clone != nullptr && !ClassRegistry::IsKindOf(clone->ClassId(), RoadLane::kClassId)) {
      delete clone;
      clone = nullptr;
    }
    // The class check above makes this cast valid; a null passes through and keeps its place in
    // the list.
    auto* copy = static_cast<RoadLane*>(clone);
    // A refused clone is still owned here, so it is deleted; the lanes appended before it stay.
    if (!lanes.Append(copy)) {
      delete copy;
      return;
    }
  }
}

bool RoadLanesCell::IsEqual(const Cell& other) const {
  // Equal class ids are what allow the static_cast below.
  if (other.ClassId() != ClassId()) return false;
  return PresenceListsEqual(lanes, static_cast<const RoadLanesCell&>(other).lanes,
                            [](const RoadLane& a, const RoadLane& b) { return a.IsEqual(b); });
}

bool RoadLanesCell::Read(MemReader& reader, double version) {
  return ReadPresenceList(
      lanes, reader, [] { return new RoadLane; },
      [version](MemReader& r, RoadLane& lane) { return lane.Read(r, version); });
}

bool RoadLanesCell::Write(MemWriter& writer) const {
  return WritePresenceList(lanes, writer,
                           [](MemWriter& w, const RoadLane& lane) { return lane.Write(w); });
}
