#include <gtest/gtest.h>

#include "cell/MoreTestCells.h"
#include "cell/RegisterCellClasses.h"
#include "cell/TestCells.h"

namespace {

// The registry is filled once before any test runs, as start-up does.
class RegisterClasses : public ::testing::Environment {
 public:
  void SetUp() override {
    RegisterCellClasses();
    RegisterTestCells();
    RegisterMoreTestCells();
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new RegisterClasses);
  return RUN_ALL_TESTS();
}
