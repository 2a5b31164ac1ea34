#include <gtest/gtest.h>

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

}  // namespace
