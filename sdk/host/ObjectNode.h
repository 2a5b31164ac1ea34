#pragma once
// The host's object. One class serves every type; the geometry interfaces
// answer only for the types that carry that data.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NgonBuilder.h"
#include "Selection.h"
#include "TagNode.h"
#include "cinema/HostIds.h"
#include "cinema/ObjectData.h"
#include "cinema/ParamSet.h"
#include "cinema/PolygonHostObject.h"
#include "cinema/SplineHostObject.h"

namespace headless {

class DocumentNode;
class HostContext;
class PluginRecord;

// The most points, polygons or segments one object gets: more is refused as
// a failed allocation would be.
constexpr std::int32_t kMaxElements = 1 << 22;

// One n-gon: its polygons and its outline edge codes.
struct Ngon {
  std::vector<std::int32_t> polygons;
  std::vector<std::int32_t> edges;
  friend bool operator==(const Ngon& a, const Ngon& b) {
    return a.polygons == b.polygons && a.edges == b.edges;
  }
};

struct Geometry {
  std::vector<maxon::HVec3> points;
  std::vector<cinema::HostPolygon> polygons;
  std::vector<Ngon> ngons;
  std::vector<cinema::HostSegment> segments;
  std::vector<cinema::HostTangent> tangents;
  // Per polygon the first n-gon that holds it, -1 none, as of ngonIndexed
  // n-gons: the n-gon builder's check without a walk over every n-gon. Code
  // that changes ngons directly calls IndexNgons (NgonBuilder.h); a polygon
  // or n-gon count that no longer matches is indexed again before use.
  std::vector<std::int32_t> ngonOfPolygon;
  std::size_t ngonIndexed = 0;
};

struct Phong {
  bool set = false;
  bool on = false;
  bool angleLimit = false;
  double angle = 0.0;
};

class ObjectNode final : public cinema::PolygonHostObject, public cinema::SplineHostObject {
 public:
  ObjectNode(HostContext& context, std::int32_t type, const PluginRecord* plugin);
  // A detached state holder bearing another object's stable id; it is not
  // found by id until SetRegistered.
  ObjectNode(HostContext& context, std::int32_t type, const PluginRecord* plugin,
             std::uint64_t stableId);
  ObjectNode(const ObjectNode&) = delete;
  ObjectNode& operator=(const ObjectNode&) = delete;
  // Frees the children, the cache, the tags and the node data.
  ~ObjectNode();

  // Node.
  cinema::NodeData* GetNodeData() const override { return data; }
  cinema::Document* GetDocument() const override;
  cinema::ParamSet& GetParams() override { return params; }
  bool GetParameter(const cinema::ElemId& id, cinema::ParamValue& out) override;
  bool SetParameter(const cinema::ElemId& id, const cinema::ParamValue& value) override;
  bool SendMessage(std::int32_t type, void* data) override;

  // Object.
  std::int32_t GetType() const override { return type; }
  bool IsInstanceOf(std::int32_t type) const override;
  std::int32_t GetInfo() const override;
  std::uint64_t GetStableId() const override { return stableId; }
  maxon::HString GetName() const override { return name; }
  void SetName(const maxon::HString& name) override;
  maxon::HMatrix GetMg() const override;
  void SetMg(const maxon::HMatrix& m) override;
  cinema::HostObject* GetUp() const override { return parent; }
  cinema::HostObject* GetDown() const override { return child; }
  cinema::HostObject* GetNext() const override { return next; }
  cinema::HostObject* GetPred() const override { return prev; }
  void Remove() override;
  bool InsertUnder(cinema::HostObject* parent) override;
  std::uint32_t GetDirty(std::int32_t flags) const override;
  void SetDirty(std::int32_t flags) override;
  bool IsEditorVisible() const override { return visible; }
  void SetBit(std::int32_t bit) override;
  void DelBit(std::int32_t bit) override;
  bool GetBit(std::int32_t bit) const override;
  void NodeCall(std::int32_t a, std::int32_t b) override;
  cinema::PointHostObject* ToPoint() override;
  cinema::PolygonHostObject* ToPolygon() override;
  cinema::SplineHostObject* ToSpline() override;
  void GetBoundingBox(maxon::HVec3* centre, maxon::HVec3* halfSize) override;
  cinema::HostObject* GetCache(cinema::HierarchyHelp* help) const override;
  cinema::SplineHostObject* GetRealSpline() override;
  cinema::HostObject* GetReferencedObject() const override;
  void SetColorProperties(const cinema::ObjectColorProperties& properties) override;
  cinema::ObjectColorProperties GetColorProperties() const override { return color; }
  void SetPhong(bool on, bool angleLimit, double angle) override;
  cinema::HostTag* GetFirstTag() const override;
  cinema::HostTag* MakeTag(std::int32_t type) override;

  // Points.
  std::int32_t GetPointCount() const override;
  const maxon::HVec3* GetPointsR() const override;
  maxon::HVec3* GetPointsW() override;
  bool SetPoint(std::int32_t index, const maxon::HVec3& position) override;
  cinema::HostSelection* GetPointSelection() override;

  // Polygons.
  std::int32_t GetPolygonCount() const override;
  const cinema::HostPolygon* GetPolygonsR() const override;
  cinema::HostPolygon* GetPolygonsW() override;
  bool Resize(std::int32_t points, std::int32_t polygons, std::int32_t ngons) override;
  std::int32_t GetNgonCount() const override;
  const std::int32_t* GetNgonEdges(std::int32_t ngon, std::int32_t* count) const override;
  maxon::HVec3 GetNgonNormal(std::int32_t ngon) const override;
  cinema::NgonStore* GetNgonStore() override;
  std::int32_t* GetPolygonTranslationMap(std::int32_t* ngonCount) const override;
  cinema::HostSelection* GetEdgeSelection() override;
  cinema::HostSelection* GetPolygonSelection() override;
  void EdgeSelectionChanged() override;

