/*
 * Runs a scenario script against the host, one line at a time, and stops at the first failure.
 * RunText splits a line into words, Execute finds the handler in a table, and the handler checks
 * its words, calls the host and prints results to the output. A handler returns false after Fail
 * has stored message and exit code; what a plug-in merely refuses is printed and the script goes
 * on. Handlers call EnsureLoaded, EnsureStarted or EnsureDocument for the stage they need, so
 * loading and starting happen on demand. Script names map to stable object ids and are resolved
 * again at each use.
 */
#include "ScenarioRunner.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "cinema/Document.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/HostSelection.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ParamSet.h"
#include "cinema/PolygonHostObject.h"
#include "cinema/RegisteredPlugin.h"
#include "cinema/SplineHostObject.h"
#include "headless/HostText.h"
#include "headless/PathText.h"

namespace headless {

// The one table behind Execute and CommandNames. Some words share a handler, such as hide and show
// or move and leave, and that handler reads the first word to tell them apart. The two streams are
// kept by reference and must outlive the runner.
ScenarioRunner::ScenarioRunner(Host& host, std::ostream& out, std::ostream& err)
    : host_(host), out_(out), err_(err) {
  commands_ = {
      {"load", &ScenarioRunner::CmdLoad},
      {"start", &ScenarioRunner::CmdStart},
      {"list", &ScenarioRunner::CmdList},
      {"message", &ScenarioRunner::CmdMessage},
      {"fail", &ScenarioRunner::CmdFail},
      {"new", &ScenarioRunner::CmdNew},
      {"use", &ScenarioRunner::CmdUse},
      {"close", &ScenarioRunner::CmdClose},
      {"mode", &ScenarioRunner::CmdMode},
      {"snapping", &ScenarioRunner::CmdSnapping},
      {"add", &ScenarioRunner::CmdAdd},
      {"select", &ScenarioRunner::CmdSelect},
      {"set", &ScenarioRunner::CmdSet},
      {"get", &ScenarioRunner::CmdGet},
      {"hide", &ScenarioRunner::CmdHide},
      {"show", &ScenarioRunner::CmdHide},
      {"delete", &ScenarioRunner::CmdDelete},
      {"tool", &ScenarioRunner::CmdTool},
      {"command", &ScenarioRunner::CmdCommand},
      {"send", &ScenarioRunner::CmdSend},
      {"core-message", &ScenarioRunner::CmdCoreMessage},
      {"describe", &ScenarioRunner::CmdDescribe},
      {"print", &ScenarioRunner::CmdPrint},
      {"mesh", &ScenarioRunner::CmdMesh},
      {"spline", &ScenarioRunner::CmdSpline},
      {"segments", &ScenarioRunner::CmdSegments},
      {"tangents", &ScenarioRunner::CmdTangents},
      {"select-points", &ScenarioRunner::CmdSelectElements},
      {"select-edges", &ScenarioRunner::CmdSelectElements},
      {"select-polygons", &ScenarioRunner::CmdSelectElements},
      {"redraw", &ScenarioRunner::CmdRedraw},
      {"export", &ScenarioRunner::CmdExport},
      {"undo", &ScenarioRunner::CmdUndo},
      {"open", &ScenarioRunner::CmdOpen},
      {"save", &ScenarioRunner::CmdSave},
      {"unit", &ScenarioRunner::CmdUnit},
      {"font", &ScenarioRunner::CmdFont},
      {"view", &ScenarioRunner::CmdView},
      {"active-view", &ScenarioRunner::CmdActiveView},
      {"down", &ScenarioRunner::CmdDown},
      {"drag", &ScenarioRunner::CmdDrag},
      {"up", &ScenarioRunner::CmdUp},
      {"move", &ScenarioRunner::CmdMove},
      {"leave", &ScenarioRunner::CmdMove},
      {"key", &ScenarioRunner::CmdKey},
      {"answer", &ScenarioRunner::CmdAnswer},
      {"dump", &ScenarioRunner::CmdDump},
      {"check", &ScenarioRunner::CmdCheck},
      // The object tree's edits.
      {"find", &ScenarioRunner::CmdFind},
      {"rename", &ScenarioRunner::CmdRename},
      {"reparent", &ScenarioRunner::CmdReparent},
      {"clone", &ScenarioRunner::CmdClone},
      {"matrix", &ScenarioRunner::CmdMatrix},
      {"point", &ScenarioRunner::CmdPoint},
      {"material", &ScenarioRunner::CmdMaterial},
      {"tag", &ScenarioRunner::CmdTag},
      // Records, host queries and injections of the second host round.
      {"log", &ScenarioRunner::CmdLog},
      {"enabling", &ScenarioRunner::CmdEnabling},
      {"state", &ScenarioRunner::CmdState},
  };
}

// Taken from the dispatch table, so the list cannot differ from what Execute accepts.
std::vector<std::string> ScenarioRunner::CommandNames() const {
  std::vector<std::string> names;
  for (const auto& entry : commands_) names.push_back(entry.first);
  return names;
}

// An unreadable script ends with the usage exit code, before a plug-in is loaded or a line is run.
int ScenarioRunner::RunFile(const std::string& path) {
  std::string text;
  std::string error;
  if (!ReadRegularFile(path, &text, &error)) {
    err_ << path << ": error: cannot read the scenario: " << error << "\n";
    return kExitUsage;
  }
  // Relative paths in the script start at the script's own folder. A bare file name has an empty
  // parent, and Path then leaves such paths to the working folder.
  const std::string base = PathToUtf8(PathFromUtf8(path).parent_path());
  return RunText(text, path, base);
}

// Runs the text and returns the exit code. After each command a dialog failure is checked first,
// then a pending evaluation is run. At the end an open gesture, unused answers and unconsumed
// failures each fail the script, in that order, even though its lines all succeeded.
int ScenarioRunner::RunText(const std::string& text, const std::string& fileName,
                            const std::string& baseDir) {
  baseDir_ = baseDir;
  std::size_t lineNumber = 0;
  std::size_t at = 0;
  // Captures by reference, so it shows the line number and failure of the moment it is called. The
  // output is flushed so that what was printed before the failure is not held back.
  auto report = [&]() {
    // A library given with --plugin fails before any line.
    err_ << fileName;
    if (lineNumber > 0) err_ << ":" << lineNumber;
    err_ << ": error: " << failure_.what << "\n";
    out_.flush();
    return failure_.code;
  };
  // Runs with the line number still 0, so the message carries the file name alone.
  if (!pendingPlugin_.empty() && !EnsureLoaded()) return report();
  // The comparison lets at equal the size, so text after the last line end, even empty text,
  // counts as a line. "a\n" is read as two lines, and the decrement after the loop takes the
  // number back to 1.
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    ++lineNumber;
    line_ = lineNumber;
    Words words;
    std::string error;
    // Some words go on as C strings, as the text value in Value does, and a NUL would cut them
    // short there.
    if (line.find('\0') != std::string::npos) {
      failure_ = {kExitScript, "NUL byte in the line"};
      return report();
    }
    if (!SplitScenarioLine(line, &words, &error)) {
      failure_ = {kExitScript, error};
      return report();
    }
    // Blank and comment lines skip the dialog and evaluation checks below as well.
    if (words.empty()) continue;
    if (!Execute(words)) return report();
    // A dialog that found no fitting answer fails its line.
    const std::string dialog = host_.TakeDialogFailure();
    if (!dialog.empty()) {
      Fail(dialog);
      return report();
    }
    // The host evaluates between lines, never inside a plug-in call.
    if (host_.EvaluationPending() && !host_.Evaluate()) {
      Fail(host_.SettleFailure());
      return report();
    }
  }
  // The number is set back to the line of the down, where the mistake is easier to find than at
  // the end.
  if (gesture_.open) {
    lineNumber = gesture_.line;
    Fail("down without up");
    return report();
  }
  // The text's last line (a final line end starts no line).
  if (!text.empty() && text.back() == '\n') --lineNumber;
  // An answer nobody asked for means the expected dialog did not come, so the script must not
  // pass.
  if (host_.PendingAnswers() > 0) {
    Fail(std::to_string(host_.PendingAnswers()) + " answers left unused");
    return report();
  }
  // As with answers: a failure-path script must really take its failure.
  const std::vector<std::string> unconsumed = host_.PendingFailures();
  if (!unconsumed.empty()) {
    std::string kinds;
    for (const std::string& kind : unconsumed) kinds += (kinds.empty() ? "" : ", ") + kind;
    Fail("injected failure left unconsumed: " + kinds);
    return report();
  }
  out_.flush();
  return kExitOk;
}

