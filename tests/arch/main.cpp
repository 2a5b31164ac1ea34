#include <gtest/gtest.h>

#include <memory>

#include "arch/RegisterArchClasses.h"
#include "cell/RegisterCellClasses.h"
#include "model/RegisterModelClasses.h"
#include "objects/RegisterObjectsClasses.h"
#include "options/RegisterOptionsClasses.h"
#include "support/PresetsInTemp.h"
#include "system/RegisterSystemClasses.h"

namespace {

// The registry is filled once before any test runs, as start-up does: the
// chunk reader takes only registered classes.
class RegisterClasses : public ::testing::Environment {
 public:
  void SetUp() override {
    RegisterCellClasses();
    RegisterSystemClasses();
    RegisterModelClasses();
    RegisterOptionsClasses();
    RegisterObjectsClasses();
    RegisterArchClasses();
    presets = std::make_unique<PresetsInTemp>();
  }
  void TearDown() override { presets.reset(); }

 private:
  // Presets the tests save go to a folder of this run, never beside the
  // test binary where another run would list them.
  std::unique_ptr<PresetsInTemp> presets;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new RegisterClasses);
  return RUN_ALL_TESTS();
}
