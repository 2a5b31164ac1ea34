// The object plug-in base in process: the core object's block in the
// document, copies, description buttons, parameters, the box and the object
// draw of a plain NURBS object.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/DynamicString.h"
#include "base/MemBlock.h"
#include "c4d/C4dScene.h"
#include "c4d/C4dTestHost.h"
#include "c4d/C4dViewport.h"
#include "c4d/EditNurbsData.h"
#include "c4d/HostPlacement.h"
#include "c4d/NurbsData.h"
#include "cell/ClassId.h"
#include "cell/DArPntICell.h"
#include "cell/IntCell.h"
#include "cinema/Document.h"
#include "cinema/HostFile.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/MessageRecords.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ParamSet.h"
#include "cinema/ParamValue.h"
#include "cinema/Registration.h"
#include "cinema/View.h"
#include "element/CurveFixture.h"
#include "maxon/HostHeap.h"
#include "model/NurbsCache.h"
#include "objects/NObj.h"
#include "objects/ToolIds.h"
#include "options/C4Options.h"
#include "options/DebugNurbsOpt.h"
#include "options/DebugOpt.h"
#include "options/GlobalOpt.h"
#include "options/NurbsObjOpt.h"
#include "options/Opt.h"
#include "scene/DrawBoxEdges.h"
#include "support/FakeSysIO.h"
#include "support/HostScene.h"
#include "support/TestHome.h"
#include "system/SysIO.h"
#include "support/TextLines.h"

namespace {

using cinema::HostObject;
using cinema::ParamValue;

// A host file of memory blocks kept in the test.
class BlockFile : public cinema::HostFile {
 public:
  // Appends a copy of the bytes as one block per call, so a test can count how many writes an
  // object made and compare each one. The caller may release its buffer afterwards.
  bool WriteMemory(const void* data, cinema::BlockCount count) override {
    const auto* p = static_cast<const std::uint8_t*>(data);
    blocks.emplace_back(p, p + count);
    return true;
  }
  // Hands the blocks out in the order they were written and answers false once they run out. The
  // buffer comes from the host heap and the file keeps no pointer to it, so it is the reader's to
  // release.
  bool ReadMemory(void** data, cinema::BlockCount* count) override {
    if (next >= blocks.size()) return false;
    const std::vector<std::uint8_t>& b = blocks[next++];
    *count = static_cast<cinema::BlockCount>(b.size());
    *data = nullptr;
    // An empty block is a successful read with a null pointer and a count of 0, which the reader
    // must tell apart from the false of a missing block.
    if (b.empty()) return true;
    *data = maxon::HostAlloc(static_cast<std::int64_t>(b.size()));
    std::copy(b.begin(), b.end(), static_cast<std::uint8_t*>(*data));
    return true;
  }
  std::vector<std::vector<std::uint8_t>> blocks;
  // Moved on by reads alone, so a file can be written and then read from its first block without a
  // rewind.
  std::size_t next = 0;
};

// A core object with one member more than the plain one.
class WideNObj : public NObj {
  CELL_CLASS_NAMED(WideNObj, "NurbsDataTestWideNObj", NObj::kClassId)
  static Cell* New() { return new WideNObj; }
  // The extra cell is added after the base constructor has added its own, so the member count is
  // one above a plain NObj's. The copy test relies on that difference.
  WideNObj() {
    Tag* t = nullptr;
    AddMember(t, "Extra", new IntCell(0));
  }
};

// A parametric object whose core never has a model, under an id of our
// range that no product object uses.
constexpr std::int32_t kWideType = 1060434;
// The three accessors all give the same core, held by value, so it lives exactly as long as the
// node data. The type derives from NurbsData directly, not from EditNurbsData, so Plain() answers
// null for it.
class WideData : public cinema::NurbsData {
 public:
  static cinema::NodeData* Alloc() { return cinema::HostNew<WideData>(); }
  const NObj* GetNObj() const override { return &core; }
  NObj* GetNObj() override { return &core; }
  NObj* EditNObj() override { return &core; }
  WideNObj core;
};

// A model stream well over one 1024-byte chunk: a row of 200 points.
Nurbs* RowModel() {
  // The caller owns the result; the tests pass it on to SetModel. Point i is (i, i / 2, 0), so the
  // last one is (199, 99.5, 0), which fixes the numbers of the box test.
  auto* m = new Nurbs;
  for (int i = 0; i < 200; ++i) m->points.points.Add(Pnt<double>::New(i, 0.5 * i, 0));
  return m;
}

// Serializes a core through its own Write, giving the reference bytes that blocks and reloaded
// objects are compared with. An empty result means the core refused to write.
std::vector<std::uint8_t> StreamOf(const NObj& core) {
  MemBlock mem;
  MemWriter writer(&mem);
  if (!core.Write(writer)) return {};
  return curvefix::BlockBytes(mem);
}

class NurbsDataTest : public ::testing::Test {
 protected:
  // Both object types are registered before a test allocates one, and the option store is put in
  // place before a test changes a parameter, since the undo checks read the console lines that its
  // trace switch turns on.
  void SetUp() override {
    ASSERT_TRUE(t.started);
    WideNObj::Register();
    cinema::RegisterObjectPlugin(cinema::kPlainNurbsType, "#$00 Nurbs", 0,
                                 &cinema::EditNurbsData::Alloc, "", nullptr, 0);
    cinema::RegisterObjectPlugin(kWideType, "Wide", 0, &WideData::Alloc, "", nullptr, 0);
    scene = cinema::GetScene(t.doc);
    ASSERT_NE(scene, nullptr);
    // A store of our own, tracing the scene's undo steps.
    OptHolder().Set(new Opt);
    // Walks the nested options from the store to its global group and on to the debug group. The
    // pointers belong to the new store and end with it in TearDown.
    auto* debug = OptHolder().Get()->MemberValue<GlobalOpt>(Opt::kGlobal)->MemberValue<DebugOpt>(
        GlobalOpt::kDebug);
    ASSERT_NE(debug, nullptr);
    debug->MemberValue<IntCell>(DebugOpt::kLogSceneUndo)->value = 1;
  }
  // The holder outlives the fixture, so clearing it keeps one test's options from reaching the
  // next.
  void TearDown() override { OptHolder().Clear(); }
  // A new object of type at the top of the document, with its wrap.
  HostObject* New(std::int32_t type = cinema::kPlainNurbsType) {
    // Inserts the object before asking for its wrap, because the scene wraps what is in the
    // document. The checks are EXPECT and not ASSERT because a function that returns a value
    // cannot use the fatal form.
    HostObject* object = cinema::AllocObject(type);
    EXPECT_NE(object, nullptr);
    EXPECT_TRUE(t.doc->InsertObject(object, nullptr, nullptr, false));
    EXPECT_TRUE(scene->GetWrap(object).Get() != nullptr);
    return object;
  }
  static cinema::EditNurbsData* Plain(HostObject* object) {
    // The cast is checked at run time: an object of the wide type, or one without NurbsData, gives
    // null instead of a wrong pointer.
    return dynamic_cast<cinema::EditNurbsData*>(cinema::NurbsData::Of(object));
  }
  // The plain object with detail 33, output surfaces and the row model with
  // points 2 and 5 selected.
  HostObject* Prepared() {
    HostObject* object = New();
    NObj& core = Plain(object)->core;
    core.SetInt(NObj::kNurbsDiv, 33);
    core.SetInt(NObj::kCurSur, 1);
    DArPntICell points;
    points.array.Add(2);
    points.array.Add(5);
    // The cache takes over the model, so nothing here deletes it. The selection is a local passed
    // by address, and the tests later find its two points in the cache.
    core.cache.SetModel(RowModel(), 1, &points, nullptr, nullptr, 1, nullptr);
    return object;
  }
  // Searches the host's call log, which keeps growing until ClearCallLog; clear it first when only
  // the next call's entries matter.
  bool Logged(const std::string& text) const { return hostscene::CallLogHas(t.host, text); }

