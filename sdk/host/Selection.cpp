/*
 * Keeps a selection as one byte per element, with a running count and a list of index ranges that
 * is rebuilt on demand. The mask reaches only as far as it has been needed, so an index past its
 * end counts as unselected. Select and DeselectAll mark the owning object's selection dirty, while
 * Assign, Swap and Trim leave that to their caller. Whatever changes the mask must also clear the
 * range flag, or GetRange answers from the old content.
 */
#include "Selection.h"

#include "HostContext.h"
#include "ObjectNode.h"
#include "cinema/HostIds.h"
#include "headless/HostText.h"

namespace headless {

namespace {
const char* KindName(SelectionKind kind) {
  switch (kind) {
    case SelectionKind::kPoints:
      return "point";
    case SelectionKind::kEdges:
      return "edge";
    case SelectionKind::kPolygons:
      return "polygon";
  }
  return "";
}
}  // namespace

// The number of valid indices right now, read from the owner at each call. Edges are coded four to
// a polygon, so 3 polygons allow 0 to 11.
std::int32_t SelectionImpl::Limit() const {
  switch (kind_) {
    case SelectionKind::kPoints:
      return owner_->PointCount();
    case SelectionKind::kEdges:
      return owner_->PolygonCount() * 4;
    case SelectionKind::kPolygons:
      return owner_->PolygonCount();
  }
  return 0;
}

void SelectionImpl::Changed() {
  rangesValid_ = false;
  owner_->SetDirty(cinema::kDirtySelection);
}

std::int32_t SelectionImpl::GetCount() const {
  return count_;
}

// Each run of set bytes becomes one pair with both ends included: the mask 0 1 1 0 1 gives (1, 2)
// and (4, 4). The result is kept until the mask changes, and the reference is good only until
// then.
const std::vector<std::pair<std::int32_t, std::int32_t>>& SelectionImpl::Ranges() const {
  if (rangesValid_) return ranges_;
  ranges_.clear();
  const auto n = static_cast<std::int32_t>(mask_.size());
  for (std::int32_t i = 0; i < n; ++i) {
    if (!mask_[static_cast<std::size_t>(i)]) continue;
    std::int32_t j = i;
    while (j + 1 < n && mask_[static_cast<std::size_t>(j + 1)]) ++j;
    ranges_.emplace_back(i, j);
    i = j;
  }
  rangesValid_ = true;
  return ranges_;
}

std::int32_t SelectionImpl::GetRangeCount() const {
  return static_cast<std::int32_t>(Ranges().size());
}

// Either output may be null, and both stay untouched when the range number is out of bounds.
bool SelectionImpl::GetRange(std::int32_t range, std::int32_t* first, std::int32_t* last) const {
  const auto& r = Ranges();
  if (range < 0 || range >= static_cast<std::int32_t>(r.size())) return false;
  if (first) *first = r[static_cast<std::size_t>(range)].first;
  if (last) *last = r[static_cast<std::size_t>(range)].second;
  return true;
}

bool SelectionImpl::IsSelected(std::int32_t index) const {
  return index >= 0 && index < static_cast<std::int32_t>(mask_.size()) &&
         mask_[static_cast<std::size_t>(index)] != 0;
}

void SelectionImpl::DeselectAll() {
  mask_.clear();
  count_ = 0;
  Changed();
}

bool SelectionImpl::Select(std::int32_t index) {
  const std::int32_t limit = Limit();
  if (index < 0 || index >= limit) {
    owner_->context.Log(std::string("select ") + KindName(kind_) +
                        " refused: " + std::to_string(index) + " of " + std::to_string(limit) +
                        " on " + Quote(ToUtf8(owner_->name)));
    return false;
  }
  // Grows just far enough for this index, and the new bytes start unselected.
  if (static_cast<std::int32_t>(mask_.size()) <= index) {
    mask_.resize(static_cast<std::size_t>(index) + 1, 0);
  }
  std::uint8_t& bit = mask_[static_cast<std::size_t>(index)];
  if (!bit) {
    bit = 1;
    ++count_;
  }
  // Runs even when the element was already selected, so the owner's dirty state is touched by a
  // repeated call too.
  Changed();
  return true;
}

std::vector<std::int32_t> SelectionImpl::Indices() const {
  std::vector<std::int32_t> out;
  for (std::size_t i = 0; i < mask_.size(); ++i) {
    if (mask_[i]) out.push_back(static_cast<std::int32_t>(i));
  }
  return out;
}

// Skips negative indices and counts duplicates once: 3, 3, -1, 1 gives the mask 0 1 0 1 and a
// count of 2. Indices are not held against the owner's limit.
void SelectionImpl::Assign(const std::vector<std::int32_t>& indices) {
  mask_.clear();
  count_ = 0;
  for (std::int32_t i : indices) {
    if (i < 0) continue;
    if (static_cast<std::int32_t>(mask_.size()) <= i) mask_.resize(static_cast<std::size_t>(i) + 1);
    if (!mask_[static_cast<std::size_t>(i)]) ++count_;
    mask_[static_cast<std::size_t>(i)] = 1;
  }
  rangesValid_ = false;
}

// Exchanges the content only: each side keeps its owner and kind, so both should be of the same
// kind.
void SelectionImpl::Swap(SelectionImpl& other) {
  mask_.swap(other.mask_);
  std::swap(count_, other.count_);
  rangesValid_ = other.rangesValid_ = false;
}

// A mask that is already short enough is left alone. Otherwise the count is taken again from what
// remains, since the cut may have dropped selected elements. A negative count empties the
// selection.
void SelectionImpl::Trim(std::int32_t count) {
  if (static_cast<std::int32_t>(mask_.size()) <= count) return;
  mask_.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
  count_ = 0;
  for (std::uint8_t b : mask_) count_ += b ? 1 : 0;
  rangesValid_ = false;
}

}  // namespace headless
