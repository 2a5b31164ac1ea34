/*
 * Turns a document into one byte buffer and rebuilds a document from such a buffer. Saving checks
 * the tree first, then writes a header and five sized sections, walking the objects recursively
 * through Saver. Loading reads the same sections in the same order, keeps the nodes in local
 * holders and makes the document only after the last byte has been checked. Plug-in objects add
 * their own blocks through HostFileImpl, which both directions share. The fields carry no names to
 * match by, so a change of order or width has to be made on both sides.
 */
#include "DocumentFile.h"

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "ByteStream.h"
#include "DocumentNode.h"
#include "HostContext.h"
#include "HostHeap.h"
#include "NgonBuilder.h"
#include "ObjectNode.h"
#include "cinema/HostIds.h"
#include "headless/HostText.h"

namespace headless {

namespace {

constexpr std::uint8_t kMagic[8] = {'V', 'H', 'D', 'O', 'C', 0x0D, 0x0A, 0x1A};
// 2: object matrices relative to the parent.
constexpr std::uint32_t kFormatVersion = 2;
// Section tags, in file order.
constexpr std::uint32_t kSectionDocument = 0x52415044;   // "DPAR"
constexpr std::uint32_t kSectionUnit = 0x54494E55;       // "UNIT"
constexpr std::uint32_t kSectionMaterials = 0x5354414D;  // "MATS"
constexpr std::uint32_t kSectionObjects = 0x534A424F;    // "OBJS"
constexpr std::uint32_t kSectionSelection = 0x4E4C4553;  // "SELN"
constexpr std::uint8_t kObjectIsPlugin = 1;
// Bounds the recursion of Loader::Object. Roots are read at depth 0 and depth 256 still passes, so
// a chain of 257 objects loads and a longer one is refused.
constexpr int kMaxDepth = 256;
// Containers inside parameter sets (a description's choice items) nest
// shallowly; deeper nesting in a file is refused, not recursed into.
constexpr int kMaxParamDepth = 16;

// Each entry is the id, one byte for the kind, then the value in a form that depends on the kind.
// The numeric values of ParamKind therefore belong to the file format: renumbering them would make
// existing files read wrongly.
void WriteParams(ByteWriter& w, const cinema::ParamSet& params) {
  w.U32(static_cast<std::uint32_t>(params.GetCount()));
  for (std::int32_t i = 0; i < params.GetCount(); ++i) {
    const cinema::ParamValue& v = *params.GetValueAt(i);
    w.I32(params.GetIdAt(i));
    w.U8(static_cast<std::uint8_t>(v.GetKind()));
    switch (v.GetKind()) {
      case cinema::ParamKind::kNone:
        break;
      case cinema::ParamKind::kBool:
        w.U8(v.GetBool() ? 1 : 0);
        break;
      case cinema::ParamKind::kInt32:
        w.I32(v.GetInt32());
        break;
      case cinema::ParamKind::kInt64:
        w.I64(v.GetInt64());
        break;
      case cinema::ParamKind::kReal:
        w.F64(v.GetReal());
        break;
      case cinema::ParamKind::kVec:
        w.Vec(v.GetVec());
        break;
      case cinema::ParamKind::kMatrix:
        w.Matrix(v.GetMatrix());
        break;
      case cinema::ParamKind::kText:
        w.Text(v.GetText());
        break;
      case cinema::ParamKind::kLink:
        // A link goes out as the stable id it names; the load redirects it if that object had to
        // take a new id.
        w.U64(v.GetLink());
        break;
      case cinema::ParamKind::kBlock:
        w.U64(static_cast<std::uint64_t>(v.GetBlockSize()));
        w.Raw(v.GetBlockData(), static_cast<std::size_t>(v.GetBlockSize()));
        break;
      case cinema::ParamKind::kContainer:
        w.I32(v.GetContainer()->GetId());
        WriteParams(w, *v.GetContainer());
        break;
    }
  }
}

// Fills params from the layout of WriteParams, recursing for containers with depth one higher. On
// false params may be partly filled, so the callers give up the whole object.
bool ReadParams(ByteReader& r, cinema::ParamSet* params, int depth = 0) {
  std::uint32_t count = 0;
  if (!r.Count(&count, 5, "parameter count")) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::int32_t id = 0;
    std::uint8_t kind = 0;
    if (!r.I32(&id) || !r.U8(&kind)) return false;
    cinema::ParamValue v;
    switch (static_cast<cinema::ParamKind>(kind)) {
      case cinema::ParamKind::kNone:
        break;
      case cinema::ParamKind::kBool: {
        std::uint8_t b = 0;
        if (!r.U8(&b)) return false;
        if (b > 1) return r.Bad("bad bool");
        v = cinema::ParamValue::Bool(b != 0);
        break;
      }
      case cinema::ParamKind::kInt32: {
        std::int32_t x = 0;
        if (!r.I32(&x)) return false;
        v = cinema::ParamValue::Int32(x);
        break;
      }
      case cinema::ParamKind::kInt64: {
        std::int64_t x = 0;
        if (!r.I64(&x)) return false;
        v = cinema::ParamValue::Int64(x);
        break;
      }
      case cinema::ParamKind::kReal: {
        double x = 0;
        if (!r.F64(&x)) return false;
        v = cinema::ParamValue::Real(x);
        break;
      }
      case cinema::ParamKind::kVec: {
        maxon::HVec3 x;
        if (!r.Vec(&x)) return false;
        v = cinema::ParamValue::Vec(x);
        break;
      }
      case cinema::ParamKind::kMatrix: {
        maxon::HMatrix x;
        if (!r.Matrix(&x)) return false;
        v = cinema::ParamValue::Matrix(x);
        break;
      }
      case cinema::ParamKind::kText: {
        maxon::HString x;
        if (!r.Text(&x)) return false;
        v = cinema::ParamValue::Text(x);
        break;
      }
      case cinema::ParamKind::kLink: {
        std::uint64_t x = 0;
        if (!r.U64(&x)) return false;
        v = cinema::ParamValue::Link(x);
        break;
      }
      case cinema::ParamKind::kBlock: {
        std::uint64_t size = 0;
        const std::uint8_t* at = nullptr;
        if (!r.U64(&size)) return false;
        // Both limits are tested on the 64-bit value, before the casts below could cut it short or
        // turn it negative.
        if (size > r.Left() || size > static_cast<std::uint64_t>(cinema::kBlockCountMax)) {
          return r.Bad("bad block size " + std::to_string(size));
        }
        if (!r.Raw(static_cast<std::size_t>(size), &at)) return false;
        if (!v.SetBlockCopy(at, static_cast<cinema::BlockCount>(size)))
          return r.Bad("block storage");
        break;
      }
      case cinema::ParamKind::kContainer: {
        std::int32_t setId = 0;
        if (!r.I32(&setId)) return false;
        // The outer set is depth 0, so containers at depths 1 to 15 are read. Inside a set at
        // depth 15 the sum is 16, and a further container is refused before any of its entries is
        // read.
        if (depth + 1 >= kMaxParamDepth) return r.Bad("containers nested too deep");
        cinema::ParamSet inner(setId);
        if (!ReadParams(r, &inner, depth + 1)) return false;
        v = cinema::ParamValue::Container(inner);
        if (v.IsNone()) return r.Bad("parameter storage");
        break;
      }
      default:
        return r.Bad("bad parameter kind " + std::to_string(kind));
    }
    if (params->Find(id)) return r.Bad("parameter " + std::to_string(id) + " twice");
    if (!params->Set(id, static_cast<cinema::ParamValue&&>(v))) return r.Bad("parameter storage");
  }
  return true;
}

void WriteIndices(ByteWriter& w, const std::vector<std::int32_t>& v) {
  w.U32(static_cast<std::uint32_t>(v.size()));
  for (std::int32_t i : v) w.I32(i);
}

// Indices each within 0 .. limit - 1.
bool ReadIndices(ByteReader& r, std::int64_t limit, std::vector<std::int32_t>* out,
                 const char* what) {
  std::uint32_t count = 0;
  if (!r.Count(&count, 4, what)) return false;
  out->resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::int32_t v = 0;
    if (!r.I32(&v)) return false;
    if (v < 0 || v >= limit)
      return r.Bad(std::string("bad ") + what + " index " + std::to_string(v));
    (*out)[i] = v;
  }
  return true;
}

