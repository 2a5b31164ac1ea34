/*
 * Keeps the drawing calls of each view as fixed-size records and turns them into text on demand. A
 * caller gets a slot for a view name, opens a pass with BeginPass and adds records; texts, quads,
 * pixels and interned names sit in side tables that the records point into by index. Consecutive
 * records of one view form a run, stamped from a counter shared by all views, and Take sorts the
 * runs by that stamp to restore the call order across views.
 */
#include "DrawLog.h"

#include <algorithm>
#include <utility>

#include "headless/HostText.h"

namespace headless {

namespace {

std::string Point2(double x, double y) {
  return FormatFixed3(x) + " " + FormatFixed3(y);
}

std::string Point3(const maxon::HVec3& p) {
  return "(" + FormatFixed3(p.x) + " " + FormatFixed3(p.y) + " " + FormatFixed3(p.z) + ")";
}

}  // namespace

// Clearing alone would leave the vectors their capacity, so switching off also asks for the memory
// back. View entries and interned names stay, so slots and name indexes handed out earlier still
// hold when recording is switched on again.
void DrawLog::SetMode(DrawLogMode mode) {
  mode_ = mode;
  if (mode == DrawLogMode::kOff) {
    for (ViewRecord& v : views_) {
      Clear(v);
      v.records.shrink_to_fit();
      v.runs.shrink_to_fit();
      v.texts.shrink_to_fit();
      v.quads.shrink_to_fit();
      v.pixels.shrink_to_fit();
    }
  }
}

std::uint32_t DrawLog::Slot(const std::string& view) {
  for (std::size_t i = 0; i < views_.size(); ++i) {
    if (views_[i].name == view) return static_cast<std::uint32_t>(i);
  }
  // Views are appended and not removed, so a slot stays good for the life of the log. The append
  // may move the ViewRecords, which makes a pointer got from Find earlier stale.
  views_.push_back({view, {}, {}, {}, {}, {}});
  return static_cast<std::uint32_t>(views_.size() - 1);
}

void DrawLog::Clear(ViewRecord& v) {
  v.records.clear();
  v.runs.clear();
  v.texts.clear();
  v.quads.clear();
  v.pixels.clear();
}

void DrawLog::BeginPass(std::uint32_t slot) {
  // last_ may still name this slot after the clear, which is why Add also starts a run when the
  // view has none.
  if (mode_ == DrawLogMode::kLast) Clear(views_[slot]);
}

void DrawLog::StartRun(std::uint32_t slot) {
  ViewRecord& v = views_[slot];
  // Runs before the record is appended, so begin is the index that record is about to get.
  v.runs.push_back({v.records.size(), sequence_++});
  last_ = slot;
}

void DrawLog::AddText(std::uint32_t slot, std::string text) {
  if (mode_ == DrawLogMode::kOff) return;
  ViewRecord& v = views_[slot];
  // The index is read before the text is appended: with two texts kept, the record holds 2 and the
  // new text becomes the third.
  Add(slot, DrawKind::kText).ints[0] = static_cast<std::int32_t>(v.texts.size());
  v.texts.push_back(std::move(text));
}

void DrawLog::AddQuad(std::uint32_t slot, const DrawQuad& quad, const cinema::HostBitmap& bitmap) {
  if (mode_ == DrawLogMode::kOff) return;
  ViewRecord& v = views_[slot];
  Add(slot, DrawKind::kQuad).ints[0] = static_cast<std::int32_t>(v.quads.size());
  DrawQuad& q = v.quads.emplace_back(quad);
  // Only a single kept pass is ever pictured: under "all" the pixels would
  // pile up unused. A bitmap may change between passes under one serial, so
  // each pass keeps its own copy.
  q.pixels = UINT32_MAX;
  if (mode_ != DrawLogMode::kLast) return;
  std::size_t kept = 0;
  while (kept < v.pixels.size() && v.pixels[kept].serial != quad.serial) ++kept;
  // Either the entry that already holds this serial or the vector's size, which is the index the
  // entry added below gets.
  q.pixels = static_cast<std::uint32_t>(kept);
  if (kept < v.pixels.size()) return;
  DrawPixels& p = v.pixels.emplace_back();
  p.serial = quad.serial;
  p.width = bitmap.GetWidth();
  p.height = bitmap.GetHeight();
  // Four bytes a pixel, multiplied as size_t rather than in 32-bit int; a bitmap of 3 by 2 pixels
  // takes 24 bytes.
  p.rgba.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4);
  const bool alpha = bitmap.HasAlpha();
  std::uint8_t* out = p.rgba.data();
  for (std::int32_t y = 0; y < p.height; ++y) {
    for (std::int32_t x = 0; x < p.width; ++x, out += 4) {
      bitmap.GetPixel(x, y, &out[0], &out[1], &out[2]);
      out[3] = 255;
      if (alpha) bitmap.GetAlpha(x, y, &out[3]);
    }
  }
}

const DrawLog::ViewRecord* DrawLog::Find(const std::string& view) const {
  for (const ViewRecord& v : views_) {
    if (v.name == view) return &v;
  }
  return nullptr;
}

