#include "c4d/EditNurbsData.h"

#include "base/MemBlock.h"
#include "c4d/C4dScene.h"
#include "c4d/HostBlock.h"
#include "c4d/HostPlacement.h"
#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArPntICell.h"
#include "cinema/BaseData.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/ParamSet.h"
#include "cinema/ParamValue.h"
#include "model/NurbsCache.h"

namespace cinema {

NodeData* EditNurbsData::Alloc() {
  return PlaceInHost<EditNurbsData>();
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

bool EditNurbsData::Prepare(HostObject* object, bool surfaces) {
  if (object == nullptr) return false;
  if (C4dScene* scene = GetScene(object->GetDocument())) GetWrap(object, *scene);
  if (OutputsSurfaces(object) != surfaces) return false;
  core.ClearChangedRec();
  if (core.cache.model.Get() == nullptr) ReadCache(object);
  return true;
}

HostObject* EditNurbsData::GetVirtualObjects(HostObject* object, HierarchyHelp* help) {
  return Prepare(object, true) ? NurbsData::GetVirtualObjects(object, help) : nullptr;
}

HostObject* EditNurbsData::GetContour(HostObject* object, Document* document, double detail,
                                      HostThread* thread) {
  return Prepare(object, false) ? NurbsData::GetContour(object, document, detail, thread)
                                : nullptr;
}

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
    MemReader bare(&mem);
    if (model->Read(bare, v)) {
      NurbsCache::NumberAsLoaded(*model);
      const DArPntICell points;
      const DArEtpCell edges;
      const DArElemICell elements;
      cache.SetModel(model, cache.changeCounter + 1, &points, &edges, &elements, 1, nullptr);
      return;
    }
    delete model;
  }
  ResetCache(cache);
}

void EditNurbsData::WriteCache(HostObject* object) {
  NurbsCache& cache = core.cache;
  if (object == nullptr || cache.model.Get() == nullptr) return;
  MemBlock mem(1024);
  MemWriter writer(&mem);
  if (!cache.Write(writer)) return;
  void* out = nullptr;
  BlockCount count = 0;
  if (!CopyToHostBlock(mem, &out, &count) || out == nullptr) return;
  ParamSet& params = object->GetParams();
  if (!params.SetBlock(kCacheBlock, out, count)) return;
  params.SetReal(kCacheVersion, kWriteVersion);
}

}  // namespace cinema
