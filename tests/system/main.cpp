#include <gtest/gtest.h>

#include "cell/RegisterCellClasses.h"
#include "system/MemGate.h"
#include "system/RegisterSystemClasses.h"

namespace {

// The registry is filled once before any test runs, as start-up does.
class RegisterClasses : public ::testing::Environment {
 public:
  void SetUp() override {
    RegisterCellClasses();
    RegisterSystemClasses();
    MemGateKey::Register();
    MemGate::Register();
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Children start afresh: the key-name counter must begin at 0 there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ::testing::AddGlobalTestEnvironment(new RegisterClasses);
  return RUN_ALL_TESTS();
}