  c4dtest::TestHost t;
  cinema::C4dScene* scene = nullptr;
};

TEST_F(NurbsDataTest, TheDocumentBlockIsTheCoreObjectsStream) {
  HostObject* object = Prepared();
  cinema::EditNurbsData* data = Plain(object);
  const std::vector<std::uint8_t> stream = StreamOf(data->core);
  // More than two chunks of 1024 bytes, so the single block expected below shows that the chunks
  // are joined before they reach the file.
  ASSERT_GT(stream.size(), 2048u);
  BlockFile file;
  ASSERT_TRUE(data->Write(object, &file));
  ASSERT_EQ(file.blocks.size(), 1u);
  EXPECT_EQ(file.blocks[0], stream);

  // Read into a fresh object: members, model and selection.
  HostObject* fresh = cinema::AllocObject(cinema::kPlainNurbsType);
  // The file has only been written so far, so this read gets the block just stored. The fresh
  // object is never inserted in the document, which is why it is freed by hand and does not appear
  // in the save further down.
  ASSERT_TRUE(Plain(fresh)->Read(fresh, &file, 0));
  const NObj& back = Plain(fresh)->core;
  EXPECT_EQ(back.GetInt(NObj::kNurbsDiv), 33);
  EXPECT_EQ(back.GetInt(NObj::kCurSur), 1);
  ASSERT_NE(back.cache.model.Get(), nullptr);
  EXPECT_EQ(back.cache.model.Get()->points.points.GetCount(), 200);
  EXPECT_EQ(back.cache.pointSelection.array.GetCount(), 2);
  cinema::FreeObject(fresh);

  // Through the host's document file.
  const std::vector<std::uint8_t> saved = t.host.SaveDocument(t.doc);
  ASSERT_FALSE(saved.empty());
  std::string error;
  cinema::Document* opened = t.host.OpenDocument("again", saved.data(), saved.size(), &error);
  ASSERT_NE(opened, nullptr) << error;
  // Only the prepared object was inserted, so the first object of the reopened document is its
  // counterpart.
  HostObject* loaded = opened->GetFirstObject();
  ASSERT_NE(Plain(loaded), nullptr);
  // Comparing whole streams covers members, model and selection in one step, where the read above
  // checks a few of them one by one.
  EXPECT_EQ(StreamOf(Plain(loaded)->core), stream);
}

TEST_F(NurbsDataTest, BlocksThatDoNotFitLeaveTheObjectAsConstructed) {
  HostObject* source = Prepared();
  std::vector<std::uint8_t> otherCount = StreamOf(Plain(source)->core);
  otherCount[0] = 8;  // the member count, little-endian
  struct Case {
    const char* what;
    std::vector<std::vector<std::uint8_t>> blocks;
  };
  // The first two cases differ in what ReadMemory answers: false for no block, true with null data
  // for an empty one. The last two deliver bytes that the core must turn down.
  const Case cases[] = {
      {"no block", {}},
      {"an empty block", {{}}},
      {"another member count", {otherCount}},
      {"bytes of no stream", {{0xff, 0xff, 0xff, 0x7f, 1}}},
  };
  for (const Case& c : cases) {
    HostObject* object = cinema::AllocObject(cinema::kPlainNurbsType);
    cinema::EditNurbsData* data = Plain(object);
    // Taken before the read, so the comparison shows that a rejected block changed nothing, not
    // even the members that come before the point of failure.
    const std::vector<std::uint8_t> constructed = StreamOf(data->core);
    BlockFile file;
    file.blocks = c.blocks;
    // Content that does not fit still answers true; false is the answer for the null object or
    // null file tested after the loop.
    EXPECT_TRUE(data->Read(object, &file, 0)) << c.what;
    EXPECT_EQ(StreamOf(data->core), constructed) << c.what;
    EXPECT_EQ(data->core.cache.model.Get(), nullptr) << c.what;
    cinema::FreeObject(object);
  }
  BlockFile file;
  EXPECT_FALSE(Plain(source)->Read(source, nullptr, 0));
  EXPECT_FALSE(Plain(source)->Read(nullptr, &file, 0));
  EXPECT_FALSE(Plain(source)->Write(source, nullptr));
  EXPECT_FALSE(Plain(source)->Write(nullptr, &file));
  // The refused writes must stop before they touch the file, not just report false.
  EXPECT_TRUE(file.blocks.empty());
}

TEST_F(NurbsDataTest, AnObjectWithoutAModelStoresItsMembers) {
  HostObject* object = New(kWideType);
  // Plain() would give null for this type, so the cast goes straight to WideData. That is sound
  // because the object was made under kWideType, whose factory is WideData::Alloc.
  auto* data = static_cast<WideData*>(cinema::NurbsData::Of(object));
  data->core.SetInt(NObj::kNurbsDiv, 21);
  data->core.SetInt(NObj::kPortAxis, 4);
  const std::vector<std::uint8_t> saved = t.host.SaveDocument(t.doc);
  std::string error;
  cinema::Document* opened = t.host.OpenDocument("again", saved.data(), saved.size(), &error);
  ASSERT_NE(opened, nullptr) << error;
  auto* back = static_cast<WideData*>(cinema::NurbsData::Of(opened->GetFirstObject()));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->core.GetInt(NObj::kNurbsDiv), 21);
  EXPECT_EQ(back->core.GetInt(NObj::kPortAxis), 4);
  // The members must come back although there was no model to store with them, and loading must
  // not invent an empty one.
  EXPECT_EQ(back->core.cache.model.Get(), nullptr);
}

