// A small plug-in that proves the host's behaviours: one message plug-in, two
// scene hooks, one object, one command and two tools.
#include <string>

#include "TestIds.h"
#include "cinema/AutoBitmap.h"
#include "cinema/CommandData.h"
#include "cinema/Document.h"
#include "cinema/HostEvents.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/HostSelection.h"
#include "cinema/HostTag.h"
#include "cinema/MessageData.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ObjectData.h"
#include "cinema/ParamSet.h"
#include "cinema/PluginEntry.h"
#include "cinema/PluginEnvironment.h"
#include "cinema/PolygonHostObject.h"
#include "cinema/Registration.h"
#include "cinema/SceneHookData.h"
#include "cinema/ToolData.h"
#include "maxon/Console.h"

namespace testplugin {

// The test plug-in reports what the host called through the host console.
void Say(const std::string& text) {
  maxon::ConsoleOutput(maxon::HString(text.c_str()), 0, "TestPlugin.cpp", 0);
}

namespace {

class TestMessage final : public cinema::MessageData {
 public:
  bool CoreMessage(std::int32_t id, const cinema::ParamSet&) override {
    Say("core message " + std::to_string(id));
    return true;
  }
};

class TestHook final : public cinema::SceneHookData {
 public:
  explicit TestHook(const char* name) : name_(name) {}
  bool Init(cinema::HostNode*) override {
    Say(std::string(name_) + " init");
    return true;
  }
  void Free(cinema::HostNode*) override { Say(std::string(name_) + " free"); }

 private:
  const char* name_;
};

cinema::NodeData* AllocHookLow() {
  void* memory = maxon::HostAllocClear(sizeof(TestHook));
  return memory ? new (memory) TestHook("hook low") : nullptr;
}

cinema::NodeData* AllocHookHigh() {
  void* memory = maxon::HostAllocClear(sizeof(TestHook));
  return memory ? new (memory) TestHook("hook high") : nullptr;
}

// A cube of half size h as a new host polygon object, its top face in a
// selection tag; null when the host refuses.
cinema::HostObject* MakeCube(double h) {
  cinema::PolygonHostObject* cube = cinema::AllocPolygonObject(8, 6);
  if (!cube) return nullptr;
  maxon::HVec3* p = cube->GetPointsW();
  cinema::HostPolygon* f = cube->GetPolygonsW();
  for (int i = 0; i < 8; ++i) p[i] = {(i & 1) ? h : -h, (i & 2) ? h : -h, (i & 4) ? h : -h};
  const cinema::HostPolygon faces[6] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 4, 6, 2},
                                        {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}};
  for (int i = 0; i < 6; ++i) f[i] = faces[i];
  if (cinema::HostTag* tag = cube->MakeTag(cinema::kTagPolygonSelection)) {
    tag->SetName(maxon::HString("Top Selection"));
    tag->GetSelection()->Select(5);
  }
  cube->SetName(maxon::HString("Generated Cube"));
  cube->SetPhong(true, true, 0.5);
  cube->SendMessage(cinema::kMsgUpdate, nullptr);
  return cube;
}

class TestObject final : public cinema::ObjectData {
 public:
  bool Init(cinema::HostNode* node) override {
    own_ = 42;
    cinema::ObjectColorProperties color;
    color.mode = cinema::kColorModeObject;
    static_cast<cinema::HostObject*>(node)->SetColorProperties(color);
    return true;
  }
  cinema::HostObject* GetVirtualObjects(cinema::HostObject* object,
                                        cinema::HierarchyHelp*) override {
    cinema::ParamValue size;
    const double h = object->GetParameter(cinema::ElemId(kObjectCubeSize), size) && !size.IsNone()
                         ? size.GetReal()
                         : 50.0;
    return MakeCube(h);
  }
  void Free(cinema::HostNode*) override { Say("object free " + std::to_string(own_)); }
  bool CopyTo(cinema::NodeData* dest, cinema::HostNode*, cinema::HostNode*, std::int32_t,
              cinema::AliasTranslation*) override {
    static_cast<TestObject*>(dest)->own_ = own_;
    return true;
  }
  bool Message(cinema::HostNode*, std::int32_t type, void*) override {
    Say("object message " + std::to_string(type));
    return true;
  }
  bool GetDParameter(cinema::HostNode*, const cinema::ElemId& id, cinema::ParamValue& value,
                     std::int32_t& flags) override {
    if (id.First() != kObjectOwnParam) return true;
    value = cinema::ParamValue::Int32(own_);
    flags |= cinema::kParamFlagHandled;
    return true;
  }
  bool SetDParameter(cinema::HostNode*, const cinema::ElemId& id, const cinema::ParamValue& value,
                     std::int32_t& flags) override {
    if (id.First() != kObjectOwnParam) return true;
    own_ = value.GetInt32();
    flags |= cinema::kParamFlagHandled;
    return true;
  }

