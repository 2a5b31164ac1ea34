// Arbitrary bytes run as a scenario against a plug-in linked in: the host
// must answer every script with output or an error, never a crash. File
// commands run in a temporary folder that holds a mesh and a document:
// lines naming a file outside it (a path, "..") and library loads are left
// out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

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

// Runs one input as one script in three steps: filter the text line by line, refill a scratch
// folder with known files, then run what is left on a new host with the small plug-in attached.
// The plug-in registers an object, a tool and a scene hook whose callbacks draw, open modal
// dialogs and run a drag loop, so that scripts can reach those host paths. The scratch folder and
// the seed document's bytes are function statics shared by all inputs, while the host and its
// output streams live for one input. Filtering matters because the runner gets the folder as its
// base and file words could otherwise lead out of it.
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
    // Both ends are passed by address to the clip call, so the marker below is drawn at whatever
    // it leaves in a, even when no line is drawn.
    maxon::HVec3 a = view->WorldToScreen(o);
    maxon::HVec3 b = view->WorldToScreen({o.x + 50, o.y - 50, o.z + 50});
    if (view->ClipLine2D(&a, &b)) view->DrawLine2D(a, b);
    view->DrawMarker2D(a, pass);
    return ObjectData::Draw(object, pass, view, info);
  }
  bool Message(cinema::HostNode*, std::int32_t type, void* data) override {
    // The null test comes before the cast below, which relies on this message type carrying a
    // DescriptionCommand. Other messages are answered with true.
    if (type != cinema::kMsgDescriptionCommand || !data) return true;
    maxon::HString path;
    // Ids 1 to 3 each open a different modal prompt and pass its answer back as the message
    // result; any other id succeeds without one.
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
    // A right click switches the active tool and returns before any drag starts. Without a
    // document it falls through to the drag below.
    if (input.GetInt32(cinema::kInputChannel) == cinema::kChannelRight && doc) {
      return doc->SetParameter(cinema::ElemId(cinema::kDocActiveTool),
                               cinema::ParamValue::Int32(cinema::kHostToolDefault));
    }
    cinema::StartMouseDrag(window, cinema::kDragButtonLeft, x, y, cinema::kDragFlagsDefault);
    double dx = 0.0;
    double dy = 0.0;
    // Each step yields a movement relative to the last one, so the position is summed here. Any
    // result other than continue ends the loop, and the drag is closed on that single way out.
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

// A file word that stays inside the folder: a plain name.
bool PlainName(const headless::ScenarioWord& word) {
  const std::string& t = word.text;
  // Ruling out both slashes and the colon blocks subfolders, absolute paths and Windows drive
  // prefixes such as "C:x". The two dot names need their own test because they contain none of
  // these.
  return !t.empty() && t != "." && t != ".." && t.find_first_of("/\\:") == std::string::npos;
}

// Keeps the lines that load no library and name files only in the folder.
std::string Harmless(const std::string& text) {
  static const std::set<std::string> files = {"save", "open", "mesh"};
  std::string kept;
  std::size_t at = 0;
  // The bound includes the end of the text, so a last line without a newline is still handled. For
  // "a\nb" (size 3) at goes 0, 2, 4 and the loop stops; empty text gives one empty line.
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    std::vector<headless::ScenarioWord> words;
    std::string error;
    // A line that does not split is kept as it is, so the runner also meets malformed input.
    if (headless::SplitScenarioLine(line, &words, &error) && !words.empty()) {
      const std::string& command = words[0].text;
      if (command == "load") continue;
      if (files.count(command) && words.size() >= 2 &&
          !PlainName(words[command == "mesh" ? std::min<std::size_t>(2, words.size() - 1) : 1])) {
        continue;
      }
      // A lone "-" is let through here without the name test.
      if (command == "export" && words.size() == 3 && words[2].text != "-" &&
          !PlainName(words[2])) {
        continue;
      }
      if (command == "dump" && words.size() >= 4 && !PlainName(words[3])) continue;
      // A failed comparison writes into the working folder, libFuzzer's own.
      if (command == "check") continue;
    }
    kept += line;
    kept += '\n';
  }
  return kept;
}

}  // namespace

// Defined outside the unnamed namespace, as are the two functions after it, so that other
// translation units can link to them. The chain stops at the first registration that fails and
// returns false.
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

namespace {

// The folder of this process: made at the first input, removed when the
// process ends.
struct ScratchFolder {
  ScratchFolder()
      : path(std::filesystem::temp_directory_path() /
             ("host_scenario_fuzz-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path);
  }
  ~ScratchFolder() {
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

const std::filesystem::path& Folder() {
  static const ScratchFolder folder;
  return folder.path;
}

// A small saved document, made once.
const std::vector<std::uint8_t>& SeedDocument() {
  static const std::vector<std::uint8_t> bytes = [] {
    headless::Host host;
    cinema::Document* doc = host.NewDocument("seed");
    cinema::HostObject* null = cinema::AllocObject(cinema::kTypeHostNull);
    doc->InsertObject(null, nullptr, nullptr, false);
    return host.SaveDocument(doc);
  }();
  return bytes;
}

// Empties the folder and gives it the files the seed scenarios read.
void ResetFolder() {
  const std::vector<std::uint8_t>& bytes = SeedDocument();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(Folder(), ec)) {
    std::filesystem::remove_all(entry.path(), ec);
  }
  // Six vertices with one six-sided face and one triangle; OBJ indices count from 1. The temporary
  // stream closes at the end of the statement, so the file is complete before the script runs.
  std::ofstream(Folder() / "ngon.obj") << "v 0 0 0\nv 2 0 0\nv 3 1 0\nv 2 2 0\nv 0 2 0\n"
                                          "v -1 1 0\nf 1 2 3 4 5 6\nf 1 2 4\n";
  // Binary mode keeps Windows from translating newline bytes inside the document.
  std::ofstream(Folder() / "seed.doc", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string script = Harmless(std::string(reinterpret_cast<const char*>(data), size));
  ResetFolder();
  headless::Host host;
  if (host.Attach(&c4d_main, "") != headless::LoadStatus::kOk) return 0;
  std::ostringstream out;
  std::ostringstream err;
  headless::ScenarioRunner runner(host, out, err);
  const int code = runner.RunText(script, "fuzz.scn", Folder().string());
  // A failing script is a normal outcome as long as it leaves a message; only a failure code with
  // an empty error stream aborts, which libFuzzer records as a crash.
  if (code != headless::kExitOk && err.str().empty()) std::abort();
  return 0;
}
