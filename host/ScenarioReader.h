#pragma once
// Splits scenario lines into words: spaces separate, "quoted text" keeps its
// spaces (with \" and \\), # starts a comment.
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

}  // namespace headless
