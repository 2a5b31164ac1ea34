#pragma once
// Runs a scenario against the headless host, one command per line.
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "ScenarioReader.h"
#include "headless/Host.h"

namespace cinema {
class SplineHostObject;
class View;
}  // namespace cinema

namespace headless {

// Exit codes of the program.
constexpr int kExitOk = 0;
constexpr int kExitScript = 2;
constexpr int kExitLibrary = 3;
constexpr int kExitUsage = 4;

class ScenarioRunner {
 public:
  ScenarioRunner(Host& host, std::ostream& out, std::ostream& err);

  // A library to load before the first line (--plugin).
  void SetPlugin(const std::string& path) { pendingPlugin_ = path; }
  // Relative paths in the script are taken from baseDir.
  int RunText(const std::string& text, const std::string& fileName, const std::string& baseDir);
  int RunFile(const std::string& path);
  // The commands this runner knows, in name order.
  std::vector<std::string> CommandNames() const;

 private:
  using Words = std::vector<ScenarioWord>;
  struct Failure {
    int code = kExitScript;
    std::string what;
  };

  bool Execute(const Words& words);
  static bool IsUserEdit(const Words& words);
  bool Fail(const std::string& what, int code = kExitScript);
  bool Arity(const Words& words, std::size_t min, std::size_t max);
  bool Int(const ScenarioWord& word, int* out);
  bool Real(const ScenarioWord& word, double* out);
  std::string Path(const std::string& path) const;
  bool EnsureLoaded();
  bool EnsureStarted();
  bool EnsureDocument();
  cinema::HostObject* Object(const ScenarioWord& word);
  bool PluginId(const ScenarioWord& word, std::int32_t pluginType, std::int32_t* id);
  bool Value(const Words& words, std::size_t at, cinema::ParamValue* out);

  bool CmdLoad(const Words& w);
  bool CmdStart(const Words& w);
  bool CmdList(const Words& w);
  bool CmdMessage(const Words& w);
  bool CmdFail(const Words& w);
  bool CmdNew(const Words& w);
  bool CmdUse(const Words& w);
  bool CmdClose(const Words& w);
  bool CmdMode(const Words& w);
  bool CmdSnapping(const Words& w);
  bool CmdAdd(const Words& w);
  bool CmdSelect(const Words& w);
  bool CmdSet(const Words& w);
  bool CmdGet(const Words& w);
  bool CmdHide(const Words& w);
  bool CmdDelete(const Words& w);
  bool CmdTool(const Words& w);
  bool CmdCommand(const Words& w);
  bool CmdSend(const Words& w);
  bool CmdCoreMessage(const Words& w);
  bool CmdDescribe(const Words& w);
  bool CmdPrint(const Words& w);
  bool CmdMesh(const Words& w);
  bool CmdSpline(const Words& w);
  bool CmdSegments(const Words& w);
  bool CmdTangents(const Words& w);
  bool CmdSelectElements(const Words& w);
  bool CmdRedraw(const Words& w);
  bool CmdExport(const Words& w);
  bool CmdUndo(const Words& w);
  bool CmdOpen(const Words& w);
  bool CmdSave(const Words& w);
  bool CmdUnit(const Words& w);
  bool CmdFont(const Words& w);
  bool CmdView(const Words& w);
  bool CmdActiveView(const Words& w);
  bool CmdDown(const Words& w);
  bool CmdDrag(const Words& w);
  bool CmdUp(const Words& w);
  bool CmdMove(const Words& w);
  bool CmdKey(const Words& w);
  bool CmdAnswer(const Words& w);
  bool CmdDump(const Words& w);
  // Pictures of views: dump png and check png.
  bool DumpPng(const Words& w);
  bool CmdCheck(const Words& w);
  // The view's picture, the document's geometry under it when the word after
  // the file (w[4]) is geometry; fails the line without one.
  bool Picture(const Words& w, headless::Picture* picture);
  // PNG into path, whole or not at all; name is the script's word for it.
  bool WritePicture(const headless::Picture& picture, const std::string& path,
                    const std::string& name);
  // The object tree's edits.
  bool CmdFind(const Words& w);
  bool CmdRename(const Words& w);
  bool CmdReparent(const Words& w);
  bool CmdClone(const Words& w);
  bool CmdMatrix(const Words& w);
  bool CmdPoint(const Words& w);
  bool CmdMaterial(const Words& w);
  bool CmdTag(const Words& w);
  // A name word: its text, or a name with no 8-bit form for unconvertible.
  bool NameWord(const ScenarioWord& word, maxon::HString* out);
  // Fails when a live object bears the script name.
  bool FreeScriptName(const std::string& name);
  // at, axes and turn words from w[from] on, applied to *m (turn only unless placing).
  bool Frame(const Words& w, std::size_t from, const std::string& command, bool placing,
             maxon::HMatrix* m);
  // Records, host queries and injections of the second host round.
  bool CmdLog(const Words& w);
  bool CmdEnabling(const Words& w);
  bool CmdState(const Words& w);
  // A view of the active document by script name; null (failed) otherwise.
  cinema::View* View(const ScenarioWord& word);
  // "x y" or "world x y z" (converted in view) from w[*at] on; *at moves past it.
  bool Position(const Words& w, std::size_t* at, cinema::View* view, double* x, double* y);
  // right, shift, ctrl, alt from w[at] on.
  bool Qualifiers(const Words& w, std::size_t at, bool allowRight, std::int32_t* qualifier,
                  std::int32_t* channel);
  // The spline object a script name stands for; null (failed) otherwise.
  cinema::SplineHostObject* Spline(const ScenarioWord& word);
  // Reals from w[from] on, in groups of group.
  bool Reals(const Words& w, std::size_t from, std::size_t group, std::vector<double>* out);

  Host& host_;
  std::ostream& out_;
  std::ostream& err_;
  std::string pendingPlugin_;
  std::string baseDir_;
  Failure failure_;
  std::size_t line_ = 0;                          // the line running
  std::map<std::string, std::uint64_t> objects_;  // script name -> stable id
  // The gesture between down and up.
  struct Gesture {
    bool open = false;
    std::size_t line = 0;  // of down
    std::string view;
    double x = 0.0;
    double y = 0.0;
    MouseGesture input;
  } gesture_;
  std::map<std::string, bool (ScenarioRunner::*)(const Words&)> commands_;
};

}  // namespace headless