TEST_F(NurbsDataTest, AHostWithoutMemoryRefusesTheWrite) {
  HostObject* object = Prepared();
  BlockFile file;
  // Armed after Prepared(), so that the object's own allocations do not use up the failure.
  // BlockFile::WriteMemory takes its memory from a std::vector, so the failure falls on what Write
  // itself asks of the host.
  t.host.FailNext(headless::FailKind::kAlloc);
  EXPECT_FALSE(Plain(object)->Write(object, &file));
  EXPECT_TRUE(file.blocks.empty());
  t.host.ClearCallLog();
  // Armed again because the first failure was spent on the direct write. The log was cleared just
  // before, so the entry found below stems from this save.
  t.host.FailNext(headless::FailKind::kAlloc);
  t.host.SaveDocument(t.doc);
  EXPECT_TRUE(Logged("write refused"));
}

TEST_F(NurbsDataTest, CopiesTakeMembersOnlyBetweenEqualCounts) {
  HostObject* source = Prepared();
  HostObject* plain = New();
  HostObject* wide = New(kWideType);
  auto* wideData = static_cast<WideData*>(cinema::NurbsData::Of(wide));
  // CopyTo answers true both here and for the wide target below, so the result does not tell
  // whether members were taken; only the values do.
  EXPECT_TRUE(Plain(source)->CopyTo(Plain(plain), source, plain, 0, nullptr));
  EXPECT_EQ(Plain(plain)->core.GetInt(NObj::kNurbsDiv), 33);
  EXPECT_EQ(Plain(plain)->core.GetInt(NObj::kCurSur), 1);
  // The copy carries members but no model, which is why the clone further down needs WriteCache
  // and ReadCache around it.
  EXPECT_EQ(Plain(plain)->core.cache.model.Get(), nullptr);
  EXPECT_TRUE(Plain(source)->CopyTo(wideData, source, wide, 0, nullptr));
  // Compared with a newly built NObj instead of a fixed number: the target has one member more, so
  // it must keep its constructed value and not take 33.
  EXPECT_EQ(wideData->core.GetInt(NObj::kNurbsDiv), NObj().GetInt(NObj::kNurbsDiv));

  // A host clone: members by the copy, the model through block 1000.
  Plain(source)->WriteCache(source);
  // The model must be written to the source's container before this call, since the clone can only
  // receive what the container holds by then. ReadCache on the clone then rebuilds the model from
  // it.
  HostObject* clone = cinema::CloneObject(source, cinema::kCloneDefault, nullptr);
  ASSERT_NE(Plain(clone), nullptr);
  EXPECT_EQ(Plain(clone)->core.GetInt(NObj::kNurbsDiv), 33);
  Plain(clone)->ReadCache(clone);
  ASSERT_NE(Plain(clone)->core.cache.model.Get(), nullptr);
  EXPECT_EQ(Plain(clone)->core.cache.model.Get()->points.points.GetCount(), 200);
  cinema::FreeObject(clone);
}

