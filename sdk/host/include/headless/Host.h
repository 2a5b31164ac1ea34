#pragma once
// The headless host: loads a plug-in library (or attaches a c4d_main linked
// into the caller), starts it and drives it. The scenario program and the
// in-process tests use this API; plug-in code never includes it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cinema/HostTypes.h"
#include "cinema/PluginEntry.h"

namespace cinema {
class BaseData;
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
enum class FailKind { kAlloc, kClone, kResize, kMaterial };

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
  // Host messages.
  bool SendCoreMessage(std::int32_t id);
  bool RunCommand(std::int32_t id);

  // The object tree of a document: materials, then one line per object with
  // its geometry, selections and properties, its tags and cache below it.
  std::string TreeText(cinema::Document* document) const;

  // Document files. A loaded document becomes the active one; bad data gives
  // null with a message naming the offset.
  std::vector<std::uint8_t> SaveDocument(cinema::Document* document) const;
  cinema::Document* OpenDocument(const std::string& name, const std::uint8_t* data,
                                 std::size_t size, std::string* error);

  // The document's undo steps and entries, oldest first.
  std::string UndoText(cinema::Document* document) const;

  // True when a plug-in call marked a change (event, redraw) since the last evaluation.
  bool EvaluationPending() const;
  // The cache pass of the active document, then core message kCoreMsgChange.
  void Evaluate();
  // OBJ text of the document's polygon objects, caches, splines and lines.
  std::string ExportObj(cinema::Document* document) const;
  // Replaces a polygon object's geometry with OBJ faces; false with a reason.
  bool MeshFromObj(cinema::HostObject* object, const std::string& text, std::string* error);

  void FailNext(FailKind kind);
  // The call log: recorded calls and refusals, in order.
  const std::vector<std::string>& CallLog() const;
  void ClearCallLog();
  const std::vector<ConsoleLine>& Console() const;
  void ClearConsole();
  void SetCallLogEnabled(bool on);

 private:
  std::unique_ptr<HostContext> context_;
};

}  // namespace headless
