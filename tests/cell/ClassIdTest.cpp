#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cell/AngleCell.h"
#include "cell/BoolCell.h"
#include "cell/ClassId.h"
#include "cell/DblCell.h"
#include "cell/DistCell.h"
#include "cell/FloatCell.h"
#include "cell/HCell.h"
#include "cell/IdxCell.h"
#include "cell/IntCell.h"
#include "cell/StringCell.h"
#include "cell/Tag.h"
#include "cell/TestCrc.h"
#include "cell/U64Cell.h"

// Class ids are stored in every stream and chunk file: pinned at compile time.
static_assert(ClassIdOf("Cell") == 0x002531B29CE02FC7ull);
static_assert(ClassIdOf("HCell") == 0x3C9B5C209794D713ull);
static_assert(ClassIdOf("Tag") == 0xDDF17E4CD14042E7ull);
static_assert(ClassIdOf("") == 0);
static_assert(ClassIdOf("EnumICell") == 0x4DBAE6439C1E6CABull);
static_assert(Cell::kClassId == 0x002531B29CE02FC7ull && Cell::kParentClassId == 0);
static_assert(HCell::kClassId == 0x3C9B5C209794D713ull);
static_assert(Tag::kClassId == 0xDDF17E4CD14042E7ull);
static_assert(IdxCell::kClassId == 0xBA8EC47B8188BBD3ull);
static_assert(IntCell::kClassId == 0xDF95F7AA8D070204ull);
static_assert(U64Cell::kClassId == 0x2CCDA987C37D1E39ull);
static_assert(FloatCell::kClassId == 0xE9C1212AD4C12E46ull);
static_assert(DblCell::kClassId == 0x8A5AC86916B5E1E4ull);
static_assert(BoolCell::kClassId == 0x17D0CA2CDA205BEEull);
static_assert(DistCell::kClassId == 0xC192119123276A27ull);
static_assert(AngleCell::kClassId == 0x9AF290B1C96B460Cull);
static_assert(StringCell::kClassId == 0x4040A6C228BDDFB5ull);

namespace {

TEST(ClassId, MatchesAnIndependentBitSerialCrc) {
  const char* names[] = {"Cell",      "HCell",    "Tag",    "",
                         "EnumICell", "DistCell", "SCENED", "a name with \xE9 and spaces"};
  for (const char* name : names) EXPECT_EQ(ClassIdOf(name), TestCrc64We(name)) << name;
}

TEST(ClassId, IndependentCrcMeetsTheCheckValues) {
  // The standard check input of CRC-64/WE.
  EXPECT_EQ(TestCrc64We("123456789"), 0x62EC59E3F1A4F00Aull);
  EXPECT_EQ(TestCrc64We("Cell"), 0x002531B29CE02FC7ull);
}

// n bytes from a linear congruential sequence: every byte value, zeros
// included.
std::vector<unsigned char> MixedBytes(std::size_t n, std::uint32_t seed) {
  std::vector<unsigned char> bytes(n);
  for (unsigned char& b : bytes) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<unsigned char>(seed >> 16);
  }
  return bytes;
}

// The sliced run-time CRC against the byte-wise one: every length from 0 to
// 40 (below, at and past one and two sixteen-byte steps) from every start
// within a step, over bytes that include zeros and high bytes, from the
// initial and from a running register, and split at every point.
TEST(ClassId, SlicedCrcEqualsTheByteWiseOne) {
  std::vector<unsigned char> bytes = MixedBytes(300, 12345);
  bytes[3] = 0;
  bytes[20] = 0xFF;
  for (const std::uint64_t start : {crc64we::kInit, std::uint64_t{0x0123456789ABCDEF}}) {
    for (std::size_t at = 0; at < 16; ++at) {
      for (std::size_t n = 0; n <= 40; ++n) {
        const unsigned char* p = bytes.data() + at;
        const std::uint64_t expected = crc64we::Update(start, p, n);
        EXPECT_EQ(crc64we::UpdateSliced(start, p, n), expected) << at << " " << n;
        for (std::size_t k = 0; k <= n; ++k)
          ASSERT_EQ(crc64we::UpdateSliced(crc64we::UpdateSliced(start, p, k), p + k, n - k),
                    expected)
              << at << " " << n << " split " << k;
      }
    }
    for (const std::size_t n : {std::size_t{255}, std::size_t{256}, std::size_t{284}})
      EXPECT_EQ(crc64we::UpdateSliced(start, bytes.data() + 1, n),
                crc64we::Update(start, bytes.data() + 1, n))
          << n;
  }
}

// The wide path (carry-less multiplication where the processor has it) on
// lengths below, at and past its threshold and its 64-byte steps, from every
// start within a step, whole and split.
TEST(ClassId, WideCrcEqualsTheByteWiseOne) {
  std::vector<unsigned char> bytes = MixedBytes(1200, 777);
  std::fill(bytes.begin() + 100, bytes.begin() + 140, 0);
  std::fill(bytes.begin() + 200, bytes.begin() + 230, 0xFF);
  const std::size_t lengths[] = {0, 1, 40, 63, 64, 255, 256, 257, 319, 320, 321, 511, 575, 1000};
  for (const std::uint64_t start :
       {crc64we::kInit, std::uint64_t{0}, std::uint64_t{0x8000000000000001}}) {
    for (std::size_t at = 0; at < 16; ++at) {
      for (const std::size_t n : lengths) {
        const unsigned char* p = bytes.data() + at;
        const std::uint64_t expected = crc64we::Update(start, p, n);
        EXPECT_EQ(crc64we::UpdateWide(start, p, n), expected) << at << " " << n;
        for (const std::size_t k : {std::size_t{1}, std::size_t{64}, std::size_t{300}})
          if (k <= n) {
            EXPECT_EQ(crc64we::UpdateWide(crc64we::UpdateWide(start, p, k), p + k, n - k), expected)
                << at << " " << n << " split " << k;
          }
      }
    }
  }
  std::string text;
  for (int i = 0; i < 40; ++i) text += "class name \xE9 ";
  EXPECT_EQ(~crc64we::UpdateWide(crc64we::kInit, text.data(), text.size()),
            TestCrc64We(text.c_str()));
}

TEST(ClassId, SlicedCrcMeetsTheCheckValues) {
  const char check[] = "123456789";
  EXPECT_EQ(~crc64we::UpdateSliced(crc64we::kInit, check, 9), 0x62EC59E3F1A4F00Aull);
  // Longer than a step: against the bit-serial CRC.
  std::string text;
  for (int i = 0; i < 9; ++i) text += "class name \xE9 ";
  EXPECT_EQ(~crc64we::UpdateSliced(crc64we::kInit, text.data(), text.size()),
            TestCrc64We(text.c_str()));
  EXPECT_EQ(~crc64we::UpdateSliced(crc64we::kInit, "Cell", 4), Cell::kClassId);
}

}  // namespace
