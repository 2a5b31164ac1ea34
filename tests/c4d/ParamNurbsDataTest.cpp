// The eight parametric object plug-ins in process, one table over them:
// the output geometry by CurSur, rebuilds only after a change, the cache
// serials their allocation takes, drawing without a refresh and the
// allocation refused by the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "c4d/C4dTestHost.h"
#include "c4d/C4dWrap.h"
#include "c4d/EditNurbsData.h"
#include "c4d/ParamNurbsData.h"
#include "cinema/Document.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ObjectData.h"
#include "cinema/Registration.h"
#include "cinema/View.h"
#include "element/CurveFixture.h"
#include "element/QuadFixture.h"
#include "headless/Host.h"
#include "model/NurbsCache.h"
#include "objects/NObj.h"
#include "options/Opt.h"
#include "support/PlacedObjects.h"
#include "support/PlainNurbs.h"
#include "support/StairsOutlines.h"

namespace {

using cinema::HostObject;
using cinema::NurbsData;

// Where an object goes: under a closed 400 x 300 outline in the xz plane,
// under walls on that outline, under a quad surface on it, or under a
// stairs outline whose edges carry their levels.
enum class Place { kOutline, kWalls, kQuad, kStairsOutline };

struct Kind {
  const char* name;
  std::int32_t id;
  cinema::NodeData* (*alloc)();
  Place place;
  // Cache serials the allocation takes; 0: not pinned.
  std::int32_t serials;
};

const Kind kKinds[] = {
    {"Flat Patch", 1061133, &cinema::FlatPatchNurbsData::Alloc, Place::kOutline, 2},
    {"Profile", 1059950, &cinema::ProfileNurbsData::Alloc, Place::kOutline, 3},
    {"Engraver", 1059951, &cinema::ExtrudeNurbsData::Alloc, Place::kQuad, 3},
    {"Floor", 1060426, &cinema::FloorNurbsData::Alloc, Place::kOutline, 2},
    {"Walls", 1060424, &cinema::WallsNurbsData::Alloc, Place::kOutline, 3},
    {"Windows", 1060425, &cinema::WindowsNurbsData::Alloc, Place::kWalls, 0},
    {"Roof", 1060427, &cinema::RoofNurbsData::Alloc, Place::kOutline, 3},
    {"Stairs", 1060430, &cinema::StairsNurbsData::Alloc, Place::kStairsOutline, 0},
};

class ParamObjects : public ::testing::Test {
 protected:
  ~ParamObjects() override { OptHolder().Clear(); }

  HostObject* Add(std::int32_t type, HostObject* parent) {
    HostObject* o = cinema::AllocObject(type);
    EXPECT_NE(o, nullptr);
    EXPECT_TRUE(t.doc->InsertObject(o, parent, nullptr, false));
    return o;
  }
  // A plain NURBS object holding model (owned) and, when given, its
  // parameter tags.
  HostObject* Plain(Nurbs* model, CacheParam* param = nullptr) {
    HostObject* p = AddPlainNurbs(t.doc, model, param);
    EXPECT_NE(p, nullptr);
    return p;
  }
  HostObject* Outline() {
    return Plain(
        curvefix::LineLoop({{0, 0, 0}, {400, 0, 0}, {400, 0, 300}, {0, 0, 300}}).release());
  }
  HostObject* Parent(Place place) {
    switch (place) {
      case Place::kOutline:
        return Outline();
      case Place::kWalls: {
        // Built, so that the windows find its model.
        HostObject* walls = Add(1060424, Outline());
        Request(walls);
        return walls;
      }
      case Place::kQuad: {
        auto m = curvefix::Model({{0, 0, 0}, {400, 0, 0}, {400, 0, 300}, {0, 0, 300}});
        m->elements.Append(quadfix::MakeQuad(*m, 0, 1, 2, 3).release());
        return Plain(m.release());
      }
      case Place::kStairsOutline: {
        stairsol::Built b = stairsol::Build({stairsol::Flight(0, 0, 200, 270, 0, 2)}, 1);
        return Plain(b.model.release(), b.param.release());
      }
    }
    return nullptr;
  }
  HostObject* New(const Kind& kind) { return Add(kind.id, Parent(kind.place)); }

