// Document files: round trips of everything a document keeps, unknown
// plug-in objects kept byte for byte, and refusal of damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "InProcessPlugin.h"
#include "cinema/Document.h"
#include "cinema/HostFile.h"
#include "cinema/HostIds.h"
#include "cinema/HostMaterial.h"
#include "cinema/HostSelection.h"
#include "cinema/HostTag.h"
#include "cinema/NgonStore.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ObjectData.h"
#include "cinema/ParamSet.h"
#include "cinema/PolygonHostObject.h"
#include "cinema/Registration.h"
#include "cinema/SplineHostObject.h"
#include "maxon/NumberFormat.h"

namespace {

using hosttest::HostFixture;
using hosttest::Plugin;
using hosttest::Record;

constexpr std::int32_t kBlocks = 2300001;

// Writes three blocks (its bytes, an empty one, 300 counted bytes) and
// checks them when read back.
class Blocks final : public cinema::ObjectData {
 public:
  // The return value joins four checks: three writes must succeed and a size of -1 must be
  // refused, otherwise the node reports a failed write. The large block holds i * 7 cut to eight
  // bits, so i = 37 gives 259 - 256 = 3, and Read can recompute each byte without a stored copy.
  bool Write(cinema::HostNode*, cinema::HostFile* file) override {
    std::uint8_t big[300];
    for (int i = 0; i < 300; ++i) big[i] = static_cast<std::uint8_t>(i * 7);
    return file->WriteMemory(bytes, sizeof bytes) && file->WriteMemory(nullptr, 0) &&
           file->WriteMemory(big, sizeof big) && !file->WriteMemory(big, -1);
  }
  // Reads until ReadMemory finds no further block, so the number of blocks is not assumed. The
  // text collects the disk level and each size, plus a "!" for each wrong byte of the large block;
  // an intact file gives "read level 3 5 0 300". Each block is freed inside the loop, the empty
  // one included, because the reader owns what it receives.
  bool Read(cinema::HostNode*, cinema::HostFile* file, std::int32_t level) override {
    void* data = nullptr;
    cinema::BlockCount count = 0;
    std::string seen = "read level " + std::to_string(level);
    while (file->ReadMemory(&data, &count)) {
      seen += " " + std::to_string(static_cast<long long>(count));
      if (count == sizeof bytes) std::memcpy(bytes, data, sizeof bytes);
      if (count == 300) {
        for (int i = 0; i < 300; ++i) {
          if (static_cast<std::uint8_t*>(data)[i] != static_cast<std::uint8_t>(i * 7)) seen += "!";
        }
      }
      maxon::HostFree(data);
    }
    Record(seen);
    return true;
  }
  // Fill changes the first byte to 42, so a load that skipped Read would be noticed by the default
  // 1.
  std::uint8_t bytes[5] = {1, 2, 3, 4, 5};
};

cinema::NodeData* AllocBlocks() {
  return cinema::HostNew<Blocks>();
}

// The start callback reads this when a host starts, so it must be set before Start. With false the
// callback reports success without registering kBlocks.
bool g_register = true;

class DocumentFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // A test that cleared the flag leaves it false, so each test begins by setting it again.
    g_register = true;
    Plugin().start = [] {
      return !g_register ||
             cinema::RegisterObjectPlugin(kBlocks, "Blocks", 0, &AllocBlocks, "", nullptr, 3);
    };
    ASSERT_TRUE(f->host.Start());
    doc = f->host.NewDocument("d");
  }

  // Inserts o after the last child of parent, or after the last top-level object when parent is
  // null, so siblings keep the order of the Add calls. The tests rely on that order:
  // GetFirstObject must give the blocks object that Fill adds first.
  cinema::HostObject* Add(cinema::HostObject* o, cinema::HostObject* parent, const char* name) {
    cinema::HostObject* last = nullptr;
    for (auto* c = parent ? parent->GetDown() : doc->GetFirstObject(); c; c = c->GetNext())
      last = c;
    EXPECT_TRUE(doc->InsertObject(o, parent, last, false));
    o->SetName(name);
    return o;
  }

  // A document with every kind of content.
  void Fill() {
    doc->SetParameter(cinema::ElemId(cinema::kDocMode),
                      cinema::ParamValue::Int32(cinema::kModePolygons));
    cinema::HostMaterial* mat = cinema::AllocMaterial(cinema::kTypeMaterial);
    mat->SetName("Mat");
    doc->InsertMaterial(mat, nullptr, false);
    cinema::HostObject* b = Add(cinema::AllocObject(kBlocks), nullptr, "blocks");
    static_cast<Blocks*>(b->GetNodeData())->bytes[0] = 42;
    cinema::HostObject* n = Add(cinema::AllocObject(cinema::kTypeHostNull), b, "child");
    maxon::HMatrix m;
    m.off = {1, -2, 0.1};
    m.v1 = {0, 1, 0};
    n->SetMg(m);
    // Ids 1 to 12 spread the parameter kinds over separate entries, with edge values among them: a
    // block of size zero, a value of kind None and a container inside a container. The load test
    // looks several of them up by number, so a change here has to be made there too.
    cinema::ParamSet& p = n->GetParams();
    p.Set(1, cinema::ParamValue::Bool(true));
    p.SetInt32(2, -7);
    p.Set(3, cinema::ParamValue::Int64(INT64_MIN));
    p.SetReal(4, 0.1);
    p.Set(5, cinema::ParamValue::Vec({1, 2, 3}));
    p.Set(6, cinema::ParamValue::Matrix(m));
    // 0xD800 is a high surrogate without its partner. It cannot be written as valid UTF-8, so the
    // file has to keep text in a form that tolerates it.
    const char16_t lone[] = {u'x', 0xD800};
    maxon::HString odd;
    odd.SetUtf16(lone, 2);
    p.Set(7, cinema::ParamValue::Text(odd));
    p.Set(8, cinema::ParamValue::Link(b->GetStableId()));
    p.SetBlock(9, maxon::HostAlloc(0), 0);
    p.SetBlock(10, maxon::HostAllocClear(4), 4);
    p.Set(11, cinema::ParamValue());
    cinema::ParamSet items(77);
    items.Set(0, cinema::ParamValue::Text("a"));
    items.Set(1, cinema::ParamValue::Link(b->GetStableId()));
    cinema::ParamSet five;
    five.SetInt32(0, 5);
    items.Set(2, cinema::ParamValue::Container(five));
    p.Set(12, cinema::ParamValue::Container(items));
    cinema::PolygonHostObject* poly = cinema::AllocPolygonObject(5, 3);
    Add(poly, nullptr, "poly");
    for (int i = 0; i < 5; ++i) poly->GetPointsW()[i] = {double(i), double(i * i), 0.5};
    // Gives {0, 1, 2, 2}, {0, 2, 3, 3} and {0, 3, 4, 4}: a fan of triangles around point 0, each
    // repeating its last corner. The highest corner is 4, the last of the five points.
    for (int k = 0; k < 3; ++k) poly->GetPolygonsW()[k] = {0, k + 1, k + 2, k + 2};
    // Read as 4 * polygon + side, these are both halves of the two inner edges: 4 and 3 lie on
    // edge 0-2, 8 and 7 on edge 0-3. Together they join the three triangles into the one n-gon
    // that the load test counts.
    const std::int32_t inner[] = {4, 3, 8, 7};
    ASSERT_TRUE(poly->GetNgonStore()->BuildNgon(inner, 4, nullptr, 0, nullptr, nullptr));
    poly->GetPointSelection()->Select(4);
    poly->GetEdgeSelection()->Select(11);
    poly->GetPolygonSelection()->Select(1);
    // The texture tag's restriction refers to this tag by name, so the two strings must stay
    // equal. The load test also expects the texture tag to come second, right after this one.
    cinema::HostTag* sel = poly->MakeTag(cinema::kTagPolygonSelection);
    sel->SetName("Mat Selection");
    sel->GetSelection()->Select(2);
    cinema::HostTag* tex = poly->MakeTag(cinema::kTagTexture);
    tex->SetName("Mat");
    tex->SetMaterial(mat);
    tex->SetParameter(cinema::ElemId(cinema::kParamTextureRestriction),
                      cinema::ParamValue::Text("Mat Selection"));
    cinema::SplineHostObject* s = cinema::AllocSplineObject(3, cinema::kSplineBezier);
    Add(s, nullptr, "spline");
    s->Resize(3, 2);
    // The counts 1 + 2 add up to the three points; another sum would make the save refuse the
    // whole document.
    s->GetSegmentsW()[0].count = 1;
    s->GetSegmentsW()[1].count = 2;
    s->GetSegmentsW()[1].closed = 1;
    s->GetTangentsW()[2].left = {0, 0, -1};
    n->SetColorProperties({cinema::kColorModeObject, {0.25, 0, 0}, true});
    poly->SetPhong(true, true, 0.5);
    // The object added last becomes the active one, so the load test expects child. Two selected
    // objects also fix the size of the file's last section, from whose end the damage test counts
    // its offsets.
    doc->SetActiveObject(poly, cinema::kSelectOnly);
    doc->SetActiveObject(n, cinema::kSelectAdd);
  }

  std::vector<std::uint8_t> Save() { return f->host.SaveDocument(doc); }

  // Held by pointer so that a test can destroy the host and start a second one within the same
  // fixture.
  std::unique_ptr<HostFixture> f = std::make_unique<HostFixture>();
  cinema::Document* doc = nullptr;
};

