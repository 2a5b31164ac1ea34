#pragma once
// The checked-in table of the registered classes, one row per class: its
// name, its parent's name (empty for the root), what its factory makes and
// whether a class stands behind the name. Ids come from the names alone.
#include <cstdint>
#include <string>
#include <vector>

#include "cell/TestCrc.h"

namespace startup {

enum class Made { kOwn, kHCell, kCell, kNothing };

struct ListedClass {
  std::string name;
  std::string parent;
  Made made = Made::kOwn;
  bool hasClass = true;
  std::uint64_t Id() const { return TestCrc64We(name.c_str()); }
  std::uint64_t ParentId() const { return parent.empty() ? 0 : TestCrc64We(parent.c_str()); }
};

// The rows of the table file; empty with a message when a row is malformed.
std::vector<ListedClass> ReadListedClasses(std::string* error);

}  // namespace startup
