/*
 * Serves calls a plug-in makes into its host and runs the document evaluation that calls back into
 * plug-ins. The free functions go into one constant call table; those that need state reach it
 * through a global current-context pointer, so SetCurrentContext must run before they can do real
 * work. Registrations made through the table become PluginRecords, which later supply scene hooks
 * for new documents, data for new objects, and tools and commands to call. Evaluate rebuilds
 * generator caches until they settle, then draws every view of the active document and sends a
 * change message. Objects released while plug-in code is running are queued and deleted later, so
 * pointers in use on the call stack stay readable.
 */
#include "HostContext.h"

#include <charconv>
#include <filesystem>

#include "BitmapImpl.h"
#include "HostDialogs.h"
#include "HostGenerators.h"
#include "HostHandles.h"
#include "HostHeap.h"
#include "TextCanvasImpl.h"
#include "cinema/CommandData.h"
#include "cinema/HostIds.h"
#include "cinema/KeyboardState.h"
#include "cinema/MessageData.h"
#include "cinema/ParamSet.h"
#include "cinema/ToolData.h"
#include "headless/HostText.h"
#include "headless/PathText.h"
#include "maxon/HostHeap.h"

namespace headless {

namespace {

constexpr std::int32_t kHostVersion = 2027000;

bool LoadResources() {
  HostContext* c = CurrentContext();
  if (!c || c->folder.empty()) return false;
  std::error_code ec;
  // The error_code overload reports a filesystem error as false instead of throwing, so an
  // unreadable folder is logged as missing.
  const bool present = std::filesystem::is_directory(PathFromUtf8(c->folder + "/res"), ec);
  c->Log(std::string("load-resources: ") + (present ? "found" : "missing"));
  return present;
}

cinema::HostBitmap* LoadIcon(const maxon::HString& fileName, double pixelRatio) {
  HostContext* c = CurrentContext();
  if (!c) return nullptr;
  const std::string file = ToUtf8(fileName);
  std::error_code ec;
  // An empty file name is ruled out first, because the joined path would otherwise name the res
  // folder itself. A missing icon yields null, which Icon later accepts.
  const bool present =
      !c->folder.empty() && !file.empty() &&
      std::filesystem::is_regular_file(PathFromUtf8(c->folder + "/res/" + file), ec);
  c->Log("icon " + Quote(file) + " ratio " + FormatReal(pixelRatio) + ": " +
         (present ? "loaded" : "missing"));
  // No decoding: an existing file is a 32 x 32 placeholder.
  return present ? BitmapImpl::Make(32, 32, 24, 0) : nullptr;
}

void FreeBitmap(cinema::HostBitmap* bitmap) {
  // The downcast relies on each bitmap handed to the plug-in being a BitmapImpl, as LoadIcon and
  // AllocBitmap make them. Deleting null does nothing.
  delete static_cast<BitmapImpl*>(bitmap);
}

cinema::HostBitmap* AllocBitmap(std::int32_t width, std::int32_t height, std::int32_t bits,
                                std::int32_t alphaChannels) {
  HostContext* c = CurrentContext();
  if (!c) return nullptr;
  const std::string what = "alloc-bitmap " + std::to_string(width) + "x" + std::to_string(height) +
                           " bits " + std::to_string(bits) + " alpha " +
                           std::to_string(alphaChannels);
  // The armed failure is taken before the size is judged, so a request that Make would refuse can
  // still use it up.
  if (c->TakeFailure(FailKind::kAlloc)) {
    c->Log(what + ": injected failure");
    return nullptr;
  }
  BitmapImpl* bitmap = BitmapImpl::Make(width, height, bits, alphaChannels);
  if (!bitmap) c->Log(what + ": refused");
  return bitmap;
}

cinema::TextCanvas* AllocTextCanvas() {
  return new TextCanvasImpl();
}

void FreeTextCanvas(cinema::TextCanvas* canvas) {
  delete static_cast<TextCanvasImpl*>(canvas);
}

// Only the default font kind is served. On refusal the caller's container is left untouched; on
// success it is cleared first, so no earlier entries survive beside the size.
bool DefaultFont(std::int32_t kind, cinema::ParamSet* font) {
  HostContext* c = CurrentContext();
  if (!c || !font || kind != cinema::kFontDefault || !c->fontAvailable) {
    if (c) c->Log("default font " + std::to_string(kind) + ": unavailable");
    return false;
  }
  font->Clear();
  font->SetInt32(cinema::kFontSize, TextCanvasImpl::kDefaultSize);
  return true;
}

const char* UnitSymbol(std::int32_t unit) {
  static const char* const kSymbols[] = {"km", "m", "cm", "mm", "um", "nm", "mi", "yd", "ft", "in"};
  // The index is unit - 1, so code 1 gives km and code 10 gives in. The table order must follow
  // the unit codes; a code outside the range gives an empty symbol.
  return unit >= cinema::kUnitKilometre && unit <= cinema::kUnitInch ? kSymbols[unit - 1] : "";
}

// Only the metres format is scaled and may carry a unit symbol; other formats print the value as
// it is. With a scale of 0.01, a length of 250 becomes 2.50, followed by a space and the symbol if
// showUnit is set.
void FormatNumber(double value, std::int32_t format, std::int32_t, bool showUnit,
                  maxon::HString* out) {
  HostContext* c = CurrentContext();
  if (!c || !out) return;
  const bool length = format == cinema::kFormatMeters;
  // Unit and scale must come from the same place, or the symbol would not match the number. The
  // active document wins over the context's own settings.
  const std::int32_t unit = c->active ? c->active->unitCode : c->unitCode;
  const double scale = c->active ? c->active->unitScale : c->unitScale;
  const double shown = length ? value * scale : value;
  // Fixed notation of the largest double needs 309 digits before the point, so with sign, point
  // and two decimals it takes 313 characters and fits.
  char buffer[400];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, shown, std::chars_format::fixed, 2);
  std::string text = r.ec == std::errc() ? std::string(buffer, r.ptr) : FormatReal(shown);
  // A small negative such as -0.001 rounds to -0.00; the sign is dropped so that it reads as zero.
  if (text == "-0.00") text = "0.00";
  if (length && showUnit) text += std::string(" ") + UnitSymbol(unit);
  out->SetUtf8(text.c_str());
}

// Answers from the stored qualifier bits, not from a real keyboard. Only the three left-hand
// modifier codes are mapped; other keys count as up.
bool KeyDown(std::int32_t key) {
  HostContext* c = CurrentContext();
  if (!c) return false;
  if (key == cinema::kKeyLeftShift) return (c->keyQualifiers & cinema::kQualifierShift) != 0;
  if (key == cinema::kKeyLeftControl) return (c->keyQualifiers & cinema::kQualifierControl) != 0;
  if (key == cinema::kKeyLeftAlt) return (c->keyQualifiers & cinema::kQualifierAlt) != 0;
  return false;
}

cinema::UnitScaleRecord* AllocUnitScale() {
  HostContext* c = CurrentContext();
  return c ? new UnitScaleImpl(c->unitScale, c->unitCode) : nullptr;
}

void FreeUnitScale(cinema::UnitScaleRecord* record) {
  delete static_cast<UnitScaleImpl*>(record);
}

Registration Base(std::int32_t type, std::int32_t id, const maxon::HString& name,
                  std::int32_t info) {
  Registration r;
  r.pluginType = type;
  r.id = id;
  r.name = ToUtf8(name);
  r.info = info;
  return r;
}

// Copies only the size, so the registration keeps no pointer to the bitmap and the caller still
// has to free it. A null icon leaves the icon fields as they were.
void Icon(Registration& r, cinema::HostBitmap* icon) {
  if (!icon) return;
  r.hasIcon = true;
  r.iconWidth = icon->GetWidth();
  r.iconHeight = icon->GetHeight();
}

bool RegisterMessage(std::int32_t id, const maxon::HString& name, std::int32_t info,
                     cinema::MessageData* object) {
  HostContext* c = CurrentContext();
  return c && c->Register(Base(cinema::kPluginTypeMessage, id, name, info), object, nullptr);
}

bool RegisterSceneHook(std::int32_t id, const maxon::HString& name, std::int32_t info,
                       cinema::DataAllocator allocate, std::int32_t priority,
                       std::int32_t diskLevel) {
  HostContext* c = CurrentContext();
  if (!c) return false;
  Registration r = Base(cinema::kPluginTypeSceneHook, id, name, info);
  r.priority = priority;
  r.diskLevel = diskLevel;
  return c->Register(std::move(r), nullptr, allocate);
}

bool RegisterObject(std::int32_t id, const maxon::HString& name, std::int32_t info,
                    cinema::DataAllocator allocate, const maxon::HString& descriptionName,
                    cinema::HostBitmap* icon, std::int32_t diskLevel) {
  HostContext* c = CurrentContext();
  if (!c) return false;
  Registration r = Base(cinema::kPluginTypeObject, id, name, info);
  r.descriptionName = ToUtf8(descriptionName);
  r.diskLevel = diskLevel;
  Icon(r, icon);
  return c->Register(std::move(r), nullptr, allocate);
}

bool RegisterCommand(std::int32_t id, const maxon::HString& name, std::int32_t info,
                     cinema::HostBitmap* icon, const maxon::HString& help,
                     cinema::CommandData* object) {
  HostContext* c = CurrentContext();
  if (!c) return false;
  Registration r = Base(cinema::kPluginTypeCommand, id, name, info);
  r.help = ToUtf8(help);
  Icon(r, icon);
  return c->Register(std::move(r), object, nullptr);
}

bool RegisterTool(std::int32_t id, const maxon::HString& name, std::int32_t info,
                  cinema::HostBitmap* icon, const maxon::HString& help, cinema::ToolData* object) {
  HostContext* c = CurrentContext();
  if (!c) return false;
  Registration r = Base(cinema::kPluginTypeTool, id, name, info);
  r.help = ToUtf8(help);
  Icon(r, icon);
  return c->Register(std::move(r), object, nullptr);
}

cinema::RegisteredPlugin* FindPlugin(std::int32_t id, std::int32_t pluginType) {
  HostContext* c = CurrentContext();
  return c ? c->FindPlugin(id, pluginType) : nullptr;
}

// Only tools with an object can receive these messages; other plug-in types are logged and
// answered with false. The tool's own return value is passed back.
bool SendPluginMessage(cinema::RegisteredPlugin* plugin, std::int32_t id, void* data) {
  HostContext* c = CurrentContext();
  auto* record = static_cast<PluginRecord*>(plugin);
  if (!c || !record) return false;
  c->Log("plug-in message " + std::to_string(id) + " to " + std::to_string(record->info.id));
  if (record->info.pluginType != cinema::kPluginTypeTool || !record->object) return false;
  auto* tool = static_cast<cinema::ToolData*>(record->object);
  // Stands in for document settings when no document is active. It is static, so what one tool
  // writes here is still present for the next call, whichever tool that is.
  static cinema::ParamSet noDocumentSettings;
  cinema::ParamSet& settings =
      c->active ? c->active->ToolSettings(record->info.id) : noDocumentSettings;
  // Marks plug-in code as running, so that Drop queues objects the tool frees instead of deleting
  // them beneath it.
  PluginCall call(*c);
  return tool->Message(c->active, settings, id, data);
}

cinema::Document* ActiveDocument() {
  HostContext* c = CurrentContext();
  return c ? c->active : nullptr;
}

cinema::DocumentLink* AllocDocumentLink() {
  return new DocumentLinkImpl();
}
void FreeDocumentLink(cinema::DocumentLink* link) {
  delete static_cast<DocumentLinkImpl*>(link);
}
cinema::HostLink* AllocHostLink() {
  return new HostLinkImpl();
}
void FreeHostLink(cinema::HostLink* link) {
  delete static_cast<HostLinkImpl*>(link);
}
cinema::HostObjectArray* AllocObjectArray() {
  return new ObjectArrayImpl();
}
void FreeObjectArray(cinema::HostObjectArray* array) {
  delete static_cast<ObjectArrayImpl*>(array);
}

cinema::HostObject* AllocObject(std::int32_t id) {
  HostContext* c = CurrentContext();
  return c ? c->NewObject(id) : nullptr;
}

// Accepts detached objects only. The deletion itself goes through Drop and may be postponed until
// the running plug-in call has ended.
void FreeObject(cinema::HostObject* object) {
  HostContext* c = CurrentContext();
  auto* o = AsNode(object);
  if (!c || !o) return;
  if (o->document || o->parent) {
    // Freeing an object that still lives in a tree would leave the tree dangling.
    c->Log("free refused: " + Quote(ToUtf8(o->name)) + " is in a tree");
    return;
  }
  c->DestroyObject(o);
}

// Shared by the polygon and spline allocators. The last number logged depends on the type: 8
// points and 6 polygons log as "alloc-polygon 8 6", while a spline shows its interpolation there.
ObjectNode* AllocPointObject(std::int32_t type, std::int32_t points, std::int32_t polygons,
                             std::int32_t interpolation) {
  HostContext* c = CurrentContext();
  if (!c) return nullptr;
  const bool polygon = type == cinema::kTypePolygon;
  const std::string what = std::string(polygon ? "alloc-polygon " : "alloc-spline ") +
                           std::to_string(points) + " " +
                           std::to_string(polygon ? polygons : interpolation);
  // Counts are checked before TakeFailure, so a request with a bad count does not consume an armed
  // failure.
  if (points < 0 || polygons < 0 || points > kMaxElements || polygons > kMaxElements) {
    c->Log(what + ": refused");
    return nullptr;
  }
  if (c->TakeFailure(FailKind::kAlloc)) {
    c->Log(what + ": injected failure");
    return nullptr;
  }
  return c->NewPointObject(type, points, polygons, interpolation);
}

cinema::PolygonHostObject* AllocPolygonObject(std::int32_t points, std::int32_t polygons) {
  return AllocPointObject(cinema::kTypePolygon, points, polygons, 0);
}

cinema::SplineHostObject* AllocSplineObject(std::int32_t points, std::int32_t interpolation) {
  return AllocPointObject(cinema::kTypeSpline, points, 0, interpolation);
}

cinema::HostMaterial* AllocMaterial(std::int32_t type) {
  HostContext* c = CurrentContext();
  if (!c) return nullptr;
  if (type != cinema::kTypeMaterial) {
    c->Log("alloc-material " + std::to_string(type) + ": unknown");
    return nullptr;
  }
  if (c->TakeFailure(FailKind::kMaterial)) {
    c->Log("alloc-material: injected failure");
    return nullptr;
  }
  return new MaterialNode(*c, type);
}

// A material still held by a document is refused, since the document would be left with a dangling
// pointer. Unlike objects, a free material is deleted at once, even during a plug-in call.
void FreeMaterial(cinema::HostMaterial* material) {
  HostContext* c = CurrentContext();
  auto* m = static_cast<MaterialNode*>(material);
  if (!c || !m) return;
  if (m->document) {
    c->Log("free-material refused: " + Quote(ToUtf8(m->name)) + " is in a document");
    return;
  }
  delete m;
}

// The alias translation argument is ignored; flags reach the copying of each node in the tree.
cinema::HostObject* CloneObject(const cinema::HostObject* object, std::int32_t flags,
                                cinema::AliasTranslation*) {
  HostContext* c = CurrentContext();
  return c ? c->Clone(AsNode(object), flags) : nullptr;
}

// Nothing is evaluated here. The flag is only raised, so several events before the next Evaluate
// lead to a single evaluation.
void EventAdd(std::int32_t flags) {
  if (HostContext* c = CurrentContext()) {
    c->Log("event " + std::to_string(flags));
    c->evaluationPending = true;
  }
}

void DrawViews(std::int32_t flags) {
  if (HostContext* c = CurrentContext()) {
    c->Log("draw-views " + std::to_string(flags));
    c->evaluationPending = true;
  }
}

void NotifyChangeEnd() {
  if (HostContext* c = CurrentContext()) c->Log("change-end");
}

void SendCoreMessageCall(std::int32_t id, const cinema::ParamSet& message) {
  if (HostContext* c = CurrentContext()) {
    c->Log("core-message " + std::to_string(id) + " container " + std::to_string(message.GetId()));
  }
}

// A registered command plug-in takes precedence and runs at once with the active document, which
// may be null. Any other id is treated as a host command and only logged; subId is used just for
// that line.
void CallCommandCall(std::int32_t id, std::int32_t subId) {
  HostContext* c = CurrentContext();
  if (!c) return;
  if (PluginRecord* record = c->FindPlugin(id, cinema::kPluginTypeCommand)) {
    PluginCall call(*c);
    // The object needs no null check, because Register refuses a command that comes without one.
    static_cast<cinema::CommandData*>(record->object)->Execute(c->active, nullptr);
    return;
  }
  c->Log("host-command " + std::to_string(id) + " " + std::to_string(subId));
}

// AsOpen compares addresses without reading through the pointer, so a document that has since been
// closed gives false instead of a stale read.
bool IsSnappingEnabled(cinema::Document* document) {
  HostContext* c = CurrentContext();
  DocumentNode* d = c ? c->AsOpen(document) : nullptr;
  return d ? d->snapping : false;
}

void Console(const maxon::HString& text, std::int32_t flags, const char* file, std::int32_t line) {
  HostContext* c = CurrentContext();
  if (!c) return;
  c->console.push_back({ToUtf8(text), flags, file ? file : "", line});
}

// The entries are matched to HostCallTable by position. A new or moved member there needs the same
// change here, and two neighbours with the same signature could be swapped without a compile
// error.
const cinema::HostCallTable kTable = {
    // the plug-in folder is filled per load
    sizeof(cinema::HostCallTable),
    cinema::kSdkRelease,
    kHostVersion,
    "",
    &HeapAlloc,
    &HeapAllocStorage,
    &HeapFree,
    &LoadResources,
    &LoadIcon,
    &FreeBitmap,
    &RegisterMessage,
    &RegisterSceneHook,
    &RegisterObject,
    &RegisterCommand,
    &RegisterTool,
    &FindPlugin,
    &SendPluginMessage,
    &ActiveDocument,
    &AllocDocumentLink,
    &FreeDocumentLink,
    &AllocHostLink,
    &FreeHostLink,
    &AllocObjectArray,
    &FreeObjectArray,
    &AllocObject,
    &FreeObject,
    &AllocPolygonObject,
    &AllocSplineObject,
    &AllocMaterial,
    &FreeMaterial,
    &CloneObject,
    &EventAdd,
    &DrawViews,
    &NotifyChangeEnd,
    &SendCoreMessageCall,
    &CallCommandCall,
    &IsSnappingEnabled,
    &Console,
    &AllocBitmap,
    &AllocTextCanvas,
    &FreeTextCanvas,
    &DefaultFont,
    &FormatNumber,
    &KeyDown,
    &ShowMessageDialog,
    &AskQuestion,
    &SelectFilePath,
    &OpenModalDialog,
    &AllocUnitScale,
    &FreeUnitScale,
};

}  // namespace

