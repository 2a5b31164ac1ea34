// A probe plug-in whose objects free other objects from inside the host's
// passes: "Free Next" frees its next neighbour, "Free Parent" its own parent
// (and with it itself), both in the cache pass and in the draw pass. The
// host must finish each pass without reading a freed object.
#include <string>

#include "cinema/BaseData.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ObjectData.h"
#include "cinema/PluginEntry.h"
#include "cinema/Registration.h"
#include "maxon/Console.h"

namespace {

constexpr std::int32_t kFreeNextId = 1039600;
constexpr std::int32_t kFreeParentId = 1039601;

std::string Name(cinema::HostObject* object) {
  char buffer[128];
  const std::int64_t n = object->GetName().ToUtf8(buffer, sizeof buffer);
  return n >= 0 && n < static_cast<std::int64_t>(sizeof buffer) ? std::string(buffer) : "?";
}

class FreeProbe final : public cinema::ObjectData {
 public:
  explicit FreeProbe(bool parent) : parent_(parent) {}
  cinema::HostObject* GetVirtualObjects(cinema::HostObject* object,
                                        cinema::HierarchyHelp*) override {
    FreeVictim(object, "cache");
    return nullptr;
  }
  std::int32_t Draw(cinema::HostObject* object, std::int32_t pass, cinema::View* view,
                    cinema::DrawInfo* info) override {
    if (pass == cinema::kDrawPassObject) FreeVictim(object, "draw");
    return ObjectData::Draw(object, pass, view, info);
  }

 private:
  void FreeVictim(cinema::HostObject* object, const char* pass) const {
    cinema::HostObject* victim = parent_ ? object->GetUp() : object->GetNext();
    if (!victim) return;
    const std::string text = Name(object) + " frees " + Name(victim) + " in the " + pass + " pass";
    maxon::ConsoleOutput(maxon::HString(text.c_str()), 0, "FreeProbe.cpp", 0);
    victim->Remove();
    cinema::FreeObject(victim);
  }

  bool parent_;
};

cinema::NodeData* AllocFreeNext() {
  void* memory = maxon::HostAllocClear(sizeof(FreeProbe));
  return memory ? new (memory) FreeProbe(false) : nullptr;
}

cinema::NodeData* AllocFreeParent() {
  void* memory = maxon::HostAllocClear(sizeof(FreeProbe));
  return memory ? new (memory) FreeProbe(true) : nullptr;
}

}  // namespace

bool PluginStart() {
  return cinema::RegisterObjectPlugin(kFreeNextId, maxon::HString("Free Next"),
                                      cinema::kInfoGenerator, &AllocFreeNext, maxon::HString(""),
                                      nullptr, 0) &&
         cinema::RegisterObjectPlugin(kFreeParentId, maxon::HString("Free Parent"),
                                      cinema::kInfoGenerator, &AllocFreeParent, maxon::HString(""),
                                      nullptr, 0);
}

bool PluginMessage(std::int32_t, void*) {
  return false;
}

void PluginEnd() {}
