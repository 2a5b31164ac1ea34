#pragma once
// The host scene over the stand-in, for in-process tests: the plug-in ids
// the scene creates and switches to registered as bare object and tool
// plug-ins (the tools count their starts), a wrap bound to a host object
// through a host link, and a scene that resolves and makes such wraps where
// the host wraps would. Reads of the call log and the console from a mark.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "c4d/C4dScene.h"
#include "cinema/BaseData.h"
#include "cinema/Document.h"
#include "cinema/HostIds.h"
#include "cinema/HostLink.h"
#include "cinema/HostObject.h"
#include "cinema/ObjectData.h"
#include "cinema/Registration.h"
#include "cinema/ToolData.h"
#include "headless/Host.h"
#include "support/SceneFakes.h"

namespace hostscene {

// The host ids of the objects the scene creates.
inline constexpr std::int32_t kObjectIds[] = {1060016, 1059950, 1061133, 1060424,
                                              1060425, 1060426, 1060427, 1060430};
// The host tool plug-in ids of the core tools.
inline constexpr std::int32_t kToolIds[] = {1060349, 1060350, 1060351, 1058789, 1058790,
                                            1058783, 1058785, 1058786, 1058784, 1058787,
                                            1057629, 1057630, 1057631, 1057632};

// Starts of each tool plug-in since the last reset.
inline std::map<std::int32_t, int>& ToolStarts() {
  static std::map<std::int32_t, int> starts;
  return starts;
}

class CountingTool : public cinema::ToolData {
 public:
  bool InitTool(cinema::Document*, cinema::ParamSet&, cinema::HostThread*) override {
    ++ToolStarts()[id];
    return true;
  }
  std::int32_t id = 0;
};

// The copy flags of the last copy of a bare object.
inline std::int32_t& LastCopyFlags() {
  static std::int32_t flags = -1;
  return flags;
}

class BareObject : public cinema::ObjectData {
 public:
  bool CopyTo(cinema::NodeData* dest, cinema::HostNode* src, cinema::HostNode* destNode,
              std::int32_t flags, cinema::AliasTranslation* translation) override {
    LastCopyFlags() = flags;
    return ObjectData::CopyTo(dest, src, destNode, flags, translation);
  }
};

inline cinema::NodeData* AllocBareObject() {
  return cinema::HostNew<BareObject>();
}

// Every object and tool plug-in id the scene uses.
inline bool RegisterScenePlugins() {
  bool ok = true;
  for (std::int32_t id : kObjectIds)
    ok = cinema::RegisterObjectPlugin(id, ("Object " + std::to_string(id)).c_str(), 0,
                                      &AllocBareObject, "", nullptr, 0) &&
         ok;
  for (std::int32_t id : kToolIds) {
    auto* tool = cinema::HostNew<CountingTool>();
    if (tool != nullptr) tool->id = id;
    ok = cinema::RegisterToolPlugin(id, ("Tool " + std::to_string(id)).c_str(), 0, nullptr, "",
                                    tool) &&
         ok;
  }
  ToolStarts().clear();
  return ok;
}

inline std::string Utf8(const maxon::HString& s) {
  std::vector<char> out(static_cast<std::size_t>(4 * s.GetLength() + 1));
  return s.ToUtf8(out.data(), static_cast<std::int64_t>(out.size())) < 0 ? "<none>" : out.data();
}

// A wrap of a host object in one document: alive while the object lives in
// it, named by the object, renamed to exactly the text it is given.
class HostObjectWrap : public FakeWrap {
 public:
  HostObjectWrap(cinema::Document* document, cinema::HostObject* object) : doc(document) {
    link = cinema::AllocHostLink();
    if (link != nullptr) link->Set(object);
    kind = kHostPolygon;
  }
  ~HostObjectWrap() override { cinema::FreeHostLink(link); }

  cinema::HostObject* Object() const {
    return link != nullptr ? link->Resolve(doc, cinema::kTypeBaseObject) : nullptr;
  }
  bool IsAlive() const override { return Object() != nullptr; }
  bool GetNameString(std::string& out) const override {
    const cinema::HostObject* o = Object();
    if (o == nullptr) return false;
    out = Utf8(o->GetName());
    return true;
  }
  void SetUniqueName(const char* text) override {
    renamedTo.push_back(text != nullptr ? text : "");
    if (cinema::HostObject* o = Object()) o->SetName(text != nullptr ? text : "");
  }

  cinema::Document* doc;
  cinema::HostLink* link = nullptr;
  std::vector<std::string> renamedTo;
};

// The host scene with test wraps in place of the host wraps.
class TestHostScene : public cinema::C4dScene {
 public:
  using C4dScene::C4dScene;

  cinema::HostObject* GetWrapObject(const Wrap<double>& wrap) override {
    const auto* w = dynamic_cast<const HostObjectWrap*>(&wrap);
    return w != nullptr ? w->Object() : nullptr;
  }
  // A new wrap of the scene's document for object, kept by the scene.
  HostObjectWrap& Wrap(cinema::HostObject* object) {
    made.push_back(std::make_unique<HostObjectWrap>(GetDocument(), object));
    made.back()->scene = this;
    return *made.back();
  }

  std::vector<std::unique_ptr<HostObjectWrap>> made;

 protected:
  WrapLink WrapOfInserted(cinema::HostObject* object) override {
    return WrapLink(*Wrap(object).GetMaster());
  }
};

// The call log's lines from a mark on.
inline std::vector<std::string> LogSince(const headless::Host& host, std::size_t mark) {
  const std::vector<std::string>& log = host.CallLog();
  return std::vector<std::string>(log.begin() + static_cast<std::ptrdiff_t>(mark), log.end());
}

// Some line of the call log holds text.
inline bool CallLogHas(const headless::Host& host, const std::string& text) {
  for (const std::string& line : host.CallLog())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

inline std::vector<std::string> ConsoleTexts(const headless::Host& host) {
  std::vector<std::string> out;
  for (const headless::ConsoleLine& l : host.Console()) out.push_back(l.text);
  return out;
}

}  // namespace hostscene
