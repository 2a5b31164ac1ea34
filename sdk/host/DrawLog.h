#pragma once
// The drawing log: one line per drawing call, with the view it went to.
#include <cstddef>
#include <string>
#include <vector>

namespace headless {

struct DrawLine {
  std::string view;
  std::string text;
};

class DrawLog {
 public:
  bool IsOn() const { return on_; }
  void SetOn(bool on) { on_ = on; }
  void Add(const std::string& view, std::string text);
  // The lines of one view (every view for an empty name), taken out of the log.
  std::vector<DrawLine> Take(const std::string& view);
  std::size_t Size() const { return lines_.size(); }

 private:
  bool on_ = true;
  std::vector<DrawLine> lines_;
};

}  // namespace headless