class Saver {
 public:
  // Writes the object, then its children by recursion; siblings are left to the caller's loop. The
  // order of fields is the order in which Loader reads them: selections follow the geometry since
  // the reader checks their indices against its counts, and node data precedes the children.
  void Object(const ObjectNode& o) {
    w.U64(o.stableId);
    w.I32(o.type);
    // A placeholder has no plug-in record but keeps the flag. Without it the loader would look for
    // its type among the host's own and refuse the file.
    w.U8(o.plugin || o.placeholder ? kObjectIsPlugin : 0);
    w.Text(o.name);
    w.Matrix(o.ml);
    w.U32(o.bits);
    w.U8(o.visible ? 1 : 0);
    w.I32(o.color.mode);
    w.Vec(o.color.color);
    w.U8(o.color.xray ? 1 : 0);
    // Three flags in one byte: set and angleLimit without on give 1 | 4 = 5. The reader refuses
    // values above 7.
    w.U8(static_cast<std::uint8_t>((o.phong.set ? 1 : 0) | (o.phong.on ? 2 : 0) |
                                   (o.phong.angleLimit ? 4 : 0)));
    w.F64(o.phong.angle);
    WriteParams(w, o.params);
    const Geometry& g = o.geometry;
    w.U32(static_cast<std::uint32_t>(g.points.size()));
    for (const maxon::HVec3& p : g.points) w.Vec(p);
    w.U32(static_cast<std::uint32_t>(g.polygons.size()));
    for (const cinema::HostPolygon& p : g.polygons) {
      w.I32(p.a);
      w.I32(p.b);
      w.I32(p.c);
      w.I32(p.d);
    }
    w.U32(static_cast<std::uint32_t>(g.ngons.size()));
    for (const Ngon& n : g.ngons) {
      WriteIndices(w, n.polygons);
      WriteIndices(w, n.edges);
    }
    w.U32(static_cast<std::uint32_t>(g.segments.size()));
    for (const cinema::HostSegment& s : g.segments) {
      w.I32(s.count);
      w.U8(s.closed);
    }
    w.U32(static_cast<std::uint32_t>(g.tangents.size()));
    for (const cinema::HostTangent& t : g.tangents) {
      w.Vec(t.left);
      w.Vec(t.right);
    }
    WriteIndices(w, o.pointSelection.Indices());
    WriteIndices(w, o.edgeSelection.Indices());
    WriteIndices(w, o.polygonSelection.Indices());
    w.U32(static_cast<std::uint32_t>(o.tags.size()));
    for (const auto& t : o.tags) {
      w.I32(t->type);
      w.Text(t->name);
      WriteParams(w, t->params);
      w.U64(t->material);
      WriteIndices(w, t->selection.Indices());
    }
    // The node's own blocks; a placeholder's as they were read.
    const std::size_t size = w.BeginSize();
    // The size around the node data lets the loader cut it out without understanding it, which is
    // how the bytes of a placeholder survive a load and a save unchanged.
    if (o.placeholder) {
      w.Raw(o.nodeBytes.data(), o.nodeBytes.size());
    } else if (o.data) {
      HostFileImpl file(&w);
      {
        PluginCall call(o.context);
        if (!o.data->Write(const_cast<ObjectNode*>(&o), &file)) {
          o.Log("write refused by the plug-in");
        }
      }
      file.Finish();
    } else {
      w.U32(0);
    }
    w.EndSize(size);
    std::uint32_t children = 0;
    for (const ObjectNode* c = o.child; c; c = c->next) ++children;
    w.U32(children);
    for (const ObjectNode* c = o.child; c; c = c->next) Object(*c);
  }

