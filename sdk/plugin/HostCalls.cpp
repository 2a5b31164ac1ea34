// The free SDK functions: each forwards through the host's call table.
#include "cinema/HostCallTable.h"

#include "cinema/AutoBitmap.h"
#include "cinema/Dialogs.h"
#include "cinema/Document.h"
#include "cinema/DocumentLink.h"
#include "cinema/HostEvents.h"
#include "cinema/HostLink.h"
#include "cinema/HostMaterial.h"
#include "cinema/HostObjectArray.h"
#include "cinema/KeyboardState.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/PluginEnvironment.h"
#include "cinema/PolygonHostObject.h"
#include "cinema/RegisteredPlugin.h"
#include "cinema/Registration.h"
#include "cinema/TextCanvas.h"
#include "cinema/UnitScaleRecord.h"
#include "maxon/Console.h"
#include "maxon/HostHeap.h"
#include "maxon/NumberFormat.h"

namespace cinema {
namespace detail {

namespace {
// The wrappers below share this one pointer. It stays null until InstallHostCalls runs, which is
// why they test it before use and otherwise fall back to false, null, 0, an empty string or no
// action.
const HostCallTable* g_table = nullptr;
}

// Stores the pointer, not a copy, so the table must stay alive for as long as a wrapper may run.
// The store is a plain write without locking, so it must not run alongside wrapper calls on other
// threads. Installing null puts the wrappers back on their fallback answers.
void InstallHostCalls(const HostCallTable* table) {
  g_table = table;
}
const HostCallTable* HostCalls() {
  return g_table;
}

}  // namespace detail

namespace {
// Reads the installed pointer again at each use, so a table installed later is seen by the next
// call.
const HostCallTable* T() {
  return detail::HostCalls();
}
}  // namespace

bool LoadPluginResources() {
  return T() && T()->loadResources();
}

// The folder text in the table may be null; the result is then the default string, as it is
// without a table.
maxon::HString GetPluginFolder() {
  maxon::HString folder;
  if (T() && T()->pluginFolder) folder.SetUtf8(T()->pluginFolder);
  return folder;
}

// Answers 0 while no table is installed, so a version test made too early sees a very old host.
std::int32_t GetHostVersion() {
  return T() ? T()->hostVersion : 0;
}

// Takes the caller's pointer by reference and sets it to null in every case, so calling it twice
// on one variable frees only once. The other Free functions that take a reference keep the same
// rule.
void FreeBitmap(HostBitmap*& bitmap) {
  if (bitmap && T()) T()->freeBitmap(bitmap);
  bitmap = nullptr;
}

// bitmap_ is null without a table and otherwise whatever the host's loader answers, so test it
// before use.
AutoBitmap::AutoBitmap(const maxon::HString& fileName, double pixelRatio)
    : bitmap_(T() ? T()->loadIcon(fileName, pixelRatio) : nullptr) {}

// FreeBitmap accepts null, so an icon that was never loaded needs no extra test here.
AutoBitmap::~AutoBitmap() {
  FreeBitmap(bitmap_);
}

// False means either that no table is installed or that the host refused; the two cannot be told
// apart from the result. The same holds for the other Register functions.
bool RegisterMessagePlugin(std::int32_t id, const maxon::HString& name, std::int32_t info,
                           MessageData* object) {
  return T() && T()->registerMessage(id, name, info, object);
}

bool RegisterSceneHookPlugin(std::int32_t id, const maxon::HString& name, std::int32_t info,
                             DataAllocator allocate, std::int32_t priority,
                             std::int32_t diskLevel) {
  return T() && T()->registerSceneHook(id, name, info, allocate, priority, diskLevel);
}

bool RegisterObjectPlugin(std::int32_t id, const maxon::HString& name, std::int32_t info,
                          DataAllocator allocate, const maxon::HString& descriptionName,
                          HostBitmap* icon, std::int32_t diskLevel) {
  return T() && T()->registerObject(id, name, info, allocate, descriptionName, icon, diskLevel);
}

bool RegisterCommandPlugin(std::int32_t id, const maxon::HString& name, std::int32_t info,
                           HostBitmap* icon, const maxon::HString& help, CommandData* object) {
  return T() && T()->registerCommand(id, name, info, icon, help, object);
}

bool RegisterToolPlugin(std::int32_t id, const maxon::HString& name, std::int32_t info,
                        HostBitmap* icon, const maxon::HString& help, ToolData* object) {
  return T() && T()->registerTool(id, name, info, icon, help, object);
}

// Null stands for a missing table as well as for a null answer of the host.
RegisteredPlugin* FindPlugin(std::int32_t id, std::int32_t pluginType) {
  return T() ? T()->findPlugin(id, pluginType) : nullptr;
}

// A null plugin answers false before the host is reached, so the result of FindPlugin can be
// passed in unchecked.
bool SendPluginMessage(RegisteredPlugin* plugin, std::int32_t id, void* data) {
  return T() && plugin && T()->sendPluginMessage(plugin, id, data);
}

Document* GetActiveDocument() {
  return T() ? T()->activeDocument() : nullptr;
}

// Pair with FreeDocumentLink, which returns the link through the same table and clears the
// caller's pointer.
DocumentLink* AllocDocumentLink() {
  return T() ? T()->allocDocumentLink() : nullptr;
}

void FreeDocumentLink(DocumentLink*& link) {
  if (link && T()) T()->freeDocumentLink(link);
  link = nullptr;
}

HostLink* AllocHostLink() {
  return T() ? T()->allocHostLink() : nullptr;
}

void FreeHostLink(HostLink*& link) {
  if (link && T()) T()->freeHostLink(link);
  link = nullptr;
}

HostObjectArray* AllocObjectArray() {
  return T() ? T()->allocObjectArray() : nullptr;
}

void FreeObjectArray(HostObjectArray*& array) {
  if (array && T()) T()->freeObjectArray(array);
  array = nullptr;
}

// Objects from here, if not handed on, go back through FreeObject rather than delete.
HostObject* AllocObject(std::int32_t id) {
  return T() ? T()->allocObject(id) : nullptr;
}

PolygonHostObject* AllocPolygonObject(std::int32_t points, std::int32_t polygons) {
  return T() ? T()->allocPolygonObject(points, polygons) : nullptr;
}

SplineHostObject* AllocSplineObject(std::int32_t points, std::int32_t interpolation) {
  return T() ? T()->allocSplineObject(points, interpolation) : nullptr;
}

// Has no table entry of its own: the map is a plain host heap block, and HostFree does the tests
// for null and for a missing table.
void FreeTranslationMap(std::int32_t*& map) {
  maxon::HostFree(map);
  map = nullptr;
}

HostMaterial* AllocMaterial(std::int32_t type) {
  return T() ? T()->allocMaterial(type) : nullptr;
}

void FreeMaterial(HostMaterial*& material) {
  if (material && T()) T()->freeMaterial(material);
  material = nullptr;
}

void FreeObject(HostObject*& object) {
  if (object && T()) T()->freeObject(object);
  object = nullptr;
}

// The && binds tighter than the ?:, so both the table and the source object must be present before
// the host is asked to clone; otherwise the answer is null.
HostObject* CloneObject(const HostObject* object, std::int32_t flags,
                        AliasTranslation* translation) {
  return T() && object ? T()->cloneObject(object, flags, translation) : nullptr;
}

// With no answer to give, this and the other void calls simply do nothing while no table is
// installed.
void EventAdd(std::int32_t flags) {
  if (T()) T()->eventAdd(flags);
}

void DrawViews(std::int32_t flags) {
  if (T()) T()->drawViews(flags);
}

void NotifyChangeEnd() {
  if (T()) T()->notifyChangeEnd();
}

void SendCoreMessage(std::int32_t id, const ParamSet& message) {
  if (T()) T()->sendCoreMessage(id, message);
}

void CallCommand(std::int32_t id, std::int32_t subId) {
  if (T()) T()->callCommand(id, subId);
}

bool IsSnappingEnabled(Document* document) {
  return T() && T()->isSnappingEnabled(document);
}

HostBitmap* AllocBitmap(std::int32_t width, std::int32_t height, std::int32_t bits,
                        std::int32_t alphaChannels) {
  return T() ? T()->allocBitmap(width, height, bits, alphaChannels) : nullptr;
}

TextCanvas* AllocTextCanvas() {
  return T() ? T()->allocTextCanvas() : nullptr;
}

void FreeTextCanvas(TextCanvas*& canvas) {
  if (canvas && T()) T()->freeTextCanvas(canvas);
  canvas = nullptr;
}

// A null font is refused here, so the host's function can count on having a set to fill.
bool GetDefaultFont(std::int32_t kind, ParamSet* font) {
  return T() && font && T()->defaultFont(kind, font);
}

bool IsKeyDown(std::int32_t key) {
  return T() && T()->keyDown(key);
}

void MessageDialog(const maxon::HString& text) {
  if (T()) T()->messageDialog(text);
}

bool QuestionDialog(const maxon::HString& text) {
  return T() && T()->questionDialog(text);
}

// Needs a place for the chosen path: a null path answers false without calling the host, so no
// dialog is requested.
bool SelectFile(maxon::HString* path, std::int32_t kind, std::int32_t fileTypes,
                const maxon::HString& title, const maxon::HString& forcedSuffix) {
  return T() && path && T()->selectFile(path, kind, fileTypes, title, forcedSuffix);
}

UnitScaleRecord* AllocUnitScale() {
  return T() ? T()->allocUnitScale() : nullptr;
}

void FreeUnitScale(UnitScaleRecord*& record) {
  if (record && T()) T()->freeUnitScale(record);
  record = nullptr;
}

}  // namespace cinema

