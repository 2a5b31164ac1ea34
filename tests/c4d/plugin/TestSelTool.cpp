/*
 * Prints what a selection tool shows and stores while events run through it. ProcessEvent lets the
 * base act and then writes a label line with the zones' contents. ClearChangedRec lets the base
 * refresh and then lists the stored selections if the kind's serial moved.
 */
#include "c4d/plugin/TestSelTool.h"

#include "c4d/plugin/TestTools.h"
#include "model/NurbsCache.h"
#include "objects/NObj.h"

namespace c4dplug {

namespace {

template <class Array>
std::string List(const Array& a) {
  // Values 3 and 7 give [3, 7], and an empty array gives [].
  std::string text = "[";
  for (std::int32_t i = 0; i < a.GetCount(); ++i)
    text += (i == 0 ? "" : ", ") + std::to_string(a[i]);
  return text + "]";
}

const char* EventName(std::int32_t type) {
  switch (type) {
    case 0:
      return "press";
    case 1:
      return "release";
    case 2:
      return "drag";
    case 3:
      return "hover";
    default:
      return "event";
  }
}

}  // namespace

std::int32_t ShownSelTool::ProcessEvent() {
  const std::int32_t r = TestSelTool::ProcessEvent();
  ::Scene<double>* s = GetScene();
  const Event<double>* e = s != nullptr ? s->GetEvent() : nullptr;
  // Without a scene event or a current kind nothing is printed, but the base's answer still goes
  // back.
  if (e == nullptr || Current() == nullptr) return r;
  Say(LabelLine(e->type));
  return r;
}

void ShownSelTool::ClearChangedRec() {
  const EditTool* kind = Current();
  // Taken before the base call, which may change both kind and serial. The pointer is compared as
  // well, so that a switch to another kind, with a serial of its own, does not count as a
  // write-back.
  const std::int32_t serial = kind != nullptr ? kind->GetSerial() : -1;
  TestSelTool::ClearChangedRec();
  // The serial moves only when the kind changed: then the write-back ran.
  if (kind != nullptr && kind == Current() && kind->GetSerial() != serial) SayStored();
}

std::string ShownSelTool::LabelLine(std::int32_t eventType) const {
  char text[64];
  const EditTool& kind = Kind(CurrentKind());
  kind.Label(text);
  std::string line = std::string("Sel: ") + EventName(eventType) + " label \"" + text + "\"";
  // What the element or point zones hold now, drag step by drag step.
  for (const Container<Zone>* list : kind.zones) {
    // Only a list of exactly one zone is shown; its ClassId then decides which cast is valid.
    const Zone* z = list != nullptr && list->GetCount() == 1 ? (*list)[0] : nullptr;
    if (z != nullptr && z->ClassId() == ElemZone::kClassId)
      line += ", held " + List(static_cast<const ElemZone*>(z)->items.array);
    else if (z != nullptr && z->ClassId() == PntZone::kClassId)
      line += ", held " + List(static_cast<const PntZone*>(z)->items.array);
  }
  return line;
}

void ShownSelTool::SayStored() const {
  const Wraps* list = SelWraps();
  if (list == nullptr) return;
  for (std::int32_t i = 0; i < list->Count(); ++i) {
    const Wrap<double>* w = list->Get(i);
    std::string line = "Sel: wrap " + std::to_string(i);
    if (CurrentKind() == kObj) {
      // Zone lists are matched to wraps by index, and a wrap past the last list counts as 0.
      const std::int32_t n = i < Kind(kObj).zones.GetCount() ? Kind(kObj).zones[i]->GetCount() : 0;
      Say(line + " zones " + std::to_string(n));
      continue;
    }
    // A missing or dead wrap is not asked for its object and gets the same line as one without
    // such an object.
    const NObj* obj = w != nullptr && w->IsAlive() ? w->GetNObj() : nullptr;
    if (obj == nullptr) {
      Say(line + " no plain NURBS object");
      continue;
    }
    Say(line + " elements " + List(obj->cache.elementSelection.array) + " points " +
        List(obj->cache.pointSelection.array));
  }
}

}  // namespace c4dplug
