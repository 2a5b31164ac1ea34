/*
 * Writes a document's geometry as OBJ text and reads OBJ text back into one polygon object. For
 * export, a walk composes world matrices down the tree and into generator caches, and hands each
 * object with polygons or segments to a visitor; the writer is one such visitor. Import parses
 * everything into local lists first, then replaces the object's geometry and joins faces of more
 * than four corners into n-gons through MakeNgon and AddNgon. Groups, lines and other record types
 * are ignored when reading.
 */
#include "ObjFile.h"

#include <charconv>
#include <sstream>
#include <vector>

#include "DocumentNode.h"
#include "NgonBuilder.h"
#include "ObjectNode.h"
#include "cinema/HostIds.h"
#include "headless/HostMatrix.h"
#include "headless/HostText.h"

namespace headless {

namespace {

// The export's walk: every object of a document in tree order, a
// generator's cache and the cache's children right after the generator,
// each with its world matrix and label.
class GeometryWalk {
 public:
  // Keeps a reference to the visitor, which must outlive the walk.
  GeometryWalk(bool visibleOnly, const GeometryVisitor& visit)
      : visibleOnly_(visibleOnly), visit_(visit) {}

  void Document(const ObjectNode* first) {
    // World frames down the walk, one per level; a hidden object hides what
    // lies below it.
    std::vector<maxon::HMatrix> worlds;
    // Depth of the hidden object whose subtree is being skipped, or -1. With a hidden object at
    // depth 1, depths 2 and below are passed over until the next object at depth 1 or 0 clears it.
    // This depends on parents coming before their children.
    int hiddenAt = -1;
    WalkObjects(first, true, [&](const ObjectNode& o, int depth) {
      if (hiddenAt >= 0 && depth > hiddenAt) return true;
      hiddenAt = -1;
      if (Hidden(o)) {
        hiddenAt = depth;
        return true;
      }
      const auto level = static_cast<std::size_t>(depth);
      // Drops frames left from a deeper branch while keeping the parent's frame at level - 1.
      worlds.resize(level + 1);
      worlds[level] = Compose(level == 0 ? maxon::HMatrix{} : worlds[level - 1], o.ml);
      Object(o, worlds[level], ToUtf8(o.name));
      return true;
    });
  }

 private:
  bool Hidden(const ObjectNode& o) const { return visibleOnly_ && !o.visible; }

  void Object(const ObjectNode& o, const maxon::HMatrix& world, const std::string& label) {
    // The object itself is reported before its cache. A cache root has the generator's label, and
    // objects below it add "/name". As a cached object may have a cache of its own, Object and
    // Tree call each other.
    if (o.HasPolygons() || o.HasSegments()) visit_(o, world, label);
    if (o.cache) Tree(o.cache, Compose(world, o.cache->ml), label);
  }

  // A cache and its children; their matrices are taken relative to the generator.
  void Tree(const ObjectNode* o, const maxon::HMatrix& world, const std::string& label) {
    if (Hidden(*o)) return;
    Object(*o, world, label);
    // Only children are followed; siblings of the cache root are not visited.
    for (const ObjectNode* c = o->child; c; c = c->next) {
      Tree(c, Compose(world, c->ml), label + "/" + ToUtf8(c->name));
    }
  }

  bool visibleOnly_;
  const GeometryVisitor& visit_;
};

class ObjWriter {
 public:
  void Object(const ObjectNode& o, const maxon::HMatrix& world, const std::string& label) {
    out_ << "o " << label << "\n";
    // OBJ numbers vertices from 1 across the whole file, so each object offsets its corners by the
    // points written before it: after an eight-point cube, the next object starts at 9.
    const std::size_t base = next_;
    for (const maxon::HVec3& p : o.geometry.points) {
      const maxon::HVec3 w = Apply(world, p);
      out_ << "v " << FormatReal(w.x) << " " << FormatReal(w.y) << " " << FormatReal(w.z) << "\n";
      ++next_;
    }
    const auto count = static_cast<std::int32_t>(o.geometry.points.size());
    auto index = [&](std::int32_t i) {
      // A corner outside the object's points is written as 0, which ParseIndex refuses on reading.
      return i >= 0 && i < count ? std::to_string(base + static_cast<std::size_t>(i))
                                 : std::string("0");
    };
    for (const cinema::HostPolygon& p : o.geometry.polygons) {
      out_ << "f " << index(p.a) << " " << index(p.b) << " " << index(p.c);
      if (!p.IsTriangle()) out_ << " " << index(p.d);
      out_ << "\n";
    }
    ForEachLineRun(o, [&](std::int32_t first, std::int32_t n, bool closed) {
      out_ << "l";
      for (std::int32_t i = 0; i < n; ++i) out_ << " " << index(first + i);
      // A closed run repeats its first point, so a circle of 16 samples lists 17 indices.
      if (closed) out_ << " " << index(first);
      out_ << "\n";
    });
  }

