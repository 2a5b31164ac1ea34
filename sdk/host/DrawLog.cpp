#include "DrawLog.h"

#include <algorithm>
#include <utility>

#include "headless/HostText.h"

namespace headless {

namespace {

std::string Point2(const maxon::HVec3& p) {
  return FormatFixed3(p.x) + " " + FormatFixed3(p.y);
}

std::string Point3(const maxon::HVec3& p) {
  return "(" + FormatFixed3(p.x) + " " + FormatFixed3(p.y) + " " + FormatFixed3(p.z) + ")";
}

}  // namespace

void DrawLog::SetMode(DrawLogMode mode) {
  mode_ = mode;
  if (mode == DrawLogMode::kOff) views_.clear();
}

DrawLog::ViewRecord& DrawLog::Of(const std::string& view) {
  if (last_ < views_.size() && views_[last_].name == view) return views_[last_];
  for (std::size_t i = 0; i < views_.size(); ++i) {
    if (views_[i].name == view) {
      last_ = i;
      return views_[i];
    }
  }
  views_.push_back({view, {}, {}});
  last_ = views_.size() - 1;
  return views_.back();
}

void DrawLog::BeginPass(const std::string& view) {
  if (mode_ != DrawLogMode::kLast) return;
  ViewRecord& v = Of(view);
  v.records.clear();
  v.texts.clear();
}

void DrawLog::Add(const std::string& view, DrawRecord record) {
  if (mode_ == DrawLogMode::kOff) return;
  record.sequence = sequence_++;
  Of(view).records.push_back(record);
}

void DrawLog::AddText(const std::string& view, std::string text) {
  if (mode_ == DrawLogMode::kOff) return;
  ViewRecord& v = Of(view);
  DrawRecord record;
  record.kind = DrawKind::kText;
  record.sequence = sequence_++;
  record.text = static_cast<std::uint32_t>(v.texts.size());
  v.texts.push_back(std::move(text));
  v.records.push_back(record);
}

std::uint32_t DrawLog::Intern(const std::string& text) {
  const auto it = sharedIndex_.find(text);
  if (it != sharedIndex_.end()) return it->second;
  shared_.push_back(text);
  const auto index = static_cast<std::uint32_t>(shared_.size() - 1);
  sharedIndex_.emplace(text, index);
  return index;
}

std::size_t DrawLog::Size() const {
  std::size_t n = 0;
  for (const ViewRecord& v : views_) n += v.records.size();
  return n;
}

std::string DrawLog::Format(const ViewRecord& v, const DrawRecord& r) const {
  switch (r.kind) {
    case DrawKind::kText:
      return v.texts[r.text];
    case DrawKind::kPen:
      return "pen " + Point3(r.points[0]) + " flags " + std::to_string(r.ints[0]);
    case DrawKind::kLine:
      return "line " + Point2(r.points[0]) + " " + Point2(r.points[1]);
    case DrawKind::kMarker:
      return "marker " + Point2(r.points[0]) + " size " + std::to_string(r.ints[0]);
    case DrawKind::kQuad: {
      std::string text = std::string(r.world ? "world-quad" : "quad") + " bitmap " +
                         std::to_string(r.serial) + " " + std::to_string(r.ints[1]) + "x" +
                         std::to_string(r.ints[2]) + " alpha " + std::to_string(r.ints[3]) +
                         " flags " + FormatHex(static_cast<std::uint32_t>(r.ints[4]));
      for (int i = 0; i < r.count; ++i) text += " " + Point3(r.points[i]);
      text += " uv";
      for (int i = 0; i < r.count; ++i) text += " " + Point2(r.uv[i]);
      if (r.extras & 1) text += " colours";
      if (r.extras & 2) text += " normals";
      return text;
    }
    case DrawKind::kWorldSpace:
      return "world-space";
    case DrawKind::kScreenSpace:
      return "screen-space";
    case DrawKind::kPrepare:
      return "prepare";
    case DrawKind::kMessage:
      return "message " + std::to_string(r.ints[0]);
    case DrawKind::kObjectResult:
      return "draw " + shared_[r.text] + " pass " + std::to_string(r.ints[0]) + ": " +
             std::to_string(r.ints[1]);
  }
  return std::string();
}

std::vector<DrawLine> DrawLog::Take(const std::string& view) {
  // Each view's records are in call order; merge the views by sequence.
  std::vector<std::pair<std::uint64_t, DrawLine>> lines;
  for (ViewRecord& v : views_) {
    if (!view.empty() && v.name != view) continue;
    for (const DrawRecord& r : v.records) lines.push_back({r.sequence, {v.name, Format(v, r)}});
    if (mode_ == DrawLogMode::kAll) {
      v.records.clear();
      v.texts.clear();
    }
  }
  std::sort(lines.begin(), lines.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<DrawLine> taken;
  taken.reserve(lines.size());
  for (auto& line : lines) taken.push_back(std::move(line.second));
  return taken;
}

std::size_t DrawLog::Bytes() const {
  std::size_t bytes = 0;
  for (const ViewRecord& v : views_) {
    bytes += v.records.capacity() * sizeof(DrawRecord);
    for (const std::string& t : v.texts) bytes += sizeof(std::string) + t.capacity();
  }
  for (const std::string& t : shared_) bytes += 2 * (sizeof(std::string) + t.capacity());
  return bytes;
}

}  // namespace headless
