#pragma once
// A selection tool for the tests, of the class "TestSelTool" below the
// selection base: it
// owns the four selection sub-tool kinds as "ObjT", "ElemT", "EdgesT" and
// "PntsT", builds their buttons on activation, binds the kind of the
// scene's edit mode to the selected wraps (the element, edge and point
// kinds start from the stored selections of plain NURBS and host polygon
// wraps) and writes the kind's zones back whenever its change serial has
// moved: stored selections, or for objects the host's selection.
#include <cstdint>
#include <memory>

#include "objects/Choice.h"
#include "objects/NObj.h"
#include "scene/BScene.h"
#include "scene/Wraps.h"
#include "support/ToolStandIns.h"
#include "tools/EdgTool.h"
#include "tools/ElemTool.h"
#include "tools/ObjTool.h"
#include "tools/ObjZone.h"
#include "tools/PntTool.h"

class TestSelTool : public Choice {
 public:
  static constexpr std::int32_t kObj = 0;
  static constexpr std::int32_t kElem = 1;
  static constexpr std::int32_t kEdges = 2;
  static constexpr std::int32_t kPnts = 3;

  TestSelTool() { BuildMembers(); }
  ~TestSelTool() override { Release(); }

  std::uint64_t ClassId() const override { return standins::kTestSelTool; }
  std::uint64_t ParentClassId() const override { return standins::kSelNTool; }
  const char* ClassName() const override { return standins::kTestSelToolName; }
  const char* GetDisplayName() const override { return standins::kTestSelToolName; }

  // The four kinds, each owned by its member tag, when at most 3 are held.
  void BuildMembers() override {
    if (GetMemberCount() > 3) return;
    AddMember(tags[kObj], "ObjT", new ObjTool);
    AddMember(tags[kElem], "ElemT", new ElemTool);
    AddMember(tags[kEdges], "EdgesT", new EdgTool);
    AddMember(tags[kPnts], "PntsT", new PntTool);
  }

  // Buttons of every kind afresh, then the kind of the edit mode bound and
  // written back.
  std::int32_t Activate() override {
    BScene* s = Scene();
    for (std::int32_t k = 0; k < 4; ++k) {
      EditTool& kind = Kind(k);
      kind.buttons.groups.Clear();
      kind.BuildButtons();
      if (s != nullptr) AddModeButtons(kind, *s);
    }
    BindSubTool();
    WriteBack();
    return 0;
  }
  void Deactivate() override { Release(); }

  // The kind for the edit mode (0 objects, 1 elements, 2 edges, 3 points);
  // a new kind gets the selected wraps, one zone list per wrap, and for
  // the element, edge and point kinds one zone per plain NURBS or host
  // polygon wrap loaded from its stored selection.
  void BindSubTool() {
    BScene* s = Scene();
    const std::int32_t mode = s != nullptr ? s->GetEditMode() : -1;
    const std::int32_t k = mode >= 0 && mode < 4 ? mode : -1;
    if (k == current) return;
    Release();
    if (k < 0) return;
    selWraps.reset(s->NewSelWraps(0));
    if (selWraps == nullptr) return;
    current = k;
    EditTool& kind = Kind(k);
    // The zones start as what the wraps store: nothing to write yet.
    written = kind.GetSerial();
    kind.wraps = WrapsLink(*selWraps->GetMaster());
    kind.zones.Clear();
    for (std::int32_t i = 0; i < selWraps->Count(); ++i) {
      auto* list = new Container<Zone>;
      kind.zones.Append(list);
      const Wrap<double>* w = selWraps->Get(i);
      if (k == kObj || !Listed(w)) continue;
      const auto at = static_cast<std::uint32_t>(i);
      if (k == kElem) list->Append(new ElemZone(&kind, at, true));
      if (k == kEdges) list->Append(new EdgZone(&kind, at, true));
      if (k == kPnts) list->Append(new PntZone(&kind, at, true));
    }
  }

  // The kind's zones into the wraps, once per change serial.
  void WriteBack() {
    if (current < 0 || selWraps == nullptr) return;
    EditTool& kind = Kind(current);
    if (kind.GetSerial() == written) return;
    written = kind.GetSerial();
    const std::int32_t n = std::min(selWraps->Count(), kind.zones.GetCount());
    if (current == kObj) {
      WriteObjects(kind, n);
      return;
    }
    for (std::int32_t i = 0; i < n; ++i) {
      Wrap<double>* w = selWraps->Get(i);
      if (!Listed(w)) continue;
      NurbsCache* cache = StoredOf(*w);
      if (cache == nullptr) continue;
      const Container<Zone>& list = *kind.zones[i];
      const Zone* z = list.GetCount() == 1 ? list[0] : nullptr;
      if (current == kElem) Store<ElemZone>(*cache, z);
      if (current == kEdges) Store<EdgZone>(*cache, z);
      if (current == kPnts) Store<PntZone>(*cache, z);
    }
  }

