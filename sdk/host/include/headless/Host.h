#pragma once
// The headless host: loads a plug-in library (or attaches a c4d_main linked
// into the caller), starts it and drives it. The scenario program and the
// in-process tests use this API; plug-in code never includes it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cinema/ElemId.h"
#include "cinema/HostTypes.h"
#include "cinema/ParamSet.h"
#include "cinema/PluginEntry.h"
#include "headless/Picture.h"
#include "maxon/HMatrix.h"

namespace cinema {
class BaseData;
class HostSelection;
struct HostPolygon;
struct HostSegment;
class ToolData;
}  // namespace cinema

namespace headless {

class HostContext;

enum class LoadStatus {
  kOk,
  kCannotOpen,  // missing file or not a library
  kNoEntry,     // no c4d_main
  kRefused,     // c4d_main refused the host's release
  kAlreadyLoaded,
};

// Host failures a script or test can inject, each for the next call only.
enum class FailKind { kAlloc, kClone, kResize, kMaterial, kWrite };

// What the drawing record keeps: nothing, each view's last pass, or every
// pass until dumped.
enum class DrawLogMode { kOff, kLast, kAll };

// One registration, as the plug-in made it.
struct Registration {
  std::int32_t pluginType = 0;
  std::int32_t id = 0;
  std::string name;
  std::int32_t info = 0;
  bool hasIcon = false;
  std::int32_t iconWidth = 0;
  std::int32_t iconHeight = 0;
  std::string help;
  std::string descriptionName;
  std::int32_t priority = 0;
  std::int32_t diskLevel = 0;
};

// One line the plug-in wrote to the console.
struct ConsoleLine {
  std::string text;
  std::int32_t flags = 0;
  std::string file;
  std::int32_t line = 0;
};

// A scripted answer to the next question, file selector or modal dialog.
enum class AnswerKind { kYes, kNo, kClose, kOk, kCancel, kFile, kFileUnconvertible };
struct Answer {
  AnswerKind kind = AnswerKind::kCancel;
  std::string text;  // ok: the text for the first text field; file: the path
  bool hasText = false;
};

// A press and its drag steps, as deltas from the previous position.
struct MouseGesture {
  double x = 0.0;
  double y = 0.0;
  std::int32_t channel = 1;    // kChannelLeft or kChannelRight
  std::int32_t qualifier = 0;  // kQualifier* bits
  std::vector<std::pair<double, double>> steps;
};

// What became of a gesture.
struct GestureResult {
  bool toolCalled = false;  // false when the active tool is no plug-in tool
  bool answer = false;      // the tool's MouseInput answer
  std::size_t unusedSteps = 0;
};

// One element a description received, as added.
struct DescribedElement {
  cinema::ElemId id;
  cinema::ElemId parent;
  cinema::ParamSet settings;
};

// What a GetDDescription call produced.
struct DescribeResult {
  bool called = false;  // false when there was nothing to ask
  bool answer = false;
  std::int32_t flags = 0;
  std::vector<DescribedElement> elements;
};

class Host {
 public:
  Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  // Ends the plug-in when started, closes every document, unloads.
  ~Host();

  // The plug-in's folder is the library's folder.
  LoadStatus Load(const std::string& path, std::string* error);
  // A c4d_main linked into the caller; folder may be empty.
  LoadStatus Attach(PluginEntryFunction entry, const std::string& folder);
  bool IsLoaded() const;
  bool Start();
  bool IsStarted() const;
  // The plug-in's answer to a plug-in message.
  bool PluginMessage(std::int32_t id, void* data);
  // Closes the documents, ends the plug-in and frees what it registered.
  void End();

  std::vector<Registration> Registrations() const;
  std::string ListText() const;
  // The plug-in object of a registered tool, null when none.
  cinema::ToolData* FindTool(std::int32_t id) const;
  // A registered plug-in id by its name, 0 when none.
  std::int32_t FindPluginId(const std::string& name, std::int32_t pluginType) const;