  ByteWriter w;
};

// Objects read so far; freed unless the load succeeds.
struct Loaded {
  std::vector<ObjectNode*> roots;
  // Keyed by the id in the file, also when the object was given another one, because the selection
  // section names objects by file id.
  std::map<std::uint64_t, ObjectNode*> byId;
  std::map<std::uint64_t, std::uint64_t> remap;  // file id -> new id on a clash
  // Only the roots are listed, since children hang from their parents. Once the document has taken
  // the roots the list must be cleared, or they would be deleted here under it.
  ~Loaded() {
    for (ObjectNode* o : roots) delete o;
  }
};

// Types the host builds without a plug-in. A type missing here can be saved but makes the load
// fail, so a new host type has to be added.
bool IsHostType(std::int32_t type) {
  return type == cinema::kTypePolygon || type == cinema::kTypeSpline ||
         type == cinema::kTypeInstance || type == cinema::kTypeLine ||
         type == cinema::kTypeHostNull || type == cinema::kTypeHostCube ||
         type == cinema::kTypeHostCircle;
}

// Reads objects depth first and records each finished one in loaded_, which the selection check
// and the link pass use later. A node under construction stays in a unique_ptr, so an early return
// frees it.
class Loader {
 public:
  Loader(HostContext& context, Loaded& loaded) : context_(context), loaded_(loaded) {}

