/*
 * Plays the user's part in message boxes, questions, file selectors and modal dialogs, so that
 * plug-in code runs without a screen. Each dialog writes what it shows to the context's dialogLog;
 * all but the plain message then take one scripted answer from the front of the answers queue
 * through Take. An answer that is absent or of the wrong kind is recorded in dialogFailure and
 * replaced by a fallback, so the plug-in call still runs to its end. A modal dialog is first built
 * through a DialogRecorder, which holds its text fields while the dialog is open.
 */
#include "HostDialogs.h"

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "HostContext.h"
#include "cinema/HostIds.h"
#include "cinema/ParamSet.h"
#include "headless/HostText.h"

namespace headless {

namespace {

// Quoted on one line: line ends show as \n.
std::string QuoteLine(const std::string& text) {
  // Runs on the already quoted text and replaces only line feeds, so one log entry never spreads
  // over several lines.
  std::string out;
  for (char c : Quote(text)) {
    if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

const char* AnswerName(AnswerKind kind) {
  switch (kind) {
    case AnswerKind::kYes:
      return "yes";
    case AnswerKind::kNo:
      return "no";
    case AnswerKind::kClose:
      return "close";
    case AnswerKind::kOk:
      return "ok";
    case AnswerKind::kCancel:
      return "cancel";
    case AnswerKind::kFile:
      return "file";
    case AnswerKind::kFileUnconvertible:
      return "file-unconvertible";
  }
  return "?";
}

// The next answer when it is one of the kinds the dialog takes; otherwise
// the dialog fails (the line fails after the plug-in call) and fallback.
Answer Take(HostContext& c, const std::string& what, std::initializer_list<AnswerKind> kinds,
            AnswerKind fallback) {
  if (c.answers.empty()) {
    // Only the first failure is kept, as later ones may merely follow from it; the log still gets
    // a line for each.
    if (c.dialogFailure.empty()) c.dialogFailure = "no answer for " + what;
    c.dialogLog.push_back("  no answer: " + std::string(AnswerName(fallback)));
    return Answer{fallback, std::string(), false};
  }
  Answer a = c.answers.front();
  // The answer is used up even when it does not fit, so the next dialog gets the one after it.
  c.answers.pop_front();
  for (AnswerKind k : kinds) {
    if (k == a.kind) return a;
  }
  if (c.dialogFailure.empty()) {
    c.dialogFailure = std::string("answer ") + AnswerName(a.kind) + " does not fit " + what;
  }
  c.dialogLog.push_back(std::string("  unfit answer: ") + AnswerName(a.kind));
  return Answer{fallback, std::string(), false};
}

const char* FileKindName(std::int32_t kind) {
  switch (kind) {
    case cinema::kFileLoad:
      return "load";
    case cinema::kFileSave:
      return "save";
    case cinema::kFileFolder:
      return "folder";
    default:
      // Null makes SelectFilePath refuse the kind before it logs a dialog or takes an answer.
      return nullptr;
  }
}

// The host's side of an open modal dialog: records every layout call and
// keeps the text fields.
class DialogRecorder final : public cinema::DialogLayout {
 public:
  explicit DialogRecorder(HostContext& context) : c_(context) {}

  bool SetTitle(const maxon::HString& title) override {
    Line("title " + QuoteLine(ToUtf8(title)));
    return true;
  }
  bool GroupBegin(std::int32_t id, std::int32_t flags, std::int32_t columns, std::int32_t rows,
                  const maxon::HString& title, std::int32_t groupFlags, std::int32_t width,
                  std::int32_t height) override {
    // Logged before the id is pushed, so the group's own line stands at its parent's depth and its
    // contents one step deeper.
    Line("group " + std::to_string(id) + " flags " + std::to_string(flags) + " columns " +
         std::to_string(columns) + " rows " + std::to_string(rows) + " title " +
         QuoteLine(ToUtf8(title)) + " group-flags " + std::to_string(groupFlags) + " size " +
         std::to_string(width) + " " + std::to_string(height));
    groups_.push_back(id);
    return true;
  }
  bool GroupEnd() override {
    if (groups_.empty()) {
      Line("end refused: no open group");
      return false;
    }
    // Popped before logging, so the "end" line lines up with its "group" line. The id comes from
    // the innermost open group, since the caller passes none.
    const std::int32_t id = groups_.back();
    groups_.pop_back();
    Line("end " + std::to_string(id));
    return true;
  }
  bool AddEditText(std::int32_t id, std::int32_t flags, std::int32_t width, std::int32_t height,
                   std::int32_t editFlags) override {
    Line("text " + std::to_string(id) + " flags " + std::to_string(flags) + " size " +
         std::to_string(width) + " " + std::to_string(height) + " edit-flags " +
         std::to_string(editFlags));
    // Adding an id again keeps its first place in order_ but empties its text.
    if (!fields_.count(id)) order_.push_back(id);
    fields_[id] = maxon::HString();
    return true;
  }
  bool AddButton(std::int32_t id, std::int32_t flags, const maxon::HString& text) override {
    Line("button " + std::to_string(id) + " flags " + std::to_string(flags) + " " +
         QuoteLine(ToUtf8(text)));
    return true;
  }
  bool SetString(std::int32_t id, const maxon::HString& text) override {
    const auto it = fields_.find(id);
    // Logged before the check, so a set on an unknown id also shows in the log, with its reason.
    Line("set " + std::to_string(id) + " " + QuoteLine(ToUtf8(text)) +
         (it == fields_.end() ? ": no text field" : ""));
    if (it == fields_.end()) return false;
    it->second = text;
    return true;
  }
  bool GetString(std::int32_t id, maxon::HString* text) const override {
    const auto it = fields_.find(id);
    if (it == fields_.end() || !text) return false;
    *text = it->second;
    return true;
  }
  // The first text field, for an "ok" answer's text.
  bool SetFirstField(const std::string& text) {
    // order_ is needed because the map sorts by id: with fields added as 20 and then 10, the first
    // field is 20.
    if (order_.empty()) return false;
    fields_[order_.front()].SetUtf8(text.c_str());
    return true;
  }
  void Line(const std::string& text) {
    // Two spaces, plus two for each open group: 2 outside any group, 6 inside two. A group the
    // layout leaves open also indents the answer and command lines that follow.
    c_.dialogLog.push_back(std::string(2 + 2 * groups_.size(), ' ') + text);
  }

 private:
  HostContext& c_;
  std::vector<std::int32_t> groups_;
  std::map<std::int32_t, maxon::HString> fields_;
  std::vector<std::int32_t> order_;
};

}  // namespace

void ShowMessageDialog(const maxon::HString& text) {
  HostContext* c = CurrentContext();
  if (c) c->dialogLog.push_back("message " + QuoteLine(ToUtf8(text)));
}

bool AskQuestion(const maxon::HString& text) {
  HostContext* c = CurrentContext();
  if (!c) return false;
  const std::string what = "question " + QuoteLine(ToUtf8(text));
  // Logged before Take, so that a "no answer" or "unfit answer" line falls under its question.
  c->dialogLog.push_back(what);
  // Closing the box answers neither Yes nor No.
  const Answer a =
      Take(*c, what, {AnswerKind::kYes, AnswerKind::kNo, AnswerKind::kClose}, AnswerKind::kNo);
  c->dialogLog.push_back(std::string("  answer ") + AnswerName(a.kind));
  // No, a closed box and the fallback all return false; only the log tells them apart.
  return a.kind == AnswerKind::kYes;
}

bool SelectFilePath(maxon::HString* path, std::int32_t kind, std::int32_t fileTypes,
                    const maxon::HString& title, const maxon::HString& forcedSuffix) {
  HostContext* c = CurrentContext();
  const char* kindName = FileKindName(kind);
  if (!c || !path) return false;
  if (!kindName) {
    // This goes to the call log, not the dialog log, and the answer queue stays as it was.
    c->Log("file selector refused: kind " + std::to_string(kind));
    return false;
  }
  const std::string what = std::string("file ") + kindName + " " + QuoteLine(ToUtf8(title)) +
                           " types " + std::to_string(fileTypes) + " suffix " +
                           QuoteLine(ToUtf8(forcedSuffix));
  c->dialogLog.push_back(what);
  const Answer a =
      Take(*c, what, {AnswerKind::kFile, AnswerKind::kFileUnconvertible, AnswerKind::kCancel},
           AnswerKind::kCancel);
  switch (a.kind) {
    case AnswerKind::kFile:
      c->dialogLog.push_back("  answer file " + QuoteLine(a.text));
      path->SetUtf8(a.text.c_str());
      return true;
    case AnswerKind::kFileUnconvertible: {
      // A name with an unpaired surrogate: it has no 8-bit form.
      const char16_t units[] = {u'/', u't', u'm', u'p', u'/', 0xD800, u'.', u'n'};
      c->dialogLog.push_back("  answer file-unconvertible");
      // 0xD800 needs a low surrogate after it, but '.' follows. The array has no terminator, so
      // its length is passed: 8 units.
      path->SetUtf16(units, sizeof units / sizeof units[0]);
      return true;
    }
    default:
      // The caller's path is left untouched. The fallback also ends here.
      c->dialogLog.push_back("  answer cancel");
      return false;
  }
}

bool OpenModalDialog(cinema::GeModalDialog* dialog, cinema::DialogLayout** layout, bool* result,
                     std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  HostContext* c = CurrentContext();
  if (!c || !dialog || !layout || !result) return false;
  *result = false;
  c->dialogLog.push_back("dialog at " + std::to_string(x) + " " + std::to_string(y) + " size " +
                         std::to_string(w) + " " + std::to_string(h));
  // Lives on this stack frame, so the pointer given out through layout is good only until return;
  // both ways out from here set it back to null.
  DialogRecorder recorder(*c);
  *layout = &recorder;
  bool built;
  {
    PluginCall call(*c);
    // layout already points to the recorder here, so the dialog can add its groups and fields
    // during this call.
    built = dialog->CreateLayout();
  }
  if (!built) {
    // A refused layout takes no answer: the queue is kept for the next dialog, and result stays
    // false.
    recorder.Line("layout refused");
    *layout = nullptr;
    return false;
  }
  const Answer a =
      Take(*c, "the dialog", {AnswerKind::kOk, AnswerKind::kCancel, AnswerKind::kClose},
           AnswerKind::kCancel);
  // 0 means no command is sent, as for a closed dialog; ok sends 1 and cancel sends 2.
  std::int32_t command = 0;
  if (a.kind == AnswerKind::kOk) {
    recorder.Line("answer ok" + (a.hasText ? " " + QuoteLine(a.text) : std::string()));
    // Filled in before Command runs, so the dialog reads the typed text there with GetString.
    // Without a text field the text is dropped.
    if (a.hasText) recorder.SetFirstField(a.text);
    command = 1;
  } else if (a.kind == AnswerKind::kCancel) {
    recorder.Line("answer cancel");
    command = 2;
  } else {
    recorder.Line("answer close");
  }
  if (command != 0) {
    cinema::ParamSet message(command);
    bool answered;
    {
      PluginCall call(*c);
      // The return value is only logged: an ok answer gives a true result even if the dialog
      // returns false here.
      answered = dialog->Command(command, message);
    }
    recorder.Line("command " + std::to_string(command) + ": " + (answered ? "true" : "false"));
  }
  // Buttons 1 and 2 close the dialog; closing it shows the result.
  *result = command == 1;
  *layout = nullptr;
  // True says the dialog was opened, even if cancelled or closed; whether it ended with ok is in
  // result.
  return true;
}

}  // namespace headless