TEST_F(NurbsDataTest, ParametersComeFromTheCoreOrTheContainer) {
  HostObject* object = New();
  cinema::EditNurbsData* data = Plain(object);
  data->core.SetInt(NObj::kCurSur, 1);
  object->GetParams().SetInt32(1105, 1);
  ParamValue v;
  std::int32_t flags = 0;
  // A parameter of the core is answered with the handled flag set. For 1105 the call also answers
  // true but leaves flags at 0, and the host then takes the value from the object's container.
  EXPECT_TRUE(data->GetDParameter(object, cinema::ElemId(NObj::kIdCurSur), v, flags));
  EXPECT_EQ(flags, cinema::kParamFlagHandled);
  EXPECT_EQ(v.GetInt32(), 1);
  flags = 0;
  ParamValue other;
  EXPECT_TRUE(data->GetDParameter(object, cinema::ElemId(1105), other, flags));
  EXPECT_EQ(flags, 0);
  ASSERT_TRUE(object->GetParameter(cinema::ElemId(1105), other));
  EXPECT_EQ(other.GetInt32(), 1);

  // A change through the host reaches the core member and back.
  ASSERT_TRUE(object->SetParameter(cinema::ElemId(NObj::kIdCurSur), ParamValue::Int32(0)));
  EXPECT_EQ(data->core.GetInt(NObj::kCurSur), 0);
  ASSERT_TRUE(object->GetParameter(cinema::ElemId(NObj::kIdCurSur), v));
  EXPECT_EQ(v.GetInt32(), 0);
  // The change through the host left an undo step open, so the test closes it.
  scene->UndoEnd(nullptr, nullptr);
}

TEST_F(NurbsDataTest, TheDescriptionIsTheCoresAndAnswersFalseWhenLoaded) {
  HostObject* object = New();
  // One element asked for: the stand-in checks no parents then.
  const cinema::ElemId single(NObj::kIdNurbsDiv);
  const headless::DescribeResult described = t.host.DescribeObject(object, &single);
  ASSERT_TRUE(described.called);
  // The answer is false although the handled flag is set and the element was added; a caller must
  // look at the flag and the elements, not at the answer alone.
  EXPECT_FALSE(described.answer);
  EXPECT_EQ(described.flags, cinema::kParamFlagHandled);
  ASSERT_EQ(described.elements.size(), 1u);
  EXPECT_EQ(described.elements[0].id.First(), NObj::kIdNurbsDiv);
  EXPECT_EQ(described.elements[0].parent.First(), NObj::kDescParent);
  std::int32_t flags = 0;
  // Without a description to fill, the call answers false and leaves flags untouched, with or
  // without an object.
  EXPECT_FALSE(Plain(object)->GetDDescription(object, nullptr, flags));
  EXPECT_FALSE(Plain(object)->GetDDescription(nullptr, nullptr, flags));
  EXPECT_EQ(flags, 0);
  // Enabling: the core's answer, the host default where it agrees.
  NObj& core = Plain(object)->core;
  const ParamValue any;
  for (const std::int32_t id : {NObj::kIdPhong, NObj::kIdNurbsDiv, 1105}) {
    // 1105 belongs to the container and not to the core, so the loop covers both kinds of id.
    EXPECT_EQ(Plain(object)->GetDEnabling(object, cinema::ElemId(id), any, 0, nullptr),
              core.GetEnabling(id))
        << id;
  }
}

