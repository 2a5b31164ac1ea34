#pragma once
// The drawing record: the drawing calls of each view, kept in binary form and
// turned into text only when dumped. Under "last" each view keeps its latest
// pass only, so the record grows with the objects drawn, not with the lines run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "headless/Host.h"
#include "maxon/HVec3.h"

namespace headless {

struct DrawLine {
  std::string view;
  std::string text;
};

enum class DrawKind : std::uint8_t {
  kText,  // preformatted: object and hook results, rare calls
  kPen,
  kLine,
  kMarker,
  kQuad,
  kWorldSpace,
  kScreenSpace,
  kPrepare,
  kMessage,
  kObjectResult,  // an object's Draw answer: text names it (interned)
};

// One drawing call. Quads keep their corners and uvs; the others use the
// first points and ints they need.
struct DrawRecord {
  DrawKind kind = DrawKind::kText;
  bool world = false;                      // quad: drawn in world space
  std::uint8_t count = 0;                  // quad: corners
  std::uint8_t extras = 0;                 // quad: 1 colours, 2 normals
  std::uint64_t sequence = 0;              // call order across views
  std::int32_t ints[5] = {0, 0, 0, 0, 0};  // quad: -, width, height, alpha, flags
  maxon::HVec3 points[4];
  maxon::HVec3 uv[4];
  std::uint64_t serial = 0;  // quad: the bitmap
  std::uint32_t text = 0;    // kText: index into the record's texts
};

class DrawLog {
 public:
  bool IsOn() const { return mode_ != DrawLogMode::kOff; }
  DrawLogMode Mode() const { return mode_; }
  // Off drops what is kept.
  void SetMode(DrawLogMode mode);
  // A view's new pass: under "last" its previous pass goes.
  void BeginPass(const std::string& view);
  void Add(const std::string& view, DrawRecord record);
  void AddText(const std::string& view, std::string text);
  // The lines of one view (every view for an empty name, in call order);
  // under "all" they are taken out, under "last" they stay until the view's
  // next pass.
  std::vector<DrawLine> Take(const std::string& view);
  std::size_t Size() const;
  // An index for a text that many records share (object names).
  std::uint32_t Intern(const std::string& text);
  // Bytes held by the kept records and texts.
  std::size_t Bytes() const;

 private:
  // One view's records and the texts they point at.
  struct ViewRecord {
    std::string name;
    std::vector<DrawRecord> records;
    std::vector<std::string> texts;
  };
  ViewRecord& Of(const std::string& view);
  std::string Format(const ViewRecord& view, const DrawRecord& record) const;

  DrawLogMode mode_ = DrawLogMode::kLast;
  std::vector<ViewRecord> views_;
  std::vector<std::string> shared_;
  std::unordered_map<std::string, std::uint32_t> sharedIndex_;
  std::size_t last_ = 0;        // the view written last: passes write one view at a time
  std::uint64_t sequence_ = 0;  // call order across views
};

}  // namespace headless
