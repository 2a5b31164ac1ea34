#include <gtest/gtest.h>

#include "cell/RegisterCellClasses.h"
#include "model/RegisterModelClasses.h"
#include "options/RegisterOptionsClasses.h"
#include "options/TestBlocks.h"
#include "support/TestHome.h"

namespace {

// The registry is filled once before any test runs, as start-up does.
class RegisterClasses : public ::testing::Environment {
 public:
  void SetUp() override {
    RegisterCellClasses();
    RegisterModelClasses();
    RegisterOptionsClasses();
    RegisterTestBlocks();
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const TempHome home;  // the settings files of this run
  ::testing::AddGlobalTestEnvironment(new RegisterClasses);
  return RUN_ALL_TESTS();
}