namespace detail {
// Non-owning and shared by the whole process. Whoever sets it must keep the context alive until it
// is replaced or cleared.
HostContext* g_currentContext = nullptr;
}  // namespace detail

void SetCurrentContext(HostContext* context) {
  detail::g_currentContext = context;
}

const cinema::HostCallTable* HostTable() {
  return &kTable;
}

HostContext::HostContext() = default;

HostContext::~HostContext() = default;

// Register admits an id only once across all types, so at most one registered record can match.
// Records are held by unique_ptr, so the returned pointer stays valid when the list grows.
PluginRecord* HostContext::FindPlugin(std::int32_t id, std::int32_t pluginType) const {
  for (const auto& p : plugins) {
    if (p->info.id == id && p->info.pluginType == pluginType) return p.get();
  }
  return nullptr;
}

PluginRecord* HostContext::FindPluginAnyType(std::int32_t id) const {
  for (const auto& p : plugins) {
    if (p->info.id == id) return p.get();
  }
  return nullptr;
}

// Messages, commands and tools arrive as finished objects; the other types bring an allocator that
// is called later, per document or per object. Ids are unique across all plug-in types, so a tool
// cannot reuse the id of a command.
bool HostContext::Register(Registration info, cinema::BaseData* object,
                           cinema::DataAllocator allocate) {
  const bool needsObject = info.pluginType == cinema::kPluginTypeMessage ||
                           info.pluginType == cinema::kPluginTypeCommand ||
                           info.pluginType == cinema::kPluginTypeTool;
  // Built before info is moved into the record, because the name is gone from info afterwards.
  const std::string what = std::string("register ") + PluginKindName(info.pluginType) + " " +
                           std::to_string(info.id) + " " + Quote(info.name);
  if (needsObject ? !object : !allocate) {
    Log(what + ": refused, no object");
    return false;
  }
  if (FindPluginAnyType(info.id)) {
    Log(what + ": refused, id taken");
    // The host owns the object even when it refuses it.
    DestroyData(object);
    return false;
  }
  Log(what);
  auto record = std::make_unique<PluginRecord>();
  record->info = std::move(info);
  record->object = object;
  record->allocate = allocate;
  // Taken before the push, so the first plug-in gets 0 and the order follows registration.
  record->order = static_cast<std::int32_t>(plugins.size());
  plugins.push_back(std::move(record));
  return true;
}

