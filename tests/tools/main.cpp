#include <gtest/gtest.h>

#include "arch/RegisterArchClasses.h"
#include "cell/RegisterCellClasses.h"
#include "model/RegisterModelClasses.h"
#include "objects/RegisterObjectsClasses.h"
#include "ops/RegisterOpsClasses.h"
#include "options/RegisterOptionsClasses.h"
#include "scene/RegisterSceneClasses.h"
#include "support/CreateToolRig.h"
#include "support/TestHome.h"
#include "system/RegisterSystemClasses.h"
#include "tools/RegisterToolsClasses.h"

namespace {

// The registry is filled once before any test runs, as start-up does.
class RegisterClasses : public ::testing::Environment {
 public:
  void SetUp() override {
    RegisterCellClasses();
    RegisterSystemClasses();
    RegisterModelClasses();
    RegisterOptionsClasses();
    RegisterOpsClasses();
    RegisterObjectsClasses();
    RegisterArchClasses();
    RegisterSceneClasses();
    RegisterToolsClasses();
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const TempHome home;  // the settings files of this run
  ::testing::AddGlobalTestEnvironment(new RegisterClasses);
  // A broken undo rule in the fake scene fails the running test.
  UndoFaultReport() = [](const std::string& fault) { ADD_FAILURE() << fault; };
  return RUN_ALL_TESTS();
}