// Finds and runs the handler of one line. The word list must not be empty. A quoted command word
// is looked up as an empty word and so is unknown.
bool ScenarioRunner::Execute(const Words& words) {
  const auto it = commands_.find(words[0].quoted ? std::string() : words[0].text);
  if (it == commands_.end()) return Fail("unknown command \"" + words[0].text + "\"");
  // A gesture runs from down to up with nothing else between.
  if (gesture_.open && it->second != &ScenarioRunner::CmdDrag &&
      it->second != &ScenarioRunner::CmdUp) {
    return Fail("expected drag or up after down");
  }
  // The table holds pointers to members, hence the call through this.
  if (!(this->*(it->second))(words)) return false;
  // Marked after success only; the mark lets RunText evaluate before the next line. A handler that
  // printed a refusal but returned true, such as an add that failed to allocate, is marked too.
  if (IsUserEdit(words)) host_.MarkChange();
  return true;
}

// Script edits stand for the user's: the host evaluates after them. Queries,
// tools, views, logs and plug-in calls mark nothing of their own.
bool ScenarioRunner::IsUserEdit(const Words& w) {
  static const char* const kEdits[] = {"add",
                                       "delete",
                                       "clone",
                                       "reparent",
                                       "rename",
                                       "matrix",
                                       "point",
                                       "tag",
                                       "material",
                                       "mesh",
                                       "spline",
                                       "segments",
                                       "tangents",
                                       "select",
                                       "select-points",
                                       "select-edges",
                                       "select-polygons",
                                       "hide",
                                       "show",
                                       "mode",
                                       "new",
                                       "use",
                                       "open",
                                       "undo"};
  const std::string& name = w[0].text;
  // Setting an object's parameter is an edit, setting the tool's is not. A quoted "tool" is an
  // object's name and counts as an edit.
  if (name == "set") return w.size() > 1 && (w[1].quoted || w[1].text != "tool");
  for (const char* edit : kEdits) {
    if (name == edit) return true;
  }
  return false;
}

// Stores the failure for RunText to report and returns false, so a handler can write "return call
// || Fail(...)". The latest call wins: a caller that fails again replaces the message from deeper
// down.
bool ScenarioRunner::Fail(const std::string& what, int code) {
  failure_ = {code, what};
  return false;
}