// Destruction and release are separate steps, because the memory goes back through HeapFree and
// not through operator delete. The inner scope ends the plug-in call before the memory is
// released.
void HostContext::DestroyData(cinema::BaseData* data) {
  if (!data) return;
  {
    PluginCall call(*this);
    data->~BaseData();
  }
  HeapFree(data);
}

cinema::ToolData* HostContext::Tool(std::int32_t id) const {
  PluginRecord* record = FindPlugin(id, cinema::kPluginTypeTool);
  return record ? static_cast<cinema::ToolData*>(record->object) : nullptr;
}

// Finds a document by address only and never dereferences the argument, so it can test pointers a
// plug-in has kept for too long.
DocumentNode* HostContext::AsOpen(const cinema::Document* document) const {
  if (!document) return nullptr;
  for (const auto& d : documents) {
    if (d.get() == document) return d.get();
  }
  return nullptr;
}

DocumentNode* HostContext::NewDocument(const std::string& name) {
  auto document = std::make_unique<DocumentNode>(*this, name, nextSerial_++);
  DocumentNode* d = document.get();
  // Listed before any hook is created, so a hook that passes its document back during Init is
  // already recognised by AsOpen.
  documents.push_back(std::move(document));
  // One node per scene hook, made with the document.
  for (const auto& p : plugins) {
    if (p->info.pluginType != cinema::kPluginTypeSceneHook) continue;
    cinema::NodeData* data = nullptr;
    {
      PluginCall call(*this);
      data = p->allocate();
    }
    if (!data) {
      Log("scene hook " + std::to_string(p->info.id) + ": allocation failed");
      continue;
    }
    auto* hook = new HookNode(d, p.get(), static_cast<cinema::SceneHookData*>(data));
    d->hooks.push_back(hook);
    PluginCall call(*this);
    // A refused Init is only logged; the hook stays in the list and takes part in later draws.
    if (!data->Init(hook)) Log("scene hook " + std::to_string(p->info.id) + ": init refused");
  }
  // Comes last, so the document's tool starts when the scene hooks already exist.
  MakeActive(d);
  return d;
}

