/*
 * Turns the files of a folder into option presets and puts them on a panel of buttons. Scan
 * rebuilds the entry list from the folder, File::Read fills each file's preset, AddPanel gives
 * entry i the button kLibFirstButton + i, and Command turns a pressed id back into that index.
 * Panel and commands therefore have to work on the same entry list. Libraries made by Get share
 * one preset root, whose serial tells them when to move to another folder.
 */
#include "arch/PresetLib.h"

#include <type_traits>

#include "base/MemBlock.h"
#include "cell/CellStream.h"
#include "cell/HCell.h"
#include "cell/IntCell.h"
#include "objects/Controls.h"
#include "options/FloorDepthDistCell.h"
#include "options/FloorNurbsOpt.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/RoofNurbsOpt.h"
#include "options/RoofSlopeOpt.h"
#include "options/StairsNurbsOpt.h"
#include "options/WallsOpt.h"
#include "options/WidthDistCell.h"
#include "options/WindowsNurbsOpt.h"
#include "system/ChunkFile.h"
#include "system/HddGate.h"
#include "system/SysIO.h"

Dir::~Dir() = default;

// The preset is set at the very end, so each early return leaves the entry without one and
// IsLoaded false. The chunk count is tested before chunks[0] is touched.
template <class T>
void File<T>::Read() {
  if (preset.Get() != nullptr) return;
  HddGate gate(path.GetText());
  ChunkList chunks;
  if (!ReadChunkFile(gate, chunks) || chunks.GetCount() != 1 || chunks[0] == nullptr ||
      chunks[0]->classId != T::kClassId)
    return;
  const ChunkRecord& chunk = *chunks[0];
  const double version = EntryVersion(chunk.version);
  // An option set refuses a newer format and reads nothing: defaults copied
  // over the owner's settings would pass for a preset. A length reads its
  // value at any version.
  if constexpr (std::is_base_of_v<HCell, T>) {
    // A version text that reads as no number (nan) is no version either.
    if (!(version <= kCellStreamVersion)) return;
  }
  auto* cell = new T;
  MemReader reader(&chunk.payload);
  // A payload read in part keeps what was read and the defaults for the rest.
  static_cast<void>(cell->Read(reader, version));
  preset.Set(cell);
}

// The choice is made at compile time: a cell type without a PresetFileName member yields an empty
// name, which makes Save ask the user for one.
template <class T>
DynamicString<char> PresetFileName(const T& cell) {
  if constexpr (requires { cell.PresetFileName(); })
    return cell.PresetFileName();
  else
    return DynamicString<char>();
}

DynamicString<char> PresetFolder(const char* plugin, const char* className) {
  DynamicString<char> folder;
  if (plugin != nullptr) folder = SysIO::ParentFolder(plugin);
  SysIO::JoinPath(folder, "Presets");
  SysIO::JoinPath(folder, className);
  return folder;
}

// Each step down from the store to the cell may be null, and one column is then the answer.
// Otherwise the stored number is clamped: 0 gives 1, 3 stays 3 and 7 gives 4.
std::int32_t LibColumns() {
  const Opt* store = OptHolder().Get();
  const GlobalOpt* global =
      store != nullptr ? store->MemberValue<GlobalOpt>(Opt::kGlobal) : nullptr;
  const IntCell* rows =
      global != nullptr ? global->MemberValue<IntCell>(GlobalOpt::kLibRows) : nullptr;
  if (rows == nullptr) return 1;
  return rows->value < 1 ? 1 : rows->value > 4 ? 4 : rows->value;
}

template <class T>
Lib<T>::Lib(const char* folder) {
  SetFolder(folder);
}

template <class T>
void Lib<T>::SetFolder(const char* path) {
  folder.Set(path);
  Scan();
}

template <class T>
Lib<T>::~Lib() = default;

namespace {

struct PresetRoot {
  // Empty means that the folder is placed from the plug-in file's path.
  DynamicString<char> path;
  // Counts the changes, so that each library sees one at its next Get.
  std::uint64_t serial = 0;
};

// A static inside a function is built at the first call, so the root is ready however early a
// caller asks for it.
PresetRoot& Root() {
  static PresetRoot root;
  return root;
}

DynamicString<char> DefaultFolder(const char* className) {
  if (!Root().path.IsEmpty()) {
    DynamicString<char> folder(Root().path.GetText());
    SysIO::JoinPath(folder, "Presets");
    SysIO::JoinPath(folder, className);
    return folder;
  }
  DynamicString<char> plugin;
  const bool found = PluginFolderPath(plugin);
  return PresetFolder(found ? plugin.GetText() : nullptr, className);
}

}  // namespace

// The serial goes up even when the same path is set again, so a library already made lists its
// folder anew at its next Get.
void SetPresetRoot(const char* root) {
  Root().path.Set(root != nullptr ? root : "");
  ++Root().serial;
}

const char* GetPresetRoot() {
  return Root().path.GetText();
}

// Each T has its own pair of statics. The first call builds the library in the current folder and
// notes the serial, so it is not listed twice; a later call with another serial moves the same
// instance, and references handed out earlier stay valid.
template <class T>
Lib<T>& Lib<T>::Get() {
  static Lib instance(DefaultFolder(T::StaticClassName()).GetText());
  static std::uint64_t seen = Root().serial;
  if (seen != Root().serial) {
    seen = Root().serial;
    instance.SetFolder(DefaultFolder(T::StaticClassName()).GetText());
  }
  return instance;
}

