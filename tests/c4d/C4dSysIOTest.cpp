// The host's system services against the stand-in's scripted dialogs: what
// each box, question, text input and file selector shows (the dialog log)
// and answers, the host's names and folder, and the unit scale.
#include <gtest/gtest.h>

#include <string>

#include "c4d/C4dSys.h"
#include "c4d/C4dSysIO.h"
#include "c4d/C4dTestHost.h"
#include "cinema/HostIds.h"
#include "cinema/PluginEntry.h"
#include "support/FakeSysIO.h"

namespace {

using headless::Answer;
using headless::AnswerKind;

// Each test gets a host and a services object of its own. A dialog that needs a reply takes the
// next queued answer, so a test queues one answer for each question, input or file selector it
// opens.
class C4dSysIOTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(t.started); }
  void TearDown() override {
    // An answer left over means a dialog the test expected never opened.
    EXPECT_EQ(t.host.PendingAnswers(), 0u);
    EXPECT_EQ(t.host.TakeDialogFailure(), "");
  }
  // The last field tells a missing text from an empty one: without a text, a confirmed input keeps
  // what the field already held.
  void Queue(AnswerKind kind, const char* text = nullptr) {
    t.host.QueueAnswer(Answer{kind, text != nullptr ? text : "", text != nullptr});
  }
  c4dtest::TestHost t;
  C4dSysIO io;
};

TEST_F(C4dSysIOTest, BoxesShowTheTitleAndTheTextOnTwoLines) {
  using Show = void (C4dSysIO::*)(const char*, const char*);
  // The three boxes share one signature and are expected to leave the same "message" record, so
  // one loop over member pointers covers them.
  const Show boxes[] = {&C4dSysIO::ShowMessage, &C4dSysIO::ShowWarning, &C4dSysIO::ShowError};
  for (Show box : boxes) {
    (io.*box)("T", "x");
    (io.*box)("T", "");
    // The log prints the line break as a backslash and an n. An empty text still leaves the break
    // after the title.
    EXPECT_EQ(t.host.TakeDialogText(), "message \"T\\nx\"\nmessage \"T\\n\"\n");
  }
}

TEST_F(C4dSysIOTest, AskYesNoIsTrueOnlyForYes) {
  const struct {
    AnswerKind answer;
    const char* name;
    bool result;
  } rows[] = {{AnswerKind::kYes, "yes", true},
              {AnswerKind::kNo, "no", false},
              {AnswerKind::kClose, "close", false}};
  // Closing the question without choosing counts as a no.
  for (const auto& row : rows) {
    Queue(row.answer);
    EXPECT_EQ(io.AskYesNo("T", "x"), row.result) << row.name;
    EXPECT_EQ(t.host.TakeDialogText(),
              std::string("question \"T\\nx\"\n  answer ") + row.name + "\n");
  }
}

// The layout, in order, as the host records it.
std::string InputDialogLog(const std::string& initial, const std::string& answer,
                           const std::string& command) {
  // The initial text is written with a "set 5001" line even when it is empty. The command line
  // stands last and is left out when no button was pressed.
  return "dialog at -1 -1 size 0 0\n"
         "  title \"Enter name\"\n"
         "  group 5000 flags 63 columns 1 rows 0 title \"\" group-flags 0 size 500 0\n"
         "    text 5001 flags 56 size 0 0 edit-flags 0\n"
         "    set 5001 \"" +
         initial +
         "\"\n"
         "    group 5002 flags 63 columns 2 rows 1 title \"\" group-flags 0 size 0 0\n"
         "      button 1 flags 56 \"Ok\"\n"
         "      button 2 flags 56 \"Cancel\"\n"
         "    end 5002\n"
         "  end 5000\n"
         "  answer " +
         answer + "\n" + command;
}