// The tool is ended while the document still exists, and active is cleared before the erase
// destroys the node. No other document becomes active in its place.
void HostContext::CloseDocument(DocumentNode* document) {
  if (!document) return;
  if (active == document) {
    document->EndTool();
    active = nullptr;
  }
  for (auto it = documents.begin(); it != documents.end(); ++it) {
    if (it->get() == document) {
      documents.erase(it);
      break;
    }
  }
}

// The old tool ends while its own document is still active, and the new one starts once active
// points to the new document, so either sees the right document through ActiveDocument. Null
// deactivates without a successor.
void HostContext::MakeActive(DocumentNode* document) {
  if (active == document) return;
  if (active) active->EndTool();
  active = document;
  if (active) active->StartTool();
}

// The document must not be null. Host tools need no registration; any other id must belong to a
// registered tool, or the current tool stays.
bool HostContext::SetActiveTool(DocumentNode* document, std::int32_t id) {
  if (id == document->activeTool) return true;
  const bool hostTool = id == cinema::kHostToolDefault || id == cinema::kHostToolSecond;
  if (!hostTool && !Tool(id)) {
    Log("active tool refused: " + std::to_string(id));
    return false;
  }
  // Tools run only in the active document. Elsewhere the id is just stored, and MakeActive starts
  // the tool later.
  const bool running = document == active;
  if (running) document->EndTool();
  document->activeTool = id;
  if (running) document->StartTool();
  return true;
}

