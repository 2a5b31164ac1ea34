// Scenario commands of views, input, dialogs, units and messages.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "ScenarioRunner.h"
#include "cinema/Document.h"
#include "cinema/HostBitmap.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/MessageRecords.h"
#include "cinema/ParamSet.h"
#include "cinema/RegisteredPlugin.h"
#include "cinema/View.h"
#include "headless/HostMatrix.h"
#include "headless/HostText.h"

namespace headless {

namespace {

// Built at the first call and then shared, so the two iterators CmdUnit compares, taken from
// separate calls, belong to one map. Unit words match by exact case.
const std::map<std::string, std::int32_t>& Units() {
  static const std::map<std::string, std::int32_t> units = {
      {"km", cinema::kUnitKilometre},  {"m", cinema::kUnitMetre},
      {"cm", cinema::kUnitCentimetre}, {"mm", cinema::kUnitMillimetre},
      {"um", cinema::kUnitMicrometre}, {"nm", cinema::kUnitNanometre},
      {"mi", cinema::kUnitMile},       {"yd", cinema::kUnitYard},
      {"ft", cinema::kUnitFoot},       {"in", cinema::kUnitInch}};
  return units;
}

// Words for the projections CmdView takes by name; it takes their numbers too. CmdView refuses
// numbers below the perspective constant or above the bottom one, so a projection added here with
// a value outside that span needs that check widened.
const std::map<std::string, std::int32_t>& Projections() {
  static const std::map<std::string, std::int32_t> projections = {
      {"perspective", cinema::kProjectionPerspective},
      {"parallel", cinema::kProjectionParallel},
      {"left", cinema::kProjectionLeft},
      {"right", cinema::kProjectionRight},
      {"front", cinema::kProjectionFront},
      {"back", cinema::kProjectionBack},
      {"top", cinema::kProjectionTop},
      {"bottom", cinema::kProjectionBottom}};
  return projections;
}

// The key code of a key name: A-Z and 0-9 as their characters, the special
// keys by name, longer numbers as the code itself.
bool KeyCode(const std::string& word, std::int32_t* code) {
  static const std::map<std::string, std::int32_t> named = {{"Esc", cinema::kKeyEscape},
                                                            {"Tab", cinema::kKeyTab},
                                                            {"Del", cinema::kKeyDelete},
                                                            {"Backspace", cinema::kKeyBackspace}};
  // One capital letter or digit stands for its character: "7" gives 55, not 7, and "A" gives 65. A
  // small letter matches nothing further down either and is refused.
  if (word.size() == 1 &&
      ((word[0] >= 'A' && word[0] <= 'Z') || (word[0] >= '0' && word[0] <= '9'))) {
    *code = static_cast<unsigned char>(word[0]);
    return true;
  }
  // Named keys match by exact case, so "esc" is unknown.
  const auto it = named.find(word);
  if (it != named.end()) {
    *code = it->second;
    return true;
  }
  int number = 0;
  // The length test keeps single digits out of this branch, where they would mean a second thing.
  // "27" gives code 27, while "-1" parses as a number but is refused for its sign.
  if (word.size() > 1 && ParseInt32(word, &number) && number >= 0) {
    *code = number;
    return true;
  }
  return false;
}

}  // namespace

// Looks the name up in the active document and records the failure itself, so callers just return
// false on null. A document must be active: most callers run EnsureDocument first, while drag and
// up rely on the down before them having done so.
cinema::View* ScenarioRunner::View(const ScenarioWord& word) {
  cinema::View* view = host_.FindView(host_.ActiveDocument(), word.text);
  if (!view) Fail("unknown view \"" + word.text + "\"");
  return view;
}

// Reads a screen position, or a world point that it projects through the view, starting at word
// *at. On success *at moves past the words used, so the caller can go on with what follows; on
// failure *at stays where it was.
bool ScenarioRunner::Position(const Words& w, std::size_t* at, cinema::View* view, double* x,
                              double* y) {
  std::size_t i = *at;
  // A quoted "world" is not the keyword; it is then read as a number and refused.
  if (i < w.size() && w[i].text == "world" && !w[i].quoted) {
    maxon::HVec3 p;
    // The three numbers stand at i + 1 to i + 3. In "down front world 1 2 3" i is 2 and there are
    // six words, so index 5 still exists and *at becomes 6.
    if (i + 3 >= w.size()) return Fail("missing argument to " + w[0].text);
    if (!Real(w[i + 1], &p.x) || !Real(w[i + 2], &p.y) || !Real(w[i + 3], &p.z)) return false;
    // The point is projected with the camera the view has at this moment; of the result, x and y
    // are kept.
    const maxon::HVec3 s = view->WorldToScreen(p);
    *x = s.x;
    *y = s.y;
    *at = i + 4;
    return true;
  }
  if (i + 1 >= w.size()) return Fail("missing argument to " + w[0].text);
  if (!Real(w[i], x) || !Real(w[i + 1], y)) return false;
  *at = i + 2;
  return true;
}

// Reads the words from at to the end of the line as qualifiers, so they must come last. They
// combine by OR, which makes their order and repeats harmless. The outputs are reset first, so no
// qualifier words means none held and the left channel.
bool ScenarioRunner::Qualifiers(const Words& w, std::size_t at, bool allowRight,
                                std::int32_t* qualifier, std::int32_t* channel) {
  *qualifier = 0;
  // Callers without a mouse button, move and key, pass a null channel; "right" is then an
  // unexpected word.
  if (channel) *channel = cinema::kChannelLeft;
  for (std::size_t i = at; i < w.size(); ++i) {
    const std::string& q = w[i].text;
    if (q == "shift") {
      *qualifier |= cinema::kQualifierShift;
    } else if (q == "ctrl") {
      *qualifier |= cinema::kQualifierControl;
    } else if (q == "alt") {
      *qualifier |= cinema::kQualifierAlt;
    } else if (q == "right" && allowRight && channel) {
      *channel = cinema::kChannelRight;
    } else {
      // Left-over words end up here, which is why the commands that call this need no upper limit
      // on their word count.
      return Fail("unexpected \"" + q + "\" in " + w[0].text);
    }
  }
  return true;
}

// Sets the unit and its scale, which is possible only while the plug-in has not started.
bool ScenarioRunner::CmdUnit(const Words& w) {
  double scale = 0.0;
  if (!Arity(w, 2, 2)) return false;
  const auto it = Units().find(w[1].text);
  if (it == Units().end()) return Fail("unknown unit \"" + w[1].text + "\"");
  if (!Real(w[2], &scale)) return false;
  // Commands that go through EnsureStarted, such as list or new, start the plug-in as well, so
  // unit must come before those too and not just before an explicit start line.
  if (host_.IsStarted()) return Fail("unit must come before start");
  return host_.SetUnit(it->second, scale) || Fail("bad unit scale");
}

// Needs neither a loaded library nor a document, so a script can switch the font before load.
bool ScenarioRunner::CmdFont(const Words& w) {
  if (!Arity(w, 1, 1)) return false;
  if (w[1].text != "on" && w[1].text != "off") return Fail("expected on or off");
  host_.SetFontAvailable(w[1].text == "on");
  return true;
}

// Makes a view or changes the one that has the name. The whole line is parsed before the host's
// view is touched, so a bad word changes no view. The options are then applied in a fixed order,
// whatever their order in the line: projection, size, scale, camera, turns, host-draw.
bool ScenarioRunner::CmdView(const Words& w) {
  // view <name> <projection> [size W H] [camera ox oy oz a1x .. a3z] [zoom s | focal f]
  //      [turn x|y|z <degrees>]... [host-draw <int>]
  if (w.size() < 3) return Fail("missing argument to view");
  if (!EnsureDocument()) return false;
  std::int32_t projection = 0;
  // A word that is no projection name must be a number, so a misspelt name is reported as a bad
  // number.
  const auto named = Projections().find(w[2].text);
  if (named != Projections().end()) {
    projection = named->second;
  } else if (!Int(w[2], &projection)) {
    return false;
  }
  // Needed for the numeric form; the names in the table lie within these bounds.
  if (projection < cinema::kProjectionPerspective || projection > cinema::kProjectionBottom) {
    return Fail("unknown projection \"" + w[2].text + "\"");
  }
  int width = 0;
  int height = 0;
  double camera[12];
  double zoom = 0.0;
  double focal = 0.0;
  bool hasSize = false;
  bool hasCamera = false;
  // Kept in the order written, because rotations do not commute: x 90 then y 90 ends in another
  // orientation than y 90 then x 90.
  std::vector<std::pair<char, double>> turns;
  int hostDraw = 0;
  bool hasHostDraw = false;
  for (std::size_t i = 3; i < w.size();) {
    const std::string& key = w[i].text;
    // Each option checks that its values exist before it reads them. An option cut short falls
    // through to the last branch and is reported as unexpected.
    if (key == "turn" && i + 2 < w.size()) {
      const std::string& axis = w[i + 1].text;
      if (axis != "x" && axis != "y" && axis != "z") return Fail("expected x, y or z");
      double degrees = 0.0;
      if (!Real(w[i + 2], &degrees)) return false;
      turns.emplace_back(axis[0], degrees);
      i += 3;
    } else if (key == "host-draw" && i + 1 < w.size()) {
      // The flag tells "host-draw 0" from no host-draw at all, which the value alone could not.
      if (!Int(w[i + 1], &hostDraw)) return false;
      hasHostDraw = true;
      i += 2;
    } else if (key == "size" && i + 2 < w.size()) {
      if (!Int(w[i + 1], &width) || !Int(w[i + 2], &height)) return false;
      hasSize = true;
      i += 3;
    } else if (key == "camera" && i + 12 < w.size()) {
      // Twelve numbers follow the key, at i + 1 to i + 12, so the next option starts at i + 13.
      for (int k = 0; k < 12; ++k) {
        if (!Real(w[i + 1 + static_cast<std::size_t>(k)], &camera[k])) return false;
      }
      hasCamera = true;
      i += 13;
    } else if ((key == "zoom" || key == "focal") && i + 1 < w.size()) {
      // Both may stand in one line; each fills its own variable and they go to the host together.
      if (!Real(w[i + 1], key == "zoom" ? &zoom : &focal)) return false;
      i += 2;
    } else {
      return Fail("unexpected \"" + key + "\" in view");
    }
  }
  cinema::Document* doc = host_.ActiveDocument();
  cinema::View* view = host_.FindView(doc, w[1].text);
  // An existing view is reused, so a later view line with the same name changes it. Its projection
  // is then set below, which for a new view repeats the value it was made with.
  if (!view) view = host_.AddView(doc, w[1].text, projection);
  if (!view || !host_.SetViewProjection(view, projection)) return Fail("cannot make the view");
  if (hasSize && !host_.SetViewSize(view, width, height)) return Fail("bad view size");
  // Zero stands for "not given", so "zoom 0" without a focal length leaves the scale as it is.
  if ((zoom != 0.0 || focal != 0.0) && !host_.SetViewScale(view, zoom, focal)) {
    return Fail("bad view scale");
  }
  if (hasCamera) {
    // Numbers 0 to 2 are the origin, 3 to 5 the first axis, 6 to 8 the second and 9 to 11 the
    // third. If the host refuses the matrix, the projection, size and scale set above stay in
    // place.
    maxon::HMatrix m;
    m.off = {camera[0], camera[1], camera[2]};
    m.v1 = {camera[3], camera[4], camera[5]};
    m.v2 = {camera[6], camera[7], camera[8]};
    m.v3 = {camera[9], camera[10], camera[11]};
    if (!host_.SetViewCamera(view, m)) return Fail("camera axes must be unit and at right angles");
  }
  if (!turns.empty()) {
    // Starts from the view's matrix after the camera option has been applied, so turns add to a
    // camera given in the same line, or to the current one when there is none.
    maxon::HMatrix m = view->GetMg();
    // The axis letter was checked while parsing, so the subtraction gives 0, 1 or 2 for x, y or z.
    for (const auto& [axis, degrees] : turns) TurnAxes(&m, axis - 'x', degrees);
    if (!host_.SetViewCamera(view, m)) return Fail("camera axes must be unit and at right angles");
  }
  if (hasHostDraw) host_.SetViewHostDraw(view, hostDraw);
  return true;
}

bool ScenarioRunner::CmdActiveView(const Words& w) {
  if (!Arity(w, 1, 1) || !EnsureDocument()) return false;
  cinema::View* view = View(w[1]);
  return view && host_.SetActiveView(host_.ActiveDocument(), view);
}

// Records the press and calls no tool yet: drag adds steps to the record and up hands it to the
// host whole. The gesture is built in a local and stored at the end, so a line that fails opens
// none.
bool ScenarioRunner::CmdDown(const Words& w) {
  // down <view> <x> <y> | world x y z [right] [shift] [ctrl] [alt]
  if (w.size() < 3) return Fail("missing argument to down");
  if (!EnsureDocument()) return false;
  cinema::View* view = View(w[1]);
  if (!view) return false;
  std::size_t at = 2;
  Gesture g;
  if (!Position(w, &at, view, &g.input.x, &g.input.y)) return false;
  if (!Qualifiers(w, at, true, &g.input.qualifier, &g.input.channel)) return false;
  g.open = true;
  // RunText reports a missing up at this line rather than at the end of the script.
  g.line = line_;
  // The name is kept, not the pointer; drag compares it and up looks the view up again.
  g.view = w[1].text;
  g.x = g.input.x;
  g.y = g.input.y;
  gesture_ = g;
  return true;
}

// Adds one step to the open gesture. Qualifiers and channel were given with down and hold for the
// whole gesture, so words after the position are an error.
bool ScenarioRunner::CmdDrag(const Words& w) {
  if (w.size() < 3) return Fail("missing argument to drag");
  if (!gesture_.open) return Fail("drag without down");
  // Steps are differences between positions on one view's screen, so they cannot go on in another
  // view.
  if (w[1].text != gesture_.view) return Fail("drag in another view than down");
  cinema::View* view = View(w[1]);
  if (!view) return false;
  std::size_t at = 2;
  double x = 0.0;
  double y = 0.0;
  if (!Position(w, &at, view, &x, &y)) return false;
  if (at != w.size()) return Fail("extra argument to drag");
  // Deltas from the previous position.
  gesture_.input.steps.emplace_back(x - gesture_.x, y - gesture_.y);
  // The point reached is the base of the next step. Down at 10 10, then drags to 15 12 and 15 20,
  // store the steps 5 2 and 0 8.
  gesture_.x = x;
  gesture_.y = y;
  return true;
}

// Plays the recorded gesture in a single Press call and prints the tool's answer, plus the number
// of steps left over if there are some.
bool ScenarioRunner::CmdUp(const Words& w) {
  if (!Arity(w, 0, 0)) return false;
  if (!gesture_.open) return Fail("up without down");
  // Copied and reset before anything can fail, so the gesture is closed whatever the rest of the
  // method returns.
  Gesture g = gesture_;
  gesture_ = Gesture();
  cinema::View* view = View(ScenarioWord{g.view, false});
  if (!view) return false;
  const GestureResult r = host_.Press(view, g.input);
  out_ << "mouse " << g.view << ": ";
  if (!r.toolCalled) {
    out_ << "no plug-in tool\n";
  } else {
    out_ << (r.answer ? "true" : "false") << "\n";
  }
  if (r.unusedSteps > 0) out_ << "drag: " << r.unusedSteps << " steps unused\n";
  return true;
}

// Serves both move and leave and tells them apart by the command word, which also starts the
// printed line.
bool ScenarioRunner::CmdMove(const Words& w) {
  // move <view> <x> <y> [qualifiers] | leave <view>
  const bool leave = w[0].text == "leave";
  if (leave ? !Arity(w, 1, 1) : w.size() < 3) return Fail("missing argument to " + w[0].text);
  if (!EnsureDocument()) return false;
  cinema::View* view = View(w[1]);
  if (!view) return false;
  double x = 0.0;
  double y = 0.0;
  std::int32_t qualifier = 0;
  // A leave has no position: zeros go to the host along with the leave flag.
  if (!leave) {
    std::size_t at = 2;
    if (!Position(w, &at, view, &x, &y) || !Qualifiers(w, at, false, &qualifier, nullptr)) {
      return false;
    }
  }
  bool answer = false;
  out_ << w[0].text << " " << w[1].text << ": ";
  if (!host_.Hover(view, x, y, qualifier, leave, &answer)) {
    out_ << "no plug-in tool\n";
  } else {
    out_ << (answer ? "true" : "false") << "\n";
  }
  return true;
}

// Sends one key to a view and prints who took it. The line shows the code, not the word: "key
// front A" without a taker prints "key front 65: unused".
bool ScenarioRunner::CmdKey(const Words& w) {
  // key <view> <key> [qualifiers]
  if (w.size() < 3) return Fail("missing argument to key");
  if (!EnsureDocument()) return false;
  cinema::View* view = View(w[1]);
  if (!view) return false;
  std::int32_t code = 0;
  std::int32_t qualifier = 0;
  if (!KeyCode(w[2].text, &code)) return Fail("unknown key \"" + w[2].text + "\"");
  if (!Qualifiers(w, 3, false, &qualifier, nullptr)) return false;
  const std::string taker = host_.Key(view, code, qualifier);
  out_ << "key " << w[1].text << " " << code << ": "
       << (taker.empty()     ? "unused"
           : taker == "tool" ? taker
                             : "hook " + Quote(taker))
       << "\n";
  return true;
}

// Queues an answer ahead of the dialog that will ask for it, so this line must come before the
// command that opens the dialog. RunText fails the script if answers are still queued at its end.
bool ScenarioRunner::CmdAnswer(const Words& w) {
  static const std::map<std::string, AnswerKind> kinds = {
      {"yes", AnswerKind::kYes},
      {"no", AnswerKind::kNo},
      {"close", AnswerKind::kClose},
      {"ok", AnswerKind::kOk},
      {"cancel", AnswerKind::kCancel},
      {"file", AnswerKind::kFile},
      {"file-unconvertible", AnswerKind::kFileUnconvertible}};
  if (w.size() < 2) return Fail("missing argument to answer");
  // The answers a flavour that asks fewer questions leaves.
  if (w.size() == 2 && !w[1].quoted && w[1].text == "drop") {
    host_.DropAnswers();
    return true;
  }
  // Quoted kinds are looked up as an empty word, which is not in the table, and so are refused.
  const auto it = kinds.find(w[1].quoted ? std::string() : w[1].text);
  if (it == kinds.end()) return Fail("unknown answer \"" + w[1].text + "\"");
  Answer a;
  a.kind = it->second;
  // The text is optional for ok, required for file and not allowed for the rest, so Arity gets the
  // bounds 1 to 2, 2 to 2 and 1 to 1.
  const bool takesText = a.kind == AnswerKind::kOk || a.kind == AnswerKind::kFile;
  const bool needsText = a.kind == AnswerKind::kFile;
  if (!Arity(w, needsText ? 2 : 1, takesText ? 2 : 1)) return false;
  // The flag lets an empty quoted text differ from no text.
  if (w.size() == 3) {
    a.text = w[2].text;
    a.hasText = true;
  }
  host_.QueueAnswer(a);
  return true;
}

// The png form has its own word count and goes to DumpPng before the check here could refuse it.
bool ScenarioRunner::CmdDump(const Words& w) {
  // dump drawlog [<view>] | dump png <view> <file>
  if (w.size() >= 2 && w[1].text == "png" && !w[1].quoted) return DumpPng(w);
  if (!Arity(w, 1, 2)) return false;
  if (w[1].text != "drawlog") return Fail("unknown dump \"" + w[1].text + "\"");
  // Looked up just to fail on a misspelt view, which would otherwise pass as a name without
  // drawings.
  if (w.size() == 3 && (!EnsureDocument() || !View(w[2]))) return false;
  if (host_.GetDrawLogMode() == DrawLogMode::kOff) return Fail("the drawing record is off");
  out_ << host_.TakeDrawLog(w.size() == 3 ? w[2].text : std::string());
  return true;
}

// Prints whether a parameter of an object or of the active tool is enabled. A quoted "tool" means
// an object of that name.
bool ScenarioRunner::CmdEnabling(const Words& w) {
  // enabling <obj|tool> <id>
  int id = 0;
  if (!Arity(w, 2, 2) || !EnsureDocument()) return false;
  bool enabled = true;
  if (w[1].text == "tool" && !w[1].quoted) {
    if (!Int(w[2], &id)) return false;
    cinema::ParamValue tool;
    const bool has =
        host_.ActiveDocument()->GetParameter(cinema::ElemId(cinema::kDocActiveTool), tool);
    // Without an active-tool parameter in the document the host is asked with tool id 0.
    enabled = host_.GetToolEnabling(has ? tool.GetInt32() : 0, id);
  } else {
    cinema::HostObject* object = Object(w[1]);
    if (!object || !Int(w[2], &id)) return false;
    enabled = host_.GetEnabling(object, id);
  }
  out_ << "enabling " << w[1].text << " " << id << ": " << (enabled ? "true" : "false") << "\n";
  return true;
}

// Prints a tool's or command's state as hexadecimal, which shows its single bits.
bool ScenarioRunner::CmdState(const Words& w) {
  // state tool|command <id|"name">
  if (!Arity(w, 2, 2) || !EnsureDocument()) return false;
  const std::string& kind = w[1].text;
  if (kind != "tool" && kind != "command") return Fail("expected tool or command");
  const std::int32_t type = kind == "tool" ? cinema::kPluginTypeTool : cinema::kPluginTypeCommand;
  std::int32_t id = 0;
  std::int32_t state = 0;
  if (!PluginId(w[2], type, &id)) return false;
  // PluginId lets a number through unchecked, so an id the host does not know is caught here.
  if (!host_.GetState(type, id, &state)) return Fail("unknown plug-in \"" + w[2].text + "\"");
  char hex[16];
  // The cast prints a negative state as its bit pattern: -1 becomes 0xffffffff. Ten characters and
  // the end mark fit the buffer.
  std::snprintf(hex, sizeof hex, "0x%08x", static_cast<unsigned>(state));
  out_ << "state " << id << ": " << hex << "\n";
  return true;
}

// Needs no library, so a script can switch a log on before load and record from there. While a log
// is off, "print calls" and "dump drawlog" fail.
bool ScenarioRunner::CmdLog(const Words& w) {
  // log draw off|last|all, log calls on|off
  if (!Arity(w, 2, 2)) return false;
  const std::string& what = w[1].text;
  const std::string& how = w[2].text;
  if (what == "draw") {
    static const std::map<std::string, DrawLogMode> kModes = {
        {"off", DrawLogMode::kOff}, {"last", DrawLogMode::kLast}, {"all", DrawLogMode::kAll}};
    const auto it = kModes.find(how);
    if (it == kModes.end()) return Fail("expected off, last or all");
    host_.SetDrawLogMode(it->second);
  } else if (what == "calls") {
    if (how != "on" && how != "off") return Fail("expected on or off");
    host_.SetCallLogEnabled(how == "on");
  } else {
    return Fail("unknown log \"" + what + "\"");
  }
  return true;
}

// Sends one message to an object, the active tool or the hooks and prints the answer. The message
// number decides which record goes along as data, and what the receiver wrote into that record is
// printed after the answer.
bool ScenarioRunner::CmdSend(const Words& w) {
  // send <obj|tool|hook> <message> [sub id]
  int type = 0;
  int sub = 0;
  if (!Arity(w, 2, 3) || !EnsureDocument() || !Int(w[2], &type)) return false;
  const bool hasSub = w.size() == 4;
  if (hasSub && !Int(w[3], &sub)) return false;
  // A sub id is required by exactly these two messages and refused for others, so a script cannot
  // pass one that would go unused.
  const bool takesSub = type == cinema::kMsgDescriptionCommand || type == cinema::kMsgPluginSubId;
  if (takesSub != hasSub) {
    return Fail(std::string("message ") + std::to_string(type) +
                (takesSub ? " needs a sub id" : " takes no sub id"));
  }
  // The message's data, which the host reads back after the call.
  cinema::DescriptionCommand command;
  command.id = cinema::ElemId(sub);
  cinema::IconRecord icon;
  cinema::IconMessage iconMessage;
  // The message carries a pointer to the icon record; both are locals and so still exist when the
  // lambda below reads them.
  iconMessage.record = &icon;
  cinema::ToolFlagRecord flags;
  std::int32_t subId = sub;
  void* data = nullptr;
  // Messages without a record of their own are sent with null data.
  switch (type) {
    case cinema::kMsgDescriptionCommand:
      data = &command;
      break;
    case cinema::kMsgIconRecord:
      data = &iconMessage;
      break;
    case cinema::kMsgToolFlags:
      data = &flags;
      break;
    case cinema::kMsgPluginSubId:
      data = &subId;
      break;
    default:
      break;
  }
  // Ends the output line in each of the three target branches, so each must call it exactly once
  // per printed answer.
  auto after = [&]() {
    if (type == cinema::kMsgIconRecord) {
      out_ << " filled " << (iconMessage.filled ? "true" : "false") << " icon ";
      if (icon.bitmap) {
        out_ << icon.bitmap->GetWidth() << "x" << icon.bitmap->GetHeight();
      } else {
        out_ << "none";
      }
    } else if (type == cinema::kMsgToolFlags) {
      out_ << " host-default " << int{flags.hostDefault} << " tool-handles "
           << int{flags.toolHandles};
    }
    out_ << "\n";
  };
  // A quoted word names an object even if it reads tool or hook.
  const std::string target = w[1].quoted ? std::string() : w[1].text;
  if (target == "tool") {
    cinema::ParamValue tool;
    host_.ActiveDocument()->GetParameter(cinema::ElemId(cinema::kDocActiveTool), tool);
    cinema::RegisteredPlugin* plugin = cinema::FindPlugin(tool.GetInt32(), cinema::kPluginTypeTool);
    if (!plugin) return Fail("the active tool is no plug-in tool");
    out_ << "send tool " << type << ": "
         << (cinema::SendPluginMessage(plugin, type, data) ? "true" : "false");
    after();
    return true;
  }
  if (target == "hook") {
    // One line per answer; with no answers nothing is printed and the command still succeeds.
    for (const auto& [name, answer] : host_.SendHookMessage(type, data)) {
      out_ << "send hook " << Quote(name) << " " << type << ": " << (answer ? "true" : "false");
      after();
    }
    return true;
  }
  cinema::HostObject* object = Object(w[1]);
  if (!object) return false;
  out_ << "send " << w[1].text << " " << type << ": "
       << (object->SendMessage(type, data) ? "true" : "false");
  after();
  return true;
}

}  // namespace headless