  // The object's geometry as the host asks for it, freed again: whether
  // the polygon and the contour requests gave an object.
  struct Output {
    bool polygons = false;
    bool contour = false;
  };
  Output Request(HostObject* object) {
    NurbsData* data = NurbsData::Of(object);
    Output out;
    if (HostObject* g = data->GetVirtualObjects(object, nullptr)) {
      out.polygons = true;
      cinema::FreeObject(g);
    }
    if (HostObject* c = data->GetContour(object, t.doc, 0, nullptr)) {
      out.contour = true;
      cinema::FreeObject(c);
    }
    return out;
  }
  static bool HasCurve(HostObject* object) {
    const Nurbs* model = Core(object).cache.model.Get();
    if (model == nullptr) return false;
    for (const Element* e : model->elements)
      if (e != nullptr && (e->GetKindBit() & kSurfaceKindBits) == 0) return true;
    return false;
  }
  static NObj& Core(HostObject* object) { return *NurbsData::Of(object)->EditNObj(); }
  static std::int32_t Counter(HostObject* object) { return Core(object).cache.changeCounter; }
  c4dtest::TestHost t{&c4dtest::ProductStart};
};

TEST_F(ParamObjects, TheOutputGeometryFollowsCurSur) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    HostObject* object = New(kind);
    ASSERT_NE(NurbsData::Of(object), nullptr);
    Output surfaces = Request(object);
    EXPECT_TRUE(surfaces.polygons);
    EXPECT_FALSE(surfaces.contour);
    Core(object).SetInt(NObj::kCurSur, 0);
    Output curves = Request(object);
    EXPECT_FALSE(curves.polygons);
    // The curves of the model, where it has any, as a spline.
    EXPECT_EQ(curves.contour, HasCurve(object));
    // A stored value other than 0 or 1 is not "surfaces": both requests
    // agree on it and give the curves.
    Core(object).SetInt(NObj::kCurSur, 2);
    Output other = Request(object);
    EXPECT_FALSE(other.polygons);
    EXPECT_EQ(other.contour, HasCurve(object));
  }
}

TEST_F(ParamObjects, OnlyAChangeRebuildsAndDrawingShowsTheLastBuild) {
  cinema::View* view = t.host.AddView(t.doc, "V", cinema::kProjectionFront);
  ASSERT_NE(view, nullptr);
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    HostObject* object = New(kind);
    NurbsData* data = NurbsData::Of(object);
    // Before its first refresh an object has no output.
    EXPECT_EQ(Core(object).cache.model.Get(), nullptr);
    ASSERT_TRUE(Request(object).polygons);
    const std::int32_t built = Counter(object);
    HostObject* cached = data->polygonCache;
    ASSERT_NE(cached, nullptr);

    // Unchanged: a clone of the same cached object, no conversion.
    HostObject* clone = data->GetVirtualObjects(object, nullptr);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, cached);
    EXPECT_EQ(data->polygonCache, cached);
    EXPECT_EQ(Counter(object), built);
    cinema::FreeObject(clone);

    // An option change: a draw still shows the last build, the next
    // request rebuilds.
    Core(object).SetInt(NObj::kNurbsDiv, Core(object).GetInt(NObj::kNurbsDiv) + 3);
    data->Draw(object, cinema::kDrawPassObject, view, nullptr);
    EXPECT_EQ(Counter(object), built);
    EXPECT_EQ(data->polygonCache, cached);
    EXPECT_TRUE(Request(object).polygons);
    EXPECT_GT(Counter(object), built);
    EXPECT_NE(data->polygonCache, cached);
  }
}

