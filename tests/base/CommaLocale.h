#pragma once
// Switches LC_NUMERIC to a decimal-comma locale for the life of the object, and
// back. ./dev generates de_DE.UTF-8 on Linux; wine has German_Germany.1252. A
// test that needs the locale skips, saying so, where none could be switched to.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

class CommaLocale {
 public:
  CommaLocale() {
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    saved = current ? current : "C";
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "German_Germany.1252", "German",
                             "de-DE", "fr_FR.UTF-8", "French"}) {
      if (std::setlocale(LC_NUMERIC, name) &&
          std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
        active = true;
        return;
      }
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
  }
  ~CommaLocale() { std::setlocale(LC_NUMERIC, saved.c_str()); }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  bool active = false;
  static constexpr const char* kMissing =
      "no decimal-comma locale on this machine (./dev generates de_DE.UTF-8)";

 private:
  std::string saved;
};

// Switches to a comma locale, or skips the test with the reason.
#define REQUIRE_COMMA_LOCALE(name)                         \
  CommaLocale name;                                        \
  if (!name.active) GTEST_SKIP() << CommaLocale::kMissing; \
  ASSERT_STREQ(std::localeconv()->decimal_point, ",")