  std::ostringstream out_;
  std::size_t next_ = 1;
};

// Reads the part before the first slash, so "3/1/2" names point 3 and yields index 2. Negative
// numbers count back from the latest point: with 8 points read, -1 yields 7. Zero, trailing
// characters and points not read yet are refused.
bool ParseIndex(const std::string& token, std::int32_t count, std::int32_t* out) {
  const std::string head = token.substr(0, token.find('/'));
  long long value = 0;
  const auto r = std::from_chars(head.data(), head.data() + head.size(), value);
  if (r.ec != std::errc() || r.ptr != head.data() + head.size() || value == 0) return false;
  const long long index = value > 0 ? value - 1 : count + value;
  if (index < 0 || index >= count) return false;
  *out = static_cast<std::int32_t>(index);
  return true;
}

bool ParseNumber(const std::string& token, double* out) {
  const auto r = std::from_chars(token.data(), token.data() + token.size(), *out);
  // The whole token must be a number, so "1.5x" fails even though its start parses.
  return r.ec == std::errc() && r.ptr == token.data() + token.size();
}

}  // namespace

void WalkGeometry(const DocumentNode& document, bool visibleOnly, const GeometryVisitor& visit) {
  GeometryWalk(visibleOnly, visit).Document(document.first);
}

// Calls the visitor with the start, count and closed state of each segment, whose points lie one
// after another in the point list. Objects without segments of their own get a single run over all
// points.
void ForEachLineRun(const ObjectNode& o, const LineRunVisitor& visit) {
  if (!o.HasSegments()) return;
  const auto count = static_cast<std::int32_t>(o.geometry.points.size());
  // A copy, so that the stand-alone run below can be added without changing the object.
  std::vector<cinema::HostSegment> segments = o.geometry.segments;
  if (segments.empty() && count > 0) {
    cinema::HostSegment whole;
    whole.count = count;
    // With no segment to carry the closed state, it comes from the spline's parameter.
    whole.closed = o.params.GetInt32(cinema::kParamSplineClosed) != 0;
    segments.push_back(whole);
  }
  // 64 bits: counts a plug-in wrote may sum past the int range.
  std::int64_t start = 0;
  for (const cinema::HostSegment& s : segments) {
    // Stops at the first bad segment, because later starts depend on its count. For counts 4 and
    // 20 on 10 points, only the first run is visited.
    if (s.count <= 0 || start + s.count > count) break;
    visit(static_cast<std::int32_t>(start), s.count, s.closed);
    start += s.count;
  }
}

std::string WriteObj(const DocumentNode& document) {
  ObjWriter writer;
  writer.out_ << "# headless-host OBJ export\n";
  // False includes hidden objects in the export.
  WalkGeometry(document, false,
               [&](const ObjectNode& o, const maxon::HMatrix& world, const std::string& label) {
                 writer.Object(o, world, label);
               });
  return writer.out_.str();
}

bool ReadObjMesh(ObjectNode& object, const std::string& text, std::string* error) {
  if (!object.HasPolygons()) {
    *error = "not a polygon object";
    return false;
  }
  std::vector<maxon::HVec3> points;
  std::vector<std::vector<std::int32_t>> faces;
  std::size_t polygons = 0;
  std::istringstream in(text);
  std::string line;
  // Blank and comment lines count too, so error messages match the line numbers of the text.
  for (int number = 1; std::getline(in, line); ++number) {
    std::istringstream words(line);
    std::string kind;
    if (!(words >> kind) || kind[0] == '#') continue;
    std::vector<std::string> rest;
    for (std::string w; words >> w;) rest.push_back(w);
    const std::string where = "mesh line " + std::to_string(number) + ": ";
    if (kind == "v") {
      maxon::HVec3 p;
      // Values after the third, such as a weight, are ignored.
      if (rest.size() < 3 || !ParseNumber(rest[0], &p.x) || !ParseNumber(rest[1], &p.y) ||
          !ParseNumber(rest[2], &p.z)) {
        *error = where + "bad point";
        return false;
      }
      if (points.size() >= static_cast<std::size_t>(kMaxElements)) {
        *error = where + "more than " + std::to_string(kMaxElements) + " points";
        return false;
      }
      points.push_back(p);
    } else if (kind == "f") {
      std::vector<std::int32_t> face;
      for (const std::string& token : rest) {
        std::int32_t index = 0;
        // The count is of points read so far, so a face can name only points above it in the text.
        if (!ParseIndex(token, static_cast<std::int32_t>(points.size()), &index)) {
          *error = where + "bad corner \"" + token + "\"";
          return false;
        }
        face.push_back(index);
      }
      if (face.size() < 3) {
        *error = where + "a face needs three corners";
        return false;
      }
      // Faces of n corners become n - 2 polygons; the same cap as a new object.
      polygons += face.size() <= 4 ? 1 : face.size() - 2;
      // Checked while parsing, before any polygons are built.
      if (polygons > static_cast<std::size_t>(kMaxElements)) {
        *error = where + "more than " + std::to_string(kMaxElements) + " polygons";
        return false;
      }
      faces.push_back(std::move(face));
    }
  }
  Geometry geometry;
  geometry.points = points;
  std::vector<std::vector<std::int32_t>> ngonInner;
  for (const auto& f : faces) {
    const auto first = static_cast<std::int32_t>(geometry.polygons.size());
    if (f.size() <= 4) {
      // A triangle is stored with its third corner repeated as the fourth.
      geometry.polygons.push_back({f[0], f[1], f[2], f.size() == 4 ? f[3] : f[2]});
      continue;
    }
    // A fan from the first corner; neighbouring triangles share the diagonal.
    std::vector<std::int32_t> inner;
    // A pentagon becomes (0, 1, 2), (0, 2, 3) and (0, 3, 4). If these are polygons 0 to 2, the
    // inner codes are 4, 3, 8 and 7, which leaves 0, 1, 5, 9 and 11 as the five outline sides.
    for (std::size_t k = 0; k + 2 < f.size(); ++k) {
      const auto t = first + static_cast<std::int32_t>(k);
      geometry.polygons.push_back({f[0], f[k + 1], f[k + 2], f[k + 2]});
      // The first triangle has no earlier neighbour to share a diagonal with.
      if (k > 0) {
        inner.push_back(4 * t);            // side a-b of this triangle
        inner.push_back(4 * (t - 1) + 3);  // side c-a of the one before
      }
    }
    ngonInner.push_back(std::move(inner));
  }
  // Parse errors return before this point and leave the object as it was. The new polygons must be
  // in place first, because MakeNgon reads them from the object.
  object.geometry = std::move(geometry);
  // Selections hold indices into the old mesh, so they're emptied along with it.
  object.pointSelection.Assign({});
  object.edgeSelection.Assign({});
  object.polygonSelection.Assign({});
  for (const auto& inner : ngonInner) {
    Ngon ngon;
    std::string reason;
    if (!MakeNgon(object, inner, &ngon, &reason)) {
      *error = "mesh n-gon: " + reason;
      return false;
    }
    // Adding each n-gon before making the next keeps the polygon index current, so it isn't
    // rebuilt for every face.
    AddNgon(object.geometry, std::move(ngon));
  }
  object.SetDirty(cinema::kDirtyData);
  return true;
}

}  // namespace headless
