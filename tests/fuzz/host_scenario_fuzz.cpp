// Arbitrary bytes run as a scenario against a plug-in linked in: the host
// must answer every script with output or an error, never a crash. Lines
// that reach the file system or load libraries are left out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ScenarioReader.h"
#include "ScenarioRunner.h"
#include "c4d/HostCompat.h"
#include "cinema/Dialogs.h"
#include "cinema/Document.h"
#include "cinema/GeModalDialog.h"
#include "cinema/HostEvents.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/MessageRecords.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ObjectData.h"
#include "cinema/ParamSet.h"
#include "cinema/PluginEntry.h"
#include "cinema/Registration.h"
#include "cinema/SceneHookData.h"
#include "cinema/ToolData.h"
#include "cinema/View.h"
#include "headless/Host.h"

namespace {

class Dialog final : public cinema::GeModalDialog {
 public:
  bool CreateLayout() override {
    return SetTitle("t") && GroupBegin(1, 0, 1, 0, "", 0) && AddEditText(2, 0) && GroupEnd();
  }
  bool Command(std::int32_t, const cinema::ParamSet&) override {
    maxon::HString text;
    return GetString(2, &text);
  }
};

class Obj final : public cinema::ObjectData {
 public:
  std::int32_t Draw(cinema::HostObject* object, std::int32_t pass, cinema::View* view,
                    cinema::DrawInfo* info) override {
    const maxon::HVec3 o = object->GetMg().off;
    maxon::HVec3 a = view->WorldToScreen(o);
    maxon::HVec3 b = view->WorldToScreen({o.x + 50, o.y - 50, o.z + 50});
    if (view->ClipLine2D(&a, &b)) view->DrawLine2D(a, b);
    view->DrawMarker2D(a, pass);
    return ObjectData::Draw(object, pass, view, info);
  }
  bool Message(cinema::HostNode*, std::int32_t type, void* data) override {
    if (type != cinema::kMsgDescriptionCommand || !data) return true;
    maxon::HString path;
    switch (static_cast<cinema::DescriptionCommand*>(data)->id.First()) {
      case 1:
        return cinema::QuestionDialog("q");
      case 2:
        return cinema::SelectFile(&path, cinema::kFileLoad, cinema::kFileTypeAny, "f", "");
      case 3: {
        Dialog dialog;
        return dialog.Open(-1, -1, 0, 0);
      }
      default:
        return true;
    }
  }
  cinema::HostObject* GetVirtualObjects(cinema::HostObject*, cinema::HierarchyHelp*) override {
    return cinema::AllocObject(cinema::kTypeHostCube);
  }
};

class Tool final : public cinema::ToolData {
 public:
  bool MouseInput(cinema::Document* doc, cinema::ParamSet&, cinema::View*,
                  cinema::ViewWindow* window, const cinema::ParamSet& input) override {
    double x = input.GetReal(cinema::kInputX);
    double y = input.GetReal(cinema::kInputY);
    if (input.GetInt32(cinema::kInputChannel) == cinema::kChannelRight && doc) {
      return doc->SetParameter(cinema::ElemId(cinema::kDocActiveTool),
                               cinema::ParamValue::Int32(cinema::kHostToolDefault));
    }
    cinema::StartMouseDrag(window, cinema::kDragButtonLeft, x, y, cinema::kDragFlagsDefault);
    double dx = 0.0;
    double dy = 0.0;
    while (cinema::MouseDragStep(window, &dx, &dy) == cinema::kDragContinue) {
      x += dx;
      y += dy;
    }
    cinema::EndMouseDrag(window);
    cinema::EventAdd(0);
    return true;
  }
  bool KeyboardInput(cinema::Document*, cinema::ParamSet&, cinema::View*, cinema::ViewWindow*,
                     const cinema::ParamSet& input) override {
    return input.GetInt32(cinema::kInputChannel) == 'K';
  }
};

class Hook final : public cinema::SceneHookData {};

cinema::NodeData* AllocObj() {
  return cinema::HostNew<Obj>();
}
cinema::NodeData* AllocHook() {
  return cinema::HostNew<Hook>();
}

// Keeps the lines whose command touches no file and loads no library.
std::string Harmless(const std::string& text) {
  static const std::set<std::string> blocked = {"load", "save", "open", "mesh"};
  std::string kept;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    std::vector<headless::ScenarioWord> words;
    std::string error;
    if (headless::SplitScenarioLine(line, &words, &error) && !words.empty()) {
      const std::string& command = words[0].text;
      if (blocked.count(command)) continue;
      if (command == "export" && (words.size() != 3 || words[2].text != "-")) continue;
    }
    kept += line;
    kept += '\n';
  }
  return kept;
}

}  // namespace

bool PluginStart() {
  return cinema::RegisterObjectPlugin(1001, "Obj", cinema::kInfoGenerator, &AllocObj, "", nullptr,
                                      0) &&
         cinema::RegisterToolPlugin(1002, "Tool", 0, nullptr, "", cinema::HostNew<Tool>()) &&
         cinema::RegisterSceneHookPlugin(1003, "Hook", 0, &AllocHook, 10, 0);
}

bool PluginMessage(std::int32_t, void*) {
  return true;
}

void PluginEnd() {}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string script = Harmless(std::string(reinterpret_cast<const char*>(data), size));
  headless::Host host;
  if (host.Attach(&c4d_main, "") != headless::LoadStatus::kOk) return 0;
  std::ostringstream out;
  std::ostringstream err;
  headless::ScenarioRunner runner(host, out, err);
  const int code = runner.RunText(script, "fuzz.scn", "");
  if (code != headless::kExitOk && err.str().empty()) std::abort();
  return 0;
}