TEST_F(NurbsDataTest, AChangeOpensAStepLabelledByTheActiveTool) {
  struct Case {
    const char* what;
    std::uint64_t tool;
    std::string begin;
  };
  // The leading number counts the steps of this scene, so the cases depend on their order. An id
  // that names no registered tool gives the same empty label as no tool at all, which leaves two
  // spaces in the text.
  const Case cases[] = {
      {"no tool", 0, "1 UndoBegin  NurbsData::SetDParameter()"},
      {"a registered tool", kRectNToolId, "2 UndoBegin RectNTool NurbsData::SetDParameter()"},
      {"an unknown id", ClassIdOf("NoSuchNTool"), "3 UndoBegin  NurbsData::SetDParameter()"},
  };
  HostObject* object = New();
  cinema::EditNurbsData* data = Plain(object);
  for (const Case& c : cases) {
    t.host.ClearConsole();
    scene->focus.activeClassId = c.tool;
    std::int32_t flags = 0;
    EXPECT_TRUE(data->SetDParameter(object, cinema::ElemId(NObj::kIdNurbsDiv),
                                    ParamValue::Int32(12), flags))
        << c.what;
    // Flags stay 0 even though the core took the value, unlike in GetDParameter, where a core
    // parameter sets the handled flag.
    EXPECT_EQ(flags, 0) << c.what;
    EXPECT_EQ(data->core.GetInt(NObj::kNurbsDiv), 12) << c.what;
    // Comparing the whole list also shows that no closing line was written, so the step is still
    // open.
    EXPECT_EQ(hostscene::ConsoleTexts(t.host), (std::vector<std::string>{c.begin})) << c.what;
    // Left open for the scene's next closing call.
    EXPECT_TRUE(scene->InCommand()) << c.what;
    // Without this the next case would run inside the open step, and no begin line would appear
    // for it.
    scene->UndoEnd(nullptr, nullptr);
  }
  scene->focus.activeClassId = 0;
}

TEST_F(NurbsDataTest, AcceptedChangesRewriteBothSettingsFiles) {
  TempHome home;
  // The holders are filled before the path is asked for, because GetOptionsPath works from the
  // system object. They are emptied at the end of the test, as TearDown clears only the option
  // store.
  SysIOHolder().Set(new FakeSysIO("H"));
  C4OptionsHolder().Set(new s_C4Options);
  DynamicString<char> path;
  ASSERT_TRUE(GetOptionsPath(SysIOHolder().Get(), path, false));
  const std::filesystem::path record(path.GetText());
  const std::filesystem::path tree(std::string(path.GetText()) + "g");
  HostObject* object = New();
  cinema::EditNurbsData* data = Plain(object);
  // Inside an open step no second one; a switch the core does not take
  // goes to the container and writes no file.
  scene->UndoBegin("outer", nullptr);
  // Drops the line of the outer step, so an empty console afterwards proves that the parameter
  // change opened none of its own.
  t.host.ClearConsole();
  std::int32_t flags = 0;
  EXPECT_TRUE(data->SetDParameter(object, cinema::ElemId(1105), ParamValue::Int32(1), flags));
  EXPECT_TRUE(hostscene::ConsoleTexts(t.host).empty());
  EXPECT_EQ(flags, 0);
  EXPECT_FALSE(std::filesystem::exists(record));
  EXPECT_FALSE(std::filesystem::exists(tree));
  EXPECT_TRUE(data->SetDParameter(object, cinema::ElemId(NObj::kIdNurbsDiv),
                                  ParamValue::Int32(12), flags));
  // The record has a fixed size and can be checked exactly; the option tree, stored under the same
  // path with a "g" added, only has to hold something.
  EXPECT_EQ(std::filesystem::file_size(record), s_C4Options::kSize);
  EXPECT_GT(std::filesystem::file_size(tree), 0u);
  // Writing the files also resets the store's changed mark, so the same change is not still
  // pending.
  EXPECT_FALSE(OptHolder().Get()->IsChanged());
  scene->UndoEnd(nullptr, nullptr);
  C4OptionsHolder().Clear();
  SysIOHolder().Clear();
}

TEST_F(NurbsDataTest, AButtonRunsInsideAStepThatIsClosedAfterwards) {
  HostObject* object = Prepared();
  cinema::DescriptionCommand command;
  command.id = cinema::ElemId(NObj::kIdFlatten);
  t.host.ClearConsole();
  EXPECT_TRUE(object->SendMessage(cinema::kMsgDescriptionCommand, &command));
  EXPECT_FALSE(scene->InCommand());
  const std::vector<std::string> alone = hostscene::ConsoleTexts(t.host);
  // Guards the front() and back() calls below, which are undefined on an empty vector.
  ASSERT_FALSE(alone.empty());
  EXPECT_EQ(alone.front(), "1 UndoBegin NurbsData::Message - button down ");
  EXPECT_EQ(alone.back(), "1 UndoEnd NurbsData::Message - button up ");
  // A step open before the button is closed as well.
  scene->UndoBegin("before", nullptr);
  t.host.ClearConsole();
  EXPECT_TRUE(object->SendMessage(cinema::kMsgDescriptionCommand, &command));
  EXPECT_FALSE(scene->InCommand());
  const std::vector<std::string> inside = hostscene::ConsoleTexts(t.host);
  ASSERT_FALSE(inside.empty());
  // The number is 2 because the step named "before" was the scene's second. The button joined that
  // step instead of opening a third, so no "button down" line may appear, yet it still closes it.
  EXPECT_EQ(inside.back(), "2 UndoEnd NurbsData::Message - button up ");
  for (const std::string& line : inside) EXPECT_EQ(line.find("button down"), std::string::npos);
}

