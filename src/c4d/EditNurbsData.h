#pragma once
// The plain NURBS object: a plain NObj whose cache holds the model the tools
// edit. The model is also kept in the host object's container as one memory
// block (1000, the cache stream) with its format version (1005).
#include <cstdint>

#include "base/SObject.h"
#include "c4d/NurbsData.h"
#include "cinema/AutoBitmap.h"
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
  // The buttons of the core object's description.
  static constexpr std::int32_t kImportButton = 1012;
  static constexpr std::int32_t kExportButton = 1013;
  static constexpr std::int32_t kShowKnots = 1109;
  static constexpr std::int32_t kShowKnotValues = 1110;
  // The file-type index of ".nurbs" files.
  static constexpr std::int32_t kNurbsFileType = 6;

  // The two icons are loaded from the plug-in's resources.
  EditNurbsData();

  // The host's allocation: null when the host gives no memory.
  static NodeData* Alloc();

  // Colour mode "always the object colour", black, no x-ray.
  bool Init(HostNode* node) override;
  void Free(HostNode* node) override;
  // The custom icon by workplane mode (the 2D icon for "2D"), the import and
  // export buttons, else the base's handling.
  bool Message(HostNode* node, std::int32_t type, void* data) override;
  // "Show Knot Values" only while "Show Knots" is 1.
  bool GetDEnabling(HostNode* node, const ElemId& id, const ParamValue& value,
                    std::int32_t flags, const ParamSet* itemDescription) override;
  // Pass 0 only, with the stored model loaded when the cache has none.
  std::int32_t Draw(HostObject* object, std::int32_t pass, View* view, DrawInfo* info) override;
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

  // "Import Nurbs": a ".nurbs" file of exactly one model chunk, of a format
  // this build reads, becomes block 1000 (one undo step; 1005 stays) and the
  // cache; a model without curves switches the output to surfaces. False,
  // the object unchanged, for a cancel or any other file.
  bool LoadNurbs(HostObject* object);
  // "Export Nurbs": the model as a ".nurbs" file at the chosen path, its
  // extension replaced. False without a model, for a cancel or a failed
  // write.
  bool SaveNurbs(HostObject* object);
  // The import takes a payload of at most INT32_MAX bytes.
  static bool ImportBlockSize(std::uint64_t size);
  // The path with its last extension (a "." after the last separator) cut
  // and ".nurbs" appended.
  static void ForceNurbsExtension(DynamicString<char>& path);

  NObj core;
  SObject<AutoBitmap> icon;
  SObject<AutoBitmap> icon2d;

 private:
  // The steps before the base's geometry; false when the output geometry is
  // not the one asked (surfaces or curves), or without an object.
  bool Prepare(HostObject* object, bool surfaces);
};

}  // namespace cinema
