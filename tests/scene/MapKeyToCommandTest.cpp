// The key table, key by key from the command list, and the qualifier rules.
#include <gtest/gtest.h>

#include <cstdint>

#include "scene/MapKeyToCommand.h"

namespace {

// Separate bits, joined with |: Control and Alt together are 6.
constexpr std::int32_t kShift = 1, kCtrl = 2, kAlt = 4;

struct Case {
  const char* what;
  // A command of -1 means that the key has none; 0 is a real command, that of Escape.
  std::int32_t key, qualifiers, command;
};

TEST(MapKeyToCommand, EveryCommandFromItsKey) {
  // The commands run from 0 to 32 without a gap, and only 1 has two keys. A digit d gives d + 7,
  // so '9' gives 16.
  const Case cases[] = {
      {"Escape", 61723, 0, 0},
      {"Backspace", 61704, 0, 1},
      {"Delete", 61823, 0, 1},
      {"Control-C", 'C', kCtrl, 2},
      {"Control-X", 'X', kCtrl, 3},
      {"Control-V", 'V', kCtrl, 4},
      {"Tab", 61705, 0, 5},
      {"Control-A", 'A', kCtrl, 6},
      {"0", '0', 0, 7},
      {"1", '1', 0, 8},
      {"2", '2', 0, 9},
      {"3", '3', 0, 10},
      {"4", '4', 0, 11},
      {"5", '5', 0, 12},
      {"6", '6', 0, 13},
      {"7", '7', 0, 14},
      {"8", '8', 0, 15},
      {"9", '9', 0, 16},
      {"A", 'A', 0, 17},
      {"C", 'C', 0, 18},
      {"F", 'F', 0, 19},
      {"V", 'V', 0, 20},
      {"X", 'X', 0, 21},
      {"Alt-A", 'A', kAlt, 22},
      {"Alt-C", 'C', kAlt, 23},
      {"Alt-S", 'S', kAlt, 24},
      {"Alt-D", 'D', kAlt, 25},
      {"Alt-M", 'M', kAlt, 26},
      {"Alt-O", 'O', kAlt, 27},
      {"Alt-F", 'F', kAlt, 28},
      {"Alt-W", 'W', kAlt, 29},
      {"Alt-E", 'E', kAlt, 30},
      {"Alt-R", 'R', kAlt, 31},
      {"Alt-T", 'T', kAlt, 32},
  };
  // The first argument is null throughout, so the mapping has to work from the key and the
  // qualifiers alone.
  for (const Case& c : cases)
    EXPECT_EQ(MapKeyToCommand(nullptr, c.key, c.qualifiers), c.command) << c.what;
}

TEST(MapKeyToCommand, QualifierRulesAndKeysWithoutCommand) {
  // A qualifier picks its own table and a miss there is final: 'X' is 21 alone and 3 with Control,
  // but -1 with Alt. The border rows sit one code outside a range: '/' is 47 and ':' 58 around the
  // digits 48 to 57, and '@' is 64, just before 'A'.
  const Case cases[] = {
      {"Control wins over Alt", 'A', kCtrl | kAlt, 6},
      {"Control does not fall through", 'B', kCtrl, -1},
      {"no Control digits", '1', kCtrl, -1},
      {"no Control Escape", 61723, kCtrl, -1},
      {"Shift is ignored", 'A', kShift, 17},
      {"Shift with Control", 'C', kShift | kCtrl, 2},
      {"Shift with Alt", 'E', kShift | kAlt, 30},
      {"Alt letters past W", 'X', kAlt, -1},
      {"Alt-Z", 'Z', kAlt, -1},
      {"Alt letters without a command", 'B', kAlt, -1},
      {"Alt digits", '1', kAlt, -1},
      {"Alt Escape", 61723, kAlt, -1},
      {"lower case", 'a', 0, -1},
      {"other plain letters", 'B', 0, -1},
      {"other host keys", 61706, 0, -1},
      {"below the digits", '/', 0, -1},
      {"past the digits", ':', 0, -1},
      {"the letter before A", '@', kAlt, -1},
      {"negative codes", -1, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MapKeyToCommand(nullptr, c.key, c.qualifiers), c.command) << c.what;
}

}  // namespace
