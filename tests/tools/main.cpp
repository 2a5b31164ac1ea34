#include <gtest/gtest.h>

#include "cell/RegisterCellClasses.h"
#include "model/RegisterModelClasses.h"
#include "objects/RegisterObjectsClasses.h"
#include "options/RegisterOptionsClasses.h"
#include "scene/RegisterSceneClasses.h"
#include "support/CreateToolRig.h"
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
    RegisterObjectsClasses();
    RegisterSceneClasses();
    RegisterToolsClasses();
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new RegisterClasses);
  // A broken undo rule in the fake scene fails the running test.
  UndoFaultReport() = [](const std::string& fault) { ADD_FAILURE() << fault; };
  return RUN_ALL_TESTS();
}
