// The scenario reader and the errors of broken scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "InProcessPlugin.h"
#include "ScenarioHelp.h"
#include "ScenarioReader.h"
#include "ScenarioRunner.h"

namespace {

// Feeds scenario text to the line splitter and the runner and checks the words, exit codes and
// error text that come back. Each runner case first resets the shared in-process plug-in, then
// builds its own host, runner and string streams, so nothing carries over from the case before.
// The last two tests compare the command help table with the runner's command names, the README,
// and the fuzzer's dictionary and corpus. A command or scenario added in one of these places
// therefore fails here until the others follow.
TEST(ScenarioReader, SplitsWordsQuotesAndComments) {
  std::vector<headless::ScenarioWord> words;
  std::string error;
  ASSERT_TRUE(
      headless::SplitScenarioLine("  add \"Test \\\"X\\\" \\\\\" as o # note", &words, &error));
  ASSERT_EQ(words.size(), 4u);
  EXPECT_EQ(words[1].text, "Test \"X\" \\");
  EXPECT_TRUE(words[1].quoted);
  EXPECT_FALSE(words[3].quoted);
  // The vector still holds four words from the call above, so a size of 2 also shows that a call
  // replaces the old words. The carriage return of a CRLF line must not become a word or stick to
  // one.
  ASSERT_TRUE(headless::SplitScenarioLine("say \"# kept\"\r", &words, &error));
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[1].text, "# kept");
  EXPECT_FALSE(headless::SplitScenarioLine("a \"open", &words, &error));
  // The reader sees a backslash and the letter n here, not a line break; an escape it does not
  // know fails the line instead of passing through.
  EXPECT_FALSE(headless::SplitScenarioLine("a \"bad \\n\"", &words, &error));
  int i = 0;
  double d = 0;
  EXPECT_TRUE(headless::ParseInt32("-12", &i));
  EXPECT_EQ(i, -12);
  EXPECT_TRUE(headless::ParseReal("2.5e1", &d));
  EXPECT_EQ(d, 25.0);
  // The whole text has to be one number: "1x" and "1,5" fail on what follows the 1. The last value
  // is above 2147483647 and must be refused, not wrapped.
  for (const char* bad : {"", "1x", "1,5", "nan", "inf", "99999999999"}) {
    EXPECT_FALSE(headless::ParseInt32(bad, &i)) << bad;
  }
  // 1e999 is beyond the largest double, about 1.8e308. The words nan and inf are refused although
  // strtod would take them.
  for (const char* bad : {"", "1x", "1,5", "nan", "inf", "1e999"}) {
    EXPECT_FALSE(headless::ParseReal(bad, &d)) << bad;
  }
}

