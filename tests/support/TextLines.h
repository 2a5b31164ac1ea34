#pragma once
// A text record (drawing record, listing) as its lines.
#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}
