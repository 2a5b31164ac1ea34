/*
 * Keeps a chain's points as an owned, ordered list in which an entry may be null, so each walk
 * over it tests for that. Points that enter by copying, reading or inserting are parented to the
 * list. Change flags, comparison and streaming pass from the list on to its points.
 */
#include "tools/ContNetPnt.h"

#include "cell/ClassRegistry.h"
#include "cell/PresenceList.h"

ContNetPnt::~ContNetPnt() { points.Clear(); }

void ContNetPnt::CopyFrom(const Cell& source) {
  const ContNetPnt* other = KindCast<ContNetPnt>(&source, kClassId);
  if (other == nullptr || other == this) return;
  HCell::CopyFrom(source);
  points.Clear();
  const std::int32_t n = other->points.GetCount();
  // The growth step is just what is lacking: 20 points with room for 16 give 4, and a list that
  // fits gives 0.
  const std::int32_t step = n > points.GetCapacity() ? n - points.GetCapacity() : 0;
  for (const NetPnt* entry : other->points) {
    NetPnt* clone = nullptr;
    if (entry != nullptr) {
      Cell* made = CloneCell(entry);
      // If the clone is missing or not a NetPnt, a plain NetPnt takes over the entry's content.
      if (made == nullptr || !ClassRegistry::IsKindOf(made->ClassId(), NetPnt::kClassId)) {
        delete made;
        clone = new NetPnt;
        clone->CopyFrom(*entry);
      } else {
        clone = static_cast<NetPnt*>(made);
      }
      clone->LinkParent(*this);
    }
    // A failed Add ends the copy, leaving the points before it.
    if (!points.Add(clone, step)) {
      delete clone;
      break;
    }
  }
  SetChangedRec();
}

bool ContNetPnt::IsEqual(const Cell& other) const {
  return HCell::IsEqual(other) &&
         PresenceListsEqual(points, static_cast<const ContNetPnt&>(other).points,
                            [](const NetPnt& a, const NetPnt& b) { return a.IsEqual(b); });
}

void ContNetPnt::SetChangedRec() {
  HCell::SetChangedRec();
  for (NetPnt* p : points)
    if (p != nullptr) p->SetChangedRec();
}

void ContNetPnt::ClearChangedRec() {
  HCell::ClearChangedRec();
  for (NetPnt* p : points)
    if (p != nullptr) p->ClearChanged();
}

bool ContNetPnt::Read(MemReader& reader, double version) {
  return ReadPresenceList(
      points, reader,
      [this] {
        auto* p = new NetPnt;
        p->LinkParent(*this);
        return p;
      },
      [version](MemReader& r, NetPnt& p) { return p.Read(r, version); });
}

bool ContNetPnt::Write(MemWriter& writer) const {
  return WritePresenceList(points, writer,
                           [](MemWriter& w, const NetPnt& p) { return p.Write(w); });
}

bool ContNetPnt::InsertPoint(NetPnt* point, std::int32_t index) {
  if (!points.Insert(point, index, kGrowth)) {
    delete point;
    return false;
  }
  // The point is touched only after Insert took it; otherwise it is already deleted.
  if (point != nullptr) {
    point->LinkParent(*this);
    point->SetChanged();
  }
  SetChanged();
  return true;
}

void ContNetPnt::DeletePoint(std::int32_t index) {
  if (index >= 0 && index < points.GetCount()) points.Remove(index);
}