  // Documents by name; a new document becomes the active one.
  cinema::Document* NewDocument(const std::string& name);
  cinema::Document* FindDocument(const std::string& name) const;
  // Makes the document active: ends the old one's tool, starts the new one's.
  bool UseDocument(cinema::Document* document);
  bool CloseDocument(cinema::Document* document);
  cinema::Document* ActiveDocument() const;
  std::string DocumentName(const cinema::Document* document) const;
  // A tool's settings set in a document.
  cinema::ParamSet* ToolSettings(cinema::Document* document, std::int32_t toolId);
  // An object of the document by stable id; null when not in its tree.
  cinema::HostObject* FindObject(cinema::Document* document, std::uint64_t stableId) const;
  // The editor visibility the plug-in sees.
  void SetEditorVisible(cinema::HostObject* object, bool visible);
  void SetSnapping(cinema::Document* document, bool on);

  // Host-side parameter reads and writes of a tool, with the settings-set fallback.
  bool GetToolParameter(std::int32_t toolId, std::int32_t id, cinema::ParamValue& out);
  bool SetToolParameter(std::int32_t toolId, std::int32_t id, const cinema::ParamValue& value);
  // GetDDescription of an object's node data (a host type loads the base
  // description itself) or of a registered tool in the active document.
  // single names the one element asked for; null asks for every element.
  DescribeResult DescribeObject(cinema::HostObject* object, const cinema::ElemId* single);
  DescribeResult DescribeTool(std::int32_t toolId, const cinema::ElemId* single);

  // Host messages.
  bool SendCoreMessage(std::int32_t id);
  // A message to every scene hook node of the active document, by priority:
  // each hook's registered name and answer.
  std::vector<std::pair<std::string, bool>> SendHookMessage(std::int32_t id, void* data);
  bool RunCommand(std::int32_t id);
  // The host asks enabling: the element id, the value it reads for that id
  // (node first, then container; empty when none), flags 0, no item
  // description. An object without node data, or a host tool, answers true.
  bool GetEnabling(cinema::HostObject* object, std::int32_t id);
  bool GetToolEnabling(std::int32_t toolId, std::int32_t id);
  // A tool's or a command's state in the active document (a command with
  // no dialog); false when no such plug-in is registered.
  bool GetState(std::int32_t pluginType, std::int32_t id, std::int32_t* state);

  // The object tree of a document: materials, then one line per object with
  // its geometry, selections and properties, its tags and cache below it.
  std::string TreeText(cinema::Document* document) const;

  // Document files. A loaded document becomes the active one; bad data gives
  // null with a message naming the offset.
  // Empty, with the reason in *error, when an object's geometry is unsound.
  std::vector<std::uint8_t> SaveDocument(cinema::Document* document,
                                         std::string* error = nullptr) const;
  cinema::Document* OpenDocument(const std::string& name, const std::uint8_t* data,
                                 std::size_t size, std::string* error);

  // The document's undo steps and entries, oldest first.
  std::string UndoText(cinema::Document* document) const;

  // True when a plug-in call marked a change (event, redraw) since the last evaluation.
  bool EvaluationPending() const;
  // A user's edit: the host evaluates after it, as after the plug-in's event call.
  void MarkChange();
  // The cache passes of the active document (repeated while counts move,
  // at most 16), drawing, then core message kCoreMsgChange. False when the
  // 16th pass still moved a count; SettleFailure names the objects.
  bool Evaluate();
  std::string SettleFailure() const;
  // Every plug-in generator in every pass instead of those next to a move.
  void SetFullEvaluation(bool on);
  // Plug-in generator requests and evaluations since the host started.
  std::uint64_t GeneratorCalls() const;
  std::uint64_t Evaluations() const;
  // Settling passes since the host started, and the most passes one
  // evaluation took since the start or the last ClearSettlePeak.
  std::uint64_t SettlePasses() const;
  int SettlePeak() const;
  void ClearSettlePeak();
  // OBJ text of the document's polygon objects, caches, splines and lines;
  // empty, with the reason in *error, when an object's geometry is unsound
  // (as SaveDocument refuses it).
  std::string ExportObj(cinema::Document* document, std::string* error = nullptr) const;
  // Replaces a polygon object's geometry with OBJ faces; false with a reason.
  bool MeshFromObj(cinema::HostObject* object, const std::string& text, std::string* error);

