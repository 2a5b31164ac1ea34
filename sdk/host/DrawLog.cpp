#include "DrawLog.h"

namespace headless {

void DrawLog::Add(const std::string& view, std::string text) {
  if (on_) lines_.push_back({view, std::move(text)});
}

std::vector<DrawLine> DrawLog::Take(const std::string& view) {
  std::vector<DrawLine> taken;
  std::vector<DrawLine> kept;
  for (DrawLine& line : lines_) {
    (view.empty() || line.view == view ? taken : kept).push_back(std::move(line));
  }
  lines_.swap(kept);
  return taken;
}

}  // namespace headless