namespace maxon {

// Uses detail::HostCalls directly because T() is local to namespace cinema. Callers must handle
// null, which also stands for a missing table.
void* HostAlloc(std::int64_t n) {
  const cinema::HostCallTable* t = cinema::detail::HostCalls();
  return t ? t->alloc(n) : nullptr;
}

// Clears the block itself byte by byte after the allocation succeeded; a count of zero or less
// writes nothing.
void* HostAllocClear(std::int64_t n) {
  void* p = HostAlloc(n);
  if (p) {
    auto* bytes = static_cast<unsigned char*>(p);
    for (std::int64_t i = 0; i < n; ++i) bytes[i] = 0;
  }
  return p;
}

// Goes through a different table entry than HostAlloc and promises no cleared bytes. ParamSet and
// ParamValue build their storage on it, fill or construct it themselves and release it through
// HostFree.
void* HostAllocStorage(std::int64_t n) {
  const cinema::HostCallTable* t = cinema::detail::HostCalls();
  return t ? t->allocStorage(n) : nullptr;
}

// The host writes its text into out; without a table the string comes back as constructed.
HString FormatNumber(double value, std::int32_t format, std::int32_t frameRate, bool showUnit) {
  HString out;
  const cinema::HostCallTable* t = cinema::detail::HostCalls();
  if (t) t->formatNumber(value, format, frameRate, showUnit, &out);
  return out;
}

// A null file name is replaced by an empty string, so the host's function receives a valid pointer
// for it.
void ConsoleOutput(const HString& text, std::int32_t flags, const char* file, std::int32_t line) {
  const cinema::HostCallTable* t = cinema::detail::HostCalls();
  if (t) t->console(text, flags, file ? file : "", line);
}

// Null is ignored, which lets cleanup code pass pointers that were never allocated, as
// ParamSet::Grow does when one of its two allocations fails.
void HostFree(void* p) {
  const cinema::HostCallTable* t = cinema::detail::HostCalls();
  if (p && t) t->free(p);
}

}  // namespace maxon