TEST(ScenarioRunner, BrokenScriptsNameTheLineAndExitCode) {
  // The clock count in the name keeps runs that share the temp folder apart. The file exists but
  // is plain text, so loading it fails for another reason than the missing path in the case before
  // it.
  const std::string notLibrary =
      (std::filesystem::temp_directory_path() /
       ("host_scenario_not_a_library.txt-" +
        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())))
          .string();
  // The unnamed stream is closed at the end of this statement, so the text is on disk before a
  // case loads it.
  std::ofstream(notLibrary) << "text";
  struct Case {
    // A std::string because two scripts contain a NUL byte. They pass their length, since
    // construction from the bare literal would stop at the NUL: 6 for the first line, 13 up to the
    // NUL, then the NUL, b and the line break make 22.
    std::string script;
    // 0 for a script that ran through, 2 for an error in the script, 3 for a library that could
    // not be loaded.
    int code;
    // Only the start of the expected error output. An empty text matches whatever was written, so
    // those cases check the exit code alone.
    std::string error;
  };
  std::vector<Case> cases = {
      {"new d\nfrobnicate\n", 2, "s.scn:2: error: unknown command \"frobnicate\""},
      {"message\n", 2, "s.scn:1: error: missing argument to message"},
      {"message 1 2\n", 2, "s.scn:1: error: extra argument to message"},
      {"message 1x\n", 2, "s.scn:1: error: bad number \"1x\""},
      {"new d\nget nobody 5\n", 2, "s.scn:2: error: unknown object \"nobody\""},
      {"# c\n\nnew d\nselect \"open\n", 2, "s.scn:4: error: unterminated quoted text"},
      {"add null as x\n", 2, "s.scn:1: error: no active document"},
      {"new d\nmode sideways\n", 2, "s.scn:2: error: unknown mode \"sideways\""},
      {"new d\ndescribe\n", 2, "s.scn:2: error: missing argument to describe"},
      {"new d\nadd null as n\ndescribe n single\n", 2,
       "s.scn:3: error: missing argument to describe"},
      {"new d\nadd null as n\ndescribe n only 5\n", 2, "s.scn:3: error: expected single"},
      {"new d\nadd null as n\ndescribe n single 5 6\n", 2,
       "s.scn:3: error: extra argument to describe"},
      {"new d\ndescribe ghost\n", 2, "s.scn:2: error: unknown object \"ghost\""},
      {"load /no/such/plugin.so\n", 3, "s.scn:1: error: cannot load library"},
      {"load " + notLibrary + "\n", 3, "s.scn:1: error: cannot load library"},
      {"load \"" HOST_TEST_NO_ENTRY "\"\n", 3,
       "s.scn:1: error: library \"" HOST_TEST_NO_ENTRY "\" has no c4d_main"},
      {"\nload \"" HOST_TEST_OTHER_RELEASE "\"\n", 3,
       "s.scn:2: error: library \"" HOST_TEST_OTHER_RELEASE "\" refuses the host's SDK release"},
      {"new d\ndrag Top 1 2\n", 2, "s.scn:2: error: drag without down"},
      {"new d\nup\n", 2, "s.scn:2: error: up without down"},
      {"new d\ndown Nowhere 1 2\n", 2, "s.scn:2: error: unknown view \"Nowhere\""},
      {"new d\ndown Top 1 2\ndrag Front 3 4\n", 2, "s.scn:3: error: drag in another view"},
      {"new d\ndown Top 1 2\nprint tree\n", 2, "s.scn:3: error: expected drag or up after down"},
      {"new d\ndown Top 1 2\n# end\n", 2, "s.scn:2: error: down without up"},
      {"new d\ndown Top 1 2 middle\n", 2, "s.scn:2: error: unexpected \"middle\" in down"},
      {"new d\nmove Top world 1 2\n", 2, "s.scn:2: error: missing argument to move"},
      {"new d\nkey Top F13\n", 2, "s.scn:2: error: unknown key \"F13\""},
      {"answer yes\nanswer maybe\n", 2, "s.scn:2: error: unknown answer \"maybe\""},
      {"answer file\n", 2, "s.scn:1: error: missing argument to answer"},
      {"answer yes \"x\"\n", 2, "s.scn:1: error: extra argument to answer"},
      {"answer yes\n\n", 2, "s.scn:2: error: 1 answers left unused"},
      {"answer yes", 2, "s.scn:1: error: 1 answers left unused"},
      {"start\nunit cm 1\n", 2, "s.scn:2: error: unit must come before start"},
      {"unit parsec 1\n", 2, "s.scn:1: error: unknown unit \"parsec\""},
      {"new d\nview V sideways\n", 2, "s.scn:2: error: bad number \"sideways\""},
      {"new d\nview V 9\n", 2, "s.scn:2: error: unknown projection \"9\""},
      {"new d\nview V top camera 0 0 0 1 0 0 1 0 0 0 0 1\n", 2,
       "s.scn:2: error: camera axes must be unit and at right angles"},
      {"new d\ndump drawlog Nowhere\n", 2, "s.scn:2: error: unknown view \"Nowhere\""},
      {"new d\nsend tool 5\n", 2, "s.scn:2: error: the active tool is no plug-in tool"},
      {"new d\nadd null as n\nsend n 18\n", 2, "s.scn:3: error: message 18 needs a sub id"},
      {"new d\nadd null as n\nsend n 5 1\n", 2, "s.scn:3: error: message 5 takes no sub id"},
      // Files: only regular files are read; a NUL byte ends the script.
      {"new d\nopen . as x\n", 2, "s.scn:2: error: cannot read \".\": no regular file"},
      {"new d\nadd polygon as m\nmesh m .\n", 2,
       "s.scn:3: error: cannot read \".\": no regular file"},
      {"open no-such.doc as x\n", 2, "s.scn:1: error: cannot read \"no-such.doc\": no such file"},
      {std::string("new d\nadd null as a\0b\n", 22), 2, "s.scn:2: error: NUL byte in the line"},
      {std::string("\0", 1), 2, "s.scn:1: error: NUL byte in the line"},
      // Segment counts cover the points exactly.
      {"new d\nadd spline as s\nspline s 0 0 0 0 1 0 0\nsegments s 2 2147483647\n", 2,
       "s.scn:4: error: segment counts sum to 2147483649, \"s\" has 2 points"},
      {"new d\nadd spline as s\nspline s 0 0 0 0\nsegments s 2 -1\n", 2,
       "s.scn:4: error: segment count -1 below zero"},
      {"new d\nadd spline as s\nspline s 0 0 0 0\nsegments s 1c\n", 0, ""},
      // Injected failures must be taken, as answers must be used.
      {"fail clone\n", 2, "s.scn:1: error: injected failure left unconsumed: clone"},
      {"fail resize\nfail alloc\n", 2,
       "s.scn:2: error: injected failure left unconsumed: alloc, resize"},
      {"new d\nfail alloc\nadd null as n\n", 0, ""},
  };