std::string WithoutFirstLine(const std::string& text) {
  // Without a newline, npos + 1 wraps to 0 and the whole text is kept.
  return text.substr(text.find('\n') + 1);
}

// The tree text is taken before the close, while doc is still valid. Closing also gives up the
// stable ids, so the reopened document keeps them and compares equal, whereas the twin opened
// beside it later gets new ones. The events are cleared so that only the Read from this load is
// compared.
TEST_F(DocumentFiles, SaveThenLoadRestoresEverything) {
  Fill();
  const std::vector<std::uint8_t> bytes = Save();
  const std::string tree = WithoutFirstLine(f->host.TreeText(doc));
  ASSERT_TRUE(f->host.CloseDocument(doc));
  Plugin().events.clear();
  std::string error;
  doc = f->host.OpenDocument("e", bytes.data(), bytes.size(), &error);
  ASSERT_NE(doc, nullptr) << error;
  // The node's Read sees its blocks byte for byte at its disk level.
  EXPECT_EQ(Plugin().events, std::vector<std::string>{"read level 3 5 0 300"});
  // Same tree, stable ids, entries, geometry, selections, tags, materials.
  EXPECT_EQ(WithoutFirstLine(f->host.TreeText(doc)), tree);
  EXPECT_EQ(static_cast<Blocks*>(doc->GetFirstObject()->GetNodeData())->bytes[0], 42);
  cinema::ParamValue mode;
  doc->GetParameter(cinema::ElemId(cinema::kDocMode), mode);
  EXPECT_EQ(mode.GetInt32(), cinema::kModePolygons);
  const cinema::ParamSet& p = doc->GetFirstObject()->GetDown()->GetParams();
  EXPECT_EQ(p.Find(3)->GetKind(), cinema::ParamKind::kInt64);
  EXPECT_EQ(p.Find(7)->GetText().GetLength(), 2);  // the unpaired surrogate survives
  EXPECT_EQ(p.Find(9)->GetKind(), cinema::ParamKind::kBlock);
  EXPECT_EQ(p.Find(9)->GetBlockSize(), 0);
  EXPECT_TRUE(p.Find(11)->IsNone());
  ASSERT_EQ(p.Find(12)->GetKind(), cinema::ParamKind::kContainer);
  const cinema::ParamSet& items = *p.Find(12)->GetContainer();
  EXPECT_EQ(items.GetId(), 77);
  EXPECT_EQ(items.Find(2)->GetContainer()->GetInt32(0), 5);
  cinema::HostObject* poly = doc->SearchObject("poly");
  ASSERT_NE(poly, nullptr);
  EXPECT_EQ(poly->ToPolygon()->GetNgonCount(), 1);
  EXPECT_EQ(poly->GetFirstTag()->GetNext()->GetMaterial(), doc->SearchMaterial("Mat"));
  EXPECT_EQ(doc->GetActiveObject(), doc->SearchObject("child"));
  // Canonical: saving again gives the same bytes.
  EXPECT_EQ(Save(), bytes);
  // Opened next to the original, the ids clash and are renewed; links follow.
  std::string error2;
  cinema::Document* twin = f->host.OpenDocument("twin", bytes.data(), bytes.size(), &error2);
  ASSERT_NE(twin, nullptr) << error2;
  cinema::HostObject* twinChild = twin->SearchObject("child");
  EXPECT_NE(twinChild->GetStableId(), doc->SearchObject("child")->GetStableId());
  EXPECT_EQ(twinChild->GetParams().Find(8)->GetLink(), twin->GetFirstObject()->GetStableId());
  // Also a link inside a container.
  EXPECT_EQ(twinChild->GetParams().Find(12)->GetContainer()->Find(1)->GetLink(),
            twin->GetFirstObject()->GetStableId());
  // The name is already in use by the first twin, so the same intact bytes are refused.
  EXPECT_EQ(f->host.OpenDocument("twin", bytes.data(), bytes.size(), &error2), nullptr);
}

