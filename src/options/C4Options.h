#pragma once
// The two settings files in the user's preferences folder: the settings
// record "options.cfg" and the option tree file "options.cfgg" (the store's
// stream, no header of its own). Both are read once at start and written
// through file gates, so a failed save keeps the previous file whole.
// Without a services binding or a home folder there is no preferences
// folder: nothing is read, written or created. Host thread only.
#include <array>
#include <cstddef>
#include <cstdint>

#include "base/DynamicString.h"
#include "base/SObject.h"

class Opt;
class SysIO;

// The settings record: 296 bytes, a little-endian IEEE-754 double version
// followed by 288 reserved bytes carried as read. Stored field by field, never
// as the struct's image. A new record is all zero.
struct s_C4Options {
  static constexpr std::size_t kSize = 296;
  static constexpr std::size_t kReservedSize = kSize - 8;
  // The only version a loaded record carries.
  static constexpr double kVersion = 2027.0;

  // The first n bytes of the layout (n <= kSize) from bytes; the rest stays.
  void ReadBytes(const std::uint8_t* bytes, std::size_t n);
  // The whole layout.
  void WriteBytes(std::uint8_t (&bytes)[kSize]) const;

  double version = 0.0;
  std::array<std::uint8_t, kReservedSize> reserved{};
};

// The plug-in's one record; empty until start-up puts one into it.
SObject<s_C4Options>& C4OptionsHolder();

// Replaces path by the record file's path: the preferences folder of io
// (created when create is set), then "options.cfg"; the tree file's path is
// that with "g" appended. False, path empty, without io or a home folder.
bool GetOptionsPath(const SysIO* io, DynamicString<char>& path, bool create);

// Reads the record (a new one when the holder is empty) and the tree into the
// holders. A record file of 296 bytes is taken whole; one of at least 32
// bytes gives bytes 0-31; otherwise bytes 0-23 become zero. The version is
// 2027.0 afterwards. A missing, empty or unreadable tree file keeps the store
// (a default one when the holder is empty); a tree that does not read
// replaces it by a default store. Every change flag is cleared. True when a
// file was opened; false without a preferences folder.
bool LoadOptions(SObject<s_C4Options>& record, SObject<Opt>& store);

// Writes the record file, creating the preferences folder, then the tree
// file. False when the record holder is empty or there is no preferences
// folder (nothing written), when the record file was written but not
// completely (the tree file is not attempted), or when the record file
// cannot be created (a folder in its place: the tree file is still written)
// or the tree save fails. Callers ignore the answer.
bool SaveOptions(SObject<s_C4Options>& record, SObject<Opt>& store);
