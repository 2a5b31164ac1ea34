/*
 * Offers the host's operations to its callers on top of one HostContext, which owns the plug-in
 * library, the registrations, the open documents and the logs. Most methods first resolve the
 * pointer or id they were given to an open document, view or registered plug-in, answer false,
 * null or an empty text when that fails, and then read the context or call the plug-in inside a
 * PluginCall scope. Load or Attach comes before Start, and End undoes both, after which another
 * plug-in may be loaded. Tool, key and hook input goes to the active document, while text dumps
 * and file work take a document as argument.
 */
#include "headless/Host.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <filesystem>
#include <functional>
#include <vector>

#include "BitmapImpl.h"
#include "DocumentFile.h"
#include "HostContext.h"
#include "HostHeap.h"
#include "NgonBuilder.h"
#include "ObjFile.h"
#include "ViewPicture.h"
#include "ViewWindowImpl.h"
#include "cinema/CommandData.h"
#include "cinema/HostIds.h"
#include "cinema/MessageData.h"
#include "cinema/ParamSet.h"
#include "cinema/SceneHookData.h"
#include "cinema/ToolData.h"
#include "headless/HostMatrix.h"
#include "headless/HostText.h"
#include "headless/PathText.h"

namespace headless {

namespace {

// A tag's or material's name as the tree prints it; one with no 8-bit form
// has no text to quote.
std::string NameText(const maxon::HString& name) {
  // The call without a buffer only tests whether the name converts; a negative answer means it
  // does not.
  return name.ToUtf8(nullptr, 0) < 0 ? std::string("unconvertible") : Quote(ToUtf8(name));
}

// Hands the plug-in the context's own copy of the call table, so that the folder can differ from
// load to load. The table keeps a bare pointer into c.folder, so callers set the folder first and
// it must not change while the plug-in is loaded. entry and initialised are set only on
// acceptance, which keeps End from calling a plug-in that refused.
LoadStatus Init(HostContext& c, PluginEntryFunction entry) {
  c.table = *HostTable();
  c.table.pluginFolder = c.folder.c_str();
  if (entry(cinema::kEntryInit, 0, &c.table) != cinema::kInitAccepted) {
    c.Log("init refused");
    c.library.Close();
    return LoadStatus::kRefused;
  }
  c.entry = entry;
  c.initialised = true;
  return LoadStatus::kOk;
}

}  // namespace

Host::Host() : context_(std::make_unique<HostContext>()) {
  SetCurrentContext(context_.get());
  cinema::detail::InstallHostCalls(HostTable());
  ClearHeapFailure();
  BitmapImpl::ResetSerials();
}

// End comes first, because closing documents and ending the plug-in still need the current
// context.
Host::~Host() {
  End();
  SetCurrentContext(nullptr);
  ClearHeapFailure();
}

// A failure leaves the host unloaded, with the library closed again, so another Load may follow.
// error is optional here and is written only on some failures; a second load while one is active
// leaves it untouched.
LoadStatus Host::Load(const std::string& path, std::string* error) {
  HostContext& c = *context_;
  if (c.initialised) return LoadStatus::kAlreadyLoaded;
  if (!c.library.Open(path, error)) return LoadStatus::kCannotOpen;
  PluginEntryFunction entry = c.library.Entry();
  if (!entry) {
    if (error) *error = "library \"" + path + "\" has no c4d_main";
    c.library.Close();
    return LoadStatus::kNoEntry;
  }
  // The plug-in's folder is the library's directory: plugins/demo/tool.dll gives plugins/demo.
  c.folder = PathToUtf8(PathFromUtf8(path).parent_path());
  const LoadStatus status = Init(c, entry);
  if (status == LoadStatus::kRefused && error) {
    *error = "library \"" + path + "\" refuses the host's SDK release " +
             std::to_string(cinema::kSdkRelease);
  }
  return status;
}

// For a plug-in linked into the process: there is no library to open, so the caller supplies both
// the entry function and the folder.
LoadStatus Host::Attach(PluginEntryFunction entry, const std::string& folder) {
  HostContext& c = *context_;
  if (c.initialised) return LoadStatus::kAlreadyLoaded;
  if (!entry) return LoadStatus::kNoEntry;
  c.folder = folder;
  return Init(c, entry);
}

bool Host::IsLoaded() const {
  return context_->initialised;
}

bool Host::Start() {
  HostContext& c = *context_;
  if (!c.initialised || c.started) return false;
  // Set before the call and kept whatever the plug-in answers. A false result can therefore go
  // with IsStarted being true, and a second Start returns false without calling the plug-in.
  c.started = true;
  PluginCall call(c);
  return c.entry(cinema::kEntryStart, 0, nullptr) == 1;
}

bool Host::IsStarted() const {
  return context_->started;
}

// Needs only an accepted load, not Start.
bool Host::PluginMessage(std::int32_t id, void* data) {
  HostContext& c = *context_;
  if (!c.initialised) return false;
  PluginCall call(c);
  return c.entry(cinema::kEntryMessage, id, data) == 1;
}

// Takes everything down in reverse order of dependence. A second call finds nothing initialised
// and skips the plug-in, so the destructor may run it after an explicit End.
void Host::End() {
  HostContext& c = *context_;
  // Documents hold plug-in nodes: they go before the plug-in ends.
  c.MakeActive(nullptr);
  while (!c.documents.empty()) c.CloseDocument(c.documents.back().get());
  // Done while the plug-in is still running, before its end call.
  c.FlushDropped();
  if (c.initialised) {
    {
      // The inner block closes the PluginCall before the registered objects are destroyed.
      PluginCall call(c);
      c.entry(cinema::kEntryEnd, 0, nullptr);
    }
    // The registered objects go after the end call but before the library closes, since their code
    // lives in the library.
    for (auto& p : c.plugins) c.DestroyData(p->object);
    c.plugins.clear();
    c.initialised = false;
    c.started = false;
    c.entry = nullptr;
  }
  c.library.Close();
  // A plug-in linked in process installed the per-load table; take ours back.
  cinema::detail::InstallHostCalls(HostTable());
}

std::vector<Registration> Host::Registrations() const {
  std::vector<Registration> out;
  for (const auto& p : context_->plugins) out.push_back(p->info);
  return out;
}

// One line per registration, numbered from 1. A dash marks a field that this kind of plug-in does
// not have, while "none" marks an icon that it could have but did not give.
std::string Host::ListText() const {
  const auto& plugins = context_->plugins;
  std::string out = "plug-ins: " + std::to_string(plugins.size()) + "\n";
  std::int32_t n = 0;
  for (const auto& p : plugins) {
    const Registration& r = p->info;
    const bool hasIconField = r.pluginType == cinema::kPluginTypeObject ||
                              r.pluginType == cinema::kPluginTypeCommand ||
                              r.pluginType == cinema::kPluginTypeTool;
    const bool hasHelp =
        r.pluginType == cinema::kPluginTypeCommand || r.pluginType == cinema::kPluginTypeTool;
    out += std::to_string(++n) + " " + PluginKindName(r.pluginType) + " " + std::to_string(r.id) +
           " " + Quote(r.name) + " info " + FormatHex(static_cast<std::uint32_t>(r.info));
    out += " icon ";
    if (!hasIconField) {
      out += "-";
    } else if (r.hasIcon) {
      out += std::to_string(r.iconWidth) + "x" + std::to_string(r.iconHeight);
    } else {
      out += "none";
    }
    out += " help " + (hasHelp ? Quote(r.help) : std::string("-"));
    out += " priority " + (r.pluginType == cinema::kPluginTypeSceneHook ? std::to_string(r.priority)
                                                                        : std::string("-"));
    const bool hasDisk =
        r.pluginType == cinema::kPluginTypeSceneHook || r.pluginType == cinema::kPluginTypeObject;
    out += " disk " + (hasDisk ? std::to_string(r.diskLevel) : std::string("-"));
    out += "\n";
  }
  return out;
}

cinema::ToolData* Host::FindTool(std::int32_t id) const {
  return context_->Tool(id);
}

// The type must match as well as the name, so a command and a tool may share one. Among equal
// names of one type the first registered wins, and 0 means not found.
std::int32_t Host::FindPluginId(const std::string& name, std::int32_t pluginType) const {
  for (const auto& p : context_->plugins) {
    if (p->info.pluginType == pluginType && p->info.name == name) return p->info.id;
  }
  return 0;
}

// Names are unique among the open documents, which is what lets FindDocument stop at the first
// match; a taken name gives null.
cinema::Document* Host::NewDocument(const std::string& name) {
  if (FindDocument(name)) return nullptr;
  return context_->NewDocument(name);
}

cinema::Document* Host::FindDocument(const std::string& name) const {
  for (const auto& d : context_->documents) {
    if (d->name == name) return d.get();
  }
  return nullptr;
}

bool Host::UseDocument(cinema::Document* document) {
  DocumentNode* d = context_->AsOpen(document);
  if (!d) return false;
  context_->MakeActive(d);
  return true;
}

bool Host::CloseDocument(cinema::Document* document) {
  DocumentNode* d = context_->AsOpen(document);
  if (!d) return false;
  context_->CloseDocument(d);
  return true;
}

cinema::Document* Host::ActiveDocument() const {
  return context_->active;
}

std::string Host::DocumentName(const cinema::Document* document) const {
  DocumentNode* d = context_->AsOpen(document);
  return d ? d->name : std::string();
}

// Asking creates an empty set for a tool id the document has not met yet, so null means only that
// the document is not open. The sets live in a map, so the pointer holds when other tools' sets
// are added.
cinema::ParamSet* Host::ToolSettings(cinema::Document* document, std::int32_t toolId) {
  DocumentNode* d = context_->AsOpen(document);
  return d ? &d->ToolSettings(toolId) : nullptr;
}

cinema::HostObject* Host::FindObject(cinema::Document* document, std::uint64_t stableId) const {
  DocumentNode* d = context_->AsOpen(document);
  return d ? d->Find(stableId) : nullptr;
}

void Host::SetEditorVisible(cinema::HostObject* object, bool visible) {
  if (object) AsNode(object)->visible = visible;
}

void Host::SetSnapping(cinema::Document* document, bool on) {
  if (DocumentNode* d = context_->AsOpen(document)) d->snapping = on;
}

// The plug-in is asked first, and its answer counts only when it returns true and also sets the
// handled flag. If it returns true with flags 0, the value stored in the document's settings is
// read instead. False means that neither source had the parameter.
bool Host::GetToolParameter(std::int32_t toolId, std::int32_t id, cinema::ParamValue& out) {
  HostContext& c = *context_;
  cinema::ToolData* tool = c.Tool(toolId);
  if (!tool || !c.active) return false;
  cinema::ParamSet& settings = c.active->ToolSettings(toolId);
  std::int32_t flags = 0;
  bool answered;
  {
    PluginCall call(c);
    answered = tool->GetDParameter(c.active, settings, cinema::ElemId(id), out, flags);
  }
  if (answered && (flags & cinema::kParamFlagHandled)) return true;
  const cinema::ParamValue* stored = settings.Find(id);
  return stored && out.CopyFrom(*stored);
}

// Mirrors GetToolParameter: a value the plug-in handled is not stored by the host, and any other
// is written to the document's settings for that tool.
bool Host::SetToolParameter(std::int32_t toolId, std::int32_t id, const cinema::ParamValue& value) {
  HostContext& c = *context_;
  cinema::ToolData* tool = c.Tool(toolId);
  if (!tool || !c.active) return false;
  cinema::ParamSet& settings = c.active->ToolSettings(toolId);
  std::int32_t flags = 0;
  bool answered;
  {
    PluginCall call(c);
    answered = tool->SetDParameter(c.active, settings, cinema::ElemId(id), value, flags);
  }
  if (answered && (flags & cinema::kParamFlagHandled)) return true;
  return settings.Set(id, value);
}

bool Host::SendCoreMessage(std::int32_t id) {
  return context_->CoreMessage(id);
}

// Every hook of the active document is asked, whatever the earlier ones answered; Key, by
// contrast, stops at the first that accepts.
std::vector<std::pair<std::string, bool>> Host::SendHookMessage(std::int32_t id, void* data) {
  std::vector<std::pair<std::string, bool>> answers;
  DocumentNode* d = context_->active;
  if (!d) return answers;
  for (HookNode* hook : d->HooksByPriority()) {
    answers.emplace_back(hook->plugin->info.name, hook->SendMessage(id, data));
  }
  return answers;
}

bool Host::RunCommand(std::int32_t id) {
  HostContext& c = *context_;
  PluginRecord* record = c.FindPlugin(id, cinema::kPluginTypeCommand);
  if (!record) return false;
  PluginCall call(c);
  // The active document may be null here; a command also runs with no document open.
  return static_cast<cinema::CommandData*>(record->object)->Execute(c.active, nullptr);
}

// An object without plug-in data has nobody to ask and counts as enabled.
bool Host::GetEnabling(cinema::HostObject* object, std::int32_t id) {
  HostContext& c = *context_;
  if (!object || !object->GetNodeData()) return true;
  cinema::ParamValue read;
  const cinema::ParamValue empty;
  const bool has = object->GetParameter(cinema::ElemId(id), read);
  // A failed read may still have written to read, so the untouched empty value goes to the plug-in
  // instead.
  const cinema::ParamValue& value = has ? read : empty;
  PluginCall call(c);
  return object->GetNodeData()->GetDEnabling(object, cinema::ElemId(id), value, 0, nullptr);
}

bool Host::GetToolEnabling(std::int32_t toolId, std::int32_t id) {
  HostContext& c = *context_;
  cinema::ToolData* tool = c.Tool(toolId);
  if (!tool || !c.active) return true;
  cinema::ParamValue read;
  const cinema::ParamValue empty;
  // Goes through GetToolParameter, which opens and closes its own PluginCall, before the one below
  // is opened.
  const bool has = GetToolParameter(toolId, id, read);
  const cinema::ParamValue& value = has ? read : empty;
  PluginCall call(c);
  return tool->GetDEnabling(c.active, c.active->ToolSettings(toolId), cinema::ElemId(id), value, 0,
                            nullptr);
}

// Every type but tool is cast to a command, so pluginType must be one of these two. state is
// written only when the result is true.
bool Host::GetState(std::int32_t pluginType, std::int32_t id, std::int32_t* state) {
  HostContext& c = *context_;
  PluginRecord* record = c.FindPlugin(id, pluginType);
  if (!record || !record->object) return false;
  PluginCall call(c);
  if (pluginType == cinema::kPluginTypeTool) {
    *state = static_cast<cinema::ToolData*>(record->object)->GetState(c.active);
  } else {
    *state = static_cast<cinema::CommandData*>(record->object)->GetState(c.active, nullptr);
  }
  return true;
}

namespace {

void AppendInt(std::string& out, std::int32_t value) {
  // Room enough for any 32-bit value: the longest, -2147483648, takes 11 characters. to_chars
  // writes no terminator, hence the append up to r.ptr.
  char text[16];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
  out.append(text, r.ptr);
}

// Both ends of a range are included: the ranges 1 to 3 and 7 to 7 give "1-3,7". An empty selection
// gives an empty text.
std::string Ranges(const SelectionImpl& selection) {
  std::string out;
  std::int32_t first = 0;
  std::int32_t last = 0;
  for (std::int32_t r = 0; selection.GetRange(r, &first, &last); ++r) {
    // to_chars rather than to_string: GCC 12 warns falsely (-Wrestrict) on
    // the inlined string concatenation in the mingw build.
    if (!out.empty()) out.push_back(',');
    AppendInt(out, first);
    if (last != first) {
      out.push_back('-');
      AppendInt(out, last);
    }
  }
  return out;
}

// Each part brings its own leading space, so the result can be appended straight after other text,
// and a part that does not apply leaves no gap.
std::string GeometryText(const ObjectNode& o) {
  std::string out;
  if (o.HasPoints()) out += " points " + std::to_string(o.PointCount());
  if (o.HasPolygons()) {
    out += " polygons " + std::to_string(o.PolygonCount()) + " ngons " +
           std::to_string(o.geometry.ngons.size());
  }
  if (o.HasSegments()) out += " segments " + std::to_string(o.geometry.segments.size());
  if (o.pointSelection.GetCount()) out += " sel-points " + Ranges(o.pointSelection);
  if (o.edgeSelection.GetCount()) out += " sel-edges " + Ranges(o.edgeSelection);
  if (o.polygonSelection.GetCount()) out += " sel-polygons " + Ranges(o.polygonSelection);
  return out;
}

}  // namespace

// Geometry, properties and parameters, then the tags on lines of their own.
static std::string Details(const ObjectNode& object, const std::string& indent) {
  const ObjectNode* o = &object;
  std::string out = GeometryText(*o);
  // Only properties that differ from the default are printed: mode 0 with a zero colour and no
  // xray says nothing.
  if (o->color.mode != 0 || !(o->color.color == maxon::HVec3{}) || o->color.xray) {
    // The cut drops what FormatValue puts ahead of a vector's numbers, by length alone. If that
    // prefix changes, this 4 must change with it, and so must the 7 for matrices in TreeText.
    out += " color " + std::to_string(o->color.mode) + " " +
           FormatValue(cinema::ParamValue::Vec(o->color.color)).substr(4) +
           (o->color.xray ? " xray" : "");
  }
  if (o->phong.set) {
    out += std::string(" phong ") + (o->phong.on ? "on" : "off") +
           (o->phong.angleLimit ? " limit " : " nolimit ") + FormatReal(o->phong.angle);
  }
  for (std::int32_t i = 0; i < o->params.GetCount(); ++i) {
    out += " [" + std::to_string(o->params.GetIdAt(i)) + " " +
           FormatValue(*o->params.GetValueAt(i)) + "]";
  }
  out += "\n";
  // Tag lines sit two spaces deeper than the object they belong to.
  for (const auto& tag : o->tags) {
    out += indent + "  tag " + std::to_string(tag->type) + " " + NameText(tag->name);
    if (tag->type == cinema::kTagPolygonSelection) out += " polygons " + Ranges(tag->selection);
    if (tag->type == cinema::kTagTexture) {
      cinema::HostMaterial* m = tag->GetMaterial();
      out += " material " + (m ? NameText(m->GetName()) : std::string("none"));
    }
    for (std::int32_t i = 0; i < tag->params.GetCount(); ++i) {
      out += " [" + std::to_string(tag->params.GetIdAt(i)) + " " +
             FormatValue(*tag->params.GetValueAt(i)) + "]";
    }
    out += "\n";
  }
  return out;
}

// The header line is followed by the materials and then the objects, parents before children, two
// more spaces for each level. A document that is not open gives an empty text.
std::string Host::TreeText(cinema::Document* document) const {
  DocumentNode* d = context_->AsOpen(document);
  if (!d) return std::string();
  std::string out = "document " + Quote(d->name) + " mode " + std::to_string(d->mode) + " tool " +
                    std::to_string(d->activeTool) + "\n";
  for (const auto& m : d->materials) out += "  material " + NameText(m->name) + "\n";
  // World frames down the walk, one per level: the tree may be deeper than
  // the stack would allow a recursion.
  std::vector<maxon::HMatrix> worlds;
  WalkObjects(d->first, true, [&](ObjectNode& object, int depth) {
    ObjectNode* o = &object;
    const auto level = static_cast<std::size_t>(depth);
    // Cuts off the frames left by a deeper branch and keeps the ancestors. For depths 0, 1, 2, 1
    // the vector shrinks from three entries to two at the last step, and entry 1 is then made anew
    // from entry 0, the parent of both.
    worlds.resize(level + 1);
    worlds[level] = level == 0 ? o->GetMg() : Compose(worlds[level - 1], o->ml);
    const std::string indent(level * 2 + 2, ' ');
    out += indent + Quote(ToUtf8(o->name)) + " type " + std::to_string(o->type) + " id " +
           std::to_string(o->stableId);
    // The active object is marked as active only, even if it is selected as well.
    if (o == d->GetActiveObject()) {
      out += " active";
    } else if (o->selected) {
      out += " selected";
    }
    if (!o->visible) out += " hidden";
    const maxon::HMatrix& world = worlds[level];
    // A frame equal to the default one is left out, so its absence means the default and not an
    // unknown frame.
    if (!(world == maxon::HMatrix{})) {
      out += " mg " + FormatValue(cinema::ParamValue::Matrix(world)).substr(7);
    }
    out += Details(*o, indent);
    if (o->realSpline) {
      out += indent + "  real-spline" + GeometryText(*o->realSpline) + "\n";
    }
    // Follows the child link alone, so this prints the chain of first children below the cache and
    // not their siblings.
    for (ObjectNode* c = o->cache; c; c = c->child) {
      out += indent + "  cache " + Quote(ToUtf8(c->name)) + " type " + std::to_string(c->type) +
             Details(*c, indent + "  ");
    }
    return true;
  });
  return out;
}

// Failure shows as an empty result, with the reason in error when one was passed.
std::vector<std::uint8_t> Host::SaveDocument(cinema::Document* document, std::string* error) const {
  DocumentNode* d = context_->AsOpen(document);
  if (!d && error) *error = "no open document";
  return d ? SaveDocumentBytes(*d, error) : std::vector<std::uint8_t>();
}

// Shares the naming rule of NewDocument: the name is checked before the bytes are read, so a clash
// leaves the open document as it was.
cinema::Document* Host::OpenDocument(const std::string& name, const std::uint8_t* data,
                                     std::size_t size, std::string* error) {
  if (FindDocument(name)) {
    *error = "document \"" + name + "\" exists";
    return nullptr;
  }
  return LoadDocumentBytes(*context_, name, data, size, error);
}

std::string Host::UndoText(cinema::Document* document) const {
  DocumentNode* d = context_->AsOpen(document);
  return d ? d->undo.Text() : std::string();
}

bool Host::EvaluationPending() const {
  return context_->evaluationPending;
}

void Host::MarkChange() {
  context_->evaluationPending = true;
}

bool Host::Evaluate() {
  return context_->Evaluate();
}

std::string Host::SettleFailure() const {
  return context_->settleFailure;
}

void Host::SetFullEvaluation(bool on) {
  context_->fullEvaluation = on;
}

std::uint64_t Host::GeneratorCalls() const {
  return context_->generatorCalls;
}

// Reads settlePasses, while the method SettlePasses reads settlePassCount; they are separate
// counters and not to be swapped.
std::uint64_t Host::Evaluations() const {
  return context_->settlePasses;
}

std::uint64_t Host::SettlePasses() const {
  return context_->settlePassCount;
}

int Host::SettlePeak() const {
  return context_->settlePassPeak;
}

void Host::ClearSettlePeak() {
  context_->settlePassPeak = 0;
}

std::string Host::ExportObj(cinema::Document* document, std::string* error) const {
  DocumentNode* d = context_->AsOpen(document);
  // A missing document becomes a fault text too, so an empty fault also proves that d can be
  // dereferenced below.
  std::string fault = d ? ObjectNode::TreeFault(d->first, true, INT_MAX) : "no open document";
  if (fault.empty()) return WriteObj(*d);
  // What the save refuses, the export refuses too.
  if (error) *error = std::move(fault);
  return std::string();
}

bool Host::MeshFromObj(cinema::HostObject* object, const std::string& text, std::string* error) {
  ObjectNode* o = AsNode(object);
  if (!o) {
    *error = "no object";
    return false;
  }
  return ReadObjMesh(*o, text, error);
}

namespace {

// A view of the document, or null.
ViewNode* ViewOf(DocumentNode* document, cinema::View* view) {
  // The cast turns down views of another class, and the loop then looks for the very same node
  // among the document's own views, so a view of a different document gives null.
  auto* v = dynamic_cast<ViewNode*>(view);
  if (!document || !v) return nullptr;
  for (const auto& own : document->views) {
    if (own.get() == v) return v;
  }
  return nullptr;
}

// A view of any open document, or null; owner, when given, names that document.
ViewNode* AnyView(HostContext& c, cinema::View* view, DocumentNode** owner = nullptr) {
  // owner is left as it was when no open document has the view.
  for (const auto& d : c.documents) {
    if (ViewNode* v = ViewOf(d.get(), view)) {
      if (owner) *owner = d.get();
      return v;
    }
  }
  return nullptr;
}

// Shared by mouse and keyboard input: Press passes the mouse channel, while Key passes the key
// code as channel with x and y at 0.
cinema::ParamSet InputSet(double x, double y, std::int32_t channel, std::int32_t qualifier) {
  cinema::ParamSet input;
  input.SetReal(cinema::kInputX, x);
  input.SetReal(cinema::kInputY, y);
  input.SetInt32(cinema::kInputChannel, channel);
  input.SetInt32(cinema::kInputQualifier, qualifier);
  return input;
}

// The qualifiers are the keyboard state while an input call runs.
class KeyState {
 public:
  KeyState(HostContext& c, std::int32_t qualifier) : c_(c) { c_.keyQualifiers = qualifier; }
  KeyState(const KeyState&) = delete;
  KeyState& operator=(const KeyState&) = delete;
  // Goes back to 0 and not to the earlier value, so two of these must not be nested.
  ~KeyState() { c_.keyQualifiers = 0; }