// Counts the words after the command, so bounds of 2 and 3 accept three or four words in the list.
// The list must hold at least the command word, or the subtraction wraps around.
bool ScenarioRunner::Arity(const Words& w, std::size_t min, std::size_t max) {
  if (w.size() - 1 < min) return Fail("missing argument to " + w[0].text);
  if (w.size() - 1 > max) return Fail("extra argument to " + w[0].text);
  return true;
}

// Leaves *out as it was on failure. Quoting is ignored, so "7" in quotes is still a number.
bool ScenarioRunner::Int(const ScenarioWord& word, int* out) {
  return ParseInt32(word.text, out) || Fail("bad number \"" + word.text + "\"");
}

bool ScenarioRunner::Real(const ScenarioWord& word, double* out) {
  return ParseReal(word.text, out) || Fail("bad number \"" + word.text + "\"");
}

// Resolves a path from the script against the base folder; absolute paths and runs without a base
// folder get it back unchanged. Text is UTF-8 on the way in and out.
std::string ScenarioRunner::Path(const std::string& path) const {
  const std::filesystem::path p = PathFromUtf8(path);
  if (p.is_absolute() || baseDir_.empty()) return path;
  return PathToUtf8(PathFromUtf8(baseDir_) / p);
}

// Loads the pending library if none is loaded yet. The pending path comes from a load line or was
// set before the run, and failures here carry the library exit code instead of the default one.
bool ScenarioRunner::EnsureLoaded() {
  if (host_.IsLoaded()) return true;
  if (pendingPlugin_.empty()) return Fail("no plug-in library loaded", kExitLibrary);
  // Cleared before the attempt, so a path that failed to load is not tried a second time.
  const std::string path = pendingPlugin_;
  pendingPlugin_.clear();
  std::string error;
  const LoadStatus status = host_.Load(path, &error);
  if (status != LoadStatus::kOk) return Fail(error, kExitLibrary);
  return true;
}

// Starts the plug-in on first need. The answer of Start is not looked at here; a script that wants
// to see it must have an explicit start line before any command that starts implicitly.
bool ScenarioRunner::EnsureStarted() {
  if (!EnsureLoaded()) return false;
  if (!host_.IsStarted()) host_.Start();
  return true;
}

// The last of the three stages: library loaded, plug-in started, document active. Handlers call it
// before they use ActiveDocument, which may be null without it.
bool ScenarioRunner::EnsureDocument() {
  if (!EnsureStarted()) return false;
  return host_.ActiveDocument() != nullptr || Fail("no active document");
}

// Goes from script name to stable id to the object in the active document. No pointer is kept
// between lines, so a name whose object is gone gives a failure rather than a stale pointer. The
// failure is already stored when this returns null.
cinema::HostObject* ScenarioRunner::Object(const ScenarioWord& word) {
  const auto it = objects_.find(word.text);
  cinema::HostObject* object =
      it == objects_.end() ? nullptr : host_.FindObject(host_.ActiveDocument(), it->second);
  if (!object) Fail("unknown object \"" + word.text + "\"");
  return object;
}

// Takes an id as a number or a plug-in by its name. The number is not compared with the registered
// plug-ins, so callers deal with an unknown id themselves.
bool ScenarioRunner::PluginId(const ScenarioWord& word, std::int32_t pluginType, std::int32_t* id) {
  int number = 0;
  // Quotes make a name of digits possible: "123" in quotes is looked up, bare 123 is the id.
  if (!word.quoted && ParseInt32(word.text, &number)) {
    *id = number;
    return true;
  }
  *id = host_.FindPluginId(word.text, pluginType);
  // An id of 0 means the host found no plug-in of that name and type.
  return *id != 0 || Fail("unknown plug-in \"" + word.text + "\"");
}

// Stores the path as pending and loads it through EnsureLoaded, the same way as a library given
// before the run. A second library is refused.
bool ScenarioRunner::CmdLoad(const Words& w) {
  if (!Arity(w, 1, 1)) return false;
  if (host_.IsLoaded()) return Fail("a plug-in library is loaded already");
  pendingPlugin_ = Path(w[1].text);
  return EnsureLoaded();
}

// Calls EnsureLoaded, not EnsureStarted, which would start the plug-in itself and make the test
// below fail each time.
bool ScenarioRunner::CmdStart(const Words& w) {
  if (!Arity(w, 0, 0) || !EnsureLoaded()) return false;
  if (host_.IsStarted()) return Fail("the plug-in is started already");
  out_ << "start: " << (host_.Start() ? "true" : "false") << "\n";
  return true;
}

bool ScenarioRunner::CmdList(const Words& w) {
  if (!Arity(w, 0, 0) || !EnsureStarted()) return false;
  out_ << host_.ListText();
  return true;
}

// The number is checked before the plug-in is started, so a bad one fails without starting it. The
// message carries no data.
bool ScenarioRunner::CmdMessage(const Words& w) {
  int id = 0;
  if (!Arity(w, 1, 1) || !Int(w[1], &id) || !EnsureStarted()) return false;
  out_ << "message " << id << ": " << (host_.PluginMessage(id, nullptr) ? "true" : "false") << "\n";
  return true;
}