// One host saves with the plug-in registered and another loads the file without it. The object
// keeps its type number but has no node data, and saving again must still give identical bytes,
// including the blocks that Write produced and this host has no plug-in to read.
TEST_F(DocumentFiles, AnUnknownPluginObjectComesBackUnchanged) {
  Fill();
  const std::vector<std::uint8_t> bytes = Save();
  // Assigning the new fixture directly would build it before the old one was destroyed; the reset
  // keeps the two hosts from existing together.
  f.reset();
  // A host where the object's plug-in is not registered.
  g_register = false;
  f = std::make_unique<HostFixture>();
  ASSERT_TRUE(f->host.Start());
  std::string error;
  cinema::Document* d = f->host.OpenDocument("e", bytes.data(), bytes.size(), &error);
  ASSERT_NE(d, nullptr) << error;
  EXPECT_EQ(d->GetFirstObject()->GetType(), kBlocks);
  EXPECT_EQ(d->GetFirstObject()->GetNodeData(), nullptr);
  EXPECT_EQ(f->host.SaveDocument(d), bytes);
}

// Damages a good file in three ways: cutting it at each length, overwriting one field, and
// appending a byte. None of these may open, and the last check makes sure that no half-loaded
// document stays behind under the name "t".
TEST_F(DocumentFiles, DamagedFilesAreRefusedWithTheOffset) {
  Fill();
  const std::vector<std::uint8_t> bytes = Save();
  ASSERT_TRUE(f->host.CloseDocument(doc));
  ASSERT_GE(bytes.size(), 12u);
  // Bytes 8 to 11 hold the format version, here 2 with the lowest byte first. The case below that
  // writes 1 at offset 8 depends on this position.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 8, bytes.begin() + 12),
            (std::vector<std::uint8_t>{2, 0, 0, 0}));
  // Every truncation.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    std::string error;
    ASSERT_EQ(f->host.OpenDocument("t", bytes.data(), n, &error), nullptr) << n;
    // With a start position of 0, rfind can match only at the very beginning, so this is a
    // starts-with test.
    ASSERT_EQ(error.rfind("offset ", 0), 0u) << n << ": " << error;
  }
  // Corrupted fields: a little-endian value written at an offset.
  auto find = [&](std::uint32_t tag) {
    // Gives the first place where the four tag bytes occur, lowest byte first, or 0 when there is
    // none. Writing the bound as i + 4 <= size avoids the unsigned wrap that size - 4 would have
    // on a very short file.
    for (std::size_t i = 0; i + 4 <= bytes.size(); ++i) {
      if (bytes[i] == (tag & 0xFF) && bytes[i + 1] == ((tag >> 8) & 0xFF) &&
          bytes[i + 2] == ((tag >> 16) & 0xFF) && bytes[i + 3] == (tag >> 24)) {
        return i;
      }
    }
    return std::size_t{0};
  };
  // A section's content begins 12 bytes after the start of its tag: the document section at 16 has
  // its mode at 28. The same step leads here to the object count and the unit.
  const std::size_t objects = find(0x534A424F) + 12;
  const std::size_t unit = find(0x54494E55) + 12;
  // objects: the object count; name: the first object's name length.
  const std::size_t name = objects + 17;
  // The scale follows the four-byte unit, so it fills unit + 4 to unit + 11 and its high half
  // starts at unit + 8. The two offsets from the end hold only while Fill selects two objects: the
  // last eight bytes are the second id, and the selection section starts 32 bytes before the end.
  struct Case {
    std::size_t at;
    std::uint32_t value;
    std::string error;
  } cases[] = {
      {0, 0x41414141, "offset 0: not a document file"},
      {8, 1, "offset 8: format version 1"},  // before matrices were parent-relative
      {16, 0x0BADF00D, "offset 16: expected the document section"},
      {28, 3, "offset 28: bad mode 3"},
      {unit, 11, "bad unit 11"},
      {unit + 8, 0xFFF00000u, "bad unit scale"},  // the scale's high half: -infinity
      {objects, 0xFFFFFFF0u, "bad object count"},
      {objects + 16, 2, "bad object type 2300001"},  // flags of the first object
      {name, 0x7FFFFFFF, "bad text length"},
      {bytes.size() - 32, 0x0BADF00D, "expected the selection section"},  // two ids
      {bytes.size() - 8, 99, "selection of an unknown object 99"},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bad = bytes;
    // Stores the lowest byte first, so 0x0BADF00D goes in as 0D F0 AD 0B.
    for (int i = 0; i < 4; ++i)
      bad[c.at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c.value >> (8 * i));
    std::string error;
    cinema::Document* opened = f->host.OpenDocument("t", bad.data(), bad.size(), &error);
    EXPECT_EQ(opened, nullptr) << c.error;
    // The loop continues after a failed EXPECT, so a file that did open is closed to free the name
    // "t" for the next case.
    if (opened) f->host.CloseDocument(opened);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(error.rfind("offset ", 0), 0u) << error;
  }
  std::vector<std::uint8_t> longer = bytes;
  longer.push_back(0);
  std::string error;
  EXPECT_EQ(f->host.OpenDocument("t", longer.data(), longer.size(), &error), nullptr);
  EXPECT_NE(error.find("bytes after the last section"), std::string::npos) << error;
  EXPECT_EQ(f->host.FindDocument("t"), nullptr);
}

