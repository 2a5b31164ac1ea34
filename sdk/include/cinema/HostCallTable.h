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
class TextCanvas;
class DialogLayout;
class UnitScaleRecord;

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

  // Bitmaps, text and numbers.
  HostBitmap* (*allocBitmap)(std::int32_t width, std::int32_t height, std::int32_t bits,
                             std::int32_t alphaChannels);
  TextCanvas* (*allocTextCanvas)();
  void (*freeTextCanvas)(TextCanvas* canvas);
  bool (*defaultFont)(std::int32_t kind, ParamSet* font);
  void (*formatNumber)(double value, std::int32_t format, std::int32_t frameRate, bool showUnit,
                       maxon::HString* out);

  // Input, dialogs and units.
  bool (*keyDown)(std::int32_t key);
  void (*messageDialog)(const maxon::HString& text);
  bool (*questionDialog)(const maxon::HString& text);
  bool (*selectFile)(maxon::HString* path, std::int32_t kind, std::int32_t fileTypes,
                     const maxon::HString& title, const maxon::HString& forcedSuffix);
  // Shows dialog: sets *layout while it is open and *result to whether it
  // closed with button 1.
  bool (*openDialog)(GeModalDialog* dialog, DialogLayout** layout, bool* result, std::int32_t x,
                     std::int32_t y, std::int32_t w, std::int32_t h);
  UnitScaleRecord* (*allocUnitScale)();
  void (*freeUnitScale)(UnitScaleRecord* record);
};

namespace detail {
// Installs the table the free functions forward through (done by c4d_main
// at init; a host installs its own for its own use of the value types).
void InstallHostCalls(const HostCallTable* table);
const HostCallTable* HostCalls();
}  // namespace detail

}  // namespace cinema
