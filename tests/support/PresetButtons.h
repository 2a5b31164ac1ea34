#pragma once
// A preset saved into the process-wide library of its class, as the user's
// SAVE button does: the panel button that loads it and the file it went to,
// which the test removes again.
#include <cstdint>
#include <string>

#include "arch/PresetLib.h"
#include "base/DynamicString.h"
#include "system/SysIO.h"

template <class T>
struct SavedPreset {
  std::string file;
  // kLibFirstButton on; -1 when the library lists no entry of that file.
  std::int32_t button = -1;
};

template <class T>
SavedPreset<T> SavePreset(T& cell) {
  Lib<T>& lib = Lib<T>::Get();
  lib.Save(cell, nullptr);
  DynamicString<char> path;
  path.Set(lib.Folder().GetText());
  SysIO::JoinPath(path, PresetFileName(cell).GetText());
  SavedPreset<T> out;
  out.file = path.GetText();
  for (std::int32_t i = 0; i < lib.Entries().GetCount(); ++i)
    if (std::string(lib.Entries()[i]->path.GetText()) == out.file) out.button = kLibFirstButton + i;
  return out;
}
