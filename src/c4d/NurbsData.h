#pragma once
// The host object plug-in class of all our objects: each embeds one core
// object (an NObj) and hands it out; the scene's wrap of the host object is
// made through it on first use. The plug-in object owns itself: weak links
// on its master read null once the host freed it.
#include <cstdint>

#include "base/SMaster.h"
#include "cinema/ObjectData.h"
#include "scene/BScene.h"
#include "scene/BWrap.h"

class NObj;

namespace cinema {

class C4dScene;

// The host types of our own objects: the plain NURBS object, three object
// plug-ins and the parametric range.
constexpr std::int32_t kPlainNurbsType = 1060016;
constexpr std::int32_t kParamTypeFirst = 1060424;
constexpr std::int32_t kParamTypeLast = 1060436;
constexpr bool IsOwnObjectType(std::int32_t type) {
  return type == kPlainNurbsType || type == 1059950 || type == 1059951 || type == 1061133 ||
         (type >= kParamTypeFirst && type <= kParamTypeLast);
}

class NurbsData : public ObjectData {
 public:
  NurbsData() : master(SelfOwned, this) {}
  // The caches go through the host, then the weak links read null.
  ~NurbsData() override;
  NurbsData(const NurbsData&) = delete;
  NurbsData& operator=(const NurbsData&) = delete;

  // --- Storage: one memory block per object holding the core object's
  // stream. A missing, empty or unreadable block leaves the core object as
  // constructed and still answers true; false only without node or file.
  bool Read(HostNode* node, HostFile* file, std::int32_t level) override;
  // No block when the stream cannot be written (true); false when the host
  // gives no memory for the block.
  bool Write(HostNode* node, HostFile* file) override;
  // Member values by index between core objects of equal member counts;
  // caches and models are not copied.
  bool CopyTo(NodeData* dest, HostNode* src, HostNode* destNode, std::int32_t flags,
              AliasTranslation* translation) override;
  // Description buttons (18) run the core object's command inside an undo
  // step that is closed afterwards, also one opened before.
  bool Message(HostNode* node, std::int32_t type, void* data) override;

  // --- Description and parameters through the host's description adapter.
  bool GetDDescription(HostNode* node, Description* description, std::int32_t& flags) override;
  bool GetDParameter(HostNode* node, const ElemId& id, ParamValue& value,
                     std::int32_t& flags) override;
  // A change the core object takes rewrites both settings files; the undo
  // step it opens stays open for the scene's next closing call.
  bool SetDParameter(HostNode* node, const ElemId& id, const ParamValue& value,
                     std::int32_t& flags) override;
  bool GetDEnabling(HostNode* node, const ElemId& id, const ParamValue& value,
                    std::int32_t flags, const ParamSet* itemDescription) override;

  // Centre and half size of the model's box; unchanged without one.
  void GetDimension(HostObject* object, maxon::HVec3* centre, maxon::HVec3* halfSize) override;
  // The model in the editing-mode display, the analysis overlays, the debug
  // displays, the core object's overlay and the workplane axes.
  std::int32_t Draw(HostObject* object, std::int32_t pass, View* view, DrawInfo* info) override;

  // The generated polygon object of the model, when the output geometry
  // (1002) is surfaces: rebuilt only when the model changed since the last
  // build. Null without a model or a cache; otherwise a host clone of the
  // cache, phong-shaded as the object asks, which the host owns.
  HostObject* GetVirtualObjects(HostObject* object, HierarchyHelp* help) override;
  // The model's curves as a linear spline, when the output geometry is
  // curves: rebuilt when the model or the detail (1003) changed. Null
  // without a model or a cache; otherwise a host clone of the cache.
  HostObject* GetContour(HostObject* object, Document* document, double detail,
                         HostThread* thread) override;
  // The output geometry (1002) is surfaces. The object's parameters are
  // read as the host reads them, the core object's members where the
  // object's container holds none.
  bool OutputsSurfaces(HostObject* object) const;

  virtual const NurbsData* GetNurbsData() const { return this; }
  virtual NurbsData* GetNurbsData() { return this; }
  virtual const NObj* GetNObj() const = 0;
  virtual NObj* GetNObj() = 0;
  // The core object wherever it is changed or asked to act.
  virtual NObj* EditNObj() = 0;

  // The wrap of object (this plug-in object's host object) in scene: made
  // and added to the scene's list when the core object has no live wrap;
  // the core object is attached to the scene when it is not. live as for
  // C4dScene::GetWrap.
  BWrapLink GetWrap(HostObject* object, C4dScene& scene, bool* live = nullptr);

  // Our plug-in data of a host object; null for any other object.
  static NurbsData* Of(HostObject* object);

  // The steps before a geometry request: the object gets its wrap in its
  // document's scene; then, when it outputs the geometry asked (surfaces or
  // curves), its core object is refreshed. False otherwise, or without an
  // object.
  bool PrepareRequest(HostObject* object, bool surfaces);

