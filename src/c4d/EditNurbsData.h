#pragma once
// The plain NURBS object: a plain NObj whose cache holds the model the tools
// edit. The model is also kept in the host object's container as one memory
// block (1000, the cache stream) with its format version (1005).
#include <cstdint>

#include "c4d/NurbsData.h"
#include "objects/NObj.h"

class NurbsCache;

namespace cinema {

class EditNurbsData : public NurbsData {
 public:
  // Container ids of the stored cache and its format version.
  static constexpr std::int32_t kCacheBlock = 1000;
  static constexpr std::int32_t kCacheVersion = 1005;
  // The version written; 0 or missing reads as the first format.
  static constexpr double kWriteVersion = 2027.0;
  static constexpr double kFirstVersion = 2020.0;

  // The host's allocation: null when the host gives no memory.
  static NodeData* Alloc();

  // Colour mode "always the object colour", black, no x-ray.
  bool Init(HostNode* node) override;
  // The object gets its wrap in its document's scene, the core object is
  // refreshed and its cache loaded when it has no model; then the base's
  // geometry. Polygons only for surfaces, the contour only for curves.
  HostObject* GetVirtualObjects(HostObject* object, HierarchyHelp* help) override;
  HostObject* GetContour(HostObject* object, Document* document, double detail,
                         HostThread* thread) override;

  const NObj* GetNObj() const override { return &core; }
  NObj* GetNObj() override { return &core; }
  NObj* EditNObj() override { return &core; }

  // Loads the core object's cache from object's container: the whole cache
  // stream, else the block read as a bare model (empty selections), else
  // an empty model. Nothing half-read stays.
  void ReadCache(HostObject* object);
  // Stores the cache (only one with a model) as block 1000 with version
  // 1005; nothing is stored when the stream or the host block fails.
  void WriteCache(HostObject* object);
  // A new empty model, counters moved, selections and parameters dropped.
  static void ResetCache(NurbsCache& cache);

  NObj core;

 private:
  // The steps before the base's geometry; false when the output geometry is
  // not the one asked (surfaces or curves), or without an object.
  bool Prepare(HostObject* object, bool surfaces);
};

}  // namespace cinema
