#include "options/ParamCmds.h"

#include <memory>

#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "element/Nurbs.h"
#include "model/EdgeKeys.h"
#include "model/NurbsCache.h"

namespace {

enum class Command { kSel, kSelPlus, kClr, kEdit, kNone };

Command CommandOf(std::uint64_t id) {
  if (id == CmdSel::kClassId) return Command::kSel;
  if (id == CmdSelPlus::kClassId) return Command::kSelPlus;
  if (id == CmdClr::kClassId) return Command::kClr;
  if (id == CmdEdit::kClassId) return Command::kEdit;
  return Command::kNone;
}

// Every edge of element e, loop by loop, each with place as its value.
void AddElementEdges(const Nurbs& m, std::int32_t e, std::int32_t place, DynamicArray<IdEtp>& out) {
  if (e < 0 || e >= m.elements.GetCount() || m.elements[e] == nullptr) return;
  const Element& el = *m.elements[e];
  for (std::int32_t l = 0; l < el.LoopCount(); ++l)
    for (std::int32_t k = 0; k < el.EdgeCount(l); ++k) out.Add(IdEtp{e, l, k, place});
}

void AddAllEdges(const Nurbs& m, DynamicArray<IdEtp>& out) {
  for (std::int32_t e = 0; e < m.elements.GetCount(); ++e) AddElementEdges(m, e, 0, out);
}

// The edges a command acts on, each with its place in the selection (0 but
// for CmdSelPlus). False when the command means "every tag" (CmdClr without
// a selection to act on).
bool GatherTargets(const NurbsCache& c, Command cmd, int mode, DynamicArray<IdEtp>& out) {
  const Nurbs& m = *c.model.Get();
  const DynamicArray<std::int32_t>& elements = c.elementSelection.array;
  const DynamicArray<EdgTopo>& edges = c.edgeSelection.array;
  const bool stepped = cmd == Command::kSelPlus;
  if (mode == 1 && (elements.GetCount() > 0 || cmd == Command::kSelPlus)) {
    for (std::int32_t k = 0; k < elements.GetCount(); ++k)
      AddElementEdges(m, elements[k], stepped ? k : 0, out);
    return true;
  }
  if (mode == 2 && (edges.GetCount() > 0 || cmd == Command::kSelPlus)) {
    for (std::int32_t k = 0; k < edges.GetCount(); ++k)
      if (ModelHoldsEdge(m, edges[k]))
        out.Add(IdEtp{edges[k].elemI, edges[k].loopI, edges[k].edgI, stepped ? k : 0});
    return true;
  }
  // Object and point mode, or nothing selected.
  if (cmd == Command::kSel || cmd == Command::kEdit) AddAllEdges(m, out);
  return cmd != Command::kClr;
}

}  // namespace

bool RegisterParamCmds() {
  bool ok = true;
#define VALDO_REGISTER_PARAM_CMD(Name) ok = Name::Register() && ok;
  VALDO_PARAM_CMDS(VALDO_REGISTER_PARAM_CMD)
#undef VALDO_REGISTER_PARAM_CMD
  return ok;
}

bool NurbsCache::ApplyParamCmd(Cell& command, int editMode) {
  Nurbs* m = model.Get();
  const Command cmd = CommandOf(command.ClassId());
  if (m == nullptr || cmd == Command::kNone || editMode < 0 || editMode > 3) return false;
  const ParamVal* value = static_cast<ParamCmdCell&>(command).payload.Get();

  static thread_local ThreadLocal<SMBuff<DynamicArray<IdEtp>>> scratch;
  SSlave<SMBuff<DynamicArray<IdEtp>>> hold = scratch->Take();
  DynamicArray<IdEtp>& targets = hold->buffer;
  const bool selected = GatherTargets(*this, cmd, editMode, targets);

  if (cmd == Command::kClr) {
    bool any = false;
    for (CacheParam* p : params) {
      if (p == nullptr || (value != nullptr && p->GetKind() != value->GetKind())) continue;
      any = true;
      if (!selected) {
        p->ClearEntries();
        continue;
      }
      p->RemoveEntries(targets);
      // Maps built before must no longer find the cleared edges.
      for (const IdEtp& t : targets) GiveEdgeId(*m, t.elemI, t.loopI, t.edgI);
    }
    if (any) ++paramCounter;
    return any;
  }

  if (value == nullptr || targets.GetCount() == 0) {
    // A change still makes its cache parameter, as the change would.
    if (cmd == Command::kEdit && value != nullptr) GetCacheParam(params, value->GetKind());
    return false;
  }
  if (cmd == Command::kEdit) {
    CacheParam* param = GetCacheParam(params, value->GetKind());
    if (param == nullptr) return false;
    param->ChangeEntries(targets, *value);
    ++paramCounter;
    return true;
  }

  // One value per place in the selection; places come in ascending order.
  Container<ParamVal> values;
  if (cmd == Command::kSel) {
    ParamVal* clone = value->Clone();
    if (clone == nullptr || !values.Append(clone)) {
      delete clone;
      return false;
    }
    for (IdEtp& t : targets) t.value = 0;
  } else {
    std::int32_t place = -1;
    for (IdEtp& t : targets) {
      if (t.value != place) {
        place = t.value;
        values.Append(value->CloneStep(place));
      }
      t.value = values.GetCount() - 1;
    }
  }
  CacheParam* param = GetCacheParam(params, value->GetKind());
  if (param == nullptr) return false;
  AddParamVals(*param, *m, targets, values);
  ++paramCounter;
  return true;
}