// Arms a failure for a later host operation. The script must then run into it: RunText fails if
// one is still pending at the end.
bool ScenarioRunner::CmdFail(const Words& w) {
  // fail <kind> | fail alloc after <k>
  if (w.size() > 2 && w[1].text == "alloc" && !w[1].quoted) {
    // The count of "fail alloc after" may be 0 but not negative. With just "fail alloc" the code
    // goes on to the table below.
    int through = 0;
    if (!Arity(w, 3, 3)) return false;
    if (w[2].text != "after") return Fail("expected after");
    if (!Int(w[3], &through)) return false;
    if (through < 0) return Fail("bad number \"" + w[3].text + "\"");
    host_.FailAllocAfter(through);
    return true;
  }
  if (!Arity(w, 1, 1)) return false;
  static const std::map<std::string, FailKind> kinds = {{"alloc", FailKind::kAlloc},
                                                        {"clone", FailKind::kClone},
                                                        {"resize", FailKind::kResize},
                                                        {"material", FailKind::kMaterial},
                                                        {"write", FailKind::kWrite}};
  const auto it = kinds.find(w[1].text);
  if (it == kinds.end()) return Fail("unknown failure \"" + w[1].text + "\"");
  host_.FailNext(it->second);
  return true;
}

// Document names are unique; a null answer from the host is reported as a name already taken.
bool ScenarioRunner::CmdNew(const Words& w) {
  if (!Arity(w, 1, 1) || !EnsureStarted()) return false;
  return host_.NewDocument(w[1].text) != nullptr || Fail("document \"" + w[1].text + "\" exists");
}

bool ScenarioRunner::CmdUse(const Words& w) {
  if (!Arity(w, 1, 1) || !EnsureStarted()) return false;
  return host_.UseDocument(host_.FindDocument(w[1].text)) ||
         Fail("unknown document \"" + w[1].text + "\"");
}

bool ScenarioRunner::CmdClose(const Words& w) {
  if (!Arity(w, 1, 1) || !EnsureStarted()) return false;
  return host_.CloseDocument(host_.FindDocument(w[1].text)) ||
         Fail("unknown document \"" + w[1].text + "\"");
}

// The mode is kept as a parameter of the active document, so it is set per document and not for
// the whole host.
bool ScenarioRunner::CmdMode(const Words& w) {
  if (!Arity(w, 1, 1) || !EnsureDocument()) return false;
  static const std::map<std::string, std::int32_t> modes = {{"objects", cinema::kModeObjects},
                                                            {"points", cinema::kModePoints},
                                                            {"edges", cinema::kModeEdges},
                                                            {"polygons", cinema::kModePolygons}};
  const auto it = modes.find(w[1].text);
  if (it == modes.end()) return Fail("unknown mode \"" + w[1].text + "\"");
  host_.ActiveDocument()->SetParameter(cinema::ElemId(cinema::kDocMode),
                                       cinema::ParamValue::Int32(it->second));
  return true;
}

bool ScenarioRunner::CmdSnapping(const Words& w) {
  if (!Arity(w, 1, 1) || !EnsureDocument()) return false;
  if (w[1].text != "on" && w[1].text != "off") return Fail("expected on or off");
  host_.SetSnapping(host_.ActiveDocument(), w[1].text == "on");
  return true;
}

// Creates an object, puts it last among its siblings and binds the script name to it. The words
// are read completely before the object is allocated, so no parse error has to free one.
bool ScenarioRunner::CmdAdd(const Words& w) {
  // add <what> as <name> [under <obj>] [at x y z]
  if (w.size() < 4) return Fail("missing argument to add");
  if (w[2].text != "as") return Fail("expected \"as\" after the object kind");
  if (!EnsureDocument()) return false;
  static const std::map<std::string, std::int32_t> hostTypes = {
      {"polygon", cinema::kTypePolygon},   {"spline", cinema::kTypeSpline},
      {"instance", cinema::kTypeInstance}, {"null", cinema::kTypeHostNull},
      {"cube", cinema::kTypeHostCube},     {"circle", cinema::kTypeHostCircle}};
  std::int32_t id = 0;
  // A bare word is tried as a host type first. Quoting it goes straight to the plug-ins, which
  // reaches a plug-in named like a host type.
  const auto it = w[1].quoted ? hostTypes.end() : hostTypes.find(w[1].text);
  if (it != hostTypes.end()) {
    id = it->second;
  } else if (!PluginId(w[1], cinema::kPluginTypeObject, &id)) {
    return false;
  }
  const std::string name = w[3].text;
  // A name can be used again once its object is no longer found in the active document. The count
  // comes first because the index operator would otherwise add an entry for an unknown name.
  if (objects_.count(name) && host_.FindObject(host_.ActiveDocument(), objects_[name])) {
    return Fail("object \"" + name + "\" exists");
  }
  cinema::HostObject* parent = nullptr;
  bool hasAt = false;
  maxon::HVec3 at;
  // The options come in either order; if one is repeated, the later one holds.
  for (std::size_t i = 4; i < w.size();) {
    if (w[i].text == "under" && i + 1 < w.size()) {
      if (!(parent = Object(w[i + 1]))) return false;
      i += 2;
    } else if (w[i].text == "at" && i + 3 < w.size()) {
      if (!Real(w[i + 1], &at.x) || !Real(w[i + 2], &at.y) || !Real(w[i + 3], &at.z)) {
        return false;
      }
      hasAt = true;
      i += 4;
    } else {
      return Fail("unexpected \"" + w[i].text + "\" in add");
    }
  }
  cinema::HostObject* object = cinema::AllocObject(id);
  // A failed allocation is a result the script may want to see, so it is printed and the line
  // succeeds. The name is not bound.
  if (!object) {
    out_ << "add " << name << ": failed\n";
    return true;
  }
  // Walks the siblings to the last one, so objects keep the order of their add lines. It stays
  // null when there are none yet.
  cinema::HostObject* last = nullptr;
  for (cinema::HostObject* o = parent ? parent->GetDown()
                                      : host_.ActiveDocument()->GetFirstObject();
       o; o = o->GetNext()) {
    last = o;
  }
  // Inserted before the position is set, so the object already has its parent when SetMg gives it
  // a world matrix.
  host_.ActiveDocument()->InsertObject(object, parent, last, false);
  if (hasAt) {
    // A world position with world axes; without it the object sits at its parent's frame.
    maxon::HMatrix m;
    m.off = at;
    object->SetMg(m);
  }
  // Binding the stable id rather than the pointer lets Object check at each use that the object
  // still exists.
  objects_[name] = object->GetStableId();
  return true;
}

