/*
 * Keeps an editable NURBS model in a host object and moves it between three forms: the cache in
 * memory, a byte block with its version in the object's parameters, and a one-chunk model file.
 * Drawing, building and saving read the block only while the cache has no model, and a block that
 * cannot be read gives an empty one. Writing goes the other way and needs a model in the cache. An
 * import replaces the block under undo, then rereads the cache from it.
 */
#include "c4d/EditNurbsData.h"

#include "base/MemBlock.h"
#include "c4d/C4dScene.h"
#include "c4d/C4dSysIO.h"
#include "c4d/HostBlock.h"
#include "c4d/HostPlacement.h"
#include "cell/CellStream.h"
#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArPntICell.h"
#include "cinema/BaseData.h"
#include "cinema/Document.h"
#include "cinema/HostBitmap.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/MessageRecords.h"
#include "cinema/ParamSet.h"
#include "cinema/ParamValue.h"
#include "model/NurbsCache.h"
#include "system/ChunkFile.h"
#include "system/HddGate.h"
#include "system/Platform.h"
#include "system/SysIO.h"

namespace cinema {

namespace {

// The one model chunk of a ".nurbs" file: a kind of model, of a format this
// build reads (a version that reads as no number is none).
const ChunkRecord* ModelChunk(const ChunkList& chunks) {
  if (chunks.GetCount() != 1 || chunks[0] == nullptr) return nullptr;
  const ChunkRecord* chunk = chunks[0];
  if (!ClassRegistry::IsKindOf(chunk->classId, Nurbs::kClassId)) return nullptr;
  // Written as a negated comparison because a NaN version compares false with everything and so is
  // refused; a plain greater-than test would let it through.
  if (!(EntryVersion(chunk->version) <= kCellStreamVersion)) return nullptr;
  return chunk;
}

// True at the first element whose kind bit lies outside the surface kinds; null entries are
// skipped and an empty model gives false.
bool HasCurve(const Nurbs& model) {
  for (const Element* e : model.elements)
    if (e != nullptr && (e->GetKindBit() & kSurfaceKindBits) == 0) return true;
  return false;
}

}  // namespace

EditNurbsData::EditNurbsData()
    : icon(new AutoBitmap("quarn_nurbs.png", 1.0)),
      icon2d(new AutoBitmap("quarn_nurbs2d.png", 1.0)) {}

NodeData* EditNurbsData::Alloc() {
  return PlaceInHost<EditNurbsData>();
}

void EditNurbsData::Free(HostNode*) {}

bool EditNurbsData::Message(HostNode* node, std::int32_t type, void* data) {
  auto* object = dynamic_cast<HostObject*>(node);
  if (type == kMsgIconRecord) {
    auto* message = static_cast<IconMessage*>(data);
    // A missing record ends the message here as handled; otherwise the base class still gets it,
    // even when no bitmap was found.
    if (message == nullptr || message->record == nullptr) return true;
    const AutoBitmap* chosen = core.GetInt(NObj::kPortAxisFlat) != 0 ? icon2d.Get() : icon.Get();
    HostBitmap* bitmap = chosen != nullptr ? chosen->Get() : nullptr;
    // Filled only when a bitmap went into the record.
    if (bitmap != nullptr) {
      IconRecord& record = *message->record;
      record.bitmap = bitmap;
      record.x = 0;
      record.y = 0;
      record.width = bitmap->GetWidth();
      record.height = bitmap->GetHeight();
      message->filled = true;
    }
    return NurbsData::Message(node, type, data);
  }
  if (type == kMsgDescriptionCommand && data != nullptr) {
    const std::int32_t button = static_cast<DescriptionCommand*>(data)->id.First();
    if (button == kExportButton) return SaveNurbs(object);
    if (button == kImportButton) return LoadNurbs(object);
  }
  return NurbsData::Message(node, type, data);
}

bool EditNurbsData::GetDEnabling(HostNode* node, const ElemId& id, const ParamValue& value,
                                 std::int32_t flags, const ParamSet* itemDescription) {
  auto* object = dynamic_cast<HostObject*>(node);
  if (object == nullptr || id.First() != kShowKnotValues)
    return NurbsData::GetDEnabling(node, id, value, flags, itemDescription);
  ParamValue knots;
  object->GetParameter(ElemId(kShowKnots), knots);
  // The item is enabled at exactly 1; 0, 2 or any other setting disables it.
  return knots.GetInt32() == 1;
}

std::int32_t EditNurbsData::Draw(HostObject* object, std::int32_t pass, View* view,
                                 DrawInfo* info) {
  if (pass != kDrawPassObject) return kDrawSkip;
  // ReadCache leaves a model behind even when the block is unreadable, so the block is parsed on
  // the first object pass and not on each redraw.
  if (core.cache.model.Get() == nullptr) ReadCache(object);
  return NurbsData::Draw(object, pass, view, info);
}

bool EditNurbsData::Init(HostNode* node) {
  if (auto* object = dynamic_cast<HostObject*>(node)) {
    ObjectColorProperties colour;
    colour.mode = kColorModeObject;
    colour.color = maxon::HVec3{0, 0, 0};
    colour.xray = false;
    object->SetColorProperties(colour);
  }
  return true;
}

// Shared gate of both builders: on false they return null without calling the base class. The
// request is checked first, so a refused one costs no cache read.
bool EditNurbsData::Prepare(HostObject* object, bool surfaces) {
  if (!PrepareRequest(object, surfaces)) return false;
  if (core.cache.model.Get() == nullptr) ReadCache(object);
  return true;
}

HostObject* EditNurbsData::GetVirtualObjects(HostObject* object, HierarchyHelp* help) {
  return Prepare(object, true) ? NurbsData::GetVirtualObjects(object, help) : nullptr;
}

HostObject* EditNurbsData::GetContour(HostObject* object, Document* document, double detail,
                                      HostThread* thread) {
  return Prepare(object, false) ? NurbsData::GetContour(object, document, detail, thread) : nullptr;
}

// Gives the cache an empty model instead of none, passing a change counter one above the old one,
// for example 8 after 7.
void EditNurbsData::ResetCache(NurbsCache& cache) {
  cache.SetModel(new Nurbs, cache.changeCounter + 1, nullptr, nullptr, nullptr, 0, nullptr);
  // As after a complete read.
  cache.selectionCounter = 1;
  cache.paramCounter = 1;
}

void EditNurbsData::ReadCache(HostObject* object) {
  if (object == nullptr) return;
  ParamValue block;
  ParamValue version;
  object->GetParameter(ElemId(kCacheBlock), block);
  object->GetParameter(ElemId(kCacheVersion), version);
  const void* bytes = block.GetBlockData();
  const BlockCount size = block.GetBlockSize();
  NurbsCache& cache = core.cache;
  MemBlock mem;
  if (bytes != nullptr && size > 0 && mem.LoadCopy(bytes, static_cast<std::uint64_t>(size))) {
    const double v = version.GetReal() != 0.0 ? version.GetReal() : kFirstVersion;
    MemReader whole(&mem);
    if (cache.Read(whole, v)) return;
    // The cache read is all or nothing; a block that holds only the model
    // stream (or whose selections are cut short) keeps its model.
    auto* model = new Nurbs;
    // A second reader starts again at the first byte, since the failed read may have moved the
    // other one into the block.
    MemReader bare(&mem);
    if (model->Read(bare, v)) {
      NurbsCache::NumberAsLoaded(*model);
      const DArPntICell points;
      const DArEtpCell edges;
      const DArElemICell elements;
      // Only the geometry was recovered, so the model goes in with empty point, edge and element
      // lists. The delete below is reached only when this read failed too.
      cache.SetModel(model, cache.changeCounter + 1, &points, &edges, &elements, 1, nullptr);
      return;
    }
    delete model;
  }
  ResetCache(cache);
}

void EditNurbsData::WriteCache(HostObject* object) {
  NurbsCache& cache = core.cache;
  // Without a model the stored block stays as it is, so a write before the first read cannot
  // replace saved data.
  if (object == nullptr || cache.model.Get() == nullptr) return;
  MemBlock mem(1024);
  MemWriter writer(&mem);
  if (!cache.Write(writer)) return;
  void* out = nullptr;
  BlockCount count = 0;
  if (!CopyToHostBlock(mem, &out, &count) || out == nullptr) return;
  ParamSet& params = object->GetParams();
  // The version changes only after the block was accepted, so a refused block leaves the stored
  // version alone.
  if (!params.SetBlock(kCacheBlock, out, count)) return;
  params.SetReal(kCacheVersion, kWriteVersion);
}

bool EditNurbsData::ImportBlockSize(std::uint64_t size) {
  return size <= static_cast<std::uint64_t>(INT32_MAX);
}

void EditNurbsData::ForceNurbsExtension(DynamicString<char>& path) {
  const char* text = path.GetText();
  const char* dot = nullptr;
  for (const char* c = text; *c != '\0'; ++c) {
    // A separator forgets earlier dots, so only a dot in the last path part counts: "v1.2/part"
    // becomes "v1.2/part.nurbs", while "part.old.txt" is cut at its last dot and becomes
    // "part.old.nurbs".
    if (platform::IsSeparator(*c))
      dot = nullptr;
    else if (*c == '.')
      dot = c;
  }
  if (dot != nullptr) {
    const int n = static_cast<int>(dot - text);
    DynamicString<char> cut;
    cut.Format(n, "%.*s", n, text);
    path = cut;
  }
  path.AppendCString(".nurbs");
}

bool EditNurbsData::LoadNurbs(HostObject* object) {
  if (object == nullptr) return false;
  DynamicString<char> path;
  if (!GetSysIO().OpenFileDialog(path, "Load Nurbs", kNurbsFileType)) return false;
  ChunkList chunks;
  {
    HddGate gate(path.GetText());
    const bool read = ReadChunkFile(gate, chunks);
    gate.Close();
    if (!read) return false;
  }
  const ChunkRecord* chunk = ModelChunk(chunks);
  if (chunk == nullptr) return false;
  // Checked before any allocation.
  if (!ImportBlockSize(chunk->payload.GetSize())) return false;
  void* block = nullptr;
  BlockCount count = 0;
  if (!CopyToHostBlock(chunk->payload, &block, &count)) return false;
  ParamValue value;
  if (!value.AdoptBlock(block, count)) return false;
  Document* document = object->GetDocument();
  if (document != nullptr) {
    document->StartUndo();
    // Recorded before the parameter is set, so that undo holds the old block. An object without a
    // document is changed with no undo step.
    document->AddUndo(kUndoChangeSmall, object, false);
  }
  object->SetParameter(ElemId(kCacheBlock), value);
  if (document != nullptr) document->EndUndo();
  ReadCache(object);
  polygonStamp = 0;
  splineStamp = 0;
  const Nurbs* model = core.cache.model.Get();
  // A model of surfaces only, or an empty one, sets kCurSur to 1; with at least one curve the
  // setting is left alone.
  if (model == nullptr || !HasCurve(*model)) core.SetInt(NObj::kCurSur, 1);
  return true;
}

// Reads the block when nothing is cached, so an object can be saved before it was ever drawn. The
// model is checked before the dialog, so no path is asked for when there is nothing to write.
bool EditNurbsData::SaveNurbs(HostObject* object) {
  if (core.cache.model.Get() == nullptr) ReadCache(object);
  const Nurbs* model = core.cache.model.Get();
  if (model == nullptr) return false;
  DynamicString<char> path;
  if (!GetSysIO().SaveFileDialog(path, "Save Nurbs", kNurbsFileType)) return false;
  ForceNurbsExtension(path);
  HddGate gate(path.GetText());
  return WriteNurbsChunk(gate, *model);
}

}  // namespace cinema