// Makes a plug-in object if the id is registered, otherwise a built-in one without plug-in data.
// An unknown id is rejected before TakeFailure, so it does not use up an armed failure.
ObjectNode* HostContext::NewObject(std::int32_t id) {
  PluginRecord* record = FindPlugin(id, cinema::kPluginTypeObject);
  const bool hostType = id == cinema::kTypePolygon || id == cinema::kTypeSpline ||
                        id == cinema::kTypeInstance || id == cinema::kTypeLine ||
                        id == cinema::kTypeHostNull || id == cinema::kTypeHostCube ||
                        id == cinema::kTypeHostCircle;
  if (!record && !hostType) {
    Log("alloc-object " + std::to_string(id) + ": unknown");
    return nullptr;
  }
  if (TakeFailure(FailKind::kAlloc)) {
    Log("alloc-object " + std::to_string(id) + ": injected failure");
    return nullptr;
  }
  auto* object = new ObjectNode(*this, id, record);
  if (!record) return object;
  PluginCall call(*this);
  // The data is attached before Init runs, so the plug-in can already reach it through the node.
  // If allocation or Init fails, the node is deleted and the caller gets null.
  object->data = static_cast<cinema::ObjectData*>(record->allocate());
  if (!object->data || !object->data->Init(object)) {
    Log("alloc-object " + std::to_string(id) + ": plug-in refused");
    delete object;
    return nullptr;
  }
  return object;
}

