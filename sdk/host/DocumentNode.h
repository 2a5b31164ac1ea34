#pragma once
// The host's document.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ObjectNode.h"
#include "TagNode.h"
#include "UndoHistory.h"
#include "ViewNode.h"
#include "cinema/Document.h"
#include "cinema/HostNode.h"
#include "cinema/ParamSet.h"
#include "cinema/SceneHookData.h"

namespace headless {

class HostContext;
class ObjectNode;
class PluginRecord;

// A scene hook's node in one document.
class HookNode final : public cinema::HostNode {
 public:
  HookNode(cinema::Document* document, const PluginRecord* plugin, cinema::SceneHookData* data)
      : document(document), plugin(plugin), data(data) {}

  cinema::NodeData* GetNodeData() const override { return data; }
  cinema::Document* GetDocument() const override { return document; }
  cinema::ParamSet& GetParams() override { return params; }
  bool GetParameter(const cinema::ElemId& id, cinema::ParamValue& out) override;
  bool SetParameter(const cinema::ElemId& id, const cinema::ParamValue& value) override;
  bool SendMessage(std::int32_t type, void* data) override;

  cinema::Document* const document;
  const PluginRecord* const plugin;
  cinema::SceneHookData* data;
  cinema::ParamSet params;
};

class DocumentNode final : public cinema::Document {
 public:
  DocumentNode(HostContext& context, std::string name, std::uint64_t serial);
  DocumentNode(const DocumentNode&) = delete;
  DocumentNode& operator=(const DocumentNode&) = delete;
  ~DocumentNode();

  cinema::HostObject* GetFirstObject() const override { return first; }
  cinema::HostObject* GetActiveObject() const override;
  cinema::HostObject* SearchObject(const maxon::HString& name) const override;
  bool InsertObject(cinema::HostObject* object, cinema::HostObject* parent,
                    cinema::HostObject* pred, bool checkName) override;
  void SetActiveObject(cinema::HostObject* object, std::int32_t mode) override;
  void GetActiveObjects(cinema::HostObjectArray* out, std::int32_t flags,
                        std::int32_t type) const override;
  void GetSelection(cinema::HostObjectArray* out) const override;
  cinema::HostMaterial* GetFirstMaterial() const override;
  cinema::HostMaterial* SearchMaterial(const maxon::HString& name) const override;
  bool InsertMaterial(cinema::HostMaterial* material, cinema::HostMaterial* pred,
                      bool checkName) override;
  bool StartUndo() override { return undo.Start(); }
  bool EndUndo() override { return undo.End(); }
  bool AddUndo(std::int32_t type, cinema::HostObject* object, bool last) override;
  bool DoUndo() override { return undo.Undo(); }
  cinema::View* GetActiveView() const override;
  std::int32_t GetViewCount() const override { return static_cast<std::int32_t>(views.size()); }
  cinema::View* GetView(std::int32_t index) const override;
  bool GetParameter(const cinema::ElemId& id, cinema::ParamValue& out) const override;
  bool SetParameter(const cinema::ElemId& id, const cinema::ParamValue& value) override;

  // Host side.
  ViewNode* FindView(const std::string& viewName) const;
  ViewNode* AddView(const std::string& viewName, std::int32_t projection);
  // Every object of the tree, depth first: each object, its children, then
  // its next sibling. A snapshot: plug-in calls may change the tree meanwhile.
  std::vector<ObjectNode*> TreeOrder() const;
  // Scene hooks by descending priority, then registration order.
  std::vector<HookNode*> HooksByPriority() const;
  bool Owns(const ObjectNode* object) const { return object && object->document == this; }
  ObjectNode* Find(std::uint64_t stableId) const;
  MaterialNode* FindMaterial(std::uint64_t stableId) const;
  // Links object (out of any tree) under parent after pred; no checks.
  void Link(ObjectNode* object, ObjectNode* parent, ObjectNode* pred);
  // Takes object and its subtree out of the tree, selection and index.
  void Unlink(ObjectNode* object);
  // Counts a tree object's name in (+1) or out (-1) of the name index; every
  // change of a tree object's name goes out under the old name and in under
  // the new one.
  void CountName(const maxon::HString& objectName, std::int32_t delta);
  cinema::ParamSet& ToolSettings(std::int32_t toolId) { return toolSettings[toolId]; }
  // Starts or ends the plug-in tool that is active here.
  void StartTool();
  void EndTool();

  HostContext& context;
  const std::string name;
  const std::uint64_t serial;
  ObjectNode* first = nullptr;
  std::unordered_map<std::uint64_t, ObjectNode*> index;
  struct NameHash {
    using is_transparent = void;  // looked up by view, no copy of the name
    std::size_t operator()(std::u16string_view text) const {
      return std::hash<std::u16string_view>{}(text);
    }
  };
  // How many tree objects bear each name: a free name is answered without
  // walking the tree.
  std::unordered_map<std::u16string, std::int32_t, NameHash, std::equal_to<>> names;
  std::vector<ObjectNode*> selection;  // selection order
  std::int32_t mode;
  std::int32_t activeTool;
  std::map<std::int32_t, cinema::ParamSet> toolSettings;
  std::vector<HookNode*> hooks;
  bool snapping = true;
  std::vector<std::unique_ptr<MaterialNode>> materials;
  UndoHistory undo{*this};
  std::vector<std::unique_ptr<ViewNode>> views;
  ViewNode* activeView = nullptr;
  // The byte size of the last save.
  mutable std::size_t savedSize = 0;
  // The document's unit: code and scale, the host's unit when made.
  std::int32_t unitCode;
  double unitScale;

 private:
  // The name, or with "." and the smallest free number from 1 when taken.
  static std::string UniqueName(const std::string& base, const std::vector<std::string>& taken);
};

}  // namespace headless
