#include "scene/MapKeyToCommand.h"

namespace {

// The host's codes of the keys that are no characters: 0xF100 plus the ASCII
// code of the key.
constexpr std::int32_t kKeyBackspace = 0xF100 + 8;
constexpr std::int32_t kKeyTab = 0xF100 + 9;
constexpr std::int32_t kKeyEscape = 0xF100 + 27;
constexpr std::int32_t kKeyDelete = 0xF100 + 127;

constexpr std::int32_t kControl = 2;
constexpr std::int32_t kAlt = 4;

// With Alt, per letter 'A' to 'W'.
constexpr std::int32_t kAltTable[23] = {22, -1, 23, 25, 30, 28, -1, -1, -1, -1, -1, -1,
                                        26, -1, 27, -1, -1, 31, 24, 32, -1, -1, 29};

}  // namespace

std::int32_t MapKeyToCommand(const BScene*, std::int32_t key, std::int32_t qualifiers) {
  if ((qualifiers & kControl) != 0) {
    switch (key) {
      case 'A':
        return 6;
      case 'C':
        return 2;
      case 'V':
        return 4;
      case 'X':
        return 3;
      default:
        return -1;
    }
  }
  if ((qualifiers & kAlt) != 0) return key >= 'A' && key <= 'W' ? kAltTable[key - 'A'] : -1;
  if (key >= '0' && key <= '9') return 7 + (key - '0');
  switch (key) {
    case 'A':
      return 17;
    case 'C':
      return 18;
    case 'F':
      return 19;
    case 'V':
      return 20;
    case 'X':
      return 21;
    case kKeyBackspace:
    case kKeyDelete:
      return 1;
    case kKeyTab:
      return 5;
    case kKeyEscape:
      return 0;
    default:
      return -1;
  }
}