  // Returns a subtree that the caller owns, or null when something in it was refused. The steps
  // build on each other: tags check their selection against the polygons already read, and a
  // plug-in's Read sees parameters, geometry and tags but no children yet.
  ObjectNode* Object(ByteReader& r, int depth) {
    if (depth > kMaxDepth) {
      r.Fail("objects nested too deep");
      return nullptr;
    }
    std::uint64_t id = 0;
    std::int32_t type = 0;
    std::uint8_t flags = 0;
    if (!r.U64(&id) || !r.I32(&type) || !r.U8(&flags)) return nullptr;
    if (id == 0 || loaded_.byId.count(id)) {
      r.Bad("bad stable id " + std::to_string(id));
      return nullptr;
    }
    const bool pluginObject = (flags & kObjectIsPlugin) != 0;
    if (flags > kObjectIsPlugin || (!pluginObject && !IsHostType(type))) {
      r.Bad("bad object type " + std::to_string(type));
      return nullptr;
    }
    // A plug-in that is not found is no error: the object becomes a placeholder and its node data
    // is kept as raw bytes for the next save.
    const PluginRecord* plugin =
        pluginObject ? context_.FindPlugin(type, cinema::kPluginTypeObject) : nullptr;
    // A stable id already alive in the host gets a fresh one.
    auto holder = std::make_unique<ObjectNode>(context_, type, plugin,
                                               context_.Live(id) ? context_.NextStableId() : id);
    ObjectNode& o = *holder;
    // If file id 7 is already alive and the fresh id is 40, remap leads from 7 to 40 while byId
    // still files the object under 7.
    if (o.stableId != id) loaded_.remap[id] = o.stableId;
    context_.SeeStableId(o.stableId);
    o.placeholder = pluginObject && !plugin;
    std::uint8_t visible = 0;
    std::uint8_t xray = 0;
    std::uint8_t phong = 0;
    if (!r.Text(&o.name) || !r.Matrix(&o.ml) || !r.U32(&o.bits) || !r.U8(&visible) ||
        !r.I32(&o.color.mode) || !r.Vec(&o.color.color) || !r.U8(&xray) || !r.U8(&phong) ||
        !r.F64(&o.phong.angle) || !ReadParams(r, &o.params)) {
      return nullptr;
    }
    if (visible > 1 || xray > 1 || phong > 7) {
      r.Bad("bad flags");
      return nullptr;
    }
    o.visible = visible != 0;
    o.color.xray = xray != 0;
    o.phong.set = (phong & 1) != 0;
    o.phong.on = (phong & 2) != 0;
    o.phong.angleLimit = (phong & 4) != 0;
    if (!Geometry(r, o) || !Tags(r, o)) return nullptr;
    std::uint64_t nodeSize = 0;
    // Node data gets a reader of its own that ends with it, so wrong sizes inside cannot run on
    // into the children.
    ByteReader node(nullptr, 0);
    if (!r.U64(&nodeSize) || !r.Sub(nodeSize, &node, "node data")) return nullptr;
    if (!NodeData(node, o, plugin)) {
      r.error = node.error;
      return nullptr;
    }
    std::uint32_t children = 0;
    if (!r.Count(&children, 13, "child count")) return nullptr;
    for (std::uint32_t i = 0; i < children; ++i) {
      ObjectNode* c = Object(r, depth + 1);
      if (!c) return nullptr;
      o.AppendChild(c);
    }
    o.SetRegistered(false);
    loaded_.byId[id] = &o;
    return holder.release();
  }