#if !defined(_WIN32)
  // A device never ends: refused before a byte is read.
  cases.push_back(
      {"open /dev/zero as x\n", 2, "s.scn:1: error: cannot read \"/dev/zero\": no regular file"});
#endif
  for (const Case& c : cases) {
    hosttest::Plugin() = hosttest::InProcessPlugin();
    headless::Host host;
    // The cases with code 3 load a library from the script, so their host starts with no plug-in
    // attached. The others get the entry point linked into this test.
    if (c.code != 3) {
      ASSERT_EQ(host.Attach(&c4d_main, ""), headless::LoadStatus::kOk);
    }
    std::ostringstream out;
    std::ostringstream err;
    headless::ScenarioRunner runner(host, out, err);
    EXPECT_EQ(runner.RunText(c.script, "s.scn", ""), c.code) << c.script;
    // rfind with position 0 can match only at the very start, which makes this a prefix test;
    // further detail after the expected text does not fail it.
    EXPECT_EQ(err.str().rfind(c.error, 0), 0u) << c.script << " gave " << err.str();
  }
  std::filesystem::remove(notLibrary);
}

TEST(ScenarioRunner, OnlyRegularFilesUnderTheCapAreRead) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("host_scenario_files-" +
       std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::filesystem::create_directory(folder);
  // Sparse: one byte past the cap costs no disk.
  { std::ofstream(folder / "big.obj") << "v 0 0 0\n"; }
  // The braces around the stream close it first, so its text is written out before the file is
  // grown. One byte above the cap is the smallest size that must be refused.
  std::filesystem::resize_file(folder / "big.obj", headless::kMaxFileBytes + 1);
  // The mesh is named without a folder. That the error is about its size shows that RunFile looks
  // for it beside the scenario, not in the working directory.
  std::ofstream(folder / "s.scn") << "new d\nadd polygon as m\nmesh m big.obj\n";
  struct Case {
    std::filesystem::path script;
    // 4 means that the scenario itself could not be read; such an error has no line number because
    // no line was reached. A bad file named inside a readable scenario stays an ordinary script
    // error, 2.
    int code;
    std::string error;
  } cases[] = {
      {folder, 4, folder.string() + ": error: cannot read the scenario: no regular file"},
      {folder / "none.scn", 4,
       (folder / "none.scn").string() + ": error: cannot read the scenario: no such file"},
      {folder / "s.scn", 2,
       (folder / "s.scn").string() + ":3: error: cannot read \"big.obj\": larger than 256 MiB"},
  };
  for (const Case& c : cases) {
    hosttest::Plugin() = hosttest::InProcessPlugin();
    headless::Host host;
    ASSERT_EQ(host.Attach(&c4d_main, ""), headless::LoadStatus::kOk);
    std::ostringstream out;
    std::ostringstream err;
    headless::ScenarioRunner runner(host, out, err);
    EXPECT_EQ(runner.RunFile(c.script.string()), c.code) << c.script;
    // The full text is compared here, not a prefix: one error, one line, nothing after it.
    EXPECT_EQ(err.str(), c.error + "\n");
  }
  std::filesystem::remove_all(folder);
}

}  // namespace

