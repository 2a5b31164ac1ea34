#pragma once
#include <string>

#include "arch/PresetLib.h"
#include "system/TempFolder.h"

// The presets libraries made or used while it lives lie under its own
// temporary folder; then where they were.
struct PresetsInTemp {
  PresetsInTemp() : before(GetPresetRoot()) { SetPresetRoot(temp.Text().c_str()); }
  ~PresetsInTemp() { SetPresetRoot(before.c_str()); }
  PresetsInTemp(const PresetsInTemp&) = delete;
  PresetsInTemp& operator=(const PresetsInTemp&) = delete;
  // The folder of the library of class name className.
  std::string Folder(const char* className) const {
    return temp / (std::string("Presets/") + className);
  }

  TempFolder temp;
  std::string before;
};