 private:
  // Reads the arrays in order of dependency: points bound the corners, polygons bound the n-gons
  // and selections, and points fix the segment sum and the tangent count. n is reused for each
  // count, so the point and polygon counts are put aside for the later checks.
  bool Geometry(ByteReader& r, ObjectNode& o) {
    headless::Geometry& g = o.geometry;
    std::uint32_t n = 0;
    // The same cap as a new object: a small file cannot ask for gigabytes.
    auto capped = [&](const char* what) {
      return n <= static_cast<std::uint32_t>(kMaxElements) ||
             r.Bad(std::string("more than ") + std::to_string(kMaxElements) + " " + what);
    };
    if (!r.Count(&n, 24, "point count") || !capped("points")) return false;
    if (n && !o.HasPoints()) return r.Bad("points on an object without points");
    g.points.resize(n);
    for (maxon::HVec3& p : g.points) {
      if (!r.Vec(&p)) return false;
    }
    const auto points = static_cast<std::int64_t>(n);
    if (!r.Count(&n, 16, "polygon count") || !capped("polygons")) return false;
    if (n && !o.HasPolygons()) return r.Bad("polygons on an object without polygons");
    g.polygons.resize(n);
    for (cinema::HostPolygon& p : g.polygons) {
      if (!r.I32(&p.a) || !r.I32(&p.b) || !r.I32(&p.c) || !r.I32(&p.d)) return false;
      for (std::int32_t corner : {p.a, p.b, p.c, p.d}) {
        if (corner < 0 || corner >= points) return r.Bad("bad corner " + std::to_string(corner));
      }
    }
    const auto polygons = static_cast<std::int64_t>(n);
    if (!r.Count(&n, 8, "n-gon count") || !capped("n-gons")) return false;
    g.ngons.resize(n);
    std::vector<std::uint8_t> used(static_cast<std::size_t>(polygons), 0);
    for (Ngon& ngon : g.ngons) {
      if (!ReadIndices(r, polygons, &ngon.polygons, "n-gon polygon")) return false;
      std::uint32_t edges = 0;
      if (!r.Count(&edges, 4, "n-gon edge count")) return false;
      ngon.edges.resize(edges);
      for (std::int32_t& e : ngon.edges) {
        if (!r.I32(&e)) return false;
        // With the mask applied, an edge code divided by 4 is its polygon: 13 / 4 = 3, so at least
        // four polygons must exist. Bits outside the mask are not checked.
        if (e < 0 || (e & cinema::kEdgeCodeMask) / 4 >= polygons) {
          return r.Bad("bad n-gon edge " + std::to_string(e));
        }
      }
      for (std::int32_t p : ngon.polygons) {
        // The increment yields the old count, so the second use of a polygon is refused, also when
        // both are in the same n-gon.
        if (used[static_cast<std::size_t>(p)]++) return r.Bad("polygon in two n-gons");
      }
    }
    IndexNgons(g);
    if (!r.Count(&n, 5, "segment count") || !capped("segments")) return false;
    if (n && !o.HasSegments()) return r.Bad("segments on an object without segments");
    g.segments.resize(n);
    std::int64_t sum = 0;
    for (cinema::HostSegment& s : g.segments) {
      if (!r.I32(&s.count) || !r.U8(&s.closed)) return false;
      if (s.count < 0 || s.closed > 1) return r.Bad("bad segment");
      sum += s.count;
    }
    // Counts of 4 and 3 need exactly 7 points. An object without segments is not held to a sum.
    // The total is kept in 64 bits so that large counts cannot wrap round to a matching number.
    if (n && sum != points) return r.Bad("segment counts do not sum to the point count");
    if (!r.Count(&n, 48, "tangent count")) return false;
    if (n != 0 && static_cast<std::int64_t>(n) != points)
      return r.Bad("tangents do not match the points");
    g.tangents.resize(n);
    for (cinema::HostTangent& t : g.tangents) {
      if (!r.Vec(&t.left) || !r.Vec(&t.right)) return false;
    }
    std::vector<std::int32_t> indices;
    if (!ReadIndices(r, points, &indices, "point selection")) return false;
    o.pointSelection.Assign(indices);
    // Each polygon has four edge slots, so 6 polygons allow the indices 0 to 23.
    if (!ReadIndices(r, polygons * 4, &indices, "edge selection")) return false;
    o.edgeSelection.Assign(indices);
    if (!ReadIndices(r, polygons, &indices, "polygon selection")) return false;
    o.polygonSelection.Assign(indices);
    return true;
  }

  bool Tags(ByteReader& r, ObjectNode& o) {
    std::uint32_t n = 0;
    if (!r.Count(&n, 24, "tag count")) return false;
    for (std::uint32_t i = 0; i < n; ++i) {
      std::int32_t type = 0;
      if (!r.I32(&type)) return false;
      if (!IsKnownTagType(type)) return r.Bad("bad tag type " + std::to_string(type));
      auto tag = std::make_unique<TagNode>(&o, type);
      std::vector<std::int32_t> indices;
      if (!r.Text(&tag->name) || !ReadParams(r, &tag->params) || !r.U64(&tag->material) ||
          !ReadIndices(r, o.PolygonCount(), &indices, "tag selection")) {
        return false;
      }
      tag->selection.Assign(indices);
      o.tags.push_back(std::move(tag));
    }
    return true;
  }

