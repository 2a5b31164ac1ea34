// Formatting looks up the decimal point without localeconv(), which writes one
// static structure for the whole process: threads that print would race on it.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "CommaLocale.h"
#include "base/DynamicString.h"

#if defined(__GLIBC__)
#include <dlfcn.h>
#include <locale.h>

#include <atomic>

namespace {
std::atomic<int> localeconvCalls{0};
}  // namespace

// Counts this program's calls of localeconv(); the C library's runs behind it.
extern "C" struct lconv* localeconv() __THROW {
  ++localeconvCalls;
  using Real = struct lconv* (*)();
  static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "localeconv"));
  return real();
}

TEST(DecimalPoint, FormattingNeverCallsLocaleconv) {
  std::localeconv();
  ASSERT_GT(localeconvCalls.load(), 0);  // the counter sees calls
  const auto formatsWithoutIt = [](const char* where) {
    SCOPED_TRACE(where);
    const int before = localeconvCalls.load();
    char buffer[32];
    EXPECT_EQ(Snprintf(buffer, sizeof buffer, "%.2f", 2.5), 4);
    EXPECT_STREQ(buffer, "2.50");
    DynamicString<char> s;
    s.Format(16, "%g", 0.25);
    EXPECT_STREQ(s.GetText(), "0.25");
    EXPECT_EQ(localeconvCalls.load(), before);
  };
  formatsWithoutIt("C locale");
  REQUIRE_COMMA_LOCALE(comma);
  formatsWithoutIt("comma locale");
}

// A thread that switched only its own locale still prints a dot.
TEST(DecimalPoint, FollowsTheThreadsOwnLocale) {
  locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", locale_t{});
  if (!german) GTEST_SKIP() << CommaLocale::kMissing;
  const locale_t old = uselocale(german);
  char plain[16];
  std::snprintf(plain, sizeof plain, "%.1f", 0.5);
  EXPECT_STREQ(plain, "0,5");
  char buffer[16];
  Snprintf(buffer, sizeof buffer, "%.1f", 0.5);
  EXPECT_STREQ(buffer, "0.5");
  uselocale(old);
  freelocale(german);
}
#endif

TEST(DecimalPoint, ThreadsFormatTogether) {
  CommaLocale locale;  // the per-conversion path where a comma locale exists
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &wrong] {
      DynamicString<char> s;
      for (int i = 0; i < 2000; ++i) {
        s.Format(32, "%d:%.3f", t, i + 0.5);
        const std::string expected = std::to_string(t) + ":" + std::to_string(i) + ".500";
        if (expected != s.GetText()) ++wrong[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}
