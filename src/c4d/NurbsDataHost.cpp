// The host calls of our objects that reach the core object: its storage in
// the document, copies, description buttons, the description and the
// parameters.
#include <cstdint>

#include "base/MemBlock.h"
#include "c4d/C4dControls.h"
#include "c4d/C4dScene.h"
#include "c4d/HostBlock.h"
#include "c4d/NurbsData.h"
#include "cell/ClassRegistry.h"
#include "cell/HCell.h"
#include "cell/Tag.h"
#include "cinema/Description.h"
#include "cinema/HostFile.h"
#include "cinema/HostIds.h"
#include "cinema/HostNode.h"
#include "cinema/HostObject.h"
#include "cinema/MessageRecords.h"
#include "maxon/HostHeap.h"
#include "objects/NObj.h"
#include "options/Opt.h"

namespace cinema {

namespace {

// The format version of the stored core object.
constexpr double kStreamVersion = 2027.0;
constexpr std::uint64_t kStreamChunk = 1024;

// Both settings files after an accepted change.
void SaveSettingsFiles() {
  // TODO: SaveOptions, which writes the record file as well.
  SaveOptionsTree(OptHolder());
}

}  // namespace

// Takes the core's block first and the base class's data second, the order in which Write stores
// them. A missing, empty or failed block leaves the core as it is, and the result is the base
// class's in either case.
bool NurbsData::Read(HostNode* node, HostFile* file, std::int32_t level) {
  if (node == nullptr || file == nullptr) return false;
  void* data = nullptr;
  BlockCount count = 0;
  const bool read = file->ReadMemory(&data, &count);
  if (read && data != nullptr && count > 0) {
    MemBlock mem;
    NObj* core = EditNObj();
    if (core != nullptr && mem.LoadCopy(data, static_cast<std::uint64_t>(count))) {
      MemReader reader(&mem);
      // A block that does not read leaves what it could not read as built.
      core->Read(reader, kStreamVersion);
    }
  }
  // The block is released even when the read reported failure but still set the pointer, and only
  // after the reader has finished.
  if (data != nullptr) maxon::HostFree(data);
  return NodeData::Read(node, file, level);
}

bool NurbsData::Write(HostNode* node, HostFile* file) {
  if (node == nullptr || file == nullptr) return false;
  const NObj* core = GetNObj();
  if (core == nullptr) return NodeData::Write(node, file);
  MemBlock mem(kStreamChunk);
  MemWriter writer(&mem);
  // The core goes into memory first, so one that fails partway has put nothing into the file, and
  // the base data is still stored.
  if (!core->Write(writer)) return NodeData::Write(node, file);
  void* bytes = nullptr;
  BlockCount count = 0;
  if (!CopyToHostBlock(mem, &bytes, &count)) return false;
  // The host block is freed whether or not the write succeeded. After a failed write the base data
  // is not attempted and the save reports failure.
  const bool written = file->WriteMemory(bytes, count);
  if (bytes != nullptr) maxon::HostFree(bytes);
  return written && NodeData::Write(node, file);
}

bool NurbsData::CopyTo(NodeData* dest, HostNode* src, HostNode* destNode, std::int32_t flags,
                       AliasTranslation* translation) {
  auto* target = dynamic_cast<NurbsData*>(dest);
  const NObj* from = GetNObj();
  NObj* to = target != nullptr ? target->EditNObj() : nullptr;
  if (from != nullptr && to != nullptr) {
    const std::int32_t n = from->GetMemberCount();
    // Members are paired by position, so both objects must have the same count; otherwise no value
    // is copied here. The base copy runs in any case.
    if (n > 0 && n == to->GetMemberCount()) {
      for (std::int32_t i = 0; i < n; ++i) {
        BTag* d = to->GetMember(i);
        const BTag* s = from->GetMember(i);
        if (d != nullptr && s != nullptr) d->CopyValues(*s);
      }
    }
  }
  return NodeData::CopyTo(dest, src, destNode, flags, translation);
}

bool NurbsData::Message(HostNode* node, std::int32_t type, void* data) {
  if (type != kMsgDescriptionCommand || node == nullptr || data == nullptr)
    return NodeData::Message(node, type, data);
  const std::int32_t button = static_cast<DescriptionCommand*>(data)->id.First();
  auto* object = dynamic_cast<HostObject*>(node);
  C4dScene* scene = GetScene(node->GetDocument());
  NObj* core = EditNObj();
  if (scene == nullptr || core == nullptr) return NodeData::Message(node, type, data);
  if (object != nullptr) GetWrap(object, *scene);
  // A step already open is reused, so the button's changes join it instead of starting a second
  // one. The button command must run between this and the closing call for its changes to belong
  // to the step.
  if (!scene->InCommand()) scene->UndoBegin("NurbsData::Message - button down", "");
  const bool handled = core->ButtonCommand(button);
  // Also a step that was open before the button.
  if (scene->InCommand()) scene->UndoEnd("NurbsData::Message - button up", "");
  return handled || NodeData::Message(node, type, data);
}

bool NurbsData::GetDDescription(HostNode* node, Description* description, std::int32_t& flags) {
  if (node == nullptr || description == nullptr) return false;
  // The base object description is loaded first because the core adds its controls to it. Without
  // a core the base part still shows.
  if (!description->LoadBase(kTypeBaseObject)) return false;
  if (NObj* core = EditNObj()) {
    C4dControls controls = C4dControls::Describing(description);
    core->AddDescription(controls);
  }
  flags |= kParamFlagHandled;
  return NodeData::GetDDescription(node, description, flags);
}

bool NurbsData::GetDParameter(HostNode* node, const ElemId& id, ParamValue& value,
                              std::int32_t& flags) {
  NObj* core = EditNObj();
  // The same control class serves three calls: here it carries the value out, in SetDParameter it
  // carries it in, and in GetDDescription it describes. An id the core does not answer goes to the
  // base class.
  C4dControls controls = C4dControls::Answering(value);
  if (core != nullptr && core->GetParameter(controls, id.First())) {
    flags |= kParamFlagHandled;
    return true;
  }
  return NodeData::GetDParameter(node, id, value, flags);
}

bool NurbsData::SetDParameter(HostNode* node, const ElemId& id, const ParamValue& value,
                              std::int32_t& flags) {
  Document* document = node != nullptr ? node->GetDocument() : nullptr;
  C4dScene* scene = document != nullptr ? GetScene(document) : nullptr;
  NObj* core = EditNObj();
  if (scene == nullptr || core == nullptr) return NodeData::SetDParameter(node, id, value, flags);
  // Only the first of a run of changes opens a step. As long as nothing closes it, ten values from
  // one drag find the scene in a command nine times and share that step.
  if (!scene->InCommand()) {
    const std::uint64_t tool = scene->GetActiveToolId();
    const char* name = tool != 0 ? ClassRegistry::GetName(tool) : nullptr;
    // Left open: the scene's next closing call ends it.
    scene->UndoBegin(name != nullptr ? name : "", "NurbsData::SetDParameter()");
  }
  C4dControls controls = C4dControls::Reading(value);
  // An id the core refuses goes to the base class, and neither the change record nor the settings
  // files are touched here.
  if (!core->SetParameter(controls, id.First()))
    return NodeData::SetDParameter(node, id, value, flags);
  if (Opt* store = OptHolder().Get()) store->ClearChangedRec();
  SaveSettingsFiles();
  return true;
}

bool NurbsData::GetDEnabling(HostNode* node, const ElemId& id, const ParamValue& value,
                             std::int32_t flags, const ParamSet* itemDescription) {
  const NObj* core = GetNObj();
  // The core can only disable: its yes still leaves the decision to the base class.
  if (core != nullptr && !core->GetEnabling(id.First())) return false;
  return NodeData::GetDEnabling(node, id, value, flags, itemDescription);
}

}  // namespace cinema
