/*
 * Supplies the default behaviour of a scene's active choice and passes drawing and events on to
 * its interaction tool. The scene link set by AttachScene is the source of the current event, and
 * without a live scene drawing and event routing do nothing. The base has no tool: a derived class
 * that brings one overrides HasTool, GetTool and GetToolForEdit together, since the routing asks
 * all three. The presets' row count is the one parameter handled here, and it lives in the global
 * options, not in the choice.
 */
#include "objects/Choice.h"

#include "cell/IntCell.h"
#include "objects/Controls.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"

namespace {

// Made from the class name, so UsesCsTool can test the family without that tool's header.
constexpr std::uint64_t kCsToolId = ClassIdOf("CsTool");

// The store's "LibRows" tag; null without a store.
Tag* LibRowsTag() {
  Opt* store = OptHolder().Get();
  GlobalOpt* global = store != nullptr ? store->MemberValue<GlobalOpt>(Opt::kGlobal) : nullptr;
  return global != nullptr ? global->MemberTag(GlobalOpt::kLibRows) : nullptr;
}

}  // namespace

Choice::~Choice() {
  // Runs while the object is still whole, before its members and base are destroyed.
  scene.Release();
}

SSlave<Cell> Choice::ProcessObj(const Cell*) {
  return SSlave<Cell>();
}

bool Choice::Query(std::uint64_t classId) const {
  const Scene<double>* s = scene.Get();
  return s != nullptr && s->Query(classId);
}

void Choice::ClearChangedRec() {
  if (HasTool())
    if (Tool<double>* tool = GetToolForEdit()) tool->ClearChangedRec();
  HCell::ClearChangedRec();
}

void Choice::AttachScene(const SceneLink& link) {
  scene = link;
}

bool Choice::HasTool() const {
  return false;
}
bool Choice::NeedsRebuild() const {
  return false;
}
bool Choice::CheckWrap(const WrapLink&) const {
  return true;
}

void Choice::Draw(Vpt<double>& vpt, std::int32_t) {
  Scene<double>* s = scene.Get();
  if (!HasTool() || s == nullptr) return;
  Tool<double>* tool = GetToolForEdit();
  if (tool == nullptr) return;
  const Event<double>* event = s->GetEvent();
  tool->Draw(vpt, event != nullptr && event->IsSameView(vpt) ? 5 : 1);
}

std::int32_t Choice::ProcessEvent() {
  Scene<double>* s = scene.Get();
  if (!HasTool() || s == nullptr) return 0;
  Event<double>* event = s->GetEvent();
  const Tool<double>* tool = GetTool();
  if (event == nullptr || tool == nullptr) return 0;
  // The family is decided on the read-only tool; the editable one is fetched only once a family
  // has matched.
  const std::uint64_t id = tool->ClassId();
  if (ClassRegistry::IsKindOf(id, Tool<double>::kScreenToolId)) {
    Tool<double>* t = GetToolForEdit();
    if (t == nullptr) return 0;
    switch (event->type) {
      case 0:
        return t->OnPress(*s);
      case 1:
        return t->OnRelease(*s);
      case 2:
        return t->OnDrag(*s);
      case 3:
        return t->OnMove(*s);
      default:
        return 0;
    }
  }
  if (ClassRegistry::IsKindOf(id, Tool<double>::kBToolId)) {
    Tool<double>* t = GetToolForEdit();
    if (t == nullptr) return 0;
    switch (event->type) {
      // Same event numbers as above, 0 press, 1 release, 2 drag and 3 move, but this family's
      // handlers also take the event itself.
      case 0:
        return t->OnPress(*event, *s);
      case 1:
        return t->OnRelease(*event, *s);
      case 2:
        return t->OnDrag(*event, *s);
      case 3:
        return t->OnMove(*event, *s);
      default:
        return 0;
    }
  }
  return 0;
}

void Choice::AddDescription(Controls&) {}

bool Choice::GetEnabling(std::int32_t) const {
  return true;
}

bool Choice::GetParameter(Controls& controls, std::int32_t id) {
  if (id != kLibRowsId) return false;
  Tag* tag = LibRowsTag();
  const auto* rows =
      tag != nullptr ? KindCast<IntCell>(tag->GetValue(), IntCell::kClassId) : nullptr;
  if (rows == nullptr) return false;
  controls.SetLong(id, rows->value);
  return true;
}

bool Choice::SetParameter(Controls& controls, std::int32_t id) {
  if (id != kLibRowsId) return false;
  Tag* tag = LibRowsTag();
  // Checked before EditValue, so a missing tag or a value of another kind is refused without being
  // opened for editing.
  if (tag == nullptr || KindCast<IntCell>(tag->GetValue(), IntCell::kClassId) == nullptr)
    return false;
  static_cast<IntCell*>(tag->EditValue())->Set(controls.GetLong(id));
  return true;
}

bool Choice::ButtonCommand(std::int32_t) {
  return false;
}
std::int32_t Choice::KeyCommand(std::int32_t) {
  return 0;
}
const Tool<double>* Choice::GetTool() const {
  return nullptr;
}
Tool<double>* Choice::GetToolForEdit() {
  return nullptr;
}

bool Choice::UsesCsTool() const {
  const Tool<double>* tool = HasTool() ? GetTool() : nullptr;
  return tool != nullptr && ClassRegistry::IsKindOf(tool->ClassId(), kCsToolId);
}
