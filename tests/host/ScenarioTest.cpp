// The scenario reader and the errors of broken scripts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "InProcessPlugin.h"
#include "ScenarioReader.h"
#include "ScenarioRunner.h"

namespace {

TEST(ScenarioReader, SplitsWordsQuotesAndComments) {
  std::vector<headless::ScenarioWord> words;
  std::string error;
  ASSERT_TRUE(
      headless::SplitScenarioLine("  add \"Test \\\"X\\\" \\\\\" as o # note", &words, &error));
  ASSERT_EQ(words.size(), 4u);
  EXPECT_EQ(words[1].text, "Test \"X\" \\");
  EXPECT_TRUE(words[1].quoted);
  EXPECT_FALSE(words[3].quoted);
  ASSERT_TRUE(headless::SplitScenarioLine("say \"# kept\"\r", &words, &error));
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[1].text, "# kept");
  EXPECT_FALSE(headless::SplitScenarioLine("a \"open", &words, &error));
  EXPECT_FALSE(headless::SplitScenarioLine("a \"bad \\n\"", &words, &error));
  int i = 0;
  double d = 0;
  EXPECT_TRUE(headless::ParseInt32("-12", &i));
  EXPECT_EQ(i, -12);
  EXPECT_TRUE(headless::ParseReal("2.5e1", &d));
  EXPECT_EQ(d, 25.0);
  for (const char* bad : {"", "1x", "1,5", "nan", "inf", "99999999999"}) {
    EXPECT_FALSE(headless::ParseInt32(bad, &i)) << bad;
  }
  for (const char* bad : {"", "1x", "1,5", "nan", "inf", "1e999"}) {
    EXPECT_FALSE(headless::ParseReal(bad, &d)) << bad;
  }
}

TEST(ScenarioRunner, BrokenScriptsNameTheLineAndExitCode) {
  const std::string notLibrary =
      (std::filesystem::temp_directory_path() / "host_scenario_not_a_library.txt").string();
  std::ofstream(notLibrary) << "text";
  struct Case {
    std::string script;
    int code;
    std::string error;
  } cases[] = {
      {"new d\nfrobnicate\n", 2, "s.scn:2: error: unknown command \"frobnicate\""},
      {"message\n", 2, "s.scn:1: error: missing argument to message"},
      {"message 1 2\n", 2, "s.scn:1: error: extra argument to message"},
      {"message 1x\n", 2, "s.scn:1: error: bad number \"1x\""},
      {"new d\nget nobody 5\n", 2, "s.scn:2: error: unknown object \"nobody\""},
      {"# c\n\nnew d\nselect \"open\n", 2, "s.scn:4: error: unterminated quoted text"},
      {"add null as x\n", 2, "s.scn:1: error: no active document"},
      {"new d\nmode sideways\n", 2, "s.scn:2: error: unknown mode \"sideways\""},
      {"load /no/such/plugin.so\n", 3, "s.scn:1: error: cannot load library"},
      {"load " + notLibrary + "\n", 3, "s.scn:1: error: cannot load library"},
  };
  for (const Case& c : cases) {
    hosttest::Plugin() = hosttest::InProcessPlugin();
    headless::Host host;
    if (c.code != 3) host.Attach(&c4d_main, "");
    std::ostringstream out;
    std::ostringstream err;
    headless::ScenarioRunner runner(host, out, err);
    EXPECT_EQ(runner.RunText(c.script, "s.scn", ""), c.code) << c.script;
    EXPECT_EQ(err.str().rfind(c.error, 0), 0u) << c.script << " gave " << err.str();
  }
  std::filesystem::remove(notLibrary);
}

}  // namespace