namespace {

TEST(ScenarioHelp, EveryCommandHasOneEntryWithAWorkingExampleAndTheReadmeShowsIt) {
  headless::Host host;
  std::ostringstream out;
  headless::ScenarioRunner runner(host, out, out);
  std::vector<std::string> documented;
  // An example is only split and its first word compared with the entry's name; it is not run
  // here.
  for (const headless::CommandHelp& c : headless::ScenarioCommandHelp()) {
    documented.push_back(c.name);
    std::vector<headless::ScenarioWord> words;
    std::string error;
    ASSERT_TRUE(headless::SplitScenarioLine(c.example, &words, &error)) << c.example;
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words[0].text, c.name) << c.example;
    EXPECT_EQ(std::string(c.what).find('\n'), std::string::npos) << c.name;
  }
  // CommandNames has to return its names in ascending order for this to match. Comparing vectors
  // rather than sets also catches a command with two help entries, since the lengths then differ.
  std::sort(documented.begin(), documented.end());
  EXPECT_EQ(documented, runner.CommandNames());
  std::ifstream readme(HOST_README, std::ios::binary);
  ASSERT_TRUE(readme) << HOST_README;
  std::stringstream text;
  text << readme.rdbuf();
  // The fences are part of the searched text, so the README block must hold the help byte for byte
  // with nothing before or after it.
  EXPECT_NE(text.str().find("```text\n" + headless::ScenarioHelpText() + "```\n"),
            std::string::npos)
      << "host/README.md: its reference differs from headless-host --help";
}

// A file that cannot be opened gives an empty string, not an error, so a caller that must tell the
// two apart checks for existence first.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The scenario fuzzer starts from the words of the language and from every
// scenario the host is tested with.
TEST(ScenarioFuzz, TheDictionaryHoldsEveryWordAndTheCorpusEveryScenario) {
  std::set<std::string> dict;
  std::istringstream lines(FileText(HOST_FUZZ_DICT));
  for (std::string line; std::getline(lines, line);) {
    // Takes only lines that are quoted from end to end, so "add" yields add while comments and
    // name="value" entries are passed over. The size check keeps a lone quote from matching as
    // both ends, which would make size() - 2 wrap.
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
      dict.insert(line.substr(1, line.size() - 2));
  }
  // Keywords: the words outside <placeholders> (a suffix such as the
  // segment count's [c] is no word of its own).
  const std::regex placeholder("<[^>]*>|\\[[a-z]\\]");
  const std::regex word("[A-Za-z][A-Za-z0-9-]*");
  for (const headless::CommandHelp& c : headless::ScenarioCommandHelp()) {
    EXPECT_TRUE(dict.count(c.name)) << c.name;
    // A placeholder becomes a space, not nothing, so the words on its two sides do not run
    // together. The result needs a name because the regex iterators below point into it.
    const std::string args = std::regex_replace(c.arguments, placeholder, " ");
    for (std::sregex_iterator it(args.begin(), args.end(), word), end; it != end; ++it)
      EXPECT_TRUE(dict.count(it->str())) << c.name << ": " << it->str();
  }
  for (const char* folder : {HOST_SCENARIOS, HOST_PROGRAM_SCENARIOS}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() != ".scn") continue;
      const std::filesystem::path copy =
          std::filesystem::path(HOST_FUZZ_CORPUS) / entry.path().filename();
      // Copies are found by file name alone, so both scenario folders share one flat corpus and a
      // name used in both would need the same content. Extra corpus files are allowed; nothing
      // looks for them.
      ASSERT_TRUE(std::filesystem::exists(copy)) << copy;
      EXPECT_EQ(FileText(copy), FileText(entry.path())) << copy;
    }
  }
}

}  // namespace
