/*
 * Runs the object tests with their own main, so that the class registry is filled through a global
 * environment before the first test.
 */
#include <gtest/gtest.h>

#include "cell/RegisterCellClasses.h"
#include "model/RegisterModelClasses.h"
#include "objects/ObjectsTestClasses.h"
#include "objects/RegisterObjectsClasses.h"
#include "options/RegisterOptionsClasses.h"

namespace {

// The registry is filled once before any test runs, as start-up does.
class RegisterClasses : public ::testing::Environment {
 public:
  void SetUp() override {
    RegisterCellClasses();
    RegisterModelClasses();
    RegisterOptionsClasses();
    RegisterObjectsClasses();
    RegisterObjectsTestClasses();
  }
};

}  // namespace

// GoogleTest takes ownership of the environment, so it is allocated with new and never deleted
// here.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new RegisterClasses);
  return RUN_ALL_TESTS();
}
