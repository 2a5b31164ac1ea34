#include "DrawLog.h"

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
  if (mode == DrawLogMode::kOff) {
    records_.clear();
    texts_.clear();
  }
}

std::uint32_t DrawLog::ViewIndex(const std::string& view) {
  for (std::size_t i = 0; i < views_.size(); ++i) {
    if (views_[i] == view) return static_cast<std::uint32_t>(i);
  }
  views_.push_back(view);
  return static_cast<std::uint32_t>(views_.size() - 1);
}

void DrawLog::BeginPass(const std::string& view) {
  if (mode_ != DrawLogMode::kLast) return;
  const std::uint32_t v = ViewIndex(view);
  std::size_t kept = 0;
  for (DrawRecord& r : records_) {
    if (r.view != v) records_[kept++] = r;
  }
  records_.resize(kept);
  Compact();
}

void DrawLog::Compact() {
  // Texts of dropped records go once they are the larger part.
  std::size_t used = 0;
  for (const DrawRecord& r : records_) used += r.kind == DrawKind::kText;
  if (texts_.size() < 64 || used * 2 > texts_.size()) return;
  std::vector<std::string> texts;
  texts.reserve(used);
  for (DrawRecord& r : records_) {
    if (r.kind != DrawKind::kText) continue;
    texts.push_back(std::move(texts_[r.text]));
    r.text = static_cast<std::uint32_t>(texts.size() - 1);
  }
  texts_.swap(texts);
}

void DrawLog::Add(const std::string& view, DrawRecord record) {
  if (mode_ == DrawLogMode::kOff) return;
  record.view = ViewIndex(view);
  records_.push_back(record);
}

void DrawLog::AddText(const std::string& view, std::string text) {
  if (mode_ == DrawLogMode::kOff) return;
  DrawRecord record;
  record.kind = DrawKind::kText;
  record.view = ViewIndex(view);
  record.text = static_cast<std::uint32_t>(texts_.size());
  texts_.push_back(std::move(text));
  records_.push_back(record);
}

std::string DrawLog::Format(const DrawRecord& r) const {
  switch (r.kind) {
    case DrawKind::kText:
      return texts_[r.text];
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
  }
  return std::string();
}

std::vector<DrawLine> DrawLog::Take(const std::string& view) {
  std::vector<DrawLine> taken;
  std::vector<DrawRecord> kept;
  for (const DrawRecord& r : records_) {
    if (view.empty() || views_[r.view] == view) {
      taken.push_back({views_[r.view], Format(r)});
    } else {
      kept.push_back(r);
    }
  }
  if (mode_ == DrawLogMode::kAll) {
    records_.swap(kept);
    Compact();
  }
  return taken;
}

std::size_t DrawLog::Bytes() const {
  std::size_t bytes = records_.capacity() * sizeof(DrawRecord);
  for (const std::string& t : texts_) bytes += sizeof(std::string) + t.capacity();
  return bytes;
}

}  // namespace headless
