#pragma once
// The host's free functions, handed to c4d_main at init. The plug-in needs
// no symbol of the host program: every free SDK function forwards through
// this table. Only plain types, SDK value types and host interfaces cross.
#include <cstdint>

#include "cinema/HostTypes.h"
#include "cinema/NodeData.h"
#include "cinema/SdkRelease.h"
#include "maxon/HString.h"

namespace cinema {

class MessageData;
class CommandData;
class ToolData;
class RegisteredPlugin;
class DocumentLink;
class HostLink;
class HostMaterial;
class PolygonHostObject;
class SplineHostObject;

struct HostCallTable {
  std::uint32_t size;    // sizeof(HostCallTable) on the host's side
  std::int32_t release;  // the host's kSdkRelease
  std::int32_t hostVersion;
  const char* pluginFolder;  // UTF-8, empty when unknown

  // Heap.
  void* (*alloc)(std::int64_t n);
  void* (*allocStorage)(std::int64_t n);
  void (*free)(void* p);

  // Resources and registration.
  bool (*loadResources)();
  HostBitmap* (*loadIcon)(const maxon::HString& fileName, double pixelRatio);
  void (*freeBitmap)(HostBitmap* bitmap);
  bool (*registerMessage)(std::int32_t id, const maxon::HString& name, std::int32_t info,
                          MessageData* object);
  bool (*registerSceneHook)(std::int32_t id, const maxon::HString& name, std::int32_t info,
                            DataAllocator allocate, std::int32_t priority, std::int32_t diskLevel);
  bool (*registerObject)(std::int32_t id, const maxon::HString& name, std::int32_t info,
                         DataAllocator allocate, const maxon::HString& descriptionName,
                         HostBitmap* icon, std::int32_t diskLevel);
  bool (*registerCommand)(std::int32_t id, const maxon::HString& name, std::int32_t info,
                          HostBitmap* icon, const maxon::HString& help, CommandData* object);
  bool (*registerTool)(std::int32_t id, const maxon::HString& name, std::int32_t info,
                       HostBitmap* icon, const maxon::HString& help, ToolData* object);
  RegisteredPlugin* (*findPlugin)(std::int32_t id, std::int32_t pluginType);
  bool (*sendPluginMessage)(RegisteredPlugin* plugin, std::int32_t id, void* data);

  // Documents and objects.
  Document* (*activeDocument)();
  DocumentLink* (*allocDocumentLink)();
  void (*freeDocumentLink)(DocumentLink* link);
  HostLink* (*allocHostLink)();
  void (*freeHostLink)(HostLink* link);
  HostObjectArray* (*allocObjectArray)();
  void (*freeObjectArray)(HostObjectArray* array);
  HostObject* (*allocObject)(std::int32_t id);
  void (*freeObject)(HostObject* object);
  PolygonHostObject* (*allocPolygonObject)(std::int32_t points, std::int32_t polygons);
  SplineHostObject* (*allocSplineObject)(std::int32_t points, std::int32_t interpolation);
  HostMaterial* (*allocMaterial)(std::int32_t type);
  void (*freeMaterial)(HostMaterial* material);
  HostObject* (*cloneObject)(const HostObject* object, std::int32_t flags,
                             AliasTranslation* translation);

  // Events.
  void (*eventAdd)(std::int32_t flags);
  void (*drawViews)(std::int32_t flags);
  void (*notifyChangeEnd)();
  void (*sendCoreMessage)(std::int32_t id, const ParamSet& message);
  void (*callCommand)(std::int32_t id, std::int32_t subId);
  bool (*isSnappingEnabled)(Document* document);

  // Console.
  void (*console)(const maxon::HString& text, std::int32_t flags, const char* file,
                  std::int32_t line);
};

namespace detail {
// Installs the table the free functions forward through (done by c4d_main
// at init; a host installs its own for its own use of the value types).
void InstallHostCalls(const HostCallTable* table);
const HostCallTable* HostCalls();
}  // namespace detail

}  // namespace cinema
