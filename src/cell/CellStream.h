#pragma once
// The cell stream: the one binary form of structured cells. Each persistent
// member is written as a self-describing entry (name, value class id, entry
// size, version text, value body, closing byte), so that older data can be
// matched by name and class and unknown entries skipped by size. Texts are an
// int32 count and 16-bit characters: written sign-extended from 8 bits, read
// keeping the low byte.
#include <cstdint>

#include "base/DynamicString.h"
#include "base/MemBlock.h"

// The format written now; data of a greater version is refused.
inline constexpr double kCellStreamVersion = 2027.0;
// What "%f" prints for the current version, carried by every entry.
inline constexpr const char kCellStreamVersionText[] = "2027.000000";
// The version of entries whose version text is empty or begins with '0'.
inline constexpr double kCellStreamOldestVersion = 5.2036;

// Reads one counted text. Fails on a short stream, a negative count or a count
// the remaining bytes cannot hold; the text is empty after a failure.
bool ReadCountedString(MemReader& reader, DynamicString<char>& text);
// Writes n characters of text as a counted text.
bool WriteCountedString(MemWriter& writer, const char* text, std::int32_t n);
bool WriteCountedString(MemWriter& writer, const DynamicString<char>& text);

// The format version an entry's version text stands for.
double EntryVersion(const DynamicString<char>& text);