TEST_F(NurbsDataTest, TheBoxGivesCentreAndHalfSize) {
  HostObject* object = Prepared();
  maxon::HVec3 centre{7, 7, 7};
  maxon::HVec3 half{7, 7, 7};
  // Both vectors start at 7 so that values left unwritten would show. In x the points span 0 to
  // 199, giving centre and half size 99.5; in y they span 0 to 99.5, giving 49.75.
  Plain(object)->GetDimension(object, &centre, &half);
  // Points (i, i / 2, 0) for i = 0 to 199.
  EXPECT_EQ(centre, (maxon::HVec3{99.5, 49.75, 0}));
  EXPECT_EQ(half, (maxon::HVec3{99.5, 49.75, 0}));
  HostObject* empty = New(kWideType);
  centre = {7, 7, 7};
  cinema::NurbsData::Of(empty)->GetDimension(empty, &centre, &half);
  // Without a model the centre is left as the caller set it, so a caller must not count on the
  // outputs being written.
  EXPECT_EQ(centre, (maxon::HVec3{7, 7, 7}));
}

}  // namespace

// The object draw, read from the drawing record of one front view; the
// expected record is drawn by the overlay table and the axes alone from the
// state the draw should hand them.
class NurbsDataDraw : public NurbsDataTest {
 protected:
  // The base set-up comes first, since the view and the object need its document and registered
  // types. The log is switched on before the view is added and emptied last, so a test's first
  // record holds only its own drawing.
  void SetUp() override {
    NurbsDataTest::SetUp();
    t.host.SetDrawLogMode(headless::DrawLogMode::kAll);
    view = t.host.AddView(t.doc, "V", cinema::kProjectionFront);
    ASSERT_NE(view, nullptr);
    object = New();
    // Ten points on a chain curve, points 1 and 4 selected.
    std::unique_ptr<Nurbs> model = curvefix::TenPoints();
    // release() hands the curve to the model's element list, and the SetModel call below does the
    // same with the model, so neither is freed here.
    model->elements.Append(curvefix::OpenChain(*model).release());
    DArPntICell points;
    points.array.Add(1);
    points.array.Add(4);
    Plain(object)->core.cache.SetModel(model.release(), 1, &points, nullptr, nullptr, 1,
                                       nullptr);
    t.doc->SetActiveObject(object, cinema::kSelectOnly);
    t.host.TakeDrawLog("V");
  }
  // The record since the last call, without the view's name.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    // Cuts three characters: the view's name "V" and the two that follow it.
    for (const std::string& l : TextLines(t.host.TakeDrawLog("V"))) out.push_back(l.substr(3));
    return out;
  }
  // The base's draw: the plain object's own passes and cache read are its
  // override's.
  std::int32_t Draw(std::int32_t pass = cinema::kDrawPassObject) {
    // The qualified name bypasses virtual dispatch, so NurbsData's own version runs even on an
    // EditNurbsData.
    return Plain(object)->NurbsData::Draw(object, pass, view, nullptr);
  }
  void SetInt(std::int32_t id, std::int32_t value) {
    object->GetParams().SetInt32(id, value);
  }
  void SetMode(std::int32_t mode) {
    t.doc->SetParameter(cinema::ElemId(cinema::kDocMode), ParamValue::Int32(mode));
  }
  // The state the draw should build, before the switches.
  cinema::NurbsData::OverlayState State(bool selected, std::int32_t mode) {
    // The state points into the live cache and copies nothing, so it must be built after the last
    // SetModel and used before the next one.
    NurbsCache& cache = Plain(object)->core.cache;
    cinema::NurbsData::OverlayState s;
    s.model = cache.model.Get();
    s.pointSelection = &cache.pointSelection.array;
    s.edgeSelection = &cache.edgeSelection.array;
    s.elementSelection = &cache.elementSelection.array;
    s.params = &cache.params;
    s.selected = selected;
    s.documentMode = mode;
    // Any output other than 0 counts as surface output here, so the value 2 of the "other output"
    // case does as well.
    s.surfaceOutput = Plain(object)->core.GetInt(NObj::kCurSur) != 0;
    return s;
  }
  // "prepare", then the overlays of s and the axes of view index axes (none
  // below 0), as a viewport over the view at the object's origin draws them.
  std::vector<std::string> Expected(const cinema::NurbsData::OverlayState& s, int axes) {
    // Draws into the same view as the object and then empties its log. The caller must therefore
    // take the object's own record first, or the two would be mixed.
    cinema::C4dViewport vp;
    vp.curveSteps = Plain(object)->core.GetInt(NObj::kNurbsDiv);
    vp.Update(view, {0, 0, 0});
    view->Prepare();
    cinema::NurbsData::DrawOverlays(vp, s);
    if (axes >= 0) DrawBoxEdges(vp, s.frame, axes, -1, 50);
    return Take();
  }

  cinema::View* view = nullptr;
  HostObject* object = nullptr;
};

