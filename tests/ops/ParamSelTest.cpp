// The corner selection cell: identity, stored form byte for byte, refusals
// of bad streams and copies.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "cell/ClassRegistry.h"
#include "cell/StreamBytes.h"
#include "cell/TestCrc.h"
#include "ops/Pt0ParamSel.h"

namespace {

// Corners (1, 0, 2, 0) 0.5, (1, 2, 0, 0) 1.25 and (4, 0, 7, 0) -3.
std::unique_ptr<Pt0ParamSel> Three() {
  // Each call builds a separate object, so a test can change or overwrite one selection and still
  // compare it with an untouched one.
  auto s = std::make_unique<Pt0ParamSel>();
  s->corners.Add(PtParam{1, 0, 2, 0, 0.5});
  s->corners.Add(PtParam{1, 2, 0, 0, 1.25});
  s->corners.Add(PtParam{4, 0, 7, 0, -3.0});
  return s;
}

// One stored record with the given reserved words.
void Record(StreamBytes& b, const PtParam& c, std::uint64_t head = 0, std::uint64_t middle = 0) {
  // Field order is the stored order: 8 bytes reserved, four 4-byte integers, 8 bytes reserved,
  // then the 8-byte value, 40 bytes a record.
  b.U64(head).I32(c.element).I32(c.loop).I32(c.segment).I32(c.point).U64(middle).F64(c.value);
}

TEST(Pt0ParamSel, IdentityAndFactory) {
  EXPECT_EQ(Pt0ParamSel::kClassId, TestCrc64We("PT0SELD"));
  EXPECT_EQ(Pt0ParamSel::kParentClassId, TestCrc64We("Cell"));
  EXPECT_STREQ(ClassRegistry::GetName(Pt0ParamSel::kClassId), "PT0SELD");
  std::unique_ptr<Cell> made(ClassRegistry::Create(Pt0ParamSel::kClassId));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassId(), Pt0ParamSel::kClassId);
  EXPECT_TRUE(made->IsEqual(Pt0ParamSel()));
  EXPECT_EQ(made->SinceVersion(), 2020.0);
}

TEST(Pt0ParamSel, StoredFormByteForByte) {
  // An empty selection is still stored as its count, four zero bytes with no records after it.
  EXPECT_EQ(Hex(WriteCell(Pt0ParamSel())), Hex(StreamBytes().I32(0).data));

  const auto three = Three();
  StreamBytes expected;
  expected.I32(3);
  for (const PtParam& c : three->corners) Record(expected, c);
  const std::vector<std::uint8_t> written = WriteCell(*Three());
  // The 4-byte count plus three records of 40 bytes; checked first so that a wrong length stops
  // the test before the byte comparison.
  ASSERT_EQ(written.size(), 4u + 120u);
  EXPECT_EQ(Hex(written), Hex(expected.data));

  // Reserved words with bits set are ignored and written back as zero.
  StreamBytes noisy;
  noisy.I32(3);
  for (const PtParam& c : three->corners)
    Record(noisy, c, 0xFFFFFFFFFFFFFFFFull, 0x0123456789ABCDEFull);
  Pt0ParamSel read;
  ASSERT_TRUE(ReadCell(read, noisy.data, 2027.0));
  EXPECT_TRUE(read.IsEqual(*three));
  EXPECT_EQ(Hex(WriteCell(read)), Hex(expected.data));
}

TEST(Pt0ParamSel, ReadRefusesCountsTheBytesCannotHold) {
  StreamBytes one;
  Record(one, PtParam{1, 0, 2, 0, 0.5});
  std::vector<std::uint8_t> cut = StreamBytes().I32(1).Append(one).data;
  // Leaves 43 of the 44 bytes, so the count is readable but its single record lacks the last byte
  // of its value.
  cut.pop_back();
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"no count", {}},
      {"short count", {1, 0}},
      {"negative count", StreamBytes().I32(-1).data},
      {"count beyond the bytes", StreamBytes().I32(2).Append(one).data},
      {"huge count", StreamBytes().I32(0x7FFFFFFF).Append(one).data},
      {"cut record", cut},
  };
  // The huge count times 40 bytes does not fit in 32 bits: wrapped to a signed int it gives -40,
  // which would pass a plain "fits in the rest" test.
  for (const auto& c : cases) {
    // Starts from a filled selection, so the zero count below shows that a refused read also drops
    // the corners held before.
    auto s = Three();
    EXPECT_FALSE(ReadCell(*s, c.bytes, 2027.0)) << c.what;
    EXPECT_EQ(s->corners.GetCount(), 0) << c.what;
  }
  // The good input the rows spoil.
  Pt0ParamSel s;
  ASSERT_TRUE(ReadCell(s, StreamBytes().I32(1).Append(one).data, 2020.0));
  ASSERT_EQ(s.corners.GetCount(), 1);
  EXPECT_EQ(s.corners[0].segment, 2);
}

TEST(Pt0ParamSel, CopyFromSelfKeepsAndALargerSelectionGrows) {
  auto s = Three();
  // A copy that emptied the target before reading the source would lose all three corners here.
  s->CopyFrom(*s);
  EXPECT_TRUE(s->IsEqual(*Three()));
  Pt0ParamSel small;
  small.corners.Add(PtParam{9, 9, 9, 0, 9});
  // The target holds one corner and must end with three, its own 9s replaced rather than kept in
  // front.
  small.CopyFrom(*s);
  EXPECT_TRUE(small.IsEqual(*Three()));
  // Another class copies nothing.
  small.CopyFrom(Cell());
  EXPECT_TRUE(small.IsEqual(*Three()));
  // Only the last corner's value differs now, 2 against -3, so equality has to reach the final
  // record and compare its value too.
  small.corners[2].value = 2;
  EXPECT_FALSE(small.IsEqual(*Three()));
}

}  // namespace
