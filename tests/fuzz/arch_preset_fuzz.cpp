// Arbitrary bytes as the one file of a presets folder, listed by a walls
// library, a width library, a roof library and a stairs library; half of
// the inputs damage a saved preset of one of them instead. Whatever the file holds: at most one library takes it, a
// button without a preset leaves the owner's cell as it was, a loaded preset
// reaches the cell whole and saves and reloads to the same stream, and the
// file itself is never touched.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../support/FakeSysIO.h"
#include "FuzzSupport.h"
#include "arch/PresetLib.h"
#include "cell/DblCell.h"
#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "cell/RegisterCellClasses.h"
#include "model/RegisterModelClasses.h"
#include "options/RegisterOptionsClasses.h"
#include "options/RoofNurbsOpt.h"
#include "options/ObjectEnums.h"
#include "options/RoofSlopeOpt.h"
#include "options/StairsNurbsOpt.h"
#include "options/WallsOpt.h"
#include "options/WidthDistCell.h"
#include "system/RegisterSystemClasses.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  Check(out.good());
}

// This process's folders, made once and emptied at the end.
struct Folders {
  fs::path root = fs::temp_directory_path() / ("valdo-arch-fuzz-" + std::to_string(getpid()));
  fs::path input = root / "input";
  fs::path saved = root / "saved";
  std::vector<std::uint8_t> walls;  // a saved walls preset
  std::vector<std::uint8_t> width;  // a saved width preset
  std::vector<std::uint8_t> roof;   // a saved roof preset
  std::vector<std::uint8_t> stairs;  // a saved stairs preset
  Folders() {
    fs::remove_all(root);
    fs::create_directories(input);
    {
      Lib<WallsOpt> lib((root / "walls").string().c_str());
      WallsOpt cell;
      cell.MemberValue<DistCell>(WallsOpt::kHeight)->value = 3.5;
      FakeSysIO io;
      io.inputs = {"w"};
      lib.Save(cell, &io);
      walls = ReadAll(root / "walls" / "w");
    }
    {
      Lib<WidthDistCell> lib((root / "width").string().c_str());
      WidthDistCell cell(0.25);
      lib.Save(cell, nullptr);
      width = ReadAll(root / "width" / "Width0.25[cm].opt");
    }
    {
      Lib<RoofNurbsOpt> lib((root / "roof").string().c_str());
      RoofNurbsOpt cell;
      cell.MemberValue<ec_HipGable>(RoofNurbsOpt::kType)->Set(1);
      FakeSysIO io;
      io.inputs = {"r"};
      lib.Save(cell, &io);
      roof = ReadAll(root / "roof" / "r");
    }
    {
      Lib<StairsNurbsOpt> lib((root / "stairs").string().c_str());
      StairsNurbsOpt cell;
      cell.MemberValue<IntCell>(StairsNurbsOpt::kStepCount)->value = 9;
      FakeSysIO io;
      io.inputs = {"s"};
      lib.Save(cell, &io);
      stairs = ReadAll(root / "stairs" / "s");
    }
    Check(!walls.empty() && !width.empty() && !roof.empty() && !stairs.empty());
  }
  ~Folders() {
    std::error_code error;
    fs::remove_all(root, error);
  }
};

// Presses the one entry's button on a cell away from the defaults; true
// when it held a preset.
template <class T>
bool Press(Lib<T>& lib, T& cell, const fs::path& saved) {
  Check(lib.Entries().GetCount() == 1);
  const std::vector<std::uint8_t> before = WrittenBy(cell);
  HCell owner;
  owner.ClearChangedRec();
  const bool pressed = lib.Command(owner, 100100, cell);
  Check(pressed == lib.Entries()[0]->IsLoaded());
  Check(owner.IsChanged() == pressed);
  if (!pressed) {
    Check(WrittenBy(cell) == before);
    return false;
  }
  const T& preset = *static_cast<const File<T>*>(lib.Entries()[0])->preset.Get();
  const std::vector<std::uint8_t> stream = WrittenBy(preset);
  Check(WrittenBy(cell) == stream);
  // Saved and listed again, the preset reads as it was.
  fs::remove_all(saved);
  Lib<T> copy(saved.string().c_str());
  FakeSysIO io;
  io.inputs = {"copy"};
  copy.Save(cell, &io);
  Check(copy.Entries().GetCount() == 1 && copy.Entries()[0]->IsLoaded());
  const Lib<T> again(saved.string().c_str());
  Check(again.Entries().GetCount() == 1 && again.Entries()[0]->IsLoaded());
  Check(WrittenBy(*static_cast<const File<T>*>(again.Entries()[0])->preset.Get()) == stream);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = RegisterCellClasses() && RegisterSystemClasses() &&
                                 RegisterModelClasses() && RegisterOptionsClasses();
  (void)registered;
  static Folders folders;
  std::vector<std::uint8_t> bytes;
  if (size > 0 && data[0] >= 0x80) {
    const int which = data[0] & 3;
    const std::vector<std::uint8_t>& valid = which == 1   ? folders.width
                                             : which == 2 ? folders.roof
                                             : which == 3 ? folders.stairs
                                                          : folders.walls;
    bytes = Damage(valid, data + 1, size - 1);
  } else {
    bytes.assign(data, data + size);
  }
  const fs::path file = folders.input / "p";
  WriteAll(file, bytes);

  Lib<WallsOpt> walls(folders.input.string().c_str());
  Lib<WidthDistCell> widths(folders.input.string().c_str());
  Lib<RoofNurbsOpt> roofs(folders.input.string().c_str());
  Lib<StairsNurbsOpt> stairs(folders.input.string().c_str());
  WallsOpt wallsCell;
  wallsCell.MemberValue<DistCell>(WallsOpt::kInVal)->value = -7.0;
  WidthDistCell widthCell(-7.0);
  RoofNurbsOpt roofCell;
  roofCell.MemberValue<RoofSlopeOpt>(RoofNurbsOpt::kSlope)
      ->MemberValue<DblCell>(RoofSlopeOpt::kRatio)
      ->value = -7.0;
  StairsNurbsOpt stairsCell;
  stairsCell.MemberValue<DistCell>(StairsNurbsOpt::kStepHeight)->value = -7.0;
  const bool asWalls = Press(walls, wallsCell, folders.saved);
  const bool asWidth = Press(widths, widthCell, folders.saved);
  const bool asRoof = Press(roofs, roofCell, folders.saved);
  const bool asStairs = Press(stairs, stairsCell, folders.saved);
  Check(int(asWalls) + int(asWidth) + int(asRoof) + int(asStairs) <= 1);
  Check(ReadAll(file) == bytes);
  return 0;
}