TEST_F(DocumentFiles, EveryDocumentTheHostSavesItReopens) {
  // Geometry a plug-in wrote through the write pointers, sound or not: the
  // host either refuses to save, naming the fault, or writes a file it opens.
  auto spline = [&](std::int32_t points, std::vector<std::int32_t> counts) {
    cinema::SplineHostObject* o = cinema::AllocSplineObject(points, cinema::kSplineLinear);
    Add(o, nullptr, "s");
    o->Resize(points, static_cast<std::int32_t>(counts.size()));
    // The counts go in through the write pointer, so wrong values stay as they are until the save
    // looks at them.
    for (std::size_t i = 0; i < counts.size(); ++i) o->GetSegmentsW()[i].count = counts[i];
  };
  auto polygon = [&](cinema::HostObject* parent, std::int32_t corner) {
    cinema::PolygonHostObject* o = cinema::AllocPolygonObject(4, 1);
    Add(o, parent, "p");
    o->GetPolygonsW()[0] = {0, 1, 2, corner};
  };
  // {3, -1} sums to 2, the right total, so each count needs a check of its own besides the sum. 2
  // + 2147483647 is 2147483649, which a 32-bit int cannot hold, so the sum has to be wider. Three
  // points with no segments are accepted, but two points with one segment of count 0 are not. With
  // four points the corners 0 to 3 are valid, which makes 4 and -1 the nearest wrong values on
  // either side.
  struct Case {
    const char* what;
    std::function<void()> build;
    const char* refusal;  // null: saved and reopened
  } cases[] = {
      {"segments covering the points",
       [&] {
         spline(4, {1, 3});
       },
       nullptr},
      {"a spline without segments", [&] { spline(3, {}); }, nullptr},
      {"empty segments of an empty spline",
       [&] {
         spline(0, {0, 0});
       },
       nullptr},
      {"a sum past the int range",
       [&] {
         spline(2, {2, 2147483647});
       },
       "\"s\": segment counts sum to 2147483649 of 2 points"},
      {"a negative count",
       [&] {
         spline(2, {3, -1});
       },
       "\"s\": segment count -1"},
      {"counts never written", [&] { spline(2, {0}); },
       "\"s\": segment counts sum to 0 of 2 points"},
      {"corners inside", [&] { polygon(nullptr, 3); }, nullptr},
      {"a dangling corner", [&] { polygon(nullptr, 4); }, "\"p\": corner 4 of 4 points"},
      {"a negative corner below a null",
       [&] { polygon(Add(cinema::AllocObject(cinema::kTypeHostNull), nullptr, "n"), -1); },
       "\"p\": corner -1 of 4 points"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The new document must be in doc before build runs, because Add inserts into whatever doc
    // points to. Earlier documents stay open, so each case uses its own name.
    doc = f->host.NewDocument(c.what);
    c.build();
    std::string error;
    const std::vector<std::uint8_t> bytes = f->host.SaveDocument(doc, &error);
    if (c.refusal) {
      EXPECT_TRUE(bytes.empty());
      EXPECT_EQ(error, c.refusal);
      continue;
    }
    ASSERT_FALSE(bytes.empty()) << error;
    cinema::Document* again =
        f->host.OpenDocument(std::string(c.what) + " again", bytes.data(), bytes.size(), &error);
    EXPECT_NE(again, nullptr) << error;
  }
}

TEST_F(DocumentFiles, NestingPastWhatTheReaderFollowsIsRefusedOnSave) {
  // 257 levels save and reopen; one more is refused, naming the object.
  cinema::HostObject* parent = nullptr;
  // Each null becomes the child of the one before, so a single chain grows and level equals its
  // depth. Shallower chains are not saved; 257 and 258 test the two sides of the limit on the same
  // document.
  for (int level = 1; level <= 258; ++level) {
    const std::string name = "n" + std::to_string(level);
    parent = Add(cinema::AllocObject(cinema::kTypeHostNull), parent, name.c_str());
    if (level < 257) continue;
    std::string error;
    const std::vector<std::uint8_t> bytes = f->host.SaveDocument(doc, &error);
    if (level == 258) {
      EXPECT_TRUE(bytes.empty());
      EXPECT_EQ(error, "\"n258\": nested deeper than 257 levels");
      continue;
    }
    ASSERT_FALSE(bytes.empty()) << error;
    EXPECT_NE(f->host.OpenDocument("again", bytes.data(), bytes.size(), &error), nullptr) << error;
  }
}

// Saves and exports the same document and expects both to agree: either both succeed, or both
// return nothing and give the same message word for word. A change to the wording or to a check in
// one of them has to hold for the other.
TEST_F(DocumentFiles, TheExportRefusesWhatTheSaveRefuses) {
  struct Case {
    const char* what;
    std::function<void()> build;
    const char* refusal;  // null: exported
  } cases[] = {
      {"a dangling corner",
       [&] {
         cinema::PolygonHostObject* o = cinema::AllocPolygonObject(4, 1);
         Add(o, nullptr, "p");
         o->GetPolygonsW()[0] = {0, 1, 2, 9};
       },
       "\"p\": corner 9 of 4 points"},
      {"segments past the points, below a null",
       [&] {
         cinema::SplineHostObject* o = cinema::AllocSplineObject(3, cinema::kSplineLinear);
         // Placing the spline below a null checks that the search for faults goes down into
         // children and names the faulty object, not its parent.
         Add(o, Add(cinema::AllocObject(cinema::kTypeHostNull), nullptr, "n"), "s");
         o->Resize(3, 2);
         o->GetSegmentsW()[0].count = 2;
         o->GetSegmentsW()[1].count = 2;
       },
       "\"s\": segment counts sum to 4 of 3 points"},
      {"sound geometry",
       [&] {
         cinema::PolygonHostObject* o = cinema::AllocPolygonObject(4, 1);
         Add(o, nullptr, "p");
         o->GetPolygonsW()[0] = {0, 1, 2, 3};
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc = f->host.NewDocument(c.what);
    c.build();
    std::string saveError, exportError;
    const bool saved = !f->host.SaveDocument(doc, &saveError).empty();
    const std::string text = f->host.ExportObj(doc, &exportError);
    if (!c.refusal) {
      EXPECT_TRUE(saved) << saveError;
      EXPECT_EQ(text.rfind("# headless-host OBJ export\n", 0), 0u) << exportError;
      // OBJ numbers vertices from 1, so the corners 0 to 3 are written as 1 to 4.
      EXPECT_NE(text.find("f 1 2 3 4\n"), std::string::npos) << text;
      continue;
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(saveError, c.refusal);
    EXPECT_EQ(text, "");
    EXPECT_EQ(exportError, c.refusal);
  }
}

// The fault shows up as an extra log line after the one for the message itself. It has the same
// corner and point numbers as the save's refusal, but the object's name comes at the end.
TEST_F(DocumentFiles, AnUpdateNamesWhatTheSaveWouldRefuse) {
  cinema::PolygonHostObject* o = cinema::AllocPolygonObject(4, 1);
  Add(o, nullptr, "p");
  o->GetPolygonsW()[0] = {0, 1, 2, 9};
  f->host.ClearCallLog();
  o->SendMessage(cinema::kMsgUpdate, nullptr);
  EXPECT_EQ(f->host.CallLog(), (std::vector<std::string>{"message 5 on \"p\"",
                                                         "update: corner 9 of 4 points on \"p\""}));
}

TEST_F(DocumentFiles, SegmentsNotCoveringThePointsAreRefusedOnLoad) {
  cinema::SplineHostObject* o = cinema::AllocSplineObject(4, cinema::kSplineLinear);
  Add(o, nullptr, "s");
  o->Resize(4, 2);
  o->GetSegmentsW()[0].count = 2;
  o->GetSegmentsW()[1].count = 2;
  // Saved while the counts are still right, since the save would refuse wrong ones; the fault has
  // to be put into the bytes afterwards.
  std::vector<std::uint8_t> bytes = Save();
  // Segment count 2, then {2, open}, {2, open}; the second becomes 3.
  const std::uint8_t run[] = {2, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0};
  const auto at = std::search(bytes.begin(), bytes.end(), std::begin(run), std::end(run));
  ASSERT_NE(at, bytes.end());
  // The segment count takes four bytes and the first segment five, four for its count and one for
  // its closed flag, so the second segment's count starts at 9. Writing 3 there makes the sum 2 +
  // 3 = 5 for four points.
  at[9] = 3;
  std::string error;
  EXPECT_EQ(f->host.OpenDocument("e", bytes.data(), bytes.size(), &error), nullptr);
  EXPECT_NE(error.find("segment counts do not sum to the point count"), std::string::npos) << error;
}

TEST_F(DocumentFiles, ContainersNestedTooDeepAreRefused) {
  cinema::HostObject* n = Add(cinema::AllocObject(cinema::kTypeHostNull), nullptr, "n");
  // Wraps the set in a new container depth times, each time under id 0. A depth of 0 would give an
  // empty set, and 15 gives a set with fifteen containers below it, one inside the other.
  auto nested = [](int depth) {
    cinema::ParamSet set;
    for (int i = 0; i < depth; ++i) {
      cinema::ParamSet outer;
      outer.Set(0, cinema::ParamValue::Container(set));
      set = outer;
    }
    return set;
  };
  // Fifteen levels below the object's container load; sixteen do not.
  n->GetParams() = nested(15);
  std::vector<std::uint8_t> bytes = Save();
  std::string error;
  cinema::Document* opened = f->host.OpenDocument("ok", bytes.data(), bytes.size(), &error);
  ASSERT_NE(opened, nullptr) << error;
  EXPECT_EQ(opened->GetFirstObject()->GetParams(), n->GetParams());
  n->GetParams() = nested(16);
  bytes = Save();
  EXPECT_EQ(f->host.OpenDocument("deep", bytes.data(), bytes.size(), &error), nullptr);
  EXPECT_NE(error.find("containers nested too deep"), std::string::npos) << error;
  EXPECT_EQ(error.rfind("offset ", 0), 0u) << error;
}

// The first host sets feet with scale 2.0 and is destroyed at the end of the block, so the saved
// bytes are what carries the unit to the second host, which sets none itself. Opening the document
// is enough to change FormatNumber, which is given no document: 1.0 times the scale 2.0 prints as
// "2.00 ft".
TEST(DocumentUnit, ADocumentKeepsItsUnitAcrossHosts) {
  std::vector<std::uint8_t> bytes;
  {
    HostFixture a;
    ASSERT_TRUE(a.host.SetUnit(cinema::kUnitFoot, 2.0));
    ASSERT_TRUE(a.host.Start());
    bytes = a.host.SaveDocument(a.host.NewDocument("d"));
  }
  HostFixture b;
  ASSERT_TRUE(b.host.Start());
  std::string error;
  ASSERT_NE(b.host.OpenDocument("d", bytes.data(), bytes.size(), &error), nullptr) << error;
  char text[32];
  maxon::FormatNumber(1.0, cinema::kFormatMeters, 0, true).ToUtf8(text, sizeof text);
  EXPECT_STREQ(text, "2.00 ft");
}

}  // namespace