TEST_F(NurbsDataDraw, PassesSwitchesAndMissingModelsDrawNothing) {
  // The results differ in how far the draw gets: the handle pass still prepares the view, pass 1
  // is done without touching it, and a view set to host drawing is skipped before the preparation.
  EXPECT_EQ(Draw(cinema::kDrawPassHandles), cinema::kDrawSkip);
  EXPECT_EQ(Take(), (std::vector<std::string>{"prepare"}));
  EXPECT_EQ(Draw(1), cinema::kDrawDone);
  EXPECT_TRUE(Take().empty());
  ASSERT_TRUE(t.host.SetViewHostDraw(view, 1));
  EXPECT_EQ(Draw(), cinema::kDrawSkip);
  EXPECT_TRUE(Take().empty());
  ASSERT_TRUE(t.host.SetViewHostDraw(view, 0));
  SetInt(cinema::kParamEnabled, 0);
  EXPECT_EQ(Draw(), cinema::kDrawSkip);
  EXPECT_EQ(Take(), (std::vector<std::string>{"prepare"}));
  SetInt(cinema::kParamEnabled, 1);
  // The object is enabled again just before, so the missing model alone accounts for the empty
  // drawing here.
  Plain(object)->core.cache.SetModel(nullptr, 2, nullptr, nullptr, nullptr, 0, nullptr);
  EXPECT_EQ(Draw(), cinema::kDrawSkip);
  EXPECT_EQ(Take(), (std::vector<std::string>{"prepare"}));
}

TEST_F(NurbsDataDraw, TheModeDisplayAndOverlaysFollowTheSwitches) {
  NObj& core = Plain(object)->core;
  // With the flat option off the axes use view index 6, which is the index expected for every
  // selected case below.
  core.SetInt(NObj::kPortAxisFlat, 0);
  struct Case {
    const char* what;
    bool selected;
    std::int32_t mode;
    std::int32_t output;
    bool analyze;
    std::vector<std::int32_t> on;
    // The switches the overlays get.
    std::vector<std::int32_t> given;
  };
  // The switches reach the overlays only for a selected object with analysis on. With output 2 the
  // point switch 1101 still passes, while 1105 and 1108 are held back.
  const Case cases[] = {
      {"not selected", false, 5, 0, true, {1101, 1108}, {}},
      {"points, no analysis", true, 5, 0, false, {1101, 1108}, {}},
      {"points, curves", true, 5, 0, true, {1101, 1108, 1105}, {1101, 1108, 1105}},
      {"edges, surfaces", true, 6, 1, true, {1102, 1105, 1106, 1109}, {1102, 1105, 1106, 1109}},
      {"polygons", true, 7, 1, true, {1103}, {1103}},
      {"object mode", true, cinema::kModeObjects, 0, true, {1111, 1113, 1114}, {1111, 1113, 1114}},
      {"other output", true, 5, 2, true, {1101, 1105, 1108}, {1101}},
  };
  for (const Case& c : cases) {
    t.doc->SetActiveObject(c.selected ? object : nullptr, cinema::kSelectOnly);
    SetMode(c.mode);
    core.SetInt(NObj::kCurSur, c.output);
    OptHolder().Get()->MemberValue<NurbsObjOpt>(Opt::kNurbsObj)
        ->MemberValue<IntCell>(NurbsObjOpt::kShowAnalyze)->value = c.analyze ? 1 : 0;
    // Clears all fourteen switches first, because the container keeps what the previous case set.
    for (std::int32_t id = 1101; id <= 1114; ++id) SetInt(id, 0);
    for (std::int32_t id : c.on) SetInt(id, 1);
    EXPECT_EQ(Draw(), cinema::kDrawSkip) << c.what;
    const std::vector<std::string> drawn = Take();
    cinema::NurbsData::OverlayState s = State(c.selected, c.mode);
    s.analyze = c.analyze;
    s.showAnalyze = c.analyze;
    for (std::int32_t id : c.given) s.SetSwitch(id, true);
    // An object that is not selected gets no axes either, hence the -1. The record was taken
    // before Expected() draws into the same log.
    EXPECT_EQ(drawn, Expected(s, c.selected ? 6 : -1)) << c.what;
  }
}

