// The plain NURBS object in process: ".nurbs" export and import with their
// refusals, the custom icon by workplane mode, the knot-value enabling and
// the draw passes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/MemBlock.h"
#include "c4d/C4dTestHost.h"
#include "c4d/EditNurbsData.h"
#include "headless/Host.h"
#include "cell/DblCell.h"
#include "cell/StreamBytes.h"
#include "cinema/Document.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/MessageRecords.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ParamSet.h"
#include "cinema/ParamValue.h"
#include "cinema/Registration.h"
#include "cinema/View.h"
#include "element/CurveFixture.h"
#include "element/QuadFixture.h"
#include "model/NurbsCache.h"
#include "objects/NObj.h"
#include "support/ChunkBytes.h"
#include "support/ModelBytes.h"
#include "system/TempFolder.h"

namespace {

using cinema::EditNurbsData;
using cinema::HostObject;

// Given to TestHost as its start callback, so that AllocObject with kPlainNurbsType can build an
// object whose node data comes from EditNurbsData::Alloc.
bool RegisterPlain() {
  return cinema::RegisterObjectPlugin(cinema::kPlainNurbsType, "#$00 Nurbs", 0,
                                      &EditNurbsData::Alloc, "", nullptr, 0);
}

// A closed square curve beside one quad.
std::unique_ptr<Nurbs> CurveAndQuad() {
  // The quad is built on point indices 0 to 3, the loop's own corners, so curve and surface share
  // the model's points. release() ends the smart pointer's ownership, which leaves the quad to the
  // element list.
  auto m = curvefix::LineLoop({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
  m->elements.Append(quadfix::MakeQuad(*m, 0, 1, 2, 3).release());
  return m;
}

// The same kind of quad without a curve. The import test needs such a model because the output
// mode then has to move from curves to surfaces.
std::unique_ptr<Nurbs> QuadOnly() {
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  m->elements.Append(quadfix::MakeQuad(*m, 0, 1, 2, 3).release());
  return m;
}

// The ".nurbs" file of a model, typed from the layout: one chunk with the
// model's class id, reserved fields 0, the version "2020.0000" and the
// model stream as payload with its checksum.
std::vector<std::uint8_t> NurbsFile(const std::vector<std::uint8_t>& payload,
                                    std::uint64_t classId = Nurbs::kClassId,
                                    const char* version = "2020.0000", std::int32_t count = 1) {
  // The chunk count comes first and the same chunk then follows that many times. With count 0 the
  // file is just that one integer, and with count 2 it holds two good chunks. The defaults give a
  // file the import accepts, so a refusal case has to alter just the argument it is about.
  StreamBytes file;
  file.I32(count);
  for (std::int32_t i = 0; i < count; ++i)
    AppendChunk(file, classId, -2, version, payload, ChunkCrc(payload));
  return file.data;
}

// Gives each test a fresh host, document and temporary folder. A test queues the file selector's
// answer first and then calls Press, because the dialog opens and takes its answer while the
// button message is still being handled.
class EditNurbsDataTest : public ::testing::Test {
 protected:
  // The host's file selector answers path; empty: cancel.
  void Answer(const std::string& path) {
    // The kind is derived from the path, so a test can cancel with Answer("") and needs no second
    // helper.
    headless::Answer a;
    a.kind = path.empty() ? headless::AnswerKind::kCancel : headless::AnswerKind::kFile;
    a.text = path;
    t.host.QueueAnswer(a);
  }
  void AnswerUnconvertible() {
    headless::Answer a;
    a.kind = headless::AnswerKind::kFileUnconvertible;
    t.host.QueueAnswer(a);
  }

  // The helper returns a value, and gtest's ASSERT macros work only in functions returning void,
  // hence EXPECT. A failed allocation is therefore reported here, but the code runs on into
  // InsertObject with null.
  HostObject* New() {
    HostObject* object = cinema::AllocObject(cinema::kPlainNurbsType);
    EXPECT_NE(object, nullptr);
    EXPECT_TRUE(t.doc->InsertObject(object, nullptr, nullptr, false));
    return object;
  }
  // The cast gives null when the node data is of another class. The callers dereference the result
  // unchecked, so pass only objects made with kPlainNurbsType.
  static EditNurbsData* Data(HostObject* object) {
    return dynamic_cast<EditNurbsData*>(object->GetNodeData());
  }
  // Gives the object's cache model (owned) and stores it as block 1000.
  static void Install(HostObject* object, Nurbs* model) {
    // The counter handed over is one above the cache's present value, so the new model comes with
    // a different count from the one before it.
    NurbsCache& cache = Data(object)->core.cache;
    cache.SetModel(model, cache.changeCounter + 1, nullptr, nullptr, nullptr, 0, nullptr);
    // SetModel is not given the host object, so the parameter needs this separate write. Without
    // it Block would still return what was stored before.
    Data(object)->WriteCache(object);
  }
  static std::vector<std::uint8_t> Block(HostObject* object) {
    // A missing entry and an entry without block data both give an empty vector. The bytes are
    // copied out, so a result taken before an import can still be compared after the import has
    // replaced the block.
    const cinema::ParamValue* v = object->GetParams().Find(EditNurbsData::kCacheBlock);
    const auto* p = v != nullptr ? static_cast<const std::uint8_t*>(v->GetBlockData()) : nullptr;
    return p != nullptr ? std::vector<std::uint8_t>(p, p + v->GetBlockSize())
                        : std::vector<std::uint8_t>();
  }
  static void SetBlockCopy(HostObject* object, const std::vector<std::uint8_t>& bytes) {
    cinema::ParamValue v;
    ASSERT_TRUE(v.SetBlockCopy(bytes.data(), static_cast<cinema::BlockCount>(bytes.size())));
    object->GetParams().Set(EditNurbsData::kCacheBlock, v);
  }
  // Serialising the model lets tests compare two separate instances by content. An object without
  // a model gives an empty vector instead of failing.
  static std::vector<std::uint8_t> ModelOf(HostObject* object) {
    const Nurbs* m = Data(object)->core.cache.model.Get();
    return m != nullptr ? ModelBytes(*m) : std::vector<std::uint8_t>();
  }
  // Sends what a click on the button in the object's description would send. The answer is the
  // handler's own: true once the export or import went through, false when it was cancelled or
  // refused.
  bool Press(HostObject* object, std::int32_t button) {
    cinema::DescriptionCommand command;
    command.id = cinema::ElemId(button);
    return object->SendMessage(cinema::kMsgDescriptionCommand, &command);
  }

  c4dtest::TestHost t{RegisterPlain};
  TempFolder folder;
};

TEST_F(EditNurbsDataTest, ExportWritesTheModelChunkAtTheForcedExtension) {
  struct Case {
    const char* chosen;
    const char* written;
  };
  // Only a dot in the last path component counts as the start of an extension. In "old.dir/model"
  // the dot belongs to the folder, so ".nurbs" is appended, while "a.b.c" loses just ".c" and
  // becomes "a.b.nurbs".
  const Case cases[] = {{"shape.obj", "shape.nurbs"},
                        {"old.dir/model", "old.dir/model.nurbs"},
                        {"model", "model.nurbs"},
                        {"a.b.c", "a.b.nurbs"}};
  HostObject* object = New();
  Install(object, CurveAndQuad().release());
  // Built from the layout by NurbsFile rather than read back through the import, so a mistake
  // shared by writer and reader would still show. It is taken once before the loop, so an export
  // that changed the model would make a later case fail.
  const std::vector<std::uint8_t> expected = NurbsFile(ModelOf(object));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    Answer(folder / c.chosen);
    ASSERT_TRUE(Press(object, EditNurbsData::kExportButton));
    EXPECT_NE(t.host.TakeDialogText().find("file save \"Save Nurbs\""), std::string::npos);
    EXPECT_EQ(Hex(ReadFileBytes(folder / c.written)), Hex(expected));
    // None of the chosen names equals its forced name, so a file at the chosen path would mean the
    // export had also written there.
    EXPECT_FALSE(std::filesystem::exists(folder / c.chosen));
  }
  // Cancelled, or a path with no 8-bit form: nothing written anywhere.
  const auto before = folder.Names();
  Answer("");
  EXPECT_FALSE(Press(object, EditNurbsData::kExportButton));
  AnswerUnconvertible();
  EXPECT_FALSE(Press(object, EditNurbsData::kExportButton));
  // Both answers were used up, so each press did open the file dialog, and the false came from the
  // answer and not from an earlier exit.
  EXPECT_EQ(t.host.PendingAnswers(), 0u);
  EXPECT_EQ(folder.Names(), before);
  // Forcing the extension onto an empty path would give just ".nurbs", a file in the working
  // directory that the folder listing above could not reveal.
  EXPECT_FALSE(std::filesystem::exists(".nurbs"));
  // No object, so no model: false before any dialog.
  t.host.TakeDialogText();
  // Constructed directly and not through AllocObject, so no host object stands behind it. The
  // dialog text was emptied just before, so anything found afterwards would come from this call.
  EditNurbsData bare;
  EXPECT_FALSE(bare.SaveNurbs(nullptr));
  EXPECT_EQ(t.host.TakeDialogText(), "");
}

#if defined(_WIN32)
TEST(NurbsExtension, BothSeparatorsEndTheNameOnWindows) {
  struct Case {
    const char* chosen;
    const char* forced;
  };
  // The separators are mixed on purpose. Whichever kind comes last ends the folder part, so the
  // dot in "old.dir" is kept in all three rows, and ".obj" in the second is replaced.
  const Case cases[] = {{"C:\\old.dir\\model", "C:\\old.dir\\model.nurbs"},
                        {"C:/old.dir\\model.obj", "C:/old.dir\\model.nurbs"},
                        {"C:\\old.dir/model", "C:\\old.dir/model.nurbs"}};
  for (const Case& c : cases) {
    DynamicString<char> path(c.chosen);
    EditNurbsData::ForceNurbsExtension(path);
    EXPECT_STREQ(path.GetText(), c.forced);
  }
}
#else
TEST(NurbsExtension, OnlySlashEndsTheNameOnPosix) {
  // A backslash is an ordinary character in a POSIX file name, so the whole text is one component.
  // Its last dot is the one after "old", and everything from there on gives way to ".nurbs".
  DynamicString<char> path("old.dir\\model");
  EditNurbsData::ForceNurbsExtension(path);
  EXPECT_STREQ(path.GetText(), "old.nurbs");
}
#endif

// The stored block: the cache's own stream under 1000, the format version
// 2027 under 1005. A block without a version entry (or 0 there) still reads,
// at the first version; no block gives an empty model read as complete.
TEST_F(EditNurbsDataTest, TheStoredBlockIsTheCacheStreamAtItsVersion) {
  HostObject* object = New();
  Install(object, QuadOnly().release());
  const NurbsCache& cache = Data(object)->core.cache;
  // Writes the cache a second time, straight into memory, to have the bytes that WriteCache should
  // have stored under the block's id.
  MemBlock mem(1024);
  MemWriter writer(&mem);
  ASSERT_TRUE(cache.Write(writer));
  const std::vector<unsigned char> stream = curvefix::BlockBytes(mem);
  EXPECT_EQ(Block(object), std::vector<std::uint8_t>(stream.begin(), stream.end()));
  EXPECT_EQ(object->GetParams().Find(EditNurbsData::kCacheVersion)->GetReal(), 2027.0);
  const std::vector<std::uint8_t> model = ModelOf(object);

  // The order matters: the first round overwrites the entry with 0 and the second removes it, so
  // the block is read last with no version entry at all.
  for (const bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "no version entry" : "version 0");
    if (missing)
      object->GetParams().Remove(EditNurbsData::kCacheVersion);
    else
      object->GetParams().SetReal(EditNurbsData::kCacheVersion, 0.0);
    // Drops the loaded model first. Otherwise ReadCache could do nothing and the comparison would
    // still pass on the model left from before.
    Data(object)->ResetCache(Data(object)->core.cache);
    Data(object)->ReadCache(object);
    EXPECT_EQ(ModelOf(object), model);
  }

  // This time the cache is not reset, so it still holds the quad. An element count of 0 therefore
  // proves that ReadCache replaced the old model with an empty one.
  object->GetParams().Remove(EditNurbsData::kCacheBlock);
  Data(object)->ReadCache(object);
  ASSERT_NE(cache.model.Get(), nullptr);
  EXPECT_EQ(cache.model.Get()->elements.GetCount(), 0);
  EXPECT_EQ(cache.selectionCounter, 1);
  EXPECT_EQ(cache.paramCounter, 1);
}

TEST_F(EditNurbsDataTest, ImportGivesTheModelWithEmptySelectionsInOneUndoStep) {
  struct Case {
    const char* what;
    std::unique_ptr<Nurbs> model;
    std::int32_t curSurAfter;  // the output mode starts at curves (0)
  };
  // The mode stays at curves only if the imported model has a curve. With a quad alone, and also
  // with no elements at all, it moves to 1.
  Case cases[] = {{"curve and quad", CurveAndQuad(), 0},
                  {"surfaces only", QuadOnly(), 1},
                  {"empty", std::make_unique<Nurbs>(), 1}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::uint8_t> stream = ModelBytes(*c.model);
    const std::string path = folder / "in.nurbs";
    WriteFileBytes(path, NurbsFile(stream));
    // Each case gets its own object, so the mode, the stamps and the stored block of one case
    // cannot reach the next.
    HostObject* target = New();
    Install(target, QuadOnly().release());
    EditNurbsData* data = Data(target);
    data->core.SetInt(NObj::kCurSur, 0);
    // Values other than 0, so that the reset to 0 expected after the import can be told from
    // stamps that were never touched.
    data->polygonStamp = 5;
    data->splineStamp = 6;
    const std::vector<std::uint8_t> previous = Block(target);
    // Install has just stored 2027 here. Another number makes it visible if the import wrote the
    // version entry again.
    target->GetParams().SetReal(EditNurbsData::kCacheVersion, 2020.0);
    Answer(path);
    ASSERT_TRUE(Press(target, EditNurbsData::kImportButton));
    EXPECT_NE(t.host.TakeDialogText().find("file load \"Load Nurbs\""), std::string::npos);
    // The block is the plain model stream; the version entry stays.
    EXPECT_EQ(Block(target), stream);
    EXPECT_EQ(target->GetParams().Find(EditNurbsData::kCacheVersion)->GetReal(), 2020.0);
    EXPECT_EQ(ModelOf(target), stream);
    EXPECT_EQ(data->core.cache.pointSelection.array.GetCount(), 0);
    EXPECT_EQ(data->core.cache.elementSelection.array.GetCount(), 0);
    EXPECT_EQ(data->polygonStamp, 0);
    EXPECT_EQ(data->splineStamp, 0);
    EXPECT_EQ(data->core.GetInt(NObj::kCurSur), c.curSurAfter);
    // One undo brings the previous block back.
    ASSERT_TRUE(t.doc->DoUndo());
    EXPECT_EQ(Block(target), previous);
  }
}

TEST_F(EditNurbsDataTest, RefusedImportsLeaveTheObjectUnchanged) {
  const std::vector<std::uint8_t> stream = ModelBytes(*CurveAndQuad());
  // The stream of another class, sent below with its own class id and a matching checksum. The
  // chunk is well formed, so the refusal has to come from its class.
  const std::vector<std::uint8_t> preset = WriteCell(DblCell(2.5));
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;  // empty: no file at the path
    headless::AnswerKind answer = headless::AnswerKind::kFile;
  };
  const Case cases[] = {
      {"two chunks", NurbsFile(stream, Nurbs::kClassId, "2020.0000", 2)},
      {"no chunk", NurbsFile(stream, Nurbs::kClassId, "2020.0000", 0)},
      {"a preset chunk", NurbsFile(preset, DblCell::kClassId, "2027.0000")},
      {"a newer format", NurbsFile(stream, Nurbs::kClassId, "2030.0000")},
      {"a version that is no number", NurbsFile(stream, Nurbs::kClassId, "nan")},
      {"a damaged checksum", [&] {
         // Flips a single bit of a good file and keeps its length, so the case differs from an
         // accepted import in nothing else.
         std::vector<std::uint8_t> f = NurbsFile(stream);
         f.back() ^= 0x01;
         return f;
       }()},
      {"no file", {}},
      {"cancelled", NurbsFile(stream), headless::AnswerKind::kCancel},
      {"a path with no 8-bit form", NurbsFile(stream), headless::AnswerKind::kFileUnconvertible},
  };
  HostObject* target = New();
  Install(target, QuadOnly().release());
  EditNurbsData* data = Data(target);
  const std::vector<std::uint8_t> block = Block(target);
  const std::vector<std::uint8_t> model = ModelOf(target);
  // Held as a pointer as well as bytes: a refused import must keep this very instance, and
  // replacing it by a model of equal content would also fail.
  const Nurbs* held = data->core.cache.model.Get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder / "in.nurbs";
    // All cases share one path. Without the removal, "no file" would find the file of the case
    // before it. Removing a path that does not exist is no error.
    std::filesystem::remove(path);
    if (!c.file.empty()) WriteFileBytes(path, c.file);
    headless::Answer answer;
    // The path is set for every kind of answer, and the last two cases have a good file lying
    // there, so only the kind of answer can cause their refusal.
    answer.kind = c.answer;
    answer.text = path;
    t.host.QueueAnswer(answer);
    // Cleared right before the press, so the empty log checked below speaks for this import alone
    // and not for the setup or an earlier case.
    t.host.ClearCallLog();
    EXPECT_FALSE(Press(target, EditNurbsData::kImportButton));
    EXPECT_EQ(t.host.PendingAnswers(), 0u);
    EXPECT_EQ(Block(target), block);
    EXPECT_EQ(data->core.cache.model.Get(), held);
    EXPECT_EQ(ModelOf(target), model);
    EXPECT_EQ(data->core.GetInt(NObj::kCurSur), 0);
    EXPECT_TRUE(t.host.CallLog().empty());
  }
}

