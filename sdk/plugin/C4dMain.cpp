// The plug-in entry: checks the host's release at init and hands start,
// messages and end to the plug-in.
#include "cinema/PluginEntry.h"

#include "cinema/HostCallTable.h"
#include "cinema/HostIds.h"

namespace {
std::int32_t g_initCount = 0;
bool g_started = false;
}  // namespace

extern "C" std::int32_t c4d_main(std::int32_t action, std::int32_t arg, void* data) {
  using namespace cinema;
  switch (action) {
    case kEntryInit: {
      const auto* table = static_cast<const HostCallTable*>(data);
      // A host of the other release lays out its value types differently.
      if (!table || table->release != kSdkRelease || table->size != sizeof(HostCallTable)) {
        return kInitRefused;
      }
      if (g_initCount++ == 0) detail::InstallHostCalls(table);
      return kInitAccepted;
    }
    case kEntryStart:
      if (g_initCount <= 0 || g_started) return 0;
      g_started = true;
      return PluginStart() ? 1 : 0;
    case kEntryMessage:
      if (g_initCount <= 0) return 0;
      return PluginMessage(arg, data) ? 1 : 0;
    case kEntryEnd:
      if (g_initCount <= 0) return 0;
      if (--g_initCount == 0) {
        if (g_started) PluginEnd();
        g_started = false;
      }
      return 1;
    default:
      return 0;
  }
}