// Copies state, then plug-in data, then the children recursively, each with the same flags. One
// failure anywhere makes the whole clone null, so callers never receive a partial tree.
ObjectNode* HostContext::Clone(const ObjectNode* source, std::int32_t flags) {
  if (!source) return nullptr;
  if (TakeFailure(FailKind::kClone)) {
    Log("clone " + Quote(ToUtf8(source->name)) + ": injected failure");
    return nullptr;
  }
  auto* copy = new ObjectNode(*this, source->type, source->plugin);
  if (!source->CopyStateTo(*copy)) {
    delete copy;
    return nullptr;
  }
  if (!source->CopyDataTo(*copy, flags)) {
    delete copy;
    return nullptr;
  }
  for (ObjectNode* c = source->child; c; c = c->next) {
    ObjectNode* cc = Clone(c, flags);
    if (!cc) {
      delete copy;
      return nullptr;
    }
    copy->AppendChild(cc);
  }
  return copy;
}

void HostContext::DestroyObject(ObjectNode* object) {
  Drop(object);
}

// The one place that decides between deleting now and later. Inside a plug-in call the object is
// queued, since frames further up the stack may still hold it; FlushDropped deletes it afterwards.
void HostContext::Drop(ObjectNode* object) {
  if (!object) return;
  // Cuts the link to the cache's owner first, so a queued object no longer counts as somebody's
  // cache.
  object->cacheOwner = nullptr;
  if (callDepth > 0) {
    dropped.push_back(object);
  } else {
    delete object;
  }
}

void HostContext::FlushDropped() {
  while (!dropped.empty()) {
    std::vector<ObjectNode*> batch;
    // Deleting an object may drop others. Swapping the list out keeps this loop's vector
    // unchanged, and the outer loop picks up whatever was added.
    batch.swap(dropped);
    for (ObjectNode* o : batch) delete o;
  }
}

ObjectNode* HostContext::Live(std::uint64_t stableId) const {
  const auto it = live.find(stableId);
  return it == live.end() ? nullptr : it->second;
}

// Makes a built-in object with no plug-in record. A spline gets one tangent per point, so 4 points
// give 4 tangents; a polygon object ignores the interpolation.
ObjectNode* HostContext::NewPointObject(std::int32_t type, std::int32_t points,
                                        std::int32_t polygons, std::int32_t interpolation) {
  if (points < 0 || polygons < 0 || points > kMaxElements || polygons > kMaxElements) {
    return nullptr;
  }
  auto* object = new ObjectNode(*this, type, nullptr);
  object->geometry.points.resize(static_cast<std::size_t>(points));
  if (type == cinema::kTypePolygon) {
    object->geometry.polygons.resize(static_cast<std::size_t>(polygons));
  } else {
    object->geometry.tangents.resize(static_cast<std::size_t>(points));
    object->params.SetInt32(cinema::kParamSplineInterpolation, interpolation);
  }
  return object;
}