// Replaces the selection with the object unless "add" or "remove" follows. Bare none clears it,
// while a quoted "none" is an object's name.
bool ScenarioRunner::CmdSelect(const Words& w) {
  if (!Arity(w, 1, 2) || !EnsureDocument()) return false;
  cinema::Document* doc = host_.ActiveDocument();
  if (w[1].text == "none" && !w[1].quoted) {
    if (w.size() != 2) return Fail("extra argument to select");
    doc->SetActiveObject(nullptr, cinema::kSelectOnly);
    return true;
  }
  cinema::HostObject* object = Object(w[1]);
  if (!object) return false;
  std::int32_t mode = cinema::kSelectOnly;
  if (w.size() == 3) {
    if (w[2].text == "add") {
      mode = cinema::kSelectAdd;
    } else if (w[2].text == "remove") {
      mode = cinema::kSelectRemove;
    } else {
      return Fail("expected add or remove");
    }
  }
  doc->SetActiveObject(object, mode);
  return true;
}

// Reads a typed value that fills the rest of the line, with its kind at word at. Vectors take
// three words, the other kinds one.
bool ScenarioRunner::Value(const Words& w, std::size_t at, cinema::ParamValue* out) {
  if (at >= w.size()) return Fail("missing argument to " + w[0].text);
  const std::string& kind = w[at].text;
  // Words after the kind. In "set box 5 vec 1 2 3" there are seven words and at is 3, which leaves
  // 3.
  const std::size_t rest = w.size() - at - 1;
  // Demands an exact count. It must run before the words behind the kind are read, since those
  // reads do not check the index.
  auto need = [&](std::size_t n) {
    if (rest < n) return Fail("missing argument to " + w[0].text);
    if (rest > n) return Fail("extra argument to " + w[0].text);
    return true;
  };
  if (kind == "int") {
    int v = 0;
    if (!need(1) || !Int(w[at + 1], &v)) return false;
    *out = cinema::ParamValue::Int32(v);
  } else if (kind == "real") {
    double v = 0;
    if (!need(1) || !Real(w[at + 1], &v)) return false;
    *out = cinema::ParamValue::Real(v);
  } else if (kind == "bool") {
    if (!need(1)) return false;
    if (w[at + 1].text != "true" && w[at + 1].text != "false")
      return Fail("expected true or false");
    *out = cinema::ParamValue::Bool(w[at + 1].text == "true");
  } else if (kind == "text") {
    if (!need(1)) return false;
    *out = cinema::ParamValue::Text(maxon::HString(w[at + 1].text.c_str()));
  } else if (kind == "link") {
    if (!need(1)) return false;
    cinema::HostObject* target = nullptr;
    // Links hold a stable id, with 0 for no target. The word none means no target here even when
    // quoted.
    if (w[at + 1].text != "none" && !(target = Object(w[at + 1]))) return false;
    *out = cinema::ParamValue::Link(target ? target->GetStableId() : 0);
  } else if (kind == "vec") {
    maxon::HVec3 v;
    if (!need(3) || !Real(w[at + 1], &v.x) || !Real(w[at + 2], &v.y) || !Real(w[at + 3], &v.z)) {
      return false;
    }
    *out = cinema::ParamValue::Vec(v);
  } else {
    return Fail("unknown value kind \"" + kind + "\"");
  }
  return true;
}

// Sets a parameter of an object or of the active tool. The value is parsed before the target is
// looked up, so a line with both wrong reports the value.
bool ScenarioRunner::CmdSet(const Words& w) {
  // set <obj|tool> <id> <kind> <value...>
  if (w.size() < 4) return Fail("missing argument to set");
  int id = 0;
  cinema::ParamValue value;
  if (!EnsureDocument() || !Int(w[2], &id) || !Value(w, 3, &value)) return false;
  bool done;
  if (w[1].text == "tool" && !w[1].quoted) {
    cinema::ParamValue tool;
    // The active tool is known by the id stored in the document; the parameter itself is set
    // through the host.
    host_.ActiveDocument()->GetParameter(cinema::ElemId(cinema::kDocActiveTool), tool);
    done = host_.SetToolParameter(tool.GetInt32(), id, value);
  } else {
    cinema::HostObject* object = Object(w[1]);
    if (!object) return false;
    done = object->SetParameter(cinema::ElemId(id), value);
  }
  // Refusals are printed without failing the line, so a script can show that a value is not
  // accepted. Success prints nothing.
  if (!done) out_ << "set " << w[1].text << " " << id << ": refused\n";
  return true;
}