  // --- Model overlays in the host view: the elements the generated
  // geometry does not show, the editing-mode highlights, parameter tags
  // and the "Analyze Nurbs" displays. Every model position goes to the
  // world through frame; colours are viewport colour indices. None of
  // them changes the model. surfaceOutput: the object outputs surfaces
  // (else curves); an element "matches" when it is of the kind output.
  using OverlayVpt = Vpt<double>;
  using OverlayFrame = CSys<double>;
  static void DrawPlain(OverlayVpt& vpt, const Nurbs& model, int colour, const OverlayFrame& frame,
                        bool surfaceOutput);
  static void DrawPointMode(OverlayVpt& vpt, const Nurbs& model,
                            const DynamicArray<std::int32_t>& pointSelection,
                            const OverlayFrame& frame, bool surfaceOutput);
  static void DrawEdgeMode(OverlayVpt& vpt, const Nurbs& model,
                           const DynamicArray<EdgTopo>& edgeSelection, const OverlayFrame& frame,
                           bool surfaceOutput);
  static void DrawElementMode(OverlayVpt& vpt, const Nurbs& model,
                              const DynamicArray<std::int32_t>& elementSelection,
                              const OverlayFrame& frame, bool surfaceOutput);
  // The text keys of tagged edges beside their middles, stacked downwards
  // per edge id.
  static void DrawSelection(OverlayVpt& vpt, const Nurbs& model,
                            const Container<CacheParam>& params, const OverlayFrame& frame);
  static void DrawPointIds(OverlayVpt& vpt, const Nurbs& model, const OverlayFrame& frame);
  static void DrawEdgeIds(OverlayVpt& vpt, const Nurbs& model, const OverlayFrame& frame,
                          bool surfaceOutput);
  static void DrawElementIds(OverlayVpt& vpt, const Nurbs& model, const OverlayFrame& frame);
  static void DrawIsoPoints(OverlayVpt& vpt, const Nurbs& model, const OverlayFrame& frame);
  static void DrawKnots(OverlayVpt& vpt, const Nurbs& model, bool showValues,
                        const OverlayFrame& frame);
  static void DrawInflexPoints(OverlayVpt& vpt, const Nurbs& model, const OverlayFrame& frame);
  static void DrawOpenCurveEnds(OverlayVpt& vpt, const Nurbs& model, const OverlayFrame& frame);
  // Open curve ends with no other curve's segment end within tolerance
  // (model units, every coordinate).
  static void DrawLoopGaps(OverlayVpt& vpt, const Nurbs& model, const OverlayFrame& frame,
                           double tolerance);
  static void DrawSurfaceNormals(OverlayVpt& vpt, const Nurbs& model, const OverlayFrame& frame,
                                 int pixels);
  // Surface edges no other element place uses; nothing without the point
  // topology.
  static void DrawOpenEdges(OverlayVpt& vpt, const Nurbs& model, const OverlayFrame& frame);

  // What the overlays read of an object: its model, frame, selections,
  // parameter tags, the host's document mode and the object's switches.
  struct OverlayState {
    // Null draws nothing. Written only to build a missing point topology
    // before the open-edge display.
    Nurbs* model = nullptr;
    OverlayFrame frame;
    const DynamicArray<std::int32_t>* pointSelection = nullptr;
    const DynamicArray<EdgTopo>* edgeSelection = nullptr;
    const DynamicArray<std::int32_t>* elementSelection = nullptr;
    const Container<CacheParam>* params = nullptr;
    // Among the document's selected objects.
    bool selected = false;
    // The host document mode: 5 points, 6 edges, 7 polygons.
    std::int32_t documentMode = 0;
    // Output geometry (parameter 1002) is surfaces.
    bool surfaceOutput = false;
    // "Analyze Nurbs" (1040).
    bool analyze = false;
    // The global option "ShowAnalyze", which gates the curve analyses.
    bool showAnalyze = true;
    // Bit id - 1101 for each switch 1101 to 1114 that is on.
    std::uint32_t switches = 0;
    bool IsOn(std::int32_t id) const {
      return id >= 1101 && id <= 1114 && ((switches >> (id - 1101)) & 1u) != 0;
    }
    void SetSwitch(std::int32_t id, bool on) {
      if (id < 1101 || id > 1114) return;
      const std::uint32_t bit = 1u << (id - 1101);
      switches = on ? (switches | bit) : (switches & ~bit);
    }
  };
  // The draw handler's table of overlays, in its order.
  static void DrawOverlays(OverlayVpt& vpt, const OverlayState& state);

  SMaster<NurbsData> master;
  // The last builds and what they were built from.
  HostObject* polygonCache = nullptr;
  HostObject* splineCache = nullptr;
  std::int32_t polygonStamp = 0;
  std::int32_t splineStamp = 0;
  std::int32_t splineDetail = 0;
};

}  // namespace cinema