  // The selection commands of the tool's description.
  bool ButtonCommand(std::int32_t id) override {
    EditTool* kind = Current();
    if (kind == nullptr) return false;
    switch (id) {
      case 1003:
        kind->SelectAll();
        return true;
      case 1004:
        kind->Invert();
        return true;
      case 1005:
        kind->SelConnect();
        return true;
      case 1006:
        kind->SelGrow();
        return true;
      case 1007:
        kind->SelShrink();
        return true;
      default:
        return false;
    }
  }

  // Bound afresh when the edit mode has changed since the last event.
  std::int32_t ProcessEvent() override {
    BindSubTool();
    return Choice::ProcessEvent();
  }
  // The kind's clear moves its serial: the write-back follows.
  void ClearChangedRec() override {
    Choice::ClearChangedRec();
    WriteBack();
  }

  bool HasTool() const override { return current >= 0; }
  const Tool<double>* GetTool() const override { return const_cast<TestSelTool*>(this)->Current(); }
  Tool<double>* GetToolForEdit() override { return Current(); }

  EditTool& Kind(std::int32_t k) const { return *static_cast<EditTool*>(tags[k]->GetValue()); }
  EditTool* Current() { return current >= 0 ? &Kind(current) : nullptr; }
  std::int32_t CurrentKind() const { return current; }
  Wraps* SelWraps() const { return selWraps.get(); }

 private:
  BScene* Scene() const { return dynamic_cast<BScene*>(GetScene()); }
  static bool Listed(const Wrap<double>* w) {
    return w != nullptr && w->IsAlive() &&
           (w->kind == Wrap<double>::kPlainNurbs || w->kind == Wrap<double>::kHostPolygon);
  }
  // Where a zone loads from: a plain NURBS object's own cache, else the
  // wrap's model cache.
  static NurbsCache* StoredOf(Wrap<double>& w) {
    if (w.kind == Wrap<double>::kPlainNurbs)
      if (NObj* own = w.GetNObjForEdit()) return &own->cache;
    return w.GetNurbsCache();
  }
  // The zone's list when it is one of kind Z, else an empty selection.
  template <class Z>
  static void Store(NurbsCache& cache, const Zone* z) {
    auto& stored = cache.*Z::kStored;
    stored.array.Clear();
    if (z != nullptr && z->ClassId() == Z::kClassId)
      stored.Set(static_cast<const Z*>(z)->items.array);
  }
  // The objects of the wraps holding a zone become the selection, each
  // plain NURBS one in the mode of its kept pick; with none, every wrap's
  // object leaves the selection.
  void WriteObjects(EditTool& kind, std::int32_t n) {
    bool first = true;
    for (std::int32_t i = 0; i < n; ++i) {
      Wrap<double>* w = selWraps->Get(i);
      const Container<Zone>& list = *kind.zones[i];
      if (w == nullptr || !w->IsAlive() || list.GetCount() == 0) continue;
      first ? w->Select() : w->AddToSelection();
      first = false;
      const auto* z = list[0] != nullptr && list[0]->ClassId() == ObjZone::kClassId
                          ? static_cast<const ObjZone*>(list[0])
                          : nullptr;
      const GeomPick* pick = z != nullptr ? z->GetPick() : nullptr;
      if (w->kind != Wrap<double>::kPlainNurbs || pick == nullptr) continue;
      if (NObj* obj = w->GetNObjForEdit()) obj->SetInt(NObj::kCurSur, pick->IsCurPick() ? 0 : 1);
    }
    if (!first) return;
    for (std::int32_t i = 0; i < selWraps->Count(); ++i)
      if (Wrap<double>* w = selWraps->Get(i)) w->RemoveFromSelection();
  }
  void Release() {
    if (current >= 0) {
      EditTool& kind = Kind(current);
      kind.Deactivate();
      kind.zones.Clear();
      kind.savedZones.Clear();
      kind.wraps = WrapsLink();
    }
    current = -1;
    selWraps.reset();
  }

  Tag* tags[4] = {};
  std::int32_t current = -1;
  std::int32_t written = -1;
  std::unique_ptr<Wraps> selWraps;
};
