#include <gtest/gtest.h>

#include "cinema/PluginEntry.h"
#include "support/TestHome.h"

// Registers nothing: every test starts the plug-in through the host, so the
// registry holds only what start-up put there.
int main(int argc, char** argv) {
  // Named here so that the host layer's end and messages are linked in from
  // its library, beside the product's start.
  static void (*volatile end)() = &PluginEnd;
  static bool (*volatile message)(std::int32_t, void*) = &PluginMessage;
  (void)end;
  (void)message;
  ::testing::InitGoogleTest(&argc, argv);
  const TempHome home;  // the settings files of this run
  return RUN_ALL_TESTS();
}