// The list is cleared first, so entry pointers and indices taken before a scan must not be used
// after it. An empty folder path stops here with no entries.
template <class T>
void Lib<T>::Scan() {
  entries.Clear();
  if (folder.IsEmpty()) return;
  SysIO::CreateFolders(folder.GetText());
  Container<FolderEntry> listed;
  SysIO::ListFolder(folder.GetText(), listed);
  for (const FolderEntry* item : listed) {
    if (item->kind == EntryKind::kOther) continue;
    DynamicString<char> path(folder.GetText());
    SysIO::JoinPath(path, item->name.GetText());
    if (item->kind == EntryKind::kFolder) {
      auto* entry = new Dir(path.GetText());
      if (!entries.Append(entry)) delete entry;
    } else {
      auto* entry = new File<T>(path.GetText());
      if (!entries.Append(entry)) {
        delete entry;
        continue;
      }
      // A file that proves to be no preset keeps its entry and so its button, but Command refuses
      // it because IsLoaded stays false.
      entry->Read();
    }
  }
}

// The button labels are the file names without folder and extension. Sub-folders are entries too
// and get buttons like files.
template <class T>
void Lib<T>::AddPanel(Controls& controls, std::int32_t parent, const char* name) const {
  controls.AddGroup(kLibGroup, parent, name, 1);
  controls.AddSeparator(kLibTopSeparator, kLibGroup);
  controls.AddGroup(kLibTopRow, kLibGroup, "", 4);
  controls.AddButton(kLibSave, kLibTopRow, "SAVE");
  controls.AddButton(kLibOpenFolder, kLibTopRow, "Open Folder");
  controls.AddButton(kLibRefresh, kLibTopRow, "Refresh");
  controls.AddLong(kLibRows, kLibTopRow, "Rows", 1, 4, 1, false);
  controls.AddSeparator(kLibButtonSeparator, kLibGroup);
  controls.AddGroup(kLibButtons, kLibGroup, "", LibColumns());
  // Ids past the int32 range have no button.
  const std::int32_t shown = entries.GetCount() < INT32_MAX - kLibFirstButton
                                 ? entries.GetCount()
                                 : INT32_MAX - kLibFirstButton;
  for (std::int32_t i = 0; i < shown; ++i)
    controls.AddButton(kLibFirstButton + i, kLibButtons,
                       SysIO::PathStem(entries[i]->path.GetText()).GetText());
}

template <class T>
bool Lib<T>::Command(Cell& owner, std::int32_t id, T& cell) {
  switch (id) {
    case kLibRefresh:
      Scan();
      return true;
    case kLibOpenFolder:
      OpenFolder();  // a failure to open is not the owner's
      return true;
    case kLibSave:
      Save(cell, SysIOHolder().Get());
      cell.SetChanged();
      return true;
    default:
      break;
  }
  // The 64-bit subtraction cannot overflow for a very negative id. Panel ids below the first
  // button fall out here: kLibRows gives 100006 - 100100 = -94 and is left to the caller.
  const std::int64_t index = std::int64_t{id} - kLibFirstButton;
  if (index < 0 || index >= entries.GetCount()) return false;
  const Dir* entry = entries[static_cast<std::int32_t>(index)];
  if (entry == nullptr || !entry->IsLoaded()) return false;
  // The cast holds because a plain Dir answers false to IsLoaded, so an entry that passed the test
  // above is a File<T>.
  cell.CopyValues(*static_cast<const File<T>*>(entry)->preset.Get());
  cell.SetChangedRec();
  owner.SetChanged();
  return true;
}

template <class T>
void Lib<T>::Save(T& cell, SysIO* io) {
  // Without a folder the name alone would be a path relative to the working folder, so nothing is
  // written.
  if (folder.IsEmpty()) return;
  DynamicString<char> name = PresetFileName(cell);
  if (name.IsEmpty()) {
    if (io == nullptr) return;
    name.Set(io->InputString(""));
    if (name.IsEmpty()) return;
  }
  DynamicString<char> path(folder.GetText());
  SysIO::JoinPath(path, name.GetText());
  {
    // A save that fails leaves the file as it was; the entry below then shows
    // what the path holds.
    HddGate gate(path.GetText());
    WriteCellChunk(gate, cell, kCellStreamVersion);
  }
  // A fresh entry is needed because Read returns at once when a preset is already held. It also
  // stands for what is on disk, not for the cell in memory.
  auto* entry = new File<T>(path.GetText());
  std::int32_t at = 0;
  while (at < entries.GetCount() && !SysIO::SamePath(entries[at]->path.GetText(), path.GetText()))
    ++at;
  // Replacing in place keeps the entry's index, and with it the button id; a new path goes to the
  // end of the list instead.
  if (at < entries.GetCount()) {
    delete entries[at];
    entries[at] = entry;
  } else if (!entries.Append(entry)) {
    delete entry;
    return;
  }
  entry->Read();
}

template <class T>
bool Lib<T>::OpenFolder() const {
  return !folder.IsEmpty() && SysIO::OpenDocument(folder.GetText());
}

// The template bodies are in this source file, so other units can link only against the types
// instantiated here. A further option type needs its own line below.
#define VALDO_PRESET_TYPE(T) \
  template class File<T>;    \
  template class Lib<T>;     \
  template DynamicString<char> PresetFileName<T>(const T& cell);
VALDO_PRESET_TYPE(FloorNurbsOpt)
VALDO_PRESET_TYPE(FloorDepthDistCell)
VALDO_PRESET_TYPE(WallsOpt)
VALDO_PRESET_TYPE(WindowsNurbsOpt)
VALDO_PRESET_TYPE(RoofNurbsOpt)
VALDO_PRESET_TYPE(StairsNurbsOpt)
VALDO_PRESET_TYPE(WidthDistCell)
VALDO_PRESET_TYPE(RoofSlopeOpt)
#undef VALDO_PRESET_TYPE
