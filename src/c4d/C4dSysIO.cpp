/*
 * Puts the core's requests for messages, text, paths and host facts to the host's dialogs and
 * environment calls. Text crosses the border in two helpers: MakeHostString decodes UTF-8 on the
 * way in, and MakeText encodes it on the way out. GetSysIO installs the object when it is first
 * needed.
 */
#include "c4d/C4dSysIO.h"

#include <cstdint>

#include "base/DynamicArray.h"
#include "c4d/StringDialog.h"
#include "cinema/Dialogs.h"
#include "cinema/HostIds.h"
#include "cinema/KeyboardState.h"
#include "cinema/PluginEnvironment.h"

namespace {

// The title, a line break and the text, as the boxes show them.
maxon::HString TwoLines(const char* title, const char* text) {
  // A title that cannot be decoded drops out and leaves the line break and the text; a text that
  // cannot be decoded empties the whole message.
  const maxon::HString head =
      C4dSysIO::MakeHostString(C4dSysIO::MakeHostString(maxon::HString(), title), "\n");
  return C4dSysIO::MakeHostString(head, text);
}

bool ChooseFile(std::int32_t kind, DynamicString<char>& path, const char* title) {
  maxon::HString chosen;
  if (!cinema::SelectFile(&chosen, kind, cinema::kFileTypeAny,
                          C4dSysIO::MakeHostString(maxon::HString(), title), maxon::HString())) {
    return false;
  }
  // A choice without an 8-bit form is no path the core could open.
  return C4dSysIO::MakeText(chosen, path);
}

}  // namespace

// Messages, warnings and errors share one host dialog, so only the title and text can tell the
// user which it is.
void C4dSysIO::ShowMessage(const char* title, const char* text) {
  cinema::MessageDialog(TwoLines(title, text));
}

void C4dSysIO::ShowWarning(const char* title, const char* text) {
  cinema::MessageDialog(TwoLines(title, text));
}

void C4dSysIO::ShowError(const char* title, const char* text) {
  cinema::MessageDialog(TwoLines(title, text));
}

bool C4dSysIO::AskYesNo(const char* title, const char* text) {
  return cinema::QuestionDialog(TwoLines(title, text));
}

const char* C4dSysIO::InputString(const char* initial) {
  static DynamicString<char> result;
  // The initial text may be the last result: it is read while the dialog is
  // built, before the result changes. The dialog's text stays empty unless
  // the user confirmed.
  StringDialog dialog(initial);
  // MakeText leaves result alone when it fails, so without the Clear the previous call's answer
  // would be returned.
  if (!dialog.Open(-1, -1, 0, 0) || !MakeText(dialog.GetText(), result)) result.Clear();
  return result.GetText();
}

bool C4dSysIO::OpenFileDialog(DynamicString<char>& path, const char* title, std::int32_t) {
  return ChooseFile(cinema::kFileLoad, path, title);
}

bool C4dSysIO::SaveFileDialog(DynamicString<char>& path, const char* title, std::int32_t) {
  return ChooseFile(cinema::kFileSave, path, title);
}

bool C4dSysIO::FolderDialog(DynamicString<char>& path, const char* title, std::int32_t) {
  return ChooseFile(cinema::kFileFolder, path, title);
}

bool C4dSysIO::GetPluginPath(DynamicString<char>& path) const {
  if (!MakeText(cinema::GetPluginFolder(), path)) path.Clear();
  return true;
}

double C4dSysIO::GetHostVersion() const {
  // Dividing by a double keeps the fraction: 12345 gives 12.345.
  return cinema::GetHostVersion() / 1000.0;
}

const char* C4dSysIO::GetHostName() const {
  return "Cinema 4D";
}

const char* C4dSysIO::GetHostShortName() const {
  return "C4D";
}

maxon::HString C4dSysIO::MakeHostString(const maxon::HString& head, const char* tail) {
  maxon::HString decoded;
  if (tail != nullptr && !decoded.SetUtf8(tail)) return maxon::HString();
  // Added in 64 bits and checked before the cast, because the array counts in 32 bits. Lengths are
  // in UTF-16 units, so a character outside the basic plane counts as two.
  const std::int64_t total = head.GetLength() + decoded.GetLength();
  if (total > INT32_MAX) return maxon::HString();
  DynamicArray<char16_t> units;
  if (!units.SetCount(static_cast<std::int32_t>(total))) return maxon::HString();
  std::int32_t at = 0;
  for (std::int64_t i = 0; i < head.GetLength(); ++i) units[at++] = head.GetUnits()[i];
  // at runs on from the head: with 5 units there and 1 in the tail, the tail's unit goes to index
  // 5 of 6.
  for (std::int64_t i = 0; i < decoded.GetLength(); ++i) units[at++] = decoded.GetUnits()[i];
  maxon::HString out;
  if (!out.SetUtf16(units.GetItems(), total)) return maxon::HString();
  return out;
}

bool C4dSysIO::MakeText(const maxon::HString& text, DynamicString<char>& out) {
  // The first call only measures. For "abc" n is 3 and 4 bytes are reserved, the extra one for the
  // terminator; rejecting INT32_MAX itself keeps n + 1 within range.
  const std::int64_t n = text.ToUtf8(nullptr, 0);
  if (n < 0 || n >= INT32_MAX) return false;
  DynamicArray<char> bytes;
  if (!bytes.SetCount(static_cast<std::int32_t>(n + 1))) return false;
  // out is written only after the second call has produced the measured length, so a failure
  // leaves the caller's text as it was.
  if (text.ToUtf8(bytes.GetItems(), n + 1) != n) return false;
  out.Set(bytes.GetItems());
  return true;
}

namespace cinema {

SysIO& GetSysIO() {
  SObject<SysIO>& holder = SysIOHolder();
  // Services already in the holder are kept, and the key source is then left alone too.
  if (holder.Get() == nullptr) {
    holder.Set(new C4dSysIO);
#ifndef _WIN32
    // Hover reads the modifiers from the host; Windows asks the keyboard.
    SysIO::SetKeyStateSource(&IsKeyDown);
#endif
  }
  return *holder.Get();
}

}  // namespace cinema
