/*
 * Declares the two kinds of node that objects and documents own in lists. Their back pointers do
 * not own anything: they lead from a tag to its object and from a material to its document, and
 * the lookups of neighbours depend on them. Tags refer to materials by stable id instead of by
 * pointer, so a link survives copying and needs no repair when a material goes away.
 */
#pragma once
// Tags on host objects and the materials of documents.
#include <cstdint>

#include "Selection.h"
#include "cinema/HostMaterial.h"
#include "cinema/HostTag.h"
#include "cinema/ParamSet.h"

namespace headless {

class DocumentNode;
class HostContext;
class ObjectNode;

class MaterialNode final : public cinema::HostMaterial {
 public:
  MaterialNode(HostContext& context, std::int32_t type);

  std::int32_t GetType() const override { return type; }
  maxon::HString GetName() const override { return name; }
  void SetName(const maxon::HString& text) override { name = text; }
  cinema::Document* GetDocument() const override;
  cinema::HostMaterial* GetNext() const override;

  HostContext& context;
  const std::int32_t type;
  std::uint64_t stableId;
  maxon::HString name;
  // Null while the material is in no document; GetNext then answers null.
  DocumentNode* document = nullptr;
};

// One class serves both tag types, and the type decides which of the material and selection calls
// answer.
class TagNode final : public cinema::HostTag {
 public:
  TagNode(ObjectNode* object, std::int32_t type);
  // Copies go through CopyTo, which leaves the target its own object and selection owner.
  TagNode(const TagNode&) = delete;
  TagNode& operator=(const TagNode&) = delete;

  cinema::NodeData* GetNodeData() const override { return nullptr; }
  cinema::Document* GetDocument() const override;
  cinema::ParamSet& GetParams() override { return params; }
  bool GetParameter(const cinema::ElemId& id, cinema::ParamValue& out) override;
  bool SetParameter(const cinema::ElemId& id, const cinema::ParamValue& value) override;
  // Accepts every message and does nothing with it.
  bool SendMessage(std::int32_t, void*) override { return true; }

  std::int32_t GetType() const override { return type; }
  maxon::HString GetName() const override { return name; }
  void SetName(const maxon::HString& text) override { name = text; }
  cinema::HostTag* GetNext() const override;
  cinema::HostObject* GetObject() const override;
  cinema::HostSelection* GetSelection() override;
  bool SetMaterial(cinema::HostMaterial* material) override;
  cinema::HostMaterial* GetMaterial() const override;

  // Host side: a copy on another object.
  bool CopyTo(TagNode& other) const;
  void SetObject(ObjectNode* owner);

  // The object whose tags vector holds this tag. Change it through SetObject, so that the
  // selection follows.
  ObjectNode* object;
  const std::int32_t type;
  maxon::HString name;
  cinema::ParamSet params;
  std::uint64_t material = 0;  // stable id of the linked material
  // Present in every tag, but handed out only by a polygon selection tag.
  SelectionImpl selection;
};

bool IsKnownTagType(std::int32_t type);

}  // namespace headless
