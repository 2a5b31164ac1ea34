#pragma once
// Splits scenario lines into words: spaces separate, "quoted text" keeps its
// spaces (with \" and \\), # starts a comment.
#include <cstdint>
#include <string>
#include <vector>

namespace headless {

struct ScenarioWord {
  std::string text;
  bool quoted = false;
};

// False with a message for an unterminated quote or a bad escape.
bool SplitScenarioLine(const std::string& line, std::vector<ScenarioWord>* words,
                       std::string* error);

// Reads a number the C locale's way; false unless the whole word is one.
bool ParseInt32(const std::string& word, int* out);
bool ParseReal(const std::string& word, double* out);

// The most bytes a scenario, mesh or document file may have.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{256} << 20;

// Reads a regular file of at most kMaxFileBytes; false with the reason
// otherwise (missing, a folder or device, too large, unreadable), which the
// caller puts after the name it shows.
bool ReadRegularFile(const std::string& path, std::string* bytes, std::string* error);

}  // namespace headless
