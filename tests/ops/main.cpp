#include <gtest/gtest.h>

#include "cell/RegisterCellClasses.h"
#include "model/RegisterModelClasses.h"
#include "model/TestCacheParam.h"
#include "options/RegisterOptionsClasses.h"
#include "ops/RegisterOpsClasses.h"

namespace {

// The registry is filled once before any test runs, as start-up does; the
// test-only parameter kind lives in this executable only.
class RegisterClasses : public ::testing::Environment {
 public:
  void SetUp() override {
    RegisterCellClasses();
    RegisterModelClasses();
    RegisterOptionsClasses();
    RegisterOpsClasses();
    RegisterTestCacheParam();
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new RegisterClasses);
  return RUN_ALL_TESTS();
}