TEST_F(ParamObjects, AllocationTakesTheCacheSerialsInOrderOrNothing) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    const std::int32_t before = nurbsCacheSerial.load();
    cinema::NodeData* made = kind.alloc();
    auto* data = dynamic_cast<NurbsData*>(made);
    ASSERT_NE(data, nullptr);
    // The embedded object's own cache comes first.
    EXPECT_EQ(data->GetNObj()->cache.serial, before);
    if (kind.serials != 0) EXPECT_EQ(nurbsCacheSerial.load() - before, kind.serials);
    EXPECT_EQ(data->polygonCache, nullptr);
    EXPECT_EQ(data->splineCache, nullptr);
    EXPECT_EQ(data->polygonStamp, 0);
    EXPECT_EQ(data->splineStamp, 0);
    EXPECT_EQ(data->splineDetail, 0);
    FreePlaced(made);

    // The host refuses the memory: null, and no object is built.
    const std::int32_t refused = nurbsCacheSerial.load();
    t.host.FailAllocAfter(0);
    EXPECT_EQ(kind.alloc(), nullptr);
    EXPECT_EQ(nurbsCacheSerial.load(), refused);
  }
}

// The host's line for the first object of doc: its geometry and its
// properties, the smoothing among them.
std::string FirstObjectLine(headless::Host& host, cinema::Document* doc) {
  const std::string tree = host.TreeText(doc);
  const std::size_t at = tree.find("\n  \"");
  if (at == std::string::npos) return std::string();
  const std::size_t end = tree.find('\n', at + 1);
  return tree.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

// The output's smoothing is the object's options as set and read through
// the host, for every kind and the plain object: on with and without the
// angle limit, and off, at values other than the defaults.
TEST_F(ParamObjects, TheOutputIsSmoothedAsTheHostReadsTheOptions) {
  struct Smoothing {
    std::int32_t on;
    std::int32_t limit;
    double angle;
    // The host's words for the output's smoothing; none when off.
    const char* words;
  };
  const Smoothing cases[] = {
      {1, 0, 1.25, " phong on nolimit 1.25"},
      {1, 1, 0.5, " phong on limit 0.5"},
      {0, 1, 0.75, nullptr},
  };
  std::vector<std::pair<std::string, HostObject*>> objects;
  for (const Kind& kind : kKinds) objects.emplace_back(kind.name, New(kind));
  HostObject* plain = Parent(Place::kQuad);
  Core(plain).SetInt(NObj::kCurSur, 1);
  objects.emplace_back("plain", plain);
  for (const auto& [name, object] : objects) {
    SCOPED_TRACE(name);
    NurbsData* data = NurbsData::Of(object);
    for (const Smoothing& c : cases) {
      SCOPED_TRACE(c.angle);
      ASSERT_TRUE(
          object->SetParameter(cinema::ElemId(NObj::kIdPhong), cinema::ParamValue::Int32(c.on)));
      ASSERT_TRUE(object->SetParameter(cinema::ElemId(NObj::kIdPhongLimit),
                                       cinema::ParamValue::Int32(c.limit)));
      ASSERT_TRUE(object->SetParameter(cinema::ElemId(NObj::kIdPhongAngle),
                                       cinema::ParamValue::Real(c.angle)));
      cinema::ParamValue read;
      ASSERT_TRUE(object->GetParameter(cinema::ElemId(NObj::kIdPhongAngle), read));
      EXPECT_EQ(read.GetReal(), c.angle);
      HostObject* g = data->GetVirtualObjects(object, nullptr);
      ASSERT_NE(g, nullptr);
      ASSERT_TRUE(t.doc->InsertObject(g, nullptr, nullptr, false));
      const std::string line = FirstObjectLine(t.host, t.doc);
      g->Remove();
      cinema::FreeObject(g);
      ASSERT_NE(line.find("\"Polygon\" type 5100"), std::string::npos) << line;
      if (c.words != nullptr) {
        const std::string words = c.words;
        EXPECT_EQ(line.substr(line.size() - std::min(line.size(), words.size())), words) << line;
      } else {
        EXPECT_EQ(line.find(" phong "), std::string::npos) << line;
      }
    }
  }
}

// Another plug-in's object: its data is no NurbsData.
class OtherData final : public cinema::ObjectData {};
cinema::NodeData* AllocOther() {
  return cinema::HostNew<OtherData>();
}
constexpr std::int32_t kOtherType = 2000901;

// Asked in turns over all classes, twice, and between them for objects
// that are not ours: each object's own plug-in data or nothing.
TEST_F(ParamObjects, EachObjectGivesItsOwnPlugInDataAndOthersNone) {
  ASSERT_TRUE(cinema::RegisterObjectPlugin(kOtherType, "Other", 0, &AllocOther, "", nullptr, 0));
  std::vector<HostObject*> objects;
  for (const Kind& kind : kKinds) objects.push_back(New(kind));
  objects.push_back(Outline());
  HostObject* others[] = {Add(kOtherType, nullptr), Add(cinema::kTypeHostNull, nullptr)};
  ASSERT_NE(others[0]->GetNodeData(), nullptr);
  for (int round = 0; round < 2; ++round) {
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
      NurbsData* data = NurbsData::Of(*it);
      ASSERT_NE(data, nullptr);
      EXPECT_EQ(data, dynamic_cast<NurbsData*>((*it)->GetNodeData()));
      for (HostObject* other : others) EXPECT_EQ(NurbsData::Of(other), nullptr);
    }
  }
  EXPECT_EQ(NurbsData::Of(nullptr), nullptr);
}