  // Handles three kinds of object: a placeholder keeps the bytes untouched, a host object must
  // have zero blocks, and a plug-in object gets its data created and filled from the blocks.
  bool NodeData(ByteReader& r, ObjectNode& o, const PluginRecord* plugin) {
    if (o.placeholder) {
      const std::uint8_t* at = nullptr;
      const std::size_t size = r.Left();
      if (!r.Raw(size, &at)) return false;
      o.nodeBytes.assign(at, at + size);
      return true;
    }
    HostFileImpl file;
    std::uint32_t blocks = 0;
    if (!r.Count(&blocks, 8, "block count")) return false;
    for (std::uint32_t i = 0; i < blocks; ++i) {
      std::uint64_t size = 0;
      const std::uint8_t* at = nullptr;
      if (!r.U64(&size)) return false;
      if (size > r.Left()) return r.Bad("bad block size " + std::to_string(size));
      if (!r.Raw(static_cast<std::size_t>(size), &at)) return false;
      file.Add(at, static_cast<std::size_t>(size));
    }
    if (r.Left() != 0) return r.Bad("node data longer than its blocks");
    if (!plugin) {
      if (blocks) return r.Bad("node data on a host object");
      return true;
    }
    PluginCall call(context_);
    o.data = static_cast<cinema::ObjectData*>(plugin->allocate());
    if (!o.data || !o.data->Init(&o)) return r.Bad("the plug-in refused the object");
    if (!o.data->Read(&o, &file, plugin->info.diskLevel))
      return r.Bad("the plug-in refused its data");
    return true;
  }

  HostContext& context_;
  Loaded& loaded_;
};

// Opens the next section, which must carry this tag: sections are neither skipped nor reordered.
// sub then covers just the content, and r goes on behind it.
bool Section(ByteReader& r, std::uint32_t tag, ByteReader* sub, const char* what) {
  std::uint32_t t = 0;
  std::uint64_t size = 0;
  if (!r.U32(&t)) return false;
  if (t != tag) return r.Bad(std::string("expected the ") + what + " section");
  return r.U64(&size) && r.Sub(size, sub, what);
}

// Closes a section: a failure in sub is copied to outer, whose error the load reports. This is why
// the section code can just stop at a failed read and fall through to here. Unread bytes count as
// a failure too.
bool SectionEnd(ByteReader& outer, ByteReader& sub) {
  if (sub.Failed()) {
    outer.error = sub.error;
    return false;
  }
  if (sub.Left() != 0) {
    sub.Fail("section longer than its content");
    outer.error = sub.error;
    return false;
  }
  return true;
}

}  // namespace

// Keeps the offset of the count, not a pointer to it, because the buffer may move as blocks are
// added.
HostFileImpl::HostFileImpl(ByteWriter* writer) : writer_(writer) {
  countAt_ = writer_->bytes.size();
  writer_->U32(0);
}

// Appends an 8-byte size and the data. Null data is accepted with a count of 0 and gives an empty
// block. A file opened for reading has no writer and refuses; so does one whose 32-bit count is
// full.
bool HostFileImpl::WriteMemory(const void* data, cinema::BlockCount count) {
  if (!writer_ || count < 0 || (!data && count != 0) || written_ == UINT32_MAX) return false;
  const auto size = static_cast<std::uint64_t>(count);
  writer_->U64(size);
  writer_->Raw(data, static_cast<std::size_t>(size));
  ++written_;
  return true;
}

// Overwrites the four zero bytes, low byte first: 258 blocks become 02 01 00 00.
void HostFileImpl::Finish() {
  if (!writer_) return;
  for (int i = 0; i < 4; ++i) {
    writer_->bytes[countAt_ + static_cast<std::size_t>(i)] =
        static_cast<std::uint8_t>(written_ >> (8 * i));
  }
}

// Hands out the next block as a heap copy to which this object keeps no pointer. An empty block
// succeeds with null and 0, so callers have to tell it from the end by the return value.
bool HostFileImpl::ReadMemory(void** data, cinema::BlockCount* count) {
  if (!data || !count || next_ >= blocks_.size()) return false;
  const Block& b = blocks_[next_];
  if (b.size > static_cast<std::uint64_t>(cinema::kBlockCountMax)) return false;
  void* copy = nullptr;
  if (b.size > 0) {
    copy = HeapAllocStorage(static_cast<std::int64_t>(b.size));
    if (!copy) return false;
    std::memcpy(copy, b.data, b.size);
  }
  ++next_;
  *data = copy;
  *count = static_cast<cinema::BlockCount>(b.size);
  return true;
}

