#pragma once
// The presets library: option cells kept as files, one folder per option type,
// offered as buttons of a panel in the owner's description. A preset file is
// a chunk file of exactly one chunk: the cell's class id, the version text
// "2027.0000" and the cell's stream. Every file is read when the folder is
// listed and its preset kept, so that a panel or a load reads no file.
//
// Lib<T> is instantiated for FloorNurbsOpt, FloorDepthDistCell, WallsOpt,
// WindowsNurbsOpt, RoofNurbsOpt, StairsNurbsOpt, WidthDistCell and
// RoofSlopeOpt. Everything runs on the host's thread.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicString.h"
#include "base/SObject.h"

class Cell;
class Controls;
class SysIO;

// Description ids of the panel.
inline constexpr std::int32_t kLibGroup = 100000;
inline constexpr std::int32_t kLibTopSeparator = 100001;
inline constexpr std::int32_t kLibTopRow = 100002;
inline constexpr std::int32_t kLibSave = 100003;
inline constexpr std::int32_t kLibOpenFolder = 100004;
inline constexpr std::int32_t kLibRefresh = 100005;
inline constexpr std::int32_t kLibRows = 100006;
inline constexpr std::int32_t kLibButtonSeparator = 100007;
inline constexpr std::int32_t kLibButtons = 100008;
// Entry i's button is kLibFirstButton + i.
inline constexpr std::int32_t kLibFirstButton = 100100;

// One entry of a library folder. A plain Dir is a sub-folder: it never holds
// a preset.
class Dir {
 public:
  explicit Dir(const char* path) : path(path) {}
  Dir(const Dir&) = delete;
  Dir& operator=(const Dir&) = delete;
  virtual ~Dir();
  virtual bool IsLoaded() const { return false; }

  Path<char> path;  // the folder joined with the entry's name
};

// A regular file of a library folder with the preset read from it, if any.
template <class T>
class File : public Dir {
 public:
  using Dir::Dir;
  bool IsLoaded() const override { return preset.Get() != nullptr; }
  // Reads the file into preset unless it holds one. A file is a preset only
  // when the whole chunk file reads, holds one chunk and that chunk is of
  // class T; an option set of a newer format than this build writes is
  // none. A payload read in part still gives a preset, defaults for the rest.
  void Read();

  SObject<T> preset;
};

// The file name a preset of the cell is saved under; empty when the user is
// to be asked (option sets, and lengths or slopes that cannot be named).
template <class T>
DynamicString<char> PresetFileName(const T& cell);

// The folder of a library: the plug-in file's folder (the working folder when
// plugin is null) joined with "Presets" and the class name.
DynamicString<char> PresetFolder(const char* plugin, const char* className);

// The folder that stands in for the plug-in file's folder when a library made
// by Lib<T>::Get places its folder; null or "" puts it beside the plug-in file
// again. A library already made moves there, listed anew, at its next Get.
// Tests point it at a temporary folder of their own.
void SetPresetRoot(const char* root);
const char* GetPresetRoot();

// The columns of the panel's button group: the global "LibRows" brought into
// 1 to 4; 1 without a store.
std::int32_t LibColumns();

template <class T>
class Lib {
 public:
  // Sets the folder and lists it at once; an empty folder lists nothing and
  // saves nothing.
  explicit Lib(const char* folder);
  Lib(const Lib&) = delete;
  Lib& operator=(const Lib&) = delete;
  virtual ~Lib();

  // The process-wide library of T, in the folder beside the plug-in file
  // (or under the preset root).
  static Lib& Get();

  // Sets the folder and lists it at once.
  void SetFolder(const char* path);

  // Lists the folder again (creating it when missing) and reads every
  // regular file; sub-folders get entries without a preset, anything else
  // none.
  void Scan();
  void AddPanel(Controls& controls, std::int32_t parent, const char* name) const;
  // One button of the owner's description: true when the id was the panel's
  // and handled; false for every other id and for an entry without a preset,
  // the cell then unchanged.
  bool Command(Cell& owner, std::int32_t id, T& cell);
  // Writes the cell as a preset under its file name, asking io for one when
  // it has none (no io, or no answer: nothing is saved), and replaces or
  // appends the entry of that path, read back from whatever the path holds.
  void Save(T& cell, SysIO* io);
  bool OpenFolder() const;

  const Path<char>& Folder() const { return folder; }
  const Container<Dir>& Entries() const { return entries; }

 private:
  Path<char> folder;
  Container<Dir> entries;
};