TEST_F(C4dSysIOTest, InputStringAnswersTheConfirmedTextOrNothing) {
  Queue(AnswerKind::kOk, "abc");
  EXPECT_STREQ(io.InputString(""), "abc");
  EXPECT_EQ(t.host.TakeDialogText(), InputDialogLog("", "ok \"abc\"", "  command 1: true\n"));

  const struct {
    AnswerKind answer;
    const char* text;
    const char* initial;
    const char* result;
    const char* log;
  } rows[] = {
      {AnswerKind::kCancel, nullptr, "", "", "cancel"},
      {AnswerKind::kOk, nullptr, "", "", "ok"},  // an empty field confirmed
      {AnswerKind::kOk, nullptr, "start", "start", "ok"},
      {AnswerKind::kOk, "typed", "start", "typed", "ok \"typed\""},
      {AnswerKind::kClose, nullptr, "start", "", "close"},
  };
  for (const auto& row : rows) {
    // Each row starts with a call that returns "first", so a row expecting an empty result also
    // proves that the earlier text does not linger.
    Queue(AnswerKind::kOk, "first");
    ASSERT_STREQ(io.InputString(""), "first");
    t.host.TakeDialogText();
    Queue(row.answer, row.text);
    // The second call's answer replaces the first's text.
    EXPECT_STREQ(io.InputString(row.initial), row.result) << row.log << " " << row.initial;
    // Ok runs command 1 and Cancel command 2; closing the dialog runs neither.
    const std::string command = row.answer == AnswerKind::kClose ? ""
                                : row.answer == AnswerKind::kOk  ? "  command 1: true\n"
                                                                 : "  command 2: true\n";
    EXPECT_EQ(t.host.TakeDialogText(), InputDialogLog(row.initial, row.log, command)) << row.log;
  }
}

TEST_F(C4dSysIOTest, InputStringOffersTheLastResultAsItsInitialText) {
  Queue(AnswerKind::kOk, "Brick");
  // The returned pointer goes into the second call uncopied, so it must stay readable there
  // although that call's answer replaces the text.
  const char* first = io.InputString("");
  // No text is typed, so "Brick" can only come from the initial text.
  Queue(AnswerKind::kOk);
  EXPECT_STREQ(io.InputString(first), "Brick");
  t.host.TakeDialogText();
}

TEST_F(C4dSysIOTest, FileSelectorsOfferEveryFileAndKeepThePathUnlessOneIsChosen) {
  using Choose = bool (C4dSysIO::*)(DynamicString<char>&, const char*, std::int32_t);
  const struct {
    Choose dialog;
    const char* kind;
  } selectors[] = {{&C4dSysIO::OpenFileDialog, "load"},
                   {&C4dSysIO::SaveFileDialog, "save"},
                   {&C4dSysIO::FolderDialog, "folder"}};
  for (const auto& s : selectors) {
    // The 6 passed as the last argument leaves no trace in the record: types stays 0 and the
    // suffix empty.
    const std::string shown =
        std::string("file ") + s.kind + " \"Load Nurbs\" types 0 suffix \"\"\n";
    DynamicString<char> path("old/path");
    Queue(AnswerKind::kFile, "/a/b c.nurbs");
    EXPECT_TRUE((io.*s.dialog)(path, "Load Nurbs", 6)) << s.kind;
    EXPECT_STREQ(path.GetText(), "/a/b c.nurbs") << s.kind;
    EXPECT_EQ(t.host.TakeDialogText(), shown + "  answer file \"/a/b c.nurbs\"\n");

    // A choice without an 8-bit form is refused like a cancel.
    for (AnswerKind refused : {AnswerKind::kCancel, AnswerKind::kFileUnconvertible}) {
      // The path is set back before each refusal, since an accepted choice has overwritten it.
      path.Set("old/path");
      Queue(refused);
      EXPECT_FALSE((io.*s.dialog)(path, "Load Nurbs", 6)) << s.kind;
      EXPECT_STREQ(path.GetText(), "old/path") << s.kind;
      t.host.TakeDialogText();
    }
  }
}

TEST_F(C4dSysIOTest, HostNamesAndVersionAreTheHostsOwn) {
  EXPECT_STREQ(io.GetHostName(), "Cinema 4D");
  EXPECT_STREQ(io.GetHostShortName(), "C4D");
  EXPECT_EQ(io.GetHostVersion(), 2027.0);
  t.host.SetHostVersion(2026123);
  // The host's integer is divided by 1000: 2026123 reads as 2026.123.
  EXPECT_EQ(io.GetHostVersion(), 2026.123);
}