namespace {

// The counts a settling pass watches: data and selection.
std::uint32_t Count(const ObjectNode* o) {
  // The unsigned sum may wrap around. That does no harm, because readings are only compared for
  // equality or subtracted from each other.
  return o->dirtyData + o->dirtySelection;
}

bool IsPluginGenerator(const ObjectNode* o) {
  return o->plugin && o->data && (o->GetInfo() & cinema::kInfoGenerator);
}

}  // namespace

// Asks one generator for its result and stores it as the cache. The caller must have checked that
// o has plug-in data. The contour is tried only when there are no virtual objects and o is still
// in the document.
void HostContext::Generate(ObjectNode* o, DocumentNode* document) {
  cinema::HostObject* result = o->data->GetVirtualObjects(o, nullptr);
  if (!result && o->document == document) {
    result = o->data->GetContour(o, document, 1.0, nullptr);
  }
  ObjectNode* node = AsNode(result);
  if (node && (node->document || node->parent || node->cacheOwner || node == o)) {
    o->Log("cache refused: the result lives elsewhere");
    // A refused node belongs to a tree or another cache, or is o itself, so it is only forgotten
    // and must not be dropped.
    node = nullptr;
  }
  const std::string fault = node ? node->TreeGeometryFault() : std::string();
  if (!fault.empty()) o->Log("cache refused: " + fault);
  if (!fault.empty() || o->document != document) {
    // Unsound, or its generator left the document during the call.
    Drop(node);
    node = nullptr;
    // An object that has left the document keeps the cache it had; one that stayed with an unsound
    // result goes on to SetCache with null.
    if (o->document != document) return;
  }
  o->SetCache(node);
}

// Runs passes over the tree until no object's count moves or no generator has reason to be asked
// again. Returns false, with the names in settleFailure, when kMaxSettlePasses is reached first.
bool HostContext::BuildCaches(DocumentNode* document) {
  settleFailure.clear();
  // One plug-in call around the passes: what a plug-in frees meanwhile (a
  // neighbour, its own parent) is deleted after them, so every object seen
  // in a pass stays readable.
  PluginCall whole(*this);
  ++settlePasses;
  // What a pass learns about an object lives on the object, stamped with the
  // pass: no lookups by pointer.
  std::size_t asked = 0;  // generators the next pass asks
  for (int pass = 1;; ++pass) {
    const std::uint64_t stamp = ++settleStamp_;
    ++settlePassCount;
    if (pass > settlePassPeak) settlePassPeak = pass;
    const std::vector<ObjectNode*> order = document->TreeOrder();
    for (ObjectNode* o : order) {
      o->settlePass = stamp;
      o->settleStart = Count(o);
      o->settleOwn = 0;
    }
    for (ObjectNode* o : order) {
      if (o->document != document) continue;  // a generator took it out meanwhile
      if (IsPluginGenerator(o)) {
        // The first pass asks every plug-in generator. Later passes ask only those the previous
        // pass marked with this stamp, unless fullEvaluation is set.
        if (pass > 1 && !fullEvaluation && o->askPass != stamp) continue;
        const std::uint32_t before = Count(o);
        ++generatorCalls;
        Generate(o, document);
        // Changes a generator makes to itself while being asked are kept apart, so they alone do
        // not cause it to be asked again.
        if (o->document == document) o->settleOwn += Count(o) - before;
      } else if (o->type == cinema::kTypeHostCube || o->type == cinema::kTypeHostCircle) {
        // Host generators rebuild only when their own count moved.
        const auto built = hostBuilt.find(o->stableId);
        if (built == hostBuilt.end() || built->second != Count(o) || !o->cache) {
          // The count is read again after the build, so changes made by the build itself do not
          // look like a reason for another one.
          if (BuildHostCache(*o)) hostBuilt[o->stableId] = Count(o);
        }
      }
    }
    // Which counts moved in the pass, and where.
    const std::vector<ObjectNode*> after = document->TreeOrder();
    std::size_t moving = 0;
    for (ObjectNode* o : after) {
      // An object without this pass's stamp joined the tree during the pass and counts as moved,
      // since it has no starting count to compare with.
      o->settleMoved = o->settlePass != stamp || o->settleStart != Count(o);
      o->settleBelow = false;
      if (o->settleMoved) ++moving;
    }
    for (ObjectNode* o : after) {
      if (!o->settleMoved) continue;
      for (ObjectNode* p = o->parent; p; p = p->parent) p->settleBelow = true;
    }
    asked = 0;
    for (ObjectNode* o : after) {
      if (!IsPluginGenerator(o)) continue;
      bool near = o->settleBelow;
      // Movement in any ancestor matters as well as movement below, which settleBelow already
      // holds. Siblings do not count on their own.
      for (ObjectNode* p = o->parent; p && !near; p = p->parent) near = p->settleMoved;
      // What remains after the generator's own changes was caused by others. Starting at 5, with 1
      // of its own and ending at 6, gives 0; if another object raises it to 7, the result is 1 and
      // it is asked again.
      const std::uint32_t outside =
          o->settlePass != stamp ? 1u : Count(o) - o->settleStart - o->settleOwn;
      if (near || outside != 0) {
        // The next pass increments the stamp by exactly one, so this value matches only that pass
        // and marks need no clearing.
        o->askPass = stamp + 1;
        ++asked;
      }
    }
    // Movement that no plug-in generator needs to react to also counts as settled.
    if (moving == 0 || asked == 0) return true;
    if (pass == kMaxSettlePasses) {
      std::string names;
      std::string askedNames;
      for (ObjectNode* o : after) {
        if (o->settleMoved) names += (names.empty() ? "" : ", ") + Quote(ToUtf8(o->name));
        if (IsPluginGenerator(o) && o->askPass == stamp + 1) {
          askedNames += (askedNames.empty() ? "" : ", ") + Quote(ToUtf8(o->name));
        }
      }
      settleFailure = "evaluation did not settle after " + std::to_string(kMaxSettlePasses) +
                      " passes: " + names + " still moving (asked: " + askedNames + ")";
      Log(settleFailure);
      return false;
    }
  }
}