// Calls the static check directly with sizes, which spares the test a payload of more than two
// gigabytes.
TEST(ImportBlockSize, PayloadsAboveTheSigned32BitCountAreRefused) {
  struct Case {
    std::uint64_t size;
    bool taken;
  };
  // The limit itself is taken: 2147483647 passes and 2147483648 does not. The largest 64-bit value
  // would turn into -1 if cut to 32 signed bits, so the comparison has to be made before any
  // narrowing.
  const std::uint64_t max32 = std::numeric_limits<std::int32_t>::max();
  const Case cases[] = {{0, true},
                        {1024, true},
                        {max32, true},
                        {max32 + 1, false},
                        {std::numeric_limits<std::uint64_t>::max(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(EditNurbsData::ImportBlockSize(c.size), c.taken);
  }
}

TEST_F(EditNurbsDataTest, ShowKnotValuesFollowsShowKnots) {
  HostObject* object = New();
  EditNurbsData* data = Data(object);
  const cinema::ParamValue none;
  // The values 2 and -1 are there to show that enabling asks for exactly 1 and not for any value
  // other than 0.
  for (const std::int32_t knots : {0, 1, 2, -1}) {
    SCOPED_TRACE(knots);
    ASSERT_TRUE(object->SetParameter(cinema::ElemId(EditNurbsData::kShowKnots),
                                     cinema::ParamValue::Int32(knots)));
    EXPECT_EQ(data->GetDEnabling(object, cinema::ElemId(EditNurbsData::kShowKnotValues), none, 0,
                                 nullptr),
              knots == 1);
  }
  // Other elements, and no object, are the base's.
  EXPECT_TRUE(data->GetDEnabling(object, cinema::ElemId(EditNurbsData::kShowKnots), none, 0,
                                 nullptr));
  // The loop ended with -1, for which the same question with the object gave false. True here
  // shows that without an object the setting is not consulted.
  EXPECT_TRUE(data->GetDEnabling(nullptr, cinema::ElemId(EditNurbsData::kShowKnotValues), none,
                                 0, nullptr));
}

TEST_F(EditNurbsDataTest, OnlyTheObjectPassDrawsAndItLoadsTheStoredModel) {
  HostObject* source = New();
  Install(source, CurveAndQuad().release());
  HostObject* object = New();
  // Copies just the stored bytes, which leaves the object with a block but no loaded model, as the
  // assertion below confirms before any drawing.
  SetBlockCopy(object, Block(source));
  EditNurbsData* data = Data(object);
  ASSERT_EQ(data->core.cache.model.Get(), nullptr);
  cinema::View* view = t.host.AddView(t.doc, "V", cinema::kProjectionFront);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(data->Draw(object, cinema::kDrawPassHandles, view, nullptr), cinema::kDrawSkip);
  EXPECT_EQ(data->Draw(object, 1, view, nullptr), cinema::kDrawSkip);
  EXPECT_EQ(data->core.cache.model.Get(), nullptr);  // nothing read for them
  // The return value is left unchecked, since this pass is judged by the model it loads from the
  // block.
  data->Draw(object, cinema::kDrawPassObject, view, nullptr);
  EXPECT_EQ(ModelOf(object), ModelOf(source));
}

// The icon message with the plug-in's resource folder holding the given
// icon files.
struct IconCase {
  const char* what;
  std::vector<const char*> files;
  std::int32_t workplane;  // 0 "Automatic", 1 "2D"
  const char* shown;       // null: no icon
};

TEST(PlainNurbsIcon, TheIconFollowsTheWorkplaneModeAndFillsOnlyWithABitmap) {
  // The third case has the ordinary icon file in place and still expects no icon: a missing 2D
  // bitmap is not replaced by the other one.
  const IconCase cases[] = {
      {"automatic", {"quarn_nurbs.png", "quarn_nurbs2d.png"}, 0, "icon"},
      {"2D", {"quarn_nurbs.png", "quarn_nurbs2d.png"}, 1, "2D icon"},
      {"2D without its file", {"quarn_nurbs.png"}, 1, nullptr},
      {"no files", {}, 0, nullptr},
  };
  for (const IconCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder plugin;
    std::filesystem::create_directories(plugin.path / "res");
    // One byte is enough as content, because the test asks only which bitmap is handed over and
    // never looks at its pixels.
    for (const char* name : c.files) WriteFileBytes(plugin / (std::string("res/") + name), {1});
    c4dtest::TestHost t(RegisterPlain, plugin.Text());
    ASSERT_TRUE(t.started);
    HostObject* object = cinema::AllocObject(cinema::kPlainNurbsType);
    ASSERT_NE(object, nullptr);
    auto* data = dynamic_cast<EditNurbsData*>(object->GetNodeData());
    data->core.SetIntSilent(NObj::kPortAxisFlat, c.workplane);
    cinema::IconRecord record;
    cinema::IconMessage message;
    message.record = &record;
    EXPECT_TRUE(object->SendMessage(cinema::kMsgIconRecord, &message));
    EXPECT_EQ(message.filled, c.shown != nullptr);
    if (c.shown == nullptr) {
      EXPECT_EQ(record.bitmap, nullptr);
      EXPECT_EQ(record.width, 0);
    } else {
      // Compared as pointers: the record receives the bitmap that the node data itself holds, not
      // a copy of it.
      const cinema::AutoBitmap* expected =
          c.workplane != 0 ? data->icon2d.Get() : data->icon.Get();
      EXPECT_EQ(record.bitmap, expected->Get());
      EXPECT_EQ(record.width, record.bitmap->GetWidth());
      EXPECT_EQ(record.height, record.bitmap->GetHeight());
    }
    // No record, or no data: true, nothing touched.
    cinema::IconMessage empty;
    EXPECT_TRUE(object->SendMessage(cinema::kMsgIconRecord, &empty));
    EXPECT_FALSE(empty.filled);
    EXPECT_TRUE(object->SendMessage(cinema::kMsgIconRecord, nullptr));
    // The object was never inserted into a document, so the test has to free it, and does so while
    // the host still exists.
    cinema::FreeObject(object);
  }
}

}  // namespace
