#pragma once
// The drawing record: the drawing calls of each view, kept in binary form and
// turned into text only when dumped. Under "last" each view keeps its latest
// pass only, so the record grows with the objects drawn, not with the lines run.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cinema/HostBitmap.h"
#include "headless/Host.h"
#include "maxon/HString.h"
#include "maxon/HVec3.h"

namespace headless {

struct DrawLine {
  std::string view;
  std::string text;
};

enum class DrawKind : std::uint8_t {
  kText,  // preformatted: hook results, rare calls
  kPen,
  kLine,
  kMarker,
  kQuad,
  kWorldSpace,
  kScreenSpace,
  kPrepare,
  kMessage,
  kObjectResult,  // an object's Draw answer
};

// One drawing call, as small as the common calls allow; only what the dump
// prints is kept.
//   pen: values 0-2 the colour, ints[0] the flags
//   line: values the two ends' x and y
//   marker: values 0-1 x and y, ints[0] the size
//   message: ints[0] the id
//   object result: ints[0] the interned name, ints[1] the pass, ints[2] the answer
//   text, quad: ints[0] the index of the view's text or quad
struct DrawRecord {
  DrawKind kind = DrawKind::kText;
  std::int32_t ints[3] = {0, 0, 0};
  double values[4] = {0, 0, 0, 0};
};

// A textured quad or triangle.
struct DrawQuad {
  bool world = false;        // drawn in world space
  std::uint8_t count = 0;    // corners
  std::uint8_t extras = 0;   // 1 colours, 2 normals
  std::int32_t width = 0;    // of the bitmap
  std::int32_t height = 0;
  std::int32_t alpha = 0;
  std::int32_t flags = 0;
  std::uint64_t serial = 0;  // the bitmap
  std::uint32_t pixels = 0;  // its kept pixels in the view's record; UINT32_MAX for none
  maxon::HVec3 points[4];
  double uv[4][2] = {};
};

// A drawn bitmap's pixels as they were when drawn: the plug-in may free or
// change it right after the call. 8-bit RGBA rows, top first.
struct DrawPixels {
  std::uint64_t serial = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

class DrawLog {
 public:
  // Records written one after another into one view, from the call order
  // counter's value at the first of them.
  struct Run {
    std::size_t begin = 0;
    std::uint64_t sequence = 0;
  };
  // One view's records and the texts, quads and pixels they point at.
  struct ViewRecord {
    std::string name;
    std::vector<DrawRecord> records;
    std::vector<Run> runs;
    std::vector<std::string> texts;
    std::vector<DrawQuad> quads;
    std::vector<DrawPixels> pixels;  // under "last" only
  };

  bool IsOn() const { return mode_ != DrawLogMode::kOff; }
  DrawLogMode Mode() const { return mode_; }
  // Off drops what is kept.
  void SetMode(DrawLogMode mode);
  // The slot of a view name: views of one name share it (in every document).
  std::uint32_t Slot(const std::string& view);
  // A view's new pass: under "last" its previous pass goes.
  void BeginPass(std::uint32_t slot);
  // A new record of the view, to be filled in; only while the record is on.
  DrawRecord& Add(std::uint32_t slot, DrawKind kind) {
    ViewRecord& v = views_[slot];
    if (slot != last_ || v.runs.empty()) StartRun(slot);
    DrawRecord& r = v.records.emplace_back();
    r.kind = kind;
    return r;
  }
  void AddText(std::uint32_t slot, std::string text);
  // Under "last" keeps the bitmap's pixels once per serial in the view's pass.
  void AddQuad(std::uint32_t slot, const DrawQuad& quad, const cinema::HostBitmap& bitmap);
  // The lines of one view (every view for an empty name, in call order);
  // under "all" they are taken out, under "last" they stay until the view's
  // next pass.
  std::vector<DrawLine> Take(const std::string& view);
  std::size_t Size() const;
  // An index for an object name that many records share: the quoted UTF-8
  // form is made once per distinct name.
  std::uint32_t InternName(const maxon::HString& name);
  // Bytes held by the kept records and texts.
  std::size_t Bytes() const;
  // What a view name keeps; null for a name that never drew.
  const ViewRecord* Find(const std::string& view) const;

 private:
  void StartRun(std::uint32_t slot);
  void Clear(ViewRecord& view);
  std::string Format(const ViewRecord& view, const DrawRecord& record) const;

  DrawLogMode mode_ = DrawLogMode::kLast;
  std::vector<ViewRecord> views_;
  // Interned names: their quoted text, found by their UTF-16 units.
  std::vector<std::string> shared_;
  std::deque<std::u16string> sharedUnits_;
  std::unordered_map<std::u16string_view, std::uint32_t> sharedIndex_;
  std::uint32_t last_ = UINT32_MAX;  // the slot written last
  std::uint64_t sequence_ = 0;       // call order across views, one step per run
};

}  // namespace headless