// The counterpart of CmdSet, with the same choice between object and tool. A parameter that is not
// there prints "none" and the line succeeds.
bool ScenarioRunner::CmdGet(const Words& w) {
  int id = 0;
  if (!Arity(w, 2, 2) || !EnsureDocument() || !Int(w[2], &id)) return false;
  cinema::ParamValue value;
  bool found;
  if (w[1].text == "tool" && !w[1].quoted) {
    cinema::ParamValue tool;
    host_.ActiveDocument()->GetParameter(cinema::ElemId(cinema::kDocActiveTool), tool);
    found = host_.GetToolParameter(tool.GetInt32(), id, value);
  } else {
    cinema::HostObject* object = Object(w[1]);
    if (!object) return false;
    found = object->GetParameter(cinema::ElemId(id), value);
  }
  out_ << w[1].text << " " << id << ": " << (found ? FormatValue(value) : "none") << "\n";
  return true;
}

// Handles hide and show; the command word decides which.
bool ScenarioRunner::CmdHide(const Words& w) {
  if (!Arity(w, 1, 1) || !EnsureDocument()) return false;
  cinema::HostObject* object = Object(w[1]);
  if (!object) return false;
  host_.SetEditorVisible(object, w[0].text == "show");
  return true;
}

bool ScenarioRunner::CmdDelete(const Words& w) {
  if (!Arity(w, 1, 1) || !EnsureDocument()) return false;
  cinema::HostObject* object = Object(w[1]);
  if (!object) return false;
  // Taken out of the tree before it is freed, so the document does not keep a link to it. The
  // pointer must not be used after the next line.
  object->Remove();
  cinema::FreeObject(object);
  // Frees the script name for a new add.
  objects_.erase(w[1].text);
  return true;
}

// Activates a tool by writing its id into the document. If that is refused, the line says so and
// the script continues.
bool ScenarioRunner::CmdTool(const Words& w) {
  std::int32_t id = 0;
  if (!Arity(w, 1, 1) || !EnsureDocument() || !PluginId(w[1], cinema::kPluginTypeTool, &id)) {
    return false;
  }
  if (!host_.ActiveDocument()->SetParameter(cinema::ElemId(cinema::kDocActiveTool),
                                            cinema::ParamValue::Int32(id))) {
    out_ << "tool " << id << ": refused\n";
  }
  return true;
}

bool ScenarioRunner::CmdCommand(const Words& w) {
  std::int32_t id = 0;
  if (!Arity(w, 1, 1) || !EnsureDocument() || !PluginId(w[1], cinema::kPluginTypeCommand, &id)) {
    return false;
  }
  out_ << "command " << id << ": " << (host_.RunCommand(id) ? "true" : "false") << "\n";
  return true;
}

// Prints nothing itself; the effect shows in what later commands print.
bool ScenarioRunner::CmdCoreMessage(const Words& w) {
  int id = 0;
  if (!Arity(w, 1, 1) || !Int(w[1], &id) || !EnsureStarted()) return false;
  host_.SendCoreMessage(id);
  return true;
}

bool ScenarioRunner::CmdPrint(const Words& w) {
  // Only console takes a second word, so the upper limit depends on the first. The size test keeps
  // the index valid when the argument is missing.
  if (!Arity(w, 1, w.size() > 1 && w[1].text == "console" ? 2 : 1) || !EnsureStarted()) {
    return false;
  }
  const std::string& what = w[1].text;
  if (what == "tree") {
    if (!EnsureDocument()) return false;
    out_ << host_.TreeText(host_.ActiveDocument());
  } else if (what == "calls") {
    // Fails rather than printing an empty list, which would look like a plug-in that was not
    // called.
    if (!host_.CallLogEnabled()) return Fail("the call log is off");
    // The calls since the last print.
    for (const std::string& line : host_.CallLog()) out_ << "call: " << line << "\n";
    host_.ClearCallLog();
  } else if (what == "undo") {
    if (!EnsureDocument()) return false;
    out_ << host_.UndoText(host_.ActiveDocument());
  } else if (what == "dialogs") {
    out_ << host_.TakeDialogText();
  } else if (what == "views") {
    if (!EnsureDocument()) return false;
    out_ << host_.ViewsText(host_.ActiveDocument());
  } else if (what == "console") {
    if (!Arity(w, 1, 2)) return false;
    const bool full = w.size() == 3;
    if (full && w[2].text != "full") return Fail("expected full");
    for (const ConsoleLine& line : host_.Console()) {
      out_ << "console: " << line.text;
      if (full) out_ << " | flags " << line.flags << " | " << line.file << ":" << line.line;
      out_ << "\n";
    }
    // Cleared after printing, so the next "print console" starts with the lines that follow.
    host_.ClearConsole();
  } else {
    return Fail("unknown print \"" + what + "\"");
  }
  return true;
}

}  // namespace headless