// A request finds the object's live wrap, and once the object moved to
// another document (its wrap there dead) a wrap in that document's scene,
// which the refresh then works through: the walls take their new parent.
TEST_F(ParamObjects, ARequestWorksThroughTheWrapOfTheObjectsDocument) {
  HostObject* outline = Outline();
  HostObject* walls = Add(1060424, outline);
  ASSERT_TRUE(Request(walls).polygons);
  NObj& core = Core(walls);
  Wrap<double>* first = core.GetLiveWrap();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(Request(walls).polygons);
  EXPECT_EQ(core.GetLiveWrap(), first);

  cinema::Document* other = t.host.NewDocument("other");
  ASSERT_NE(other, nullptr);
  HostObject* moved = AddPlainNurbs(
      other, curvefix::LineLoop({{0, 0, 0}, {600, 0, 0}, {600, 0, 300}, {0, 0, 300}}).release());
  ASSERT_NE(moved, nullptr);
  walls->Remove();
  ASSERT_TRUE(other->InsertObject(walls, moved, nullptr, false));
  EXPECT_FALSE(first->IsAlive());
  const std::int32_t built = Counter(walls);
  ASSERT_TRUE(Request(walls).polygons);
  auto* now = dynamic_cast<cinema::C4dWrap*>(core.GetLiveWrap());
  ASSERT_NE(now, nullptr);
  EXPECT_NE(now, first);
  EXPECT_EQ(now->GetDocument(), other);
  EXPECT_EQ(now->Resolve(), walls);
  EXPECT_GT(Counter(walls), built);
}

// Objects that follow their parent's frame write it only when it moved,
// so the host's evaluation of a floor with walls under it settles.
TEST_F(ParamObjects, AFollowedParentLetsTheEvaluationSettle) {
  HostObject* floor = Add(1060426, Outline());
  HostObject* walls = Add(1060424, floor);
  t.host.MarkChange();
  ASSERT_TRUE(t.host.Evaluate());
  ASSERT_NE(walls->GetCache(nullptr), nullptr);
  const std::uint32_t moved = walls->GetDirty(cinema::kDirtyData);
  t.host.MarkChange();
  EXPECT_TRUE(t.host.Evaluate());
  EXPECT_EQ(walls->GetDirty(cinema::kDirtyData), moved);
}

}  // namespace