// Writes the parts in the order that LoadDocumentBytes requires. The document is const here, yet
// savedSize is updated and plug-in code runs for its nodes.
std::vector<std::uint8_t> SaveDocumentBytes(const DocumentNode& document, std::string* error) {
  // A file that its own reader would refuse is never written: unsound
  // geometry, or objects nested deeper than the reader follows.
  if (std::string fault = ObjectNode::TreeFault(document.first, true, kMaxDepth); !fault.empty()) {
    if (error) *error = fault;
    return {};
  }
  Saver s;
  ByteWriter& w = s.w;
  // Saved again, a document is about as big as last time: grow the buffer once.
  w.bytes.reserve(document.savedSize);
  w.Raw(kMagic, sizeof kMagic);
  w.U32(kFormatVersion);
  w.I32(cinema::kSdkRelease);
  w.U32(kSectionDocument);
  std::size_t at = w.BeginSize();
  w.I32(document.mode);
  w.I32(document.activeTool);
  w.U8(document.snapping ? 1 : 0);
  w.EndSize(at);
  w.U32(kSectionUnit);
  at = w.BeginSize();
  w.I32(document.unitCode);
  w.F64(document.unitScale);
  w.EndSize(at);
  w.U32(kSectionMaterials);
  at = w.BeginSize();
  w.U32(static_cast<std::uint32_t>(document.materials.size()));
  for (const auto& m : document.materials) {
    w.U64(m->stableId);
    w.I32(m->type);
    w.Text(m->name);
  }
  w.EndSize(at);
  w.U32(kSectionObjects);
  at = w.BeginSize();
  std::uint32_t roots = 0;
  for (const ObjectNode* o = document.first; o; o = o->next) ++roots;
  w.U32(roots);
  for (const ObjectNode* o = document.first; o; o = o->next) s.Object(*o);
  w.EndSize(at);
  w.U32(kSectionSelection);
  at = w.BeginSize();
  // Order matters: the last entry is the active object, and the load selects in the same order.
  w.U32(static_cast<std::uint32_t>(document.selection.size()));
  for (const ObjectNode* o : document.selection) w.U64(o->stableId);
  w.EndSize(at);
  document.savedSize = w.bytes.size();
  // w is a reference into s, so a plain return would copy the buffer. The size has to be taken
  // before this move empties it.
  return std::move(w.bytes);
}