namespace headless {

// Reads the rest of the line as numbers whose count must be a multiple of group, at least one
// group. With a group of 3, six numbers pass and seven fail.
bool ScenarioRunner::Reals(const Words& w, std::size_t from, std::size_t group,
                           std::vector<double>* out) {
  out->clear();
  if (w.size() <= from) return Fail("missing argument to " + w[0].text);
  if ((w.size() - from) % group != 0) {
    return Fail(w[0].text + " takes numbers in groups of " + std::to_string(group));
  }
  for (std::size_t i = from; i < w.size(); ++i) {
    double v = 0;
    if (!Real(w[i], &v)) return false;
    out->push_back(v);
  }
  return true;
}

// Object plus a check of its type. Both ways to fail store their own message, so callers simply
// return on null.
cinema::SplineHostObject* ScenarioRunner::Spline(const ScenarioWord& word) {
  cinema::HostObject* object = Object(word);
  if (!object) return nullptr;
  cinema::SplineHostObject* spline = object->ToSpline();
  if (!spline) Fail("\"" + word.text + "\" is no spline");
  return spline;
}

// Replaces nothing until the file has been read whole; the host then parses the text and its
// reason becomes the failure.
bool ScenarioRunner::CmdMesh(const Words& w) {
  if (!Arity(w, 2, 2) || !EnsureDocument()) return false;
  cinema::HostObject* object = Object(w[1]);
  if (!object) return false;
  std::string text;
  std::string error;
  if (!ReadRegularFile(Path(w[2].text), &text, &error)) {
    return Fail("cannot read \"" + w[2].text + "\": " + error);
  }
  return host_.MeshFromObj(object, text, &error) || Fail(error);
}

bool ScenarioRunner::CmdSpline(const Words& w) {
  // spline <obj> <interpolation> [closed] x y z ...
  int interpolation = 0;
  if (w.size() < 3) return Fail("missing argument to spline");
  if (!EnsureDocument() || !Int(w[2], &interpolation)) return false;
  cinema::SplineHostObject* spline = Spline(w[1]);
  if (!spline) return false;
  // With the word present the numbers start one word later, at index 4 instead of 3.
  const bool closed = w.size() > 3 && w[3].text == "closed";
  std::vector<double> xyz;
  if (!Reals(w, closed ? 4 : 3, 3, &xyz)) return false;
  const auto count = static_cast<std::int32_t>(xyz.size() / 3);
  // Resized to the new point count with no segments, so a segments line has to come after the
  // spline line. A refusal leaves without writing points or parameters.
  if (!spline->Resize(count, 0)) {
    out_ << "spline " << w[1].text << ": refused\n";
    return true;
  }
  // Fetched after Resize, when the array has room for count points.
  maxon::HVec3* points = spline->GetPointsW();
  for (std::int32_t i = 0; i < count; ++i) {
    // Three numbers per point from the flat list: point 1 takes entries 3, 4 and 5.
    points[i] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
  }
  spline->SetParameter(cinema::ElemId(cinema::kParamSplineInterpolation),
                       cinema::ParamValue::Int32(interpolation));
  spline->SetParameter(cinema::ElemId(cinema::kParamSplineClosed),
                       cinema::ParamValue::Bool(closed));
  return true;
}

// Divides the spline's points into segments. A count with a trailing c makes a closed segment: on
// a spline of seven points "4c 3" is a closed one of four and an open one of three.
bool ScenarioRunner::CmdSegments(const Words& w) {
  // segments <obj> <count>[c] ...
  if (w.size() < 3) return Fail("missing argument to segments");
  if (!EnsureDocument()) return false;
  cinema::SplineHostObject* spline = Spline(w[1]);
  if (!spline) return false;
  std::vector<cinema::HostSegment> segments;
  // Wider than the counts, so that several large ones cannot overflow the sum before it is
  // compared.
  std::int64_t sum = 0;
  for (std::size_t i = 2; i < w.size(); ++i) {
    std::string word = w[i].text;
    cinema::HostSegment s;
    // The letter is cut from a copy and the rest must be a number; a lone "c" leaves nothing and
    // is a bad number.
    if (!word.empty() && word.back() == 'c') {
      s.closed = 1;
      word.pop_back();
    }
    if (!Int(ScenarioWord{word, false}, &s.count)) return false;
    if (s.count < 0) return Fail("segment count " + std::to_string(s.count) + " below zero");
    sum += s.count;
    segments.push_back(s);
  }
  // The segments cover the points exactly, as the host's files require.
  if (sum != spline->GetPointCount()) {
    return Fail("segment counts sum to " + std::to_string(sum) + ", \"" + w[1].text + "\" has " +
                std::to_string(spline->GetPointCount()) + " points");
  }
  // Keeps the point count and makes room for the segments, so the write pointer is fetched after
  // this call.
  if (!spline->Resize(spline->GetPointCount(), static_cast<std::int32_t>(segments.size()))) {
    out_ << "segments " << w[1].text << ": refused\n";
    return true;
  }
  cinema::HostSegment* out = spline->GetSegmentsW();
  for (std::size_t i = 0; i < segments.size(); ++i) out[i] = segments[i];
  return true;
}

// Takes six numbers per point, the left tangent and then the right. Two points need exactly twelve
// numbers.
bool ScenarioRunner::CmdTangents(const Words& w) {
  if (w.size() < 3) return Fail("missing argument to tangents");
  if (!EnsureDocument()) return false;
  cinema::SplineHostObject* spline = Spline(w[1]);
  if (!spline) return false;
  std::vector<double> v;
  if (!Reals(w, 2, 6, &v)) return false;
  if (static_cast<std::int32_t>(v.size() / 6) != spline->GetPointCount()) {
    return Fail("tangents needs one pair per point");
  }
  cinema::HostTangent* t = spline->GetTangentsW();
  // Writes nothing if the spline gives no tangent array. Point 1 reads entries 6 to 8 for the left
  // side and 9 to 11 for the right.
  for (std::size_t i = 0; t && i < v.size() / 6; ++i) {
    t[i].left = {v[6 * i], v[6 * i + 1], v[6 * i + 2]};
    t[i].right = {v[6 * i + 3], v[6 * i + 4], v[6 * i + 5]};
  }
  return true;
}

// Replaces the selection of points, edges or polygons; without indices it just clears it.
bool ScenarioRunner::CmdSelectElements(const Words& w) {
  // select-points|select-edges|select-polygons <obj> i ...
  if (w.size() < 2) return Fail("missing argument to " + w[0].text);
  if (!EnsureDocument()) return false;
  cinema::HostObject* object = Object(w[1]);
  if (!object) return false;
  cinema::HostSelection* selection = nullptr;
  // Points exist on any object that converts to a point object, edges and polygons only on polygon
  // objects. A kind the object lacks leaves the selection null.
  if (w[0].text == "select-points") {
    if (cinema::PointHostObject* p = object->ToPoint()) selection = p->GetPointSelection();
  } else if (cinema::PolygonHostObject* p = object->ToPolygon()) {
    selection = w[0].text == "select-edges" ? p->GetEdgeSelection() : p->GetPolygonSelection();
  }
  if (!selection) return Fail("\"" + w[1].text + "\" has no such elements");
  // Parsed completely before the old selection is cleared, so a bad number leaves it untouched.
  std::vector<int> indices;
  for (std::size_t i = 2; i < w.size(); ++i) {
    int index = 0;
    if (!Int(w[i], &index)) return false;
    indices.push_back(index);
  }
  selection->DeselectAll();
  for (int index : indices) {
    // An index the selection does not take is printed, and the remaining ones are still tried.
    if (!selection->Select(index)) out_ << w[0].text << " " << index << ": refused\n";
  }
  return true;
}

// Evaluates at once, whether or not a change is pending, and fails with the host's reason if the
// evaluation does not settle.
bool ScenarioRunner::CmdRedraw(const Words& w) {
  if (!Arity(w, 0, 0) || !EnsureDocument()) return false;
  return host_.Evaluate() || Fail(host_.SettleFailure());
}

// Whether there was something to undo is printed and does not decide the line's success. Undo
// counts as an edit, so an evaluation follows.
bool ScenarioRunner::CmdUndo(const Words& w) {
  if (!Arity(w, 0, 0) || !EnsureDocument()) return false;
  out_ << "undo: " << (host_.ActiveDocument()->DoUndo() ? "true" : "false") << "\n";
  return true;
}

bool ScenarioRunner::CmdSave(const Words& w) {
  if (!Arity(w, 1, 1) || !EnsureDocument()) return false;
  std::string error;
  const std::vector<std::uint8_t> bytes = host_.SaveDocument(host_.ActiveDocument(), &error);
  // No bytes means the save failed; the target file has not been opened yet and keeps its content.
  if (bytes.empty()) return Fail("cannot save \"" + w[1].text + "\": " + error);
  std::ofstream file(PathFromUtf8(Path(w[1].text)), std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file) || Fail("cannot write \"" + w[1].text + "\"");
}

// Loads a file as a document under the given name and binds the objects' own names for the script.
// The binding reads the active document, so it relies on OpenDocument having made the new one
// active.
bool ScenarioRunner::CmdOpen(const Words& w) {
  // open <file> as <doc>
  if (!Arity(w, 3, 3) || !EnsureStarted()) return false;
  if (w[2].text != "as") return Fail("expected \"as\" after the file");
  std::string bytes;
  std::string error;
  if (!ReadRegularFile(Path(w[1].text), &bytes, &error)) {
    return Fail("cannot read \"" + w[1].text + "\": " + error);
  }
  if (!host_.OpenDocument(w[3].text, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                          bytes.size(), &error)) {
    return Fail("\"" + w[1].text + "\": " + error);
  }
  // Script names of the loaded objects: their names.
  std::vector<cinema::HostObject*> stack;
  for (cinema::HostObject* o = host_.ActiveDocument()->GetFirstObject(); o; o = o->GetNext()) {
    stack.push_back(o);
  }
  // Visits the whole tree with a stack instead of recursion, so deep trees cost no call depth.
  // Later visits overwrite earlier ones: of two top-level objects with one name the second is
  // popped first, so the name ends up with the first. Names bound before the open are overwritten
  // as well.
  while (!stack.empty()) {
    cinema::HostObject* o = stack.back();
    stack.pop_back();
    objects_[ToUtf8(o->GetName())] = o->GetStableId();
    for (cinema::HostObject* c = o->GetDown(); c; c = c->GetNext()) stack.push_back(c);
  }
  return true;
}

bool ScenarioRunner::CmdExport(const Words& w) {
  // export obj <file>; "-" writes to the output.
  if (!Arity(w, 2, 2) || !EnsureDocument()) return false;
  if (w[1].text != "obj") return Fail("unknown export \"" + w[1].text + "\"");
  // Brings the document up to date first, so the exported text reflects edits made since the last
  // evaluation.
  if (!host_.Evaluate()) return Fail(host_.SettleFailure());
  std::string error;
  const std::string text = host_.ExportObj(host_.ActiveDocument(), &error);
  // Empty text is the sign of failure here, and the target file is not touched.
  if (text.empty()) return Fail("cannot export \"" + w[2].text + "\": " + error);
  // A quoted "-" is a file of that name, not the output.
  if (w[2].text == "-" && !w[2].quoted) {
    out_ << text;
    return true;
  }
  std::ofstream file(PathFromUtf8(Path(w[2].text)), std::ios::binary);
  file << text;
  return static_cast<bool>(file) || Fail("cannot write \"" + w[2].text + "\"");
}

}  // namespace headless
