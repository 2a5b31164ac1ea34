#pragma once
// The state of the one running host, reached by the call table's functions.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <deque>

#include "DocumentNode.h"
#include "DrawLog.h"
#include "ObjectNode.h"
#include "PluginRecord.h"
#include "cinema/HostCallTable.h"
#include "headless/Host.h"
#include "headless/PluginLibrary.h"

namespace headless {

class HostContext {
 public:
  HostContext();
  HostContext(const HostContext&) = delete;
  HostContext& operator=(const HostContext&) = delete;
  ~HostContext();

  // Plug-in.
  PluginRecord* FindPlugin(std::int32_t id, std::int32_t pluginType) const;
  PluginRecord* FindPluginAnyType(std::int32_t id) const;
  bool Register(Registration info, cinema::BaseData* object, cinema::DataAllocator allocate);
  // Runs the virtual destructor of plug-in data and frees its host memory.
  void DestroyData(cinema::BaseData* data);
  cinema::ToolData* Tool(std::int32_t id) const;

  // Documents.
  DocumentNode* AsOpen(const cinema::Document* document) const;
  DocumentNode* NewDocument(const std::string& name);
  void CloseDocument(DocumentNode* document);
  void MakeActive(DocumentNode* document);
  bool SetActiveTool(DocumentNode* document, std::int32_t id);

  // Objects.
  ObjectNode* NewObject(std::int32_t id);
  // A host polygon or spline object with zeroed data; null for negative counts.
  ObjectNode* NewPointObject(std::int32_t type, std::int32_t points, std::int32_t polygons,
                             std::int32_t interpolation);
  ObjectNode* Clone(const ObjectNode* source, std::int32_t flags);
  // Frees an object out of every tree, with its subtree.
  void DestroyObject(ObjectNode* object);
  std::uint64_t NextStableId() { return nextStableId_++; }
  // Keeps new ids above one loaded from a file.
  void SeeStableId(std::uint64_t id) {
    if (id >= nextStableId_) nextStableId_ = id + 1;
  }
  // Frees an object the host lets go of, once no plug-in call runs.
  void Drop(ObjectNode* object);
  void FlushDropped();
  // An object alive anywhere (tree, outside, cache) by stable id.
  ObjectNode* Live(std::uint64_t stableId) const;

  // The cache passes of a document: generators' results become their
  // caches. The first pass asks every plug-in generator, parents first;
  // further passes, while counts move, ask the generators next to a move
  // (an ancestor's or a descendant's count, or their own outside their own
  // call). False, with settleFailure, when pass kMaxSettlePasses still moves.
  bool BuildCaches(DocumentNode* document);
  void Generate(ObjectNode* generator, DocumentNode* document);
  // Draws every view of a document: objects' passes 0 and 2, then hooks.
  void DrawViews(DocumentNode* document);
  // After a change: caches, drawing, then core message kCoreMsgChange;
  // false (nothing drawn or sent) when the caches do not settle.
  bool Evaluate();
  bool CoreMessage(std::int32_t id);

  // Call log and failures.
  void Log(const std::string& line);
  bool TakeFailure(FailKind kind);

  // The table handed to the plug-in: the host's own with its folder.
  cinema::HostCallTable table;
  PluginLibrary library;
  PluginEntryFunction entry = nullptr;
  std::string folder;
  bool initialised = false;
  bool started = false;
  std::vector<std::unique_ptr<PluginRecord>> plugins;
  std::vector<std::unique_ptr<DocumentNode>> documents;
  DocumentNode* active = nullptr;
  std::vector<std::string> callLog;
  std::vector<ConsoleLine> console;
  bool logOn = true;
  bool failures[5] = {false, false, false, false, false};
  std::int32_t callDepth = 0;
  bool evaluationPending = false;
  // The host's unit: what new unit-scale records and documents get.
  std::int32_t unitCode = 3;  // centimetre
  double unitScale = 1.0;
  DrawLog drawLog;
  static constexpr int kMaxSettlePasses = 16;
  std::string settleFailure;
  // Every plug-in generator in every pass: the plain rule the benchmark and
  // the exactness check compare against.
  bool fullEvaluation = false;
  std::uint64_t generatorCalls = 0;
  std::uint64_t settlePasses = 0;
  // Passes of every settling, and the most one settling took since the
  // peak was last cleared.
  std::uint64_t settlePassCount = 0;
  int settlePassPeak = 0;
  // The count each host generator was last built at, by stable id.
  std::unordered_map<std::uint64_t, std::uint32_t> hostBuilt;
  // The keyboard state while an input call runs: kQualifier* bits.
  std::int32_t keyQualifiers = 0;
  bool fontAvailable = true;
  std::deque<Answer> answers;
  std::vector<std::string> dialogLog;
  std::string dialogFailure;
  std::unordered_map<std::uint64_t, ObjectNode*> live;
  std::vector<ObjectNode*> dropped;

 private:
  std::uint64_t settleStamp_ = 0;  // numbers every settling pass
  std::uint64_t nextSerial_ = 1;
  std::uint64_t nextStableId_ = 1;
};

namespace detail {
// Set only through SetCurrentContext.
extern HostContext* g_currentContext;
}  // namespace detail

// The running host; the call table reaches it through here. Inline: every
// link and call asks it.
inline HostContext* CurrentContext() {
  return detail::g_currentContext;
}
void SetCurrentContext(HostContext* context);
// The table handed to plug-ins and installed for the host's own value types.
const cinema::HostCallTable* HostTable();

// Counts the plug-in calls in progress, for work that must wait until the
// outermost one has returned.
class PluginCall {
 public:
  explicit PluginCall(HostContext& context) : context_(context) { ++context_.callDepth; }
  PluginCall(const PluginCall&) = delete;
  PluginCall& operator=(const PluginCall&) = delete;
  ~PluginCall() {
    // Most calls drop nothing: no call to flush then.
    if (--context_.callDepth == 0 && !context_.dropped.empty()) context_.FlushDropped();
  }

 private:
  HostContext& context_;
};

}  // namespace headless