// Works in two stages. Up to the check for trailing bytes each failure goes through fail, and the
// local holders free what was read. After it the document is made and takes over materials and
// objects, with no failing return left. error is written without a test, so it must not be null.
DocumentNode* LoadDocumentBytes(HostContext& context, const std::string& name,
                                const std::uint8_t* data, std::size_t size, std::string* error) {
  ByteReader r(data, size);
  Loaded loaded;
  std::vector<std::unique_ptr<MaterialNode>> materials;
  std::int32_t mode = 0;
  std::int32_t tool = 0;
  std::uint8_t snapping = 0;
  std::vector<std::uint64_t> selection;
  auto fail = [&]() {
    *error = r.error.empty() ? "offset " + std::to_string(r.Offset()) + ": bad data" : r.error;
    return nullptr;
  };
  const std::uint8_t* magic = nullptr;
  if (!r.Raw(sizeof kMagic, &magic)) return fail();
  if (std::memcmp(magic, kMagic, sizeof kMagic) != 0) {
    r.Bad("not a document file");
    return fail();
  }
  std::uint32_t version = 0;
  std::int32_t release = 0;
  if (!r.U32(&version)) return fail();
  if (version != kFormatVersion) {
    r.Bad("format version " + std::to_string(version));
    return fail();
  }
  if (!r.I32(&release)) return fail();
  ByteReader s(nullptr, 0);
  if (!Section(r, kSectionDocument, &s, "document")) return fail();
  if (s.I32(&mode)) {
    if (mode != cinema::kModePoints && mode != cinema::kModeEdges &&
        mode != cinema::kModePolygons && mode != cinema::kModeObjects) {
      s.Bad("bad mode " + std::to_string(mode));
    } else if (s.I32(&tool) && s.U8(&snapping) && snapping > 1) {
      s.Bad("bad snapping flag");
    }
  }
  if (!SectionEnd(r, s)) return fail();
  std::int32_t unitCode = 0;
  double unitScale = 0;
  if (!Section(r, kSectionUnit, &s, "unit")) return fail();
  if (s.I32(&unitCode) && s.F64(&unitScale)) {
    if (unitCode < cinema::kUnitKilometre || unitCode > cinema::kUnitInch) {
      s.Bad("bad unit " + std::to_string(unitCode));
    } else if (!(unitScale > 0.0 && unitScale <= 1e300)) {
      // The range test is negated so that NaN, for which both comparisons are false, ends here
      // too, along with zero, negative and infinite scales.
      s.Bad("bad unit scale");
    }
  }
  if (!SectionEnd(r, s)) return fail();
  if (!Section(r, kSectionMaterials, &s, "materials")) return fail();
  std::uint32_t count = 0;
  if (s.Count(&count, 16, "material count")) {
    for (std::uint32_t i = 0; i < count && !s.Failed(); ++i) {
      std::uint64_t id = 0;
      std::int32_t type = 0;
      if (!s.U64(&id) || !s.I32(&type)) break;
      if (type != cinema::kTypeMaterial) {
        s.Bad("bad material type " + std::to_string(type));
        break;
      }
      auto m = std::make_unique<MaterialNode>(context, type);
      // Material ids stay as in the file, so the ids in tags fit without a remap.
      m->stableId = id;
      context.SeeStableId(id);
      if (!s.Text(&m->name)) break;
      materials.push_back(std::move(m));
    }
  }
  if (!SectionEnd(r, s)) return fail();
  if (!Section(r, kSectionObjects, &s, "objects")) return fail();
  Loader loader(context, loaded);
  if (s.Count(&count, 13, "object count")) {
    for (std::uint32_t i = 0; i < count; ++i) {
      ObjectNode* o = loader.Object(s, 0);
      if (!o) break;
      loaded.roots.push_back(o);
    }
  }
  if (!SectionEnd(r, s)) return fail();
  if (!Section(r, kSectionSelection, &s, "selection")) return fail();
  if (s.Count(&count, 8, "selection count")) {
    for (std::uint32_t i = 0; i < count; ++i) {
      std::uint64_t id = 0;
      if (!s.U64(&id)) break;
      if (!loaded.byId.count(id)) {
        s.Bad("selection of an unknown object " + std::to_string(id));
        break;
      }
      selection.push_back(id);
    }
  }
  if (!SectionEnd(r, s)) return fail();
  if (r.Left() != 0) {
    r.Fail("bytes after the last section");
    return fail();
  }

  // Links follow ids that had to change, also inside containers.
  std::function<void(cinema::ParamSet&)> remapLinks = [&](cinema::ParamSet& params) {
    for (std::int32_t i = 0; i < params.GetCount(); ++i) {
      const cinema::ParamValue* v = params.GetValueAt(i);
      const auto it = loaded.remap.find(v->GetLink());
      if (v->GetKind() == cinema::ParamKind::kLink && it != loaded.remap.end()) {
        params.Set(params.GetIdAt(i), cinema::ParamValue::Link(it->second));
      } else if (v->GetKind() == cinema::ParamKind::kContainer && !loaded.remap.empty()) {
        // v gives only const access to the inner set, so a copy is changed and stored back as a
        // new value. If the copy fails, the entry stays as it was.
        cinema::ParamSet inner;
        if (!inner.CopyFrom(*v->GetContainer())) continue;
        remapLinks(inner);
        cinema::ParamValue remapped = cinema::ParamValue::Container(inner);
        if (!remapped.IsNone()) params.Set(params.GetIdAt(i), std::move(remapped));
      }
    }
  };
  DocumentNode* d = context.NewDocument(name);
  d->mode = mode;
  d->snapping = snapping != 0;
  d->unitCode = unitCode;
  d->unitScale = unitScale;
  for (auto& m : materials) {
    m->document = d;
    d->materials.push_back(std::move(m));
  }
  // Each root is linked behind the one before; with a null pred each time they would end up in
  // reverse order.
  ObjectNode* pred = nullptr;
  for (ObjectNode* o : loaded.roots) {
    o->SetRegistered(true);
    d->Link(o, nullptr, pred);
    pred = o;
  }
  loaded.roots.clear();
  // byId also holds the children, so the whole tree is covered. Links to ids without a remap entry
  // stay as they are.
  for (auto& entry : loaded.byId) {
    remapLinks(entry.second->params);
    for (auto& t : entry.second->tags) remapLinks(t->params);
  }
  for (std::uint64_t id : selection) d->SetActiveObject(loaded.byId[id], cinema::kSelectAdd);
  context.SetActiveTool(d, tool);
  return d;
}

}  // namespace headless
