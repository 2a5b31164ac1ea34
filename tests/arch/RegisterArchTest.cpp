/*
 * Pins the class ids of two builders, then runs the cell, model and arch registrations and checks
 * that the registry creates each builder from its id and knows it as a kind of EtpNurbs.
 */
#include <gtest/gtest.h>

#include <memory>

#include "arch/FloorNurbs.h"
#include "arch/RegisterArchClasses.h"
#include "arch/Walls2dNurbs.h"
#include "cell/ClassRegistry.h"
#include "cell/RegisterCellClasses.h"
#include "model/RegisterModelClasses.h"

namespace {

TEST(RegisterArch, BuildersByTheirTypeTags) {
  // CRC-64/WE of the tags, computed outside the code.
  EXPECT_EQ(FloorNurbs::kClassId, 0xA69AA1A659110200ull);
  EXPECT_EQ(Walls2dNurbs::kClassId, 0x8ADA31F6253D28AAull);
  EXPECT_EQ(FloorNurbs::kParentClassId, 0xE1809068F90EDCE3ull);
  EXPECT_EQ(Walls2dNurbs::kParentClassId, 0xE1809068F90EDCE3ull);
  RegisterCellClasses();
  RegisterModelClasses();
  RegisterArchClasses();
  for (const std::uint64_t id : {FloorNurbs::kClassId, Walls2dNurbs::kClassId}) {
    std::unique_ptr<Cell> made(ClassRegistry::Create(id));
    // Stops the test here because the next line dereferences the object.
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ClassId(), id);
    EXPECT_TRUE(ClassRegistry::IsKindOf(id, EtpNurbs::kClassId));
  }
  // The registry returns the tag text, which differs from the C++ class name.
  EXPECT_STREQ(ClassRegistry::GetName(FloorNurbs::kClassId), "FLOORNURBD");
  EXPECT_STREQ(ClassRegistry::GetName(Walls2dNurbs::kClassId), "WALL2DNURBD");
}

}  // namespace
