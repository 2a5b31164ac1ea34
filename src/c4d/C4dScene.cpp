/*
 * Carries the core's edits, tool choices and view changes into one host document, and keeps the
 * list of such scenes. Operations on the document first resolve it through the link and drop out
 * when it is gone, so a scene can outlive its document. Object edits meet in the undo steps:
 * UndoBegin opens a step and raises undoCounter, the recording methods add entries, and UndoEnd or
 * UndoCancel closes it. New objects are inserted first and wrapped afterwards. GetScene is the way
 * in and matches a scene to a document by what its link resolves to now.
 */
#include "c4d/C4dScene.h"

#include <initializer_list>
#include <iterator>
#include <string>

#include "c4d/C4dEvent.h"
#include "c4d/C4dViewport.h"
#include "c4d/HostVec.h"
#include "c4d/NurbsData.h"
#include "cell/ClassId.h"
#include "cinema/Document.h"
#include "cinema/DocumentLink.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ParamValue.h"
#include "cinema/View.h"
#include "maxon/Console.h"
#include "objects/NObj.h"
#include "options/DebugOpt.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"

namespace cinema {

namespace {

// The host bit that marks an object selected in the object tree.
constexpr std::int32_t kBitSelected = 2;
// The node call that makes a newly selected object the one the managers show.
constexpr std::int32_t kNodeCallShow = 7;
// Instance object parameter: whether it renders as a real copy.
constexpr std::int32_t kParamInstanceRender = 1002;

// One row of a lookup from a core class to the host's plug-in id, read by HostIdOf.
struct ClassToHost {
  std::uint64_t classId;
  std::int32_t hostId;
};

// The classes CreateObject can make. One without a row here gets an empty link, before anything is
// allocated.
constexpr ClassToHost kCreatable[] = {
    {ClassIdOf("NObj"), kPlainNurbsType},   {ClassIdOf("ProfileNObj"), 1059950},
    {ClassIdOf("FlatPatchNObj"), 1061133},    {ClassIdOf("WallsNObj"), 1060424},
    {ClassIdOf("WindowsNObj"), 1060425},      {ClassIdOf("FloorNObj"), 1060426},
    {ClassIdOf("RoofNObj"), 1060427},         {ClassIdOf("StairsNObj"), 1060430},
};

// A tool class without a row makes HostToolOf answer 0, and SetActiveTool then leaves the host's
// tool as it is.
constexpr ClassToHost kTools[] = {
    {ClassIdOf("PntSelNTool"), 1060349},   {ClassIdOf("RectSelNTool"), 1060350},
    {ClassIdOf("LassoSelNTool"), 1060351}, {ClassIdOf("JoinNTool"), 1058789},
    {ClassIdOf("ExplodeNTool"), 1058790},  {ClassIdOf("DivideNTool"), 1058783},
    {ClassIdOf("MinimizeNTool"), 1058785}, {ClassIdOf("RefineNTool"), 1058786},
    {ClassIdOf("OffsetNTool"), 1058784},   {ClassIdOf("RoundNTool"), 1058787},
    {ClassIdOf("DragNTool"), 1057629},     {ClassIdOf("MoveNTool"), 1057630},
    {ClassIdOf("RotateNTool"), 1057631},   {ClassIdOf("ScaleNTool"), 1057632},
};

// The first matching row wins. Since 0 means "not found", no row may use 0 as its host id.
std::int32_t HostIdOf(const ClassToHost* table, std::size_t n, std::uint64_t classId) {
  for (std::size_t i = 0; i < n; ++i)
    if (table[i].classId == classId) return table[i].hostId;
  return 0;
}

// A trace line: each "@" of text replaced by the next argument in turn.
void Trace(const char* text, std::initializer_list<std::string> args) {
  std::string line;
  auto next = args.begin();
  for (const char* c = text; *c != 0; ++c) {
    // Once the arguments run out, a further "@" is printed as it is. Inserted text is not scanned
    // again, so an object name containing "@" cannot use up the next argument.
    if (*c == '@' && next != args.end())
      line += *next++;
    else
      line += *c;
  }
  maxon::ConsoleOutput(maxon::HString(line.c_str()), 0, __FILE__, __LINE__);
}

// Labels and details may be null, and building a std::string from a null pointer is undefined, so
// null becomes the empty string.
std::string Text(const char* text) {
  return text != nullptr ? std::string(text) : std::string();
}

std::string NameOf(const Wrap<double>& wrap) {
  std::string name;
  // The name is cleared on failure so that nothing half written reaches the trace or a new
  // object's name.
  if (!wrap.GetNameString(name)) name.clear();
  return name;
}

// The fallback stands in when the host does not deliver the parameter, so callers cannot tell a
// failed read from a stored value equal to it.
std::int32_t DocumentInt(const Document& document, std::int32_t id, std::int32_t fallback) {
  ParamValue value;
  return document.GetParameter(ElemId(id), value) ? value.GetInt32() : fallback;
}

}  // namespace

C4dScene::C4dScene(Document* document) : BScene(new C4dEvent, new C4dViewport) {
  documentLink = AllocDocumentLink();
  // If the link could not be allocated the scene still exists, but GetDocument then answers null
  // and the scene behaves as if its document were closed.
  if (documentLink != nullptr) documentLink->Set(document);
}

C4dScene::~C4dScene() {
  FreeDocumentLink(documentLink);
}

Document* C4dScene::GetDocument() const {
  return documentLink != nullptr ? documentLink->Get() : nullptr;
}

C4dEvent* C4dScene::GetC4dEvent() {
  // The unchecked cast depends on focus.event holding the C4dEvent that the constructor hands to
  // BScene. The viewport cast below depends on its C4dViewport in the same way.
  return static_cast<C4dEvent*>(focus.event.Get());
}

C4dViewport* C4dScene::GetC4dViewport() {
  return static_cast<C4dViewport*>(focus.viewport.Get());
}

// Walks from the option store to the global and then the debug options. A gap at any level leaves
// debug null, which counts as logging switched on.
bool C4dScene::LogUndo() {
  const Opt* store = OptHolder().Get();
  const GlobalOpt* global = store != nullptr ? store->MemberValue<GlobalOpt>(Opt::kGlobal) : nullptr;
  const DebugOpt* debug =
      global != nullptr ? global->MemberValue<DebugOpt>(GlobalOpt::kDebug) : nullptr;
  return debug == nullptr || debug->IntValue(DebugOpt::kLogSceneUndo) != 0;
}

// Undo steps.

void C4dScene::UndoBegin(const char* label, const char* detail) {
  // The mark is a flag, not a depth: after a nested pair, the inner UndoEnd has already cleared it
  // and UndoFullChange records nothing more for the outer step.
  undoOpen = true;
  Document* doc = GetDocument();
  if (doc == nullptr) return;
  doc->StartUndo();
  // The counter identifies the step. UndoFullChange compares each wrap's stamp with it, so it must
  // rise with every host step started.
  ++undoCounter;
  if (LogUndo()) Trace("@ UndoBegin @ @", {std::to_string(undoCounter), Text(label), Text(detail)});
}

void C4dScene::UndoEnd(const char* label, const char* detail) {
  undoOpen = false;
  Document* doc = GetDocument();
  if (doc == nullptr) return;
  // The host step is ended whether or not the mark was set, so each call has to pair with an
  // UndoBegin.
  doc->EndUndo();
  if (LogUndo()) Trace("@ UndoEnd @ @", {std::to_string(undoCounter), Text(label), Text(detail)});
}

void C4dScene::UndoCancel() {
  // Outside an open step the host's last step is the user's own, unrelated
  // one: it must not be undone.
  const bool open = undoOpen;
  // Cleared before the document is looked up, so the scene does not stay in a command when the
  // document has closed meanwhile.
  undoOpen = false;
  if (!open) return;
  Document* doc = GetDocument();
  if (doc == nullptr) return;
  // The host step has to be closed before DoUndo, which takes back the last finished step, here
  // the one just ended.
  doc->EndUndo();
  doc->DoUndo();
  if (LogUndo()) Trace("UndoCancel", {});
}

void C4dScene::UndoObjDeleted(Wrap<double>& wrap) {
  if (!wrap.IsAlive()) return;
  Document* doc = GetDocument();
  if (doc == nullptr) return;
  doc->AddUndo(kUndoDeleteObject, GetWrapObject(wrap), false);
  if (LogUndo()) Trace("@ UndoObjDeleted @", {std::to_string(undoCounter), NameOf(wrap)});
}

void C4dScene::UndoFullChange(Wrap<double>& wrap) {
  if (!wrap.IsAlive()) return;
  Document* doc = GetDocument();
  // A stamp equal to the counter means this step already holds the wrap's earlier state. With
  // undoCounter 5 and a stamp of 3, the entry is made and the stamp becomes 5; a second call finds
  // 5 >= 5 and returns. The entry must be made before the object is changed, since it keeps the
  // state to go back to.
  if (doc == nullptr || !undoOpen || wrap.lastFullChangeStep >= undoCounter) return;
  wrap.lastFullChangeStep = undoCounter;
  doc->AddUndo(kUndoChange, GetWrapObject(wrap), true);
  if (LogUndo()) Trace("@ UndoFullChange @", {std::to_string(undoCounter), NameOf(wrap)});
}

void C4dScene::UndoObjCreated(HostObject* object) {
  Document* doc = GetDocument();
  if (doc == nullptr) return;
  doc->AddUndo(kUndoNewObject, object, false);
  if (LogUndo()) Trace("@ UndoObjCreated", {std::to_string(undoCounter)});
}

// Objects.

HostObject* C4dScene::ParentObject(Wrap<double>* parent) {
  // Null means either no parent or a parent whose object is gone. A caller that must tell them
  // apart checks the argument too, as CreateObject does.
  return parent != nullptr ? GetWrapObject(*parent) : nullptr;
}

WrapLink C4dScene::CreateObject(std::uint64_t classId, const char* name, const CSys<double>& frame,
                                Wrap<double>* parent, bool select) {
  const std::int32_t id = HostIdOf(kCreatable, std::size(kCreatable), classId);
  Document* doc = GetDocument();
  if (id == 0 || doc == nullptr) return WrapLink();
  HostObject* up = ParentObject(parent);
  // Under a parent that is gone nothing is made.
  if (parent != nullptr && up == nullptr) return WrapLink();
  HostObject* object = AllocObject(id);
  if (object == nullptr) return WrapLink();
  // Finds the last child so that the new object goes behind it: under a parent with children A and
  // B it lands after B. Without a parent, last stays null and the other InsertObject form is used.
  HostObject* last = up != nullptr ? up->GetDown() : nullptr;
  while (last != nullptr && last->GetNext() != nullptr) last = last->GetNext();
  const bool inserted = last != nullptr ? doc->InsertObject(object, up, last, false)
                                        : doc->InsertObject(object, up, nullptr, true);
  if (!inserted) {
    // Until the document accepts the object it belongs to this method. After a successful
    // insertion the document owns it and it must not be freed here.
    FreeObject(object);
    return WrapLink();
  }
  // Set after insertion because this is a global matrix: the host works out the local one from the
  // parent, which the object has only now.
  object->SetMg(ToHost(frame));
  UndoObjCreated(object);
  if (select) {
    doc->SetActiveObject(object, kSelectOnly);
    object->NodeCall(kNodeCallShow, 0);
  }
  // Wrapped only now, since a wrap finds its object again through the document. The name goes
  // through the wrap, so an object that cannot be wrapped keeps its default name.
  WrapLink link = WrapOfInserted(object);
  if (name != nullptr && link.Get() != nullptr) link.Get()->SetUniqueName(name);
  return link;
}

// Takes over the object: it ends up either in the document or freed, so callers must not touch
// their pointer after an empty result.
WrapLink C4dScene::InsertNew(HostObject* object, HostObject* parent, bool select,
                             const std::string& name) {
  Document* doc = GetDocument();
  // The bit is cleared as well as set, so the outcome does not depend on the selection state a
  // clone brought along. Unlike CreateObject, this does not make the object the active one.
  if (select)
    object->SetBit(kBitSelected);
  else
    object->DelBit(kBitSelected);
  if (doc == nullptr || !doc->InsertObject(object, parent, nullptr, false)) {
    FreeObject(object);
    return WrapLink();
  }
  WrapLink link = WrapOfInserted(object);
  Wrap<double>* w = link.Get();
  if (w != nullptr && w->IsAlive()) w->SetUniqueName(name.c_str());
  UndoObjCreated(object);
  return link;
}

WrapLink C4dScene::InsertCopy(Wrap<double>* source, Wrap<double>* parent, bool select) {
  HostObject* original = source != nullptr ? GetWrapObject(*source) : nullptr;
  if (original == nullptr) return WrapLink();
  HostObject* clone = CloneObject(original, kCloneNoAnimation, nullptr);
  if (clone == nullptr) return WrapLink();
  // The copy takes the source's name, which InsertNew passes to SetUniqueName.
  return InsertNew(clone, ParentObject(parent), select, NameOf(*source));
}

WrapLink C4dScene::InsertInstance(Wrap<double>* source, Wrap<double>* parent, bool select) {
  HostObject* original = source != nullptr ? GetWrapObject(*source) : nullptr;
  if (original == nullptr) return WrapLink();
  HostObject* instance = AllocObject(kTypeInstance);
  if (instance == nullptr) return WrapLink();
  // The instance refers to its source by stable id rather than by pointer.
  instance->SetParameter(ElemId(kParamInstanceLink), ParamValue::Link(original->GetStableId()));
  instance->SetParameter(ElemId(kParamInstanceRender), ParamValue::Int32(1));
  // A source named "Wall" asks for the name "Wall_inst".
  return InsertNew(instance, ParentObject(parent), select, NameOf(*source) + "_inst");
}

void C4dScene::DeleteObject(Wrap<double>& wrap) {
  HostObject* object = GetWrapObject(wrap);
  if (object == nullptr) return;
  // Recorded while the object is still in the tree, because the host needs its place there to
  // restore it. Remove must then precede FreeObject, so that the document keeps no pointer to
  // freed memory.
  UndoObjDeleted(wrap);
  object->Remove();
  FreeObject(object);
}

bool C4dScene::DeleteWrap(const WrapLink& link, bool record) {
  Wrap<double>* wrap = link.Get();
  if (wrap == nullptr || !wrap->IsAlive()) return false;
  // With record false the object goes without an undo entry, and the user cannot bring it back by
  // undoing.
  if (record) UndoObjDeleted(*wrap);
  HostObject* object = GetWrapObject(*wrap);
  if (object == nullptr) return false;
  object->Remove();
  FreeObject(object);
  return true;
}

// The active object, modes, views and tools.

bool C4dScene::IsActiveNurbs() {
  Document* doc = GetDocument();
  const HostObject* active = doc != nullptr ? doc->GetActiveObject() : nullptr;
  // Compares the exact type, so the other kinds in kCreatable do not count. The polygon and spline
  // tests below use IsInstanceOf and accept derived types as well.
  return active != nullptr && active->GetType() == kPlainNurbsType;
}

bool C4dScene::IsActivePolygon() {
  Document* doc = GetDocument();
  const HostObject* active = doc != nullptr ? doc->GetActiveObject() : nullptr;
  return active != nullptr && active->IsInstanceOf(kTypePolygon);
}

bool C4dScene::IsActiveSpline() {
  Document* doc = GetDocument();
  const HostObject* active = doc != nullptr ? doc->GetActiveObject() : nullptr;
  return active != nullptr && active->IsInstanceOf(kTypeSpline);
}

bool C4dScene::IsAutoWorkplane() {
  // These tests come first because GetActiveWrap may make a new wrap and add it to the list.
  if (Focus::SnapInt(SnapOpt::kMode) != 1 || !IsActiveNurbs()) return false;
  WrapLink active = GetActiveWrap();
  const Wrap<double>* w = active.Get();
  const NObj* obj = w != nullptr ? w->GetNObj() : nullptr;
  return obj != nullptr && obj->GetInt(NObj::kPortAxisFlat) != 0;
}

std::int32_t C4dScene::GetEditMode() {
  const Document* doc = GetDocument();
  if (doc == nullptr) return -1;
  // An unreadable mode and every host mode not listed read as 0. Writing that 0 back through
  // SetEditMode therefore switches such a document to object mode.
  switch (DocumentInt(*doc, kDocMode, kModeObjects)) {
    case kModePoints: return 3;
    case kModeEdges: return 2;
    case kModePolygons: return 1;
    default: return 0;
  }
}

void C4dScene::SetEditMode(std::int32_t mode) {
  Document* doc = GetDocument();
  if (doc == nullptr) return;
  const std::int32_t hostMode =
      mode == 1 ? kModePolygons : mode == 2 ? kModeEdges : mode == 3 ? kModePoints : kModeObjects;
  doc->SetParameter(ElemId(kDocMode), ParamValue::Int32(hostMode));
}

CSys<double> C4dScene::GetViewFrame() {
  const Document* doc = GetDocument();
  const View* view = doc != nullptr ? doc->GetActiveView() : nullptr;
  if (view == nullptr) return CSys<double>();
  return FromHost(view->GetMg());
}

CSys<double> C4dScene::GetViewPlaneFrame() {
  const Document* doc = GetDocument();
  const View* view = doc != nullptr ? doc->GetActiveView() : nullptr;
  if (view == nullptr) return BScene::GetViewPlaneFrame();
  const CSys<double> f = FromHost(view->GetMg());
  // The second and third axes are exchanged, so the camera's viewing direction becomes the plane's
  // third-to-second swap partner; AlignViews makes the same exchange for an index outside 0 to 5.
  return CSys<double>(f.xAxis, f.zAxis, f.yAxis, f.origin);
}

void C4dScene::AlignViews(const CSys<double>& frame, std::int32_t viewIndex) {
  Document* doc = GetDocument();
  View* active = doc != nullptr ? doc->GetActiveView() : nullptr;
  if (active == nullptr) return;
  maxon::HMatrix m;
  m.off = ToHost(frame.origin);
  const Vec3<double> axes[3] = {frame.xAxis, frame.yAxis, frame.zAxis};
  // An index outside 0 to 5 gives the plain view of the plane, with the same axes as index 1.
  if (viewIndex < 0 || viewIndex > 5) {
    m.v1 = ToHost(frame.xAxis);
    m.v2 = ToHost(frame.zAxis);
    m.v3 = ToHost(frame.yAxis);
  } else {
    // Which frame axis, with which sign, each camera axis of the axis views is.
    static constexpr int kA[6] = {2, 0, 0, 2, 0, 0};
    static constexpr int kB[6] = {1, 2, 1, 1, 2, 1};
    static constexpr int kC[6] = {0, 1, 2, 0, 1, 2};
    static constexpr double kSA[6] = {1, 1, -1, -1, 1, 1};
    static constexpr double kSB[6] = {1, 1, 1, 1, -1, 1};
    static constexpr double kSC[6] = {1, 1, 1, -1, -1, -1};
    const int v = viewIndex;
    int p[3] = {0, 1, 2};
    double s[3] = {1, 1, 1};
    // For view v, kA, kB and kC name the camera axis that receives the frame's x, y and z axis,
    // and the kS tables give the signs. Each column must hold 0, 1 and 2 once, or a camera axis
    // would be doubled. For v = 4, x goes to v1, y to v3 and z to v2, the last two negated, so the
    // camera gets x, -z, -y.
    p[kA[v]] = 0;
    p[kB[v]] = 1;
    p[kC[v]] = 2;
    s[kA[v]] = kSA[v];
    s[kB[v]] = kSB[v];
    s[kC[v]] = kSC[v];
    m.v1 = ToHost(axes[p[0]] * s[0]);
    m.v2 = ToHost(axes[p[1]] * s[1]);
    m.v3 = ToHost(axes[p[2]] * s[2]);
  }
  active->SetMg(m);
  const std::int32_t n = doc->GetViewCount();
  // The working plane gets the camera's matrix m, not the frame passed in, and it goes to all
  // views although only the active one has its camera moved.
  for (std::int32_t i = 0; i < n; ++i)
    if (View* view = doc->GetView(i)) view->SetWorkingPlane(m);
}

std::int32_t C4dScene::HostToolOf(std::uint64_t toolClassId) {
  return HostIdOf(kTools, std::size(kTools), toolClassId);
}

void C4dScene::SetActiveTool(std::uint64_t toolClassId) {
  const std::int32_t id = HostToolOf(toolClassId);
  Document* doc = GetDocument();
  if (id == 0 || doc == nullptr) return;
  // The fallback 0 cannot equal id, which is nonzero here, so an unreadable tool parameter leads
  // to the tool being set.
  if (DocumentInt(*doc, kDocActiveTool, 0) == id) return;
  doc->SetParameter(ElemId(kDocActiveTool), ParamValue::Int32(id));
}

void C4dScene::ResetHostTool() {
  Document* doc = GetDocument();
  if (doc != nullptr) doc->SetParameter(ElemId(kDocActiveTool), ParamValue::Int32(kHostToolDefault));
}

// The scenes of the documents.

Container<C4dScene>& SceneArray() {
  // Built on the first call, so it is ready however early another static object asks for a scene.
  static Container<C4dScene> scenes;
  return scenes;
}

C4dScene* GetScene(Document* document) {
  // A closed document's scene resolves to no document: it must not be
  // handed out for a null one.
  if (document == nullptr) return nullptr;
  Container<C4dScene>& scenes = SceneArray();
  // Scenes of closed documents stay in the list; their links resolve to null, which never equals
  // the document asked for.
  for (C4dScene* scene : scenes)
    if (scene != nullptr && scene->GetDocument() == document) return scene;
  auto* scene = new C4dScene(document);
  if (!scenes.Add(scene, 1)) {
    // A scene that is not in the list could not be found again, and the next call would make a
    // second one for the same document.
    delete scene;
    return nullptr;
  }
  return scene;
}

}  // namespace cinema