  // Views of a document by name; new views get the default camera.
  cinema::View* FindView(cinema::Document* document, const std::string& name) const;
  cinema::View* AddView(cinema::Document* document, const std::string& name,
                        std::int32_t projection);
  // Size, zoom (non-perspective) and focal length (perspective, pixels per
  // unit at depth 1); a scale of 0 keeps the current one. False for sizes
  // below 1 pixel, negative scales, or a camera whose axes are not unit and
  // at right angles.
  bool SetViewSize(cinema::View* view, std::int32_t width, std::int32_t height);
  bool SetViewScale(cinema::View* view, double zoom, double focal);
  bool SetViewCamera(cinema::View* view, const maxon::HMatrix& camera);
  bool SetViewProjection(cinema::View* view, std::int32_t projection);
  // What view parameter kViewParamHostDraw answers (0 by default).
  bool SetViewHostDraw(cinema::View* view, std::int32_t value);
  bool SetActiveView(cinema::Document* document, cinema::View* view);
  std::string ViewsText(cinema::Document* document) const;
  // Draws every view of the active document (objects' passes 0 and 2, scene
  // hooks with pass flags 4).
  void DrawViews();
  // The drawing record of a view (every view for an empty name); taken out
  // under kAll, kept until the view's next pass under kLast.
  std::string TakeDrawLog(const std::string& view);
  void SetDrawLogMode(DrawLogMode mode);
  DrawLogMode GetDrawLogMode() const;
  // Bytes the drawing record holds.
  std::size_t DrawLogBytes() const;
  // The view's last drawing pass as a picture of its frame; needs kLast.
  // False with a reason otherwise. With geometry, the document's visible
  // geometry as ExportObj collects it lies under the pass.
  bool RenderView(cinema::View* view, Picture* picture, std::string* error,
                  bool geometry = false) const;

  // Input. A gesture is one call of the active tool's MouseInput; keys go to
  // the scene hooks by priority, then to the tool. The qualifiers are the
  // keyboard state while the call runs.
  GestureResult Press(cinema::View* view, const MouseGesture& gesture);
  // Hover (leave: the cursor left the view); false when no plug-in tool is active.
  bool Hover(cinema::View* view, double x, double y, std::int32_t qualifier, bool leave,
             bool* answer);
  // Who took the key: a scene hook's registered name, "tool", or empty.
  std::string Key(cinema::View* view, std::int32_t code, std::int32_t qualifier);

  // Answers for dialogs, in order; a dialog without one fails.
  void QueueAnswer(const Answer& answer);
  std::size_t PendingAnswers() const;
  // Forgets the answers still queued.
  void DropAnswers();
  // What the last dialog without a fitting answer was; empty when none. Clears it.
  std::string TakeDialogFailure();
  // The dialogs shown and their answers since the last call.
  std::string TakeDialogText();
  // The unit that new unit-scale records and new documents get.
  bool SetUnit(std::int32_t unit, double scale);
  // The host's version number as the plug-in reads it from now on.
  void SetHostVersion(std::int32_t version);
  // A host font is available (font off: the default font fails).
  void SetFontAvailable(bool on);

  // Bad host data a plug-in must survive, stored as given without the
  // host's checks: corners and segment runs past the point count, n-gon edge
  // codes with high bits, selection indices past the count. Each refuses
  // only a slot that does not exist (index or n-gon outside the arrays) or
  // an object without that data.
  bool RawSetPolygon(cinema::HostObject* object, std::int32_t index,
                     const cinema::HostPolygon& polygon);
  bool RawSetSegment(cinema::HostObject* object, std::int32_t index,
                     const cinema::HostSegment& segment);
  // Appends an n-gon when ngon equals the n-gon count.
  bool RawSetNgon(cinema::HostObject* object, std::int32_t ngon,
                  const std::vector<std::int32_t>& polygons,
                  const std::vector<std::int32_t>& edges);
  bool RawSetSelection(cinema::HostSelection* selection, const std::vector<std::int32_t>& indices);
  // A unit code outside the host's table for new unit-scale records (and
  // new documents, which then do not load again); the scale is checked.
  bool RawSetUnit(std::int32_t unit, double scale);

  void FailNext(FailKind kind);
  // Lets `through` host allocations pass, then fails the next one, once.
  void FailAllocAfter(std::int64_t through);
  // The injected failures no call has taken yet, by name (alloc, clone,
  // resize, material, write).
  std::vector<std::string> PendingFailures() const;
  // The call log: recorded calls and refusals, in order.
  const std::vector<std::string>& CallLog() const;
  void ClearCallLog();
  const std::vector<ConsoleLine>& Console() const;
  void ClearConsole();
  void SetCallLogEnabled(bool on);
  bool CallLogEnabled() const;

 private:
  std::unique_ptr<HostContext> context_;
};

}  // namespace headless
