/*
 * Turns raw script text into words and numbers and loads whole files into memory. The functions
 * share no state: each reports failure by its return value, and those with an error argument put
 * the reason there for the caller to show. The splitter leaves numbers as text, and the two
 * parsers are applied later, when a command knows which kind it expects.
 */
#include "ScenarioReader.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "headless/PathText.h"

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
      // Inside quotes or not, position decides: a # within quoted text is kept, since the quote
      // branch consumes it first.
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
      // A # ends a word even without a space before it, so "12#x" gives "12". A quote in mid-word
      // is an ordinary character.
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
  // std::from_chars accepts no leading plus sign, so one is skipped here.
  if (first != last && *first == '+') ++first;
  int value = 0;
  const auto result = std::from_chars(first, last, value);
  // The end pointer catches "12x", the error code a value beyond 32 bits. *out keeps its old value
  // on failure.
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
  // std::from_chars reads "inf" and "nan" as numbers; the finite test refuses them.
  if (result.ec != std::errc() || result.ptr != last || first == last || !std::isfinite(value)) {
    return false;
  }
  *out = value;
  return true;
}

bool ReadRegularFile(const std::string& path, std::string* bytes, std::string* error) {
  // Only the error_code overloads: the others throw, and a folder or a device
  // must be a refusal, not an abort or an endless read.
  const std::filesystem::path p = PathFromUtf8(path);
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(p, ec);
  if (ec || !std::filesystem::exists(status)) {
    *error = "no such file";
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    *error = "no regular file";
    return false;
  }
  const std::uintmax_t size = std::filesystem::file_size(p, ec);
  // Checked before the buffer is allocated, so the limit also bounds the memory. The shift shows
  // it as 256.
  if (ec || size > kMaxFileBytes) {
    *error = "larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
    return false;
  }
  std::ifstream file(p, std::ios::binary);
  bytes->assign(static_cast<std::size_t>(size), '\0');
  if (!file || !file.read(bytes->data(), static_cast<std::streamsize>(size)) ||
      file.peek() != std::ifstream::traits_type::eof()) {
    // Shorter or longer than its size said: changed while read.
    bytes->clear();
    *error = "changed while read";
    return false;
  }
  return true;
}

}  // namespace headless
