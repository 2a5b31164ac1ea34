/*
 * Turns the table file at VALDO_STARTUP_TABLE into ListedClass rows, all or nothing: the first bad
 * line sets the message and drops the rows already read, while a clean read leaves the message
 * untouched.
 */
#include "startup/ListedClasses.h"

#include <fstream>
#include <sstream>

namespace startup {

namespace {

bool ReadMade(const std::string& word, Made& made) {
  if (word == "own") made = Made::kOwn;
  else if (word == "HCell") made = Made::kHCell;
  else if (word == "Cell") made = Made::kCell;
  else if (word == "null") made = Made::kNothing;
  else return false;
  return true;
}

}  // namespace

std::vector<ListedClass> ReadListedClasses(std::string* error) {
  std::ifstream in(VALDO_STARTUP_TABLE);
  std::vector<ListedClass> rows;
  std::string line;
  if (!std::getline(in, line) || line != "name,parent,factory,class") {
    *error = "no table header";
    return {};
  }
  for (int number = 2; std::getline(in, line); ++number) {
    std::istringstream fields(line);
    ListedClass row;
    std::string made, hasClass;
    std::getline(fields, row.name, ',');
    std::getline(fields, row.parent, ',');
    std::getline(fields, made, ',');
    // Takes the rest of the line, so an extra column fails the yes/no check.
    std::getline(fields, hasClass);
    if (row.name.empty() || !ReadMade(made, row.made) || (hasClass != "yes" && hasClass != "no")) {
      *error = "bad row " + std::to_string(number) + ": " + line;
      return {};
    }
    row.hasClass = hasClass == "yes";
    rows.push_back(row);
  }
  return rows;
}

}  // namespace startup