 private:
  HostContext& c_;
};

}  // namespace

cinema::View* Host::FindView(cinema::Document* document, const std::string& name) const {
  DocumentNode* d = context_->AsOpen(document);
  return d ? d->FindView(name) : nullptr;
}

cinema::View* Host::AddView(cinema::Document* document, const std::string& name,
                            std::int32_t projection) {
  DocumentNode* d = context_->AsOpen(document);
  // View names are unique within a document. The range test takes the projection codes from
  // perspective to bottom, both included, as one unbroken run.
  if (!d || d->FindView(name) || projection < cinema::kProjectionPerspective ||
      projection > cinema::kProjectionBottom) {
    return nullptr;
  }
  return d->AddView(name, projection);
}

bool Host::SetViewSize(cinema::View* view, std::int32_t width, std::int32_t height) {
  ViewNode* v = AnyView(*context_, view);
  if (!v || width < 1 || height < 1) return false;
  v->projection.width = width;
  v->projection.height = height;
  return true;
}

bool Host::SetViewScale(cinema::View* view, double zoom, double focal) {
  ViewNode* v = AnyView(*context_, view);
  // Zero means leave as is; otherwise the scale must be positive and below 1e300. NaN fails each
  // comparison and is refused.
  auto fits = [](double s) { return s == 0.0 || (s > 0.0 && s < 1e300); };
  // Both values are checked before either is stored: zoom 2 with focal -1 changes nothing, while
  // zoom 0 with focal 50 changes the focal value alone.
  if (!v || !fits(zoom) || !fits(focal)) return false;
  if (zoom != 0.0) v->projection.zoom = zoom;
  if (focal != 0.0) v->projection.focal = focal;
  return true;
}

bool Host::SetViewCamera(cinema::View* view, const maxon::HMatrix& camera) {
  ViewNode* v = AnyView(*context_, view);
  if (!v || !IsOrthonormal(camera)) return false;
  v->projection.camera = camera;
  return true;
}

bool Host::SetViewProjection(cinema::View* view, std::int32_t projection) {
  ViewNode* v = AnyView(*context_, view);
  if (!v || projection < cinema::kProjectionPerspective || projection > cinema::kProjectionBottom) {
    return false;
  }
  // The camera is reset only on a real change, so setting the present projection again keeps a
  // camera placed by SetViewCamera.
  if (v->projection.projection != projection) {
    v->projection.projection = projection;
    v->projection.camera = DefaultCamera(projection);
  }
  return true;
}

bool Host::SetViewHostDraw(cinema::View* view, std::int32_t value) {
  // Accepts views of the active document only, unlike the setters above, which take a view of any
  // open document.
  ViewNode* v = ViewOf(context_->active, view);
  if (!v) return false;
  v->hostDraw = value;
  return true;
}

bool Host::SetActiveView(cinema::Document* document, cinema::View* view) {
  DocumentNode* d = context_->AsOpen(document);
  ViewNode* v = ViewOf(d, view);
  if (!v) return false;
  d->activeView = v;
  return true;
}

std::string Host::ViewsText(cinema::Document* document) const {
  DocumentNode* d = context_->AsOpen(document);
  std::string out;
  if (!d) return out;
  for (const auto& v : d->views) out += v->Text(v.get() == d->activeView) + "\n";
  return out;
}

void Host::DrawViews() {
  if (context_->active) context_->DrawViews(context_->active);
}

// An empty name takes every view's lines in call order. Under "all" the lines are gone afterwards;
// under "last" a second call gives them again.
std::string Host::TakeDrawLog(const std::string& view) {
  std::string out;
  for (const DrawLine& line : context_->drawLog.Take(view)) {
    out += line.view + ": " + line.text + "\n";
  }
  return out;
}

void Host::SetDrawLogMode(DrawLogMode mode) {
  context_->drawLog.SetMode(mode);
}

DrawLogMode Host::GetDrawLogMode() const {
  return context_->drawLog.Mode();
}

std::size_t Host::DrawLogBytes() const {
  return context_->drawLog.Bytes();
}

// The picture is made from the record of the view's latest pass but with the projection as it is
// now, so a camera moved since that pass shows up only in the latter. The document is handed on
// only when geometry is asked for.
bool Host::RenderView(cinema::View* view, Picture* picture, std::string* error,
                      bool geometry) const {
  DocumentNode* document = nullptr;
  const ViewNode* v = AnyView(*context_, view, &document);
  if (!v) {
    *error = "no such view";
    return false;
  }
  // Under "all" the record holds many passes, under "off" none.
  if (context_->drawLog.Mode() != DrawLogMode::kLast) {
    *error = "pictures need log draw last";
    return false;
  }
  // Widened before multiplying: 50000 by 50000 is 2500000000, more than 32 bits signed can hold.
  if (std::int64_t{v->projection.width} * v->projection.height > kMaxPicturePixels) {
    *error = "the view is too large for a picture";
    return false;
  }
  *picture = headless::RenderView(context_->drawLog.Find(v->name), v->projection,
                                  geometry ? document : nullptr);
  return true;
}

GestureResult Host::Press(cinema::View* view, const MouseGesture& gesture) {
  HostContext& c = *context_;
  GestureResult result;
  // Starts with all steps unused, so a press that finds no view or tool reports the whole gesture
  // as unused.
  result.unusedSteps = gesture.steps.size();
  DocumentNode* d = c.active;
  ViewNode* v = ViewOf(d, view);
  cinema::ToolData* tool = d ? c.Tool(d->activeTool) : nullptr;
  if (!v || !tool) {
    c.Log("press: no plug-in tool");
    return result;
  }
  const cinema::ParamSet input = InputSet(gesture.x, gesture.y, gesture.channel, gesture.qualifier);
  // The window gets the gesture's steps by pointer and counts what is left of them; Unused is read
  // once the tool has returned.
  ViewWindowImpl window(c, &gesture.steps);
  {
    // Declared before the PluginCall and so destroyed after it: the qualifiers hold for the whole
    // call.
    KeyState keys(c, gesture.qualifier);
    PluginCall call(c);
    result.answer = tool->MouseInput(d, d->ToolSettings(d->activeTool), v, &window, input);
  }
  // Tells a tool that answered false from a press that reached no tool.
  result.toolCalled = true;
  result.unusedSteps = window.Unused();
  if (result.unusedSteps > 0) {
    c.Log("drag: " + std::to_string(result.unusedSteps) + " steps unused");
  }
  return result;
}

// The result says whether a tool was asked; what it answered goes to answer, which may be null.
bool Host::Hover(cinema::View* view, double x, double y, std::int32_t qualifier, bool leave,
                 bool* answer) {
  HostContext& c = *context_;
  DocumentNode* d = c.active;
  ViewNode* v = ViewOf(d, view);
  cinema::ToolData* tool = d ? c.Tool(d->activeTool) : nullptr;
  if (!v || !tool) return false;
  cinema::ParamSet cursor(leave ? cinema::kCursorLeftView : 0);
  bool a;
  {
    KeyState keys(c, qualifier);
    PluginCall call(c);
    a = tool->GetCursorInfo(d, d->ToolSettings(d->activeTool), v, x, y, cursor);
  }
  if (answer) *answer = a;
  return true;
}

// Offers the key to the hooks by priority and then to the active tool, and stops at the first that
// accepts it. The result is that hook's name, "tool" for the tool, or empty when nobody took the
// key.
std::string Host::Key(cinema::View* view, std::int32_t code, std::int32_t qualifier) {
  HostContext& c = *context_;
  DocumentNode* d = c.active;
  ViewNode* v = ViewOf(d, view);
  if (!v) return std::string();
  const cinema::ParamSet input = InputSet(0.0, 0.0, code, qualifier);
  // A key brings no drag steps, hence the null.
  ViewWindowImpl window(c, nullptr);
  KeyState keys(c, qualifier);
  for (HookNode* hook : d->HooksByPriority()) {
    if (!hook->data) continue;
    // Opened anew for each hook, so each plug-in call has a scope of its own.
    PluginCall call(c);
    if (hook->data->KeyboardInput(hook, d, v, &window, input)) return hook->plugin->info.name;
  }
  cinema::ToolData* tool = c.Tool(d->activeTool);
  if (!tool) return std::string();
  PluginCall call(c);
  return tool->KeyboardInput(d, d->ToolSettings(d->activeTool), v, &window, input) ? "tool"
                                                                                   : std::string();
}

void Host::QueueAnswer(const Answer& answer) {
  context_->answers.push_back(answer);
}

std::size_t Host::PendingAnswers() const {
  return context_->answers.size();
}

void Host::DropAnswers() {
  context_->answers.clear();
}

std::string Host::TakeDialogFailure() {
  std::string failure;
  // The swap empties the context's text, so a failure is reported once.
  failure.swap(context_->dialogFailure);
  return failure;
}

std::string Host::TakeDialogText() {
  std::string out;
  for (const std::string& line : context_->dialogLog) out += line + "\n";
  context_->dialogLog.clear();
  return out;
}

// Adds the check of the unit code to RawSetUnit, which stores any code and checks the scale alone.
bool Host::SetUnit(std::int32_t unit, double scale) {
  if (unit < cinema::kUnitKilometre || unit > cinema::kUnitInch) return false;
  return RawSetUnit(unit, scale);
}

bool Host::RawSetUnit(std::int32_t unit, double scale) {
  // Written as negated comparisons so that NaN, for which both are false, is refused.
  if (!(scale > 0.0) || !(scale <= 1e300)) return false;
  context_->unitCode = unit;
  context_->unitScale = scale;
  return true;
}

// Init copies the whole table afresh, so the version has to be set after Load or Attach to last.
void Host::SetHostVersion(std::int32_t version) {
  context_->table.hostVersion = version;
}

void Host::SetFontAvailable(bool on) {
  context_->fontAvailable = on;
}

bool Host::RawSetPolygon(cinema::HostObject* object, std::int32_t index,
                         const cinema::HostPolygon& polygon) {
  ObjectNode* o = AsNode(object);
  if (!o || index < 0 || index >= o->PolygonCount()) return false;
  // Only the polygon's own index is checked; its corner indices are stored as given.
  o->geometry.polygons[static_cast<std::size_t>(index)] = polygon;
  return true;
}

bool Host::RawSetSegment(cinema::HostObject* object, std::int32_t index,
                         const cinema::HostSegment& segment) {
  ObjectNode* o = AsNode(object);
  if (!o || index < 0 || static_cast<std::size_t>(index) >= o->geometry.segments.size()) {
    return false;
  }
  o->geometry.segments[static_cast<std::size_t>(index)] = segment;
  return true;
}

bool Host::RawSetNgon(cinema::HostObject* object, std::int32_t ngon,
                      const std::vector<std::int32_t>& polygons,
                      const std::vector<std::int32_t>& edges) {
  ObjectNode* o = AsNode(object);
  // An index equal to the count is allowed and adds an ngon: with two present, 0 and 1 replace, 2
  // appends and 3 is refused.
  if (!o || !o->HasPolygons() || ngon < 0 ||
      static_cast<std::size_t>(ngon) > o->geometry.ngons.size()) {
    return false;
  }
  if (static_cast<std::size_t>(ngon) == o->geometry.ngons.size()) o->geometry.ngons.emplace_back();
  o->geometry.ngons[static_cast<std::size_t>(ngon)] = {polygons, edges};
  // Run after every change to the ngon list, so that what is indexed from it matches the new
  // entry.
  IndexNgons(o->geometry);
  return true;
}

bool Host::RawSetSelection(cinema::HostSelection* selection,
                           const std::vector<std::int32_t>& indices) {
  auto* s = dynamic_cast<SelectionImpl*>(selection);
  if (!s) return false;
  // Past the count, but not past what an object could ever hold.
  for (std::int32_t i : indices) {
    // One index out of range refuses the whole list; Assign runs only once all have passed, so a
    // refusal leaves the selection unchanged.
    if (i < 0 || i >= 4 * kMaxElements) return false;
  }
  s->Assign(indices);
  return true;
}

void Host::FailNext(FailKind kind) {
  // Allocation failures are armed in the host heap and the other kinds as flags in the context,
  // which is why PendingFailures asks two places.
  if (kind == FailKind::kAlloc) {
    FailNextAlloc();
  } else {
    context_->failures[static_cast<int>(kind)] = true;
  }
}

void Host::FailAllocAfter(std::int64_t through) {
  // The qualification is needed: the member hides the free function of the same name, and an
  // unqualified call would call itself without end.
  headless::FailAllocAfter(through);
}

std::vector<std::string> Host::PendingFailures() const {
  // Indexed by the numeric value of FailKind, so the order here must follow the enum, and a new
  // kind needs a name and a higher loop bound.
  static const char* const kNames[] = {"alloc", "clone", "resize", "material", "write"};
  std::vector<std::string> names;
  for (int kind = 0; kind < 5; ++kind) {
    const bool armed =
        kind == static_cast<int>(FailKind::kAlloc) ? AllocFailureArmed() : context_->failures[kind];
    if (armed) names.push_back(kNames[kind]);
  }
  return names;
}

// A reference to the live log and not a copy: later entries appear in it and ClearCallLog empties
// it. Callers that need it longer must copy.
const std::vector<std::string>& Host::CallLog() const {
  return context_->callLog;
}

void Host::ClearCallLog() {
  context_->callLog.clear();
}

const std::vector<ConsoleLine>& Host::Console() const {
  return context_->console;
}

void Host::ClearConsole() {
  context_->console.clear();
}

void Host::SetCallLogEnabled(bool on) {
  context_->logOn = on;
}

bool Host::CallLogEnabled() const {
  return context_->logOn;
}

}  // namespace headless