bool HostContext::Evaluate() {
  // Cleared before the work starts, so an event raised by a plug-in during evaluation stays
  // pending for the next one.
  evaluationPending = false;
  // When the caches do not settle, neither drawing nor the change message follows. Without an
  // active document the message is still sent.
  if (active && !BuildCaches(active)) return false;
  if (active) DrawViews(active);
  CoreMessage(cinema::kCoreMsgChange);
  return true;
}

// In each view all objects are drawn for the object pass, then for the handle pass, and the scene
// hooks follow on top. Object and hook lists are taken once at the start and serve every view.
void HostContext::DrawViews(DocumentNode* document) {
  const std::vector<ObjectNode*> order = document->TreeOrder();
  const std::vector<HookNode*> hooks = document->HooksByPriority();
  // As in the cache pass: objects freed by a draw are deleted after the pass.
  PluginCall whole(*this);
  // Each object's name is looked up once per evaluation, not per line.
  std::vector<std::int64_t> names(order.size(), -1);
  for (const auto& view : document->views) {
    view->worldSpace = false;
    view->BeginPass();
    for (std::int32_t pass : {cinema::kDrawPassObject, cinema::kDrawPassHandles}) {
      for (std::size_t i = 0; i < order.size(); ++i) {
        ObjectNode* o = order[i];
        // A draw may take objects out of the document.
        if (o->document != document || !o->data) continue;
        const std::int32_t result = o->data->Draw(o, pass, view.get(), nullptr);
        if (!view->Logging()) continue;
        if (names[i] < 0) names[i] = drawLog.InternName(o->name);
        DrawRecord& r = view->Record(DrawKind::kObjectResult);
        r.ints[0] = static_cast<std::int32_t>(names[i]);
        r.ints[1] = pass;
        r.ints[2] = result;
      }
    }
    for (HookNode* hook : hooks) {
      if (!hook->data) continue;
      const bool result =
          hook->data->Draw(hook, document, view.get(), nullptr, nullptr, cinema::kHookDrawOverlay);
      if (view->Logging()) {
        view->Draw("hook " + Quote(hook->plugin->info.name) + " flags " +
                   std::to_string(cinema::kHookDrawOverlay) + ": " + (result ? "true" : "false"));
      }
    }
  }
}

bool HostContext::CoreMessage(std::int32_t id) {
  cinema::ParamSet message(id);
  bool all = true;
  // Counting by index stays valid if a handler registers another plug-in and the vector
  // reallocates; the new one is then reached in the same loop.
  for (std::size_t i = 0; i < plugins.size(); ++i) {
    PluginRecord* p = plugins[i].get();
    if (p->info.pluginType != cinema::kPluginTypeMessage) continue;
    PluginCall call(*this);
    // The call stands left of the &&, so every message plug-in is notified even after one has
    // returned false. They all receive the same container.
    all = static_cast<cinema::MessageData*>(p->object)->CoreMessage(id, message) && all;
  }
  return all;
}

void HostContext::Log(const std::string& line) {
  if (logOn) callLog.push_back(line);
}

// Flags for kinds other than kAlloc work once: after arming, the first call returns true and
// clears the flag, and the next returns false. Allocation failures are decided separately by
// TakeAllocFailure.
bool HostContext::TakeFailure(FailKind kind) {
  if (kind == FailKind::kAlloc) return TakeAllocFailure();
  bool& armed = failures[static_cast<int>(kind)];
  const bool fail = armed;
  armed = false;
  return fail;
}

}  // namespace headless