 private:
  std::int32_t own_ = 0;
};

cinema::NodeData* AllocObject() {
  return cinema::HostNew<TestObject>();
}

class TestCommand final : public cinema::CommandData {
 public:
  bool Execute(cinema::Document* document, cinema::GeModalDialog*) override {
    cinema::HostObject* object = cinema::AllocObject(kObjectId);
    if (!document || !object) {
      cinema::FreeObject(object);
      Say("command failed");
      return false;
    }
    document->StartUndo();
    document->InsertObject(object, nullptr, nullptr, true);
    document->AddUndo(cinema::kUndoNewObject, object, false);
    document->EndUndo();
    document->SetActiveObject(object, cinema::kSelectOnly);
    cinema::EventAdd(0);
    Say("command added an object");
    return true;
  }
};

class TestTool final : public cinema::ToolData {
 public:
  explicit TestTool(const char* name) : name_(name) {}
  bool InitTool(cinema::Document*, cinema::ParamSet&, cinema::HostThread*) override {
    Say(std::string(name_) + " init");
    return true;
  }
  void FreeTool(cinema::Document*, cinema::ParamSet&) override {
    Say(std::string(name_) + " free");
  }
  bool GetDParameter(cinema::Document*, cinema::ParamSet&, const cinema::ElemId& id,
                     cinema::ParamValue& value, std::int32_t& flags) override {
    if (id.First() != kToolOwnParam) return false;
    value = cinema::ParamValue::Real(0.5);
    flags |= cinema::kParamFlagHandled;
    return true;
  }
  bool Message(cinema::Document* document, cinema::ParamSet&, std::int32_t type, void*) override {
    Say(std::string(name_) + " message " + std::to_string(type));
    if (type == kToolSwitchMessage && document) {
      // Switching from inside a tool call: the host ends this tool and starts
      // the other one before the setting call returns.
      document->SetParameter(cinema::ElemId(cinema::kDocActiveTool),
                             cinema::ParamValue::Int32(kToolBId));
      cinema::ParamValue now;
      document->GetParameter(cinema::ElemId(cinema::kDocActiveTool), now);
      Say(std::string(name_) + " sees tool " + std::to_string(now.GetInt32()));
    }
    return true;
  }

 private:
  const char* name_;
};

template <class T, class... A>
T* Make(A... args) {
  void* memory = maxon::HostAllocClear(sizeof(T));
  return memory ? new (memory) T(args...) : nullptr;
}

}  // namespace
}  // namespace testplugin

bool PluginStart() {
  using namespace testplugin;
  cinema::RegisterMessagePlugin(kMessageId, maxon::HString(""), 0, Make<TestMessage>());
  cinema::RegisterSceneHookPlugin(kHookLowId, maxon::HString("Test Hook Low"), 0x30000001,
                                  &AllocHookLow, 100, 0);
  cinema::RegisterSceneHookPlugin(kHookHighId, maxon::HString("Test Hook High"), 0x30000001,
                                  &AllocHookHigh, 1000, 1);
  {
    cinema::AutoBitmap icon(maxon::HString("test_object.png"));
    cinema::RegisterObjectPlugin(kObjectId, maxon::HString("Test Object"), 0x484, &AllocObject,
                                 maxon::HString(""), icon, 2);
  }
  {
    cinema::AutoBitmap icon(maxon::HString("missing.png"));
    cinema::RegisterCommandPlugin(kCommandId, maxon::HString("Test Command"), 0, icon,
                                  maxon::HString(""), Make<TestCommand>());
  }
  {
    cinema::AutoBitmap icon(maxon::HString("test_tool.png"));
    cinema::RegisterToolPlugin(kToolAId, maxon::HString("Test Tool A"), 0, icon,
                               maxon::HString("Tool A help"), Make<TestTool>("tool A"));
  }
  cinema::RegisterToolPlugin(kToolBId, maxon::HString("Test Tool B"), 0, nullptr,
                             maxon::HString("Tool B help"), Make<TestTool>("tool B"));
  const bool refused = cinema::RegisterCommandPlugin(kRefusedId, maxon::HString("No Object"), 0,
                                                     nullptr, maxon::HString(""), nullptr);
  Say(std::string("registration without object: ") + (refused ? "true" : "false"));
  return true;
}

bool PluginMessage(std::int32_t id, void*) {
  if (id == cinema::kPluginMsgStartup) return true;
  if (id == cinema::kPluginMsgLoadResources) return cinema::LoadPluginResources();
  return false;
}

void PluginEnd() {
  testplugin::Say("plug-in end");
}