TEST_F(NurbsDataDraw, TheWorkplaneAxesFollowModeAndItem) {
  NObj& core = Plain(object)->core;
  SetMode(cinema::kModeObjects);
  struct Case {
    const char* what;
    std::int32_t flat;
    std::int32_t item;
    int viewIndex;
  };
  // With the flat option on, items 3 and 5 are view indices as they stand, and values outside the
  // list must still lead to a valid one: -1 gives 7, 13 gives 5 and -9 gives 6. With it off, the
  // stored item 3 is ignored.
  const Case cases[] = {
      {"2D, left -ZY", 1, 3, 3},     {"2D, front XY", 1, 5, 5},   {"automatic", 0, 3, 6},
      {"2D, item -1", 1, -1, 7},     {"2D, stored -9", 1, -9, 6}, {"2D, item 13", 1, 13, 5},
  };
  for (const Case& c : cases) {
    core.SetIntSilent(NObj::kPortAxisFlat, c.flat);
    core.SetIntSilent(NObj::kPortAxis, c.item);
    Draw();
    const std::vector<std::string> drawn = Take();
    EXPECT_EQ(drawn, Expected(State(true, cinema::kModeObjects), c.viewIndex)) << c.what;
  }
  // "Left -ZY": 50 pixels towards -Z in light blue, then +Y in green.
  core.SetIntSilent(NObj::kPortAxisFlat, 1);
  core.SetIntSilent(NObj::kPortAxis, 3);
  // An empty model leaves only the axes in the record. A null model would not do, because the draw
  // stops before the axes without one.
  Plain(object)->core.cache.SetModel(new Nurbs, 3, nullptr, nullptr, nullptr, 0, nullptr);
  // The object turned so that its Z axis is the world's X.
  object->SetMg(maxon::HMatrix{{0, 0, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}});
  Draw();
  // The object's Z axis lies along world X, so -Z runs left on screen, from x 400 to 350. Screen y
  // grows downwards, so +Y ends at 250, 50 pixels above the origin at 300.
  EXPECT_EQ(Take(), (std::vector<std::string>{"prepare", "pen (0.391 0.609 0.996) flags 0",
                                               "line 400.000 300.000 350.000 300.000",
                                               "pen (0.000 0.700 0.000) flags 0",
                                               "line 400.000 300.000 400.000 250.000"}));
}

// The debug displays draw in the object pass of an active object only, and
// only while the store's "ShowDebug" is set.
TEST_F(NurbsDataDraw, DebugLabelsNeedAnActiveObjectAndTheSwitch) {
  Nurbs* model = Plain(object)->core.cache.model.Get();
  ASSERT_NE(model, nullptr);
  // The cast holds because SetUp appended an open chain curve as the model's first element.
  auto* curve = static_cast<NurbsCurve*>(model->elements[0]);
  curve->GetSegments()[0]->Id = 1;
  curve->GetSegments()[0]->tag0 = 0x1;
  IntCell* showDebug = OptHolder().Get()->MemberValue<NurbsObjOpt>(Opt::kNurbsObj)
                           ->MemberValue<IntCell>(NurbsObjOpt::kShowDebug);
  // The host view draws a label as a text bitmap.
  const auto labelled = [&] {
    // Each call draws afresh and takes the whole record before searching it, so an early return
    // leaves nothing behind for the next call.
    Draw();
    for (const std::string& line : Take())
      if (line.compare(0, 12, "quad bitmap ") == 0) return true;
    return false;
  };
  showDebug->value = 1;
  EXPECT_TRUE(labelled());
  t.doc->SetActiveObject(nullptr, cinema::kSelectOnly);
  EXPECT_FALSE(labelled());
  // Makes the object active again before the switch goes off, so the last check fails to find
  // labels because of the switch alone.
  t.doc->SetActiveObject(object, cinema::kSelectOnly);
  showDebug->value = 0;
  EXPECT_FALSE(labelled());
}

// Debug values outside the description, set through the object's own
// parameters, draw every display without a fault.
TEST_F(NurbsDataDraw, DebugValuesSetAsParametersDrawSafely) {
  NurbsObjOpt* store = OptHolder().Get()->MemberValue<NurbsObjOpt>(Opt::kNurbsObj);
  store->MemberValue<IntCell>(NurbsObjOpt::kShowDebug)->value = 1;
  // Goes through the host's SetParameter instead of writing the store, so odd values take the same
  // way in as a user's change.
  const auto set = [&](std::int32_t id, std::int32_t value) {
    EXPECT_TRUE(object->SetParameter(cinema::ElemId(id), ParamValue::Int32(value))) << id;
  };
  set(3004, 1);
  set(3018, 1);
  set(3029, 1);
  set(3040, 1);
  set(3043, 1);
  struct Case {
    std::int32_t id;
    std::int32_t value;
  };
  // Values stay set from one case to the next, so later cases also run on top of earlier extremes:
  // 3006 remains at 64 once its three cases are through. Twenty cases for each of seven types make
  // 140 draws.
  const Case cases[] = {{3006, 0},  {3006, 2147483647}, {3006, 64},  {3005, -1}, {3005, -9},
                        {3005, 6},  {3005, 7},          {3024, 0},   {3024, -5}, {3024, 3},
                        {3033, -4}, {3033, 1000000},    {3032, 1},   {3038, -1}, {3044, -3},
                        {3044, 1000}, {3046, 0},        {3046, -7},  {3022, 2},  {3021, 0}};
  // Every test type, each with one of the comb value types.
  for (std::int32_t type = 0; type < 7; ++type) {
    set(3019, type);
    set(3007, type);
    for (const Case& c : cases) {
      set(c.id, c.value);
      EXPECT_EQ(Draw(), cinema::kDrawSkip) << type << " " << c.id << " " << c.value;
      Take();
    }
  }
  // Puts the debug values back and then turns the displays off, so the store is left without the
  // extremes set above.
  store->MemberValue<DebugNurbsOpt>(NurbsObjOpt::kDebugOpt)->ResetDefaults();
  store->MemberValue<IntCell>(NurbsObjOpt::kShowDebug)->value = 0;
}
