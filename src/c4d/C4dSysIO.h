#pragma once
// The host's system services: message boxes, the yes/no question, text
// input, file selectors, the plug-in folder and the host's names. One lives
// in SysIOHolder() from the first c4d code that needs it (GetSysIO) until the
// library is unloaded; it keeps no state between calls but the text input's
// result. Called on the host's thread only; the dialogs are modal.
#include <cstdint>

#include "base/DynamicString.h"
#include "maxon/HString.h"
#include "system/SysIO.h"

class C4dSysIO : public SysIO {
 public:
  // The boxes show the title, "\n" and the text.
  void ShowMessage(const char* title, const char* text) override;
  void ShowWarning(const char* title, const char* text) override;
  void ShowError(const char* title, const char* text) override;
  // True only for Yes.
  bool AskYesNo(const char* title, const char* text) override;
  // The confirmed text, kept until the next call (not reentrant); "" when
  // cancelled, confirmed empty or without an 8-bit form.
  const char* InputString(const char* initial) override;
  // Every file is offered whatever the type. False, path unchanged, when
  // nothing was chosen or the choice has no 8-bit form.
  bool OpenFileDialog(DynamicString<char>& path, const char* title, std::int32_t type) override;
  bool SaveFileDialog(DynamicString<char>& path, const char* title, std::int32_t type) override;
  bool FolderDialog(DynamicString<char>& path, const char* title, std::int32_t type) override;
  // The folder the host recorded for the plug-in; cleared when it gave none.
  // Always true.
  bool GetPluginPath(DynamicString<char>& path) const override;
  // The host's version number / 1000.
  double GetHostVersion() const override;
  const char* GetHostName() const override;
  const char* GetHostShortName() const override;

  // head followed by tail (UTF-8, the host's default decoding; null adds
  // nothing). Empty when the host string cannot be had.
  static maxon::HString MakeHostString(const maxon::HString& head, const char* tail);
  // The host string as 8-bit text in out; false, out unchanged, when it has
  // no 8-bit form or no storage can be had.
  static bool MakeText(const maxon::HString& text, DynamicString<char>& out);
};

namespace cinema {

// The installed services; a new C4dSysIO is stored in the empty holder first.
// Creating it makes the host's keyboard the modifier-key source (POSIX; the
// Windows flavour asks the system).
SysIO& GetSysIO();

}  // namespace cinema
