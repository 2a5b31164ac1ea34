#pragma once
// A point, edge or polygon selection of an object, checked against the
// object's current count.
#include <cstdint>
#include <utility>
#include <vector>

#include "cinema/HostSelection.h"

namespace headless {

class ObjectNode;

enum class SelectionKind { kPoints, kEdges, kPolygons };

class SelectionImpl final : public cinema::HostSelection {
 public:
  SelectionImpl(ObjectNode* owner, SelectionKind kind) : owner_(owner), kind_(kind) {}
  SelectionImpl(const SelectionImpl&) = delete;
  SelectionImpl& operator=(const SelectionImpl&) = delete;

  std::int32_t GetCount() const override;
  std::int32_t GetRangeCount() const override;
  bool GetRange(std::int32_t range, std::int32_t* first, std::int32_t* last) const override;
  bool IsSelected(std::int32_t index) const override;
  void DeselectAll() override;
  bool Select(std::int32_t index) override;

  // Host side: the selected indices, ascending.
  std::vector<std::int32_t> Indices() const;
  // Sets the content without checks or counting (copies, undo, files).
  void Assign(const std::vector<std::int32_t>& indices);
  void CopyFrom(const SelectionImpl& other) { Assign(other.Indices()); }
  void Swap(SelectionImpl& other);
  // Drops indices at or beyond count.
  void Trim(std::int32_t count);
  void SetOwner(ObjectNode* owner) { owner_ = owner; }

 private:
  std::int32_t Limit() const;
  void Changed();
  const std::vector<std::pair<std::int32_t, std::int32_t>>& Ranges() const;

  ObjectNode* owner_;
  SelectionKind kind_;
  std::vector<std::uint8_t> mask_;
  std::int32_t count_ = 0;
  mutable std::vector<std::pair<std::int32_t, std::int32_t>> ranges_;
  mutable bool rangesValid_ = true;
};

}  // namespace headless