  // Splines.
  std::int32_t GetSegmentCount() const override;
  const cinema::HostSegment* GetSegmentsR() const override;
  cinema::HostSegment* GetSegmentsW() override;
  const cinema::HostTangent* GetTangentsR() const override;
  cinema::HostTangent* GetTangentsW() override;
  bool Resize(std::int32_t points, std::int32_t segments) override;
  void InitRecord(const cinema::SplineInitRecord& record) override;

  // Host side.
  bool InTree() const { return document != nullptr; }
  bool HasPoints() const;
  bool HasPolygons() const { return type == cinema::kTypePolygon; }
  bool HasSegments() const;
  std::int32_t PointCount() const { return static_cast<std::int32_t>(geometry.points.size()); }
  std::int32_t PolygonCount() const { return static_cast<std::int32_t>(geometry.polygons.size()); }
  ObjectNode* LastChild() const;
  // Appends a detached object as the last child of this detached one.
  void AppendChild(ObjectNode* object);
  // Replaces the cache (freeing the old one); null drops it.
  void SetCache(ObjectNode* cache);
  // The document of the tree this object or the generator owning its cache is in.
  DocumentNode* HomeDocument() const;
  // True inside a generator's cache (or a host generator's real spline).
  bool InCache() const;
  // Copies what a clone copies, except node data and children.
  bool CopyStateTo(ObjectNode& other) const;
  // Node data for a copy: the allocation function, then CopyTo.
  bool CopyDataTo(ObjectNode& other, std::int32_t flags) const;
  // Makes the object and its subtree findable by stable id (or not).
  void SetRegistered(bool on);
  // Why the geometry is unsound, or empty: a segment count below zero,
  // segment counts not summing to the point count, a polygon corner outside
  // the points. Saves, exports and caches check it before they use it.
  std::string GeometryFault() const;
  // The first fault of this object or one below it, named by the object.
  std::string TreeGeometryFault() const;
  // The first fault, named by the object, of the objects from first on (with
  // their next siblings when asked) and below them, in tree order: a
  // geometry fault, or an object more than maxDepth levels below the top.
  static std::string TreeFault(const ObjectNode* first, bool siblings, int maxDepth);
  // Translation map as a vector (derived from the n-gons).
  std::vector<std::int32_t> TranslationMap() const;
  // The world frame the stored matrix is taken in: the parent's (a cache's
  // generator's) world frame, or the identity at the top.
  maxon::HMatrix ParentFrame() const;
  // Moves dirty count 4 of the object and every descendant: their world
  // frames changed.
  void FrameMoved();
  std::string Label() const;
  void Log(const std::string& what) const;

  HostContext& context;
  const std::int32_t type;
  const PluginRecord* const plugin;  // null for host types
  cinema::ObjectData* data = nullptr;
  std::uint64_t stableId;
  DocumentNode* document = nullptr;
  ObjectNode* parent = nullptr;
  ObjectNode* child = nullptr;
  ObjectNode* next = nullptr;
  ObjectNode* prev = nullptr;
  maxon::HString name;
  maxon::HMatrix ml;  // relative to the parent (a cache: to its generator)
  cinema::ParamSet params;
  std::uint32_t dirtyData = 0;
  std::uint32_t dirtySelection = 0;
  std::uint32_t bits = 0;
  bool visible = true;
  bool selected = false;
  Geometry geometry;
  SelectionImpl pointSelection;
  SelectionImpl edgeSelection;
  SelectionImpl polygonSelection;
  NgonBuilder ngonStore;
  std::vector<std::unique_ptr<TagNode>> tags;
  cinema::ObjectColorProperties color;
  Phong phong;
  ObjectNode* cache = nullptr;       // a generator's last result, owned
  ObjectNode* cacheOwner = nullptr;  // the generator whose cache this is
  ObjectNode* realSpline = nullptr;  // host spline generators, owned
  bool registered = false;
  // Scratch of the settling passes (HostContext::BuildCaches), valid while
  // settlePass names the running pass.
  std::uint64_t settlePass = 0;
  std::uint64_t askPass = 0;  // the pass that asks this generator again
  std::uint32_t settleStart = 0;
  std::uint32_t settleOwn = 0;  // moved inside its own call
  bool settleMoved = false;
  bool settleBelow = false;  // a descendant moved
  // An object of a plug-in that is not registered, loaded from a document
  // file: its node's blocks are kept as read and saved back unchanged.
  bool placeholder = false;
  std::vector<std::uint8_t> nodeBytes;
};

// The host's object behind an interface pointer; null for null.
ObjectNode* AsNode(cinema::HostObject* object);
const ObjectNode* AsNode(const cinema::HostObject* object);

// Visits root and everything below it (with siblings, also root's next
// siblings and theirs) in tree order: an object, its children, then its next
// sibling. No recursion, so any depth is walked; f(object, depth) answering
// false ends the walk, and the call answers false.
template <class Node, class F>
bool WalkObjects(Node* root, bool siblings, F&& f) {
  Node* o = root;
  int depth = 0;
  while (o) {
    if (!f(*o, depth)) return false;
    if (o->child) {
      o = o->child;
      ++depth;
      continue;
    }
    // Up to the nearest object with a next sibling, never above the root.
    while (depth > 0 && !o->next) {
      o = o->parent;
      --depth;
    }
    if (depth == 0 && !siblings) break;
    o = o->next;
  }
  return true;
}

}  // namespace headless