TEST(C4dSysIOPlugin, PluginPathIsTheRecordedFolderOrEmpty) {
  // A bare host is attached below, so the start hook is set by hand to one that registers nothing
  // and succeeds.
  c4dtest::PluginStartHook() = [] { return true; };
  for (const char* folder : {"/opt/plug ins/valdomere", ""}) {
    headless::Host host;
    ASSERT_EQ(host.Attach(&c4d_main, folder), headless::LoadStatus::kOk);
    ASSERT_TRUE(host.Start());
    DynamicString<char> path("old");
    // An empty folder still succeeds and must replace "old" with an empty text.
    EXPECT_TRUE(C4dSysIO().GetPluginPath(path));
    EXPECT_STREQ(path.GetText(), folder);
  }
}

// The accessor fills an empty holder once and keeps what another code put
// there.
TEST(C4dSysIOHolder, GetSysIOStoresOneWhenTheHolderIsEmpty) {
  // The holder is shared by the whole process, so whatever an earlier test left in it is cleared
  // first.
  SysIOHolder().Clear();
  SysIO& made = cinema::GetSysIO();
  EXPECT_NE(dynamic_cast<C4dSysIO*>(&made), nullptr);
  EXPECT_EQ(SysIOHolder().Get(), &made);
  EXPECT_EQ(&cinema::GetSysIO(), &made);

  auto* fake = new FakeSysIO;
  SysIOHolder().Set(fake);
  EXPECT_EQ(&cinema::GetSysIO(), fake);
  SysIOHolder().Clear();
  // The key state source is set on the class, not on an object, so it is put back for later tests.
  SysIO::SetKeyStateSource(nullptr);
}

TEST_F(C4dSysIOTest, UnitScaleIsTheRecordsScaleTimesItsUnitsMetres) {
  // Codes 0 and 11 lie outside the known units 1 to 10 and count as metres.
  const struct {
    std::int32_t code;
    double metres;
  } rows[] = {{1, 1000.0},   {2, 1.0},    {3, 0.01},   {4, 0.001},   {5, 1e-6}, {6, 1e-9},
              {7, 1609.344}, {8, 0.9144}, {9, 0.3048}, {10, 0.0254}, {0, 1.0},  {11, 1.0}};
  const C4dSys sys;
  for (const auto& row : rows) {
    for (double scale : {1.0, 2.0}) {
      ASSERT_TRUE(t.host.RawSetUnit(row.code, scale));
      // For example, code 9 at scale 2 gives 2 × 0.3048 = 0.6096.
      EXPECT_EQ(sys.UnitScale(), scale * row.metres) << row.code << " at " << scale;
    }
  }
}

TEST_F(C4dSysIOTest, ConversionsAskTheUnitAtEveryCall) {
  // One object serves both units below, so a scale remembered from the first would fail the second
  // half.
  const C4dSys sys;
  ASSERT_TRUE(t.host.SetUnit(cinema::kUnitCentimetre, 1.0));
  EXPECT_EQ(sys.UnitScale(), 0.01);
  double length = 150.0;
  // The argument is converted in place and also returned: 150 × 0.01 = 1.5.
  EXPECT_EQ(sys.ToMeters(length), 1.5);
  EXPECT_EQ(length, 1.5);
  length = 2.6;
  EXPECT_EQ(sys.FromMeters(length), 260.0);
  EXPECT_EQ(length, 260.0);
  Vec3<double> v{150.0, -2.6, 0.0};
  sys.ToMeters(v);
  // The expected values repeat the product instead of a rounded literal, because the comparison is
  // exact.
  EXPECT_EQ(v.x, 150.0 * 0.01);
  EXPECT_EQ(v.y, -2.6 * 0.01);
  EXPECT_EQ(v.z, 0.0);

  ASSERT_TRUE(t.host.SetUnit(cinema::kUnitFoot, 2.0));
  length = 1.0;
  EXPECT_EQ(sys.ToMeters(length), 2.0 * 0.3048);
  v = {2.6, 1.0, -150.0};
  sys.FromMeters(v);
  // Going back divides by the whole factor, 0.6096 here; multiplying by its reciprocal could
  // differ in the last bit.
  EXPECT_EQ(v.x, 2.6 / (2.0 * 0.3048));
  EXPECT_EQ(v.y, 1.0 / (2.0 * 0.3048));
  EXPECT_EQ(v.z, -150.0 / (2.0 * 0.3048));
}

}  // namespace