std::uint32_t DrawLog::InternName(const maxon::HString& name) {
  const std::u16string_view units(name.GetUnits(), static_cast<std::size_t>(name.GetLength()));
  const auto it = sharedIndex_.find(units);
  if (it != sharedIndex_.end()) return it->second;
  const auto index = static_cast<std::uint32_t>(shared_.size());
  shared_.push_back(Quote(ToUtf8(name)));
  // The map's keys are views into the strings of sharedUnits_, so those strings must not move.
  // Appending to a deque leaves its elements in place, where a growing vector would relocate them
  // and leave the keys dangling.
  sharedIndex_.emplace(sharedUnits_.emplace_back(units), index);
  return index;
}

std::size_t DrawLog::Size() const {
  std::size_t n = 0;
  for (const ViewRecord& v : views_) n += v.records.size();
  return n;
}

std::string DrawLog::Format(const ViewRecord& v, const DrawRecord& r) const {
  // Means something for text, quad and object result only; for the other kinds ints[0] is a plain
  // value and index goes unused.
  const auto index = static_cast<std::size_t>(static_cast<std::uint32_t>(r.ints[0]));
  switch (r.kind) {
    case DrawKind::kText:
      return v.texts[index];
    case DrawKind::kPen:
      return "pen " + Point3({r.values[0], r.values[1], r.values[2]}) + " flags " +
             std::to_string(r.ints[0]);
    case DrawKind::kLine:
      return "line " + Point2(r.values[0], r.values[1]) + " " + Point2(r.values[2], r.values[3]);
    case DrawKind::kMarker:
      return "marker " + Point2(r.values[0], r.values[1]) + " size " + std::to_string(r.ints[0]);
    case DrawKind::kQuad: {
      const DrawQuad& q = v.quads[index];
      std::string text = std::string(q.world ? "world-quad" : "quad") + " bitmap " +
                         std::to_string(q.serial) + " " + std::to_string(q.width) + "x" +
                         std::to_string(q.height) + " alpha " + std::to_string(q.alpha) +
                         " flags " + FormatHex(static_cast<std::uint32_t>(q.flags));
      for (int i = 0; i < q.count; ++i) text += " " + Point3(q.points[i]);
      text += " uv";
      for (int i = 0; i < q.count; ++i) text += " " + Point2(q.uv[i][0], q.uv[i][1]);
      if (q.extras & 1) text += " colours";
      if (q.extras & 2) text += " normals";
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
      return "draw " + shared_[index] + " pass " + std::to_string(r.ints[1]) + ": " +
             std::to_string(r.ints[2]);
  }
  return std::string();
}

std::vector<DrawLine> DrawLog::Take(const std::string& view) {
  // Runs never interleave: merging the views' runs by their first sequence
  // gives the call order.
  struct Span {
    std::uint64_t sequence;
    const ViewRecord* view;
    std::size_t begin;
    std::size_t end;
  };
  std::vector<Span> spans;
  for (const ViewRecord& v : views_) {
    if (!view.empty() && v.name != view) continue;
    for (std::size_t i = 0; i < v.runs.size(); ++i) {
      // A run ends where the view's next run begins, the last one at the end of the records. If
      // view A draws three calls, B two, then A two more, A has runs 0 to 3 and 3 to 5, and B's
      // run is sorted between them.
      const std::size_t end = i + 1 < v.runs.size() ? v.runs[i + 1].begin : v.records.size();
      spans.push_back({v.runs[i].sequence, &v, v.runs[i].begin, end});
    }
  }
  std::sort(spans.begin(), spans.end(),
            [](const Span& a, const Span& b) { return a.sequence < b.sequence; });
  std::vector<DrawLine> taken;
  for (const Span& s : spans) {
    for (std::size_t i = s.begin; i < s.end; ++i) {
      taken.push_back({s.view->name, Format(*s.view, s.view->records[i])});
    }
  }
  // Cleared only after the lines are made, since the spans point into these records.
  if (mode_ == DrawLogMode::kAll) {
    for (ViewRecord& v : views_) {
      if (view.empty() || v.name == view) Clear(v);
    }
  }
  return taken;
}

std::size_t DrawLog::Bytes() const {
  std::size_t bytes = 0;
  for (const ViewRecord& v : views_) {
    // Counts capacity rather than size, as that is what the vectors really hold.
    bytes += v.records.capacity() * sizeof(DrawRecord) + v.runs.capacity() * sizeof(Run) +
             v.quads.capacity() * sizeof(DrawQuad) + v.pixels.capacity() * sizeof(DrawPixels);
    for (const DrawPixels& p : v.pixels) bytes += p.rgba.capacity();
    for (const std::string& t : v.texts) bytes += sizeof(std::string) + t.capacity();
  }
  for (std::size_t i = 0; i < shared_.size(); ++i) {
    bytes += sizeof(std::string) + shared_[i].capacity() + sizeof(std::u16string) +
             sharedUnits_[i].capacity() * sizeof(char16_t);
  }
  return bytes;
}

}  // namespace headless
