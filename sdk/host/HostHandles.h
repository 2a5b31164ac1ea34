#pragma once
// Small host objects handed to plug-ins: links, object arrays, unit records.
#include <cstdint>
#include <vector>

#include "cinema/DocumentLink.h"
#include "cinema/HostLink.h"
#include "cinema/HostObjectArray.h"
#include "cinema/UnitScaleRecord.h"

namespace headless {

class DocumentNode;
class HostContext;
class ObjectNode;

// Called whenever a document's tree takes or loses an object and whenever a
// document goes: the links keep their last answer only while nothing of the
// kind happened since.
void MarkTreesChanged();

class DocumentLinkImpl final : public cinema::DocumentLink {
 public:
  void Set(cinema::Document* document) override;
  cinema::Document* Get() const override;

 private:
  // Without a kept answer: through the host's open documents.
  cinema::Document* Search(HostContext* context) const;

  std::uint64_t serial_ = 0;
  // The last answer, with the host and the tree epoch it was found under.
  mutable DocumentNode* hit_ = nullptr;
  mutable const HostContext* hitContext_ = nullptr;
  mutable std::uint64_t hitEpoch_ = 0;
};

class HostLinkImpl final : public cinema::HostLink {
 public:
  void Set(cinema::HostObject* object) override;
  cinema::HostObject* Resolve(cinema::Document* document, std::int32_t type) const override;
  bool IsCacheLink() const override;

 private:
  // Without a kept answer: through the document's index, then the host's
  // live objects.
  cinema::HostObject* Search(HostContext* context, cinema::Document* document,
                             std::int32_t type) const;

  std::uint64_t stableId_ = 0;
  // The last object found in a document's tree, with what it was asked and
  // found under; objects in generators' caches are looked up every time.
  mutable ObjectNode* hit_ = nullptr;
  mutable const cinema::Document* hitDocument_ = nullptr;
  mutable const HostContext* hitContext_ = nullptr;
  mutable std::int32_t hitType_ = 0;
  mutable std::uint64_t hitEpoch_ = 0;
};

class ObjectArrayImpl final : public cinema::HostObjectArray {
 public:
  std::int32_t GetCount() const override { return static_cast<std::int32_t>(items.size()); }
  cinema::HostObject* GetAt(std::int32_t index) const override;
  std::int32_t IndexOf(const cinema::HostObject* object) const override;
  bool IsEqual(const cinema::HostObjectArray* other) const override;

  std::vector<cinema::HostObject*> items;
};

class UnitScaleImpl final : public cinema::UnitScaleRecord {
 public:
  UnitScaleImpl(double scale, std::int32_t unit) : scale_(scale), unit_(unit) {}
  double GetScale() const override { return scale_; }
  std::int32_t GetUnit() const override { return unit_; }

 private:
  double scale_;
  std::int32_t unit_;
};

}  // namespace headless
