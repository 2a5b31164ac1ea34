#pragma once
// What the presets tests share: a library on a folder of its own under a
// temporary folder, option sets with values away from their defaults, and
// preset files typed field by field.
#include <cstdint>
#include <string>
#include <vector>

#include "arch/PresetLib.h"
#include "cell/DistCell.h"
#include "cell/HCell.h"
#include "cell/IntCell.h"
#include "cell/StreamBytes.h"
#include "options/WallWindowEnums.h"
#include "options/WallsOpt.h"
#include "support/ChunkBytes.h"
#include "system/SysIO.h"
#include "system/TempFolder.h"

// A temporary folder with the library folder "Presets/<class>" inside, not
// yet made.
template <class T>
struct LibFolder {
  TempFolder temp;
  std::string folder = temp / (std::string("Presets/") + T::StaticClassName());
  std::string operator/(const std::string& name) const { return folder + "/" + name; }
};

// A walls option set whose every member differs from its default.
inline void SetWalls(WallsOpt& walls, double height) {
  walls.MemberValue<ec_WallParentType>(WallsOpt::kParentFloor)->Set(0);
  walls.MemberValue<IntCell>(WallsOpt::kAxis)->value = 4;
  walls.MemberValue<ec_WallsType>(WallsOpt::kType)->Set(1);
  walls.MemberValue<DistCell>(WallsOpt::kOutVal)->value = 0.35;
  walls.MemberValue<DistCell>(WallsOpt::kInVal)->value = 0.15;
  walls.MemberValue<DistCell>(WallsOpt::kHeight)->value = height;
}

inline double Height(const WallsOpt& walls) {
  return walls.MemberValue<DistCell>(WallsOpt::kHeight)->value;
}

// A file of one chunk with a correct checksum.
inline std::vector<std::uint8_t> PresetFile(std::uint64_t classId, const char* version,
                                            const std::vector<std::uint8_t>& payload) {
  StreamBytes s;
  s.I32(1);
  AppendChunk(s, classId, -2, version, payload, ChunkCrc(payload));
  return s.data;
}

// The index of the entry whose path has the stem; -1 when there is none.
template <class T>
std::int32_t EntryOf(const Lib<T>& lib, const std::string& stem) {
  for (std::int32_t i = 0; i < lib.Entries().GetCount(); ++i)
    if (SysIO::PathStem(lib.Entries()[i]->path.GetText()).GetText() == stem) return i;
  return -1;
}

template <class T>
const T* PresetOf(const Lib<T>& lib, std::int32_t i) {
  if (i < 0 || i >= lib.Entries().GetCount() || !lib.Entries()[i]->IsLoaded()) return nullptr;
  return static_cast<const File<T>*>(lib.Entries()[i])->preset.Get();
}
