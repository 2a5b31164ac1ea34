#include "ScenarioReader.h"

#include <charconv>
#include <cmath>

namespace headless {

bool SplitScenarioLine(const std::string& line, std::vector<ScenarioWord>* words,
                       std::string* error) {
  words->clear();
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (i < n) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      ScenarioWord word;
      word.quoted = true;
      ++i;
      bool closed = false;
      while (i < n) {
        const char q = line[i++];
        if (q == '"') {
          closed = true;
          break;
        }
        if (q == '\\') {
          if (i >= n || (line[i] != '"' && line[i] != '\\')) {
            *error = "bad escape in quoted text";
            return false;
          }
          word.text += line[i++];
        } else {
          word.text += q;
        }
      }
      if (!closed) {
        *error = "unterminated quoted text";
        return false;
      }
      words->push_back(std::move(word));
    } else {
      ScenarioWord word;
      while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') {
        word.text += line[i++];
      }
      words->push_back(std::move(word));
    }
  }
  return true;
}

bool ParseInt32(const std::string& word, int* out) {
  const char* first = word.data();
  const char* last = first + word.size();
  if (first != last && *first == '+') ++first;
  int value = 0;
  const auto result = std::from_chars(first, last, value);
  if (result.ec != std::errc() || result.ptr != last || first == last) return false;
  *out = value;
  return true;
}

bool ParseReal(const std::string& word, double* out) {
  const char* first = word.data();
  const char* last = first + word.size();
  if (first != last && *first == '+') ++first;
  double value = 0.0;
  const auto result = std::from_chars(first, last, value);
  if (result.ec != std::errc() || result.ptr != last || first == last || !std::isfinite(value)) {
    return false;
  }
  *out = value;
  return true;
}

}  // namespace headless
