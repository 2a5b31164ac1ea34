#pragma once
// OBJ text: the export of a document and the faces of a mesh file.
#include <cstdint>
#include <functional>
#include <string>

#include "maxon/HMatrix.h"

namespace headless {

class DocumentNode;
class ObjectNode;

// An object the export collects (polygons or line runs), its world matrix
// and its label.
using GeometryVisitor =
    std::function<void(const ObjectNode&, const maxon::HMatrix&, const std::string&)>;
// One run of a spline's or line object's points: first index, count, closed.
using LineRunVisitor = std::function<void(std::int32_t, std::int32_t, bool)>;

// What the export collects, in its order; with visibleOnly a hidden object is
// left out with its cache and everything below it.
void WalkGeometry(const DocumentNode& document, bool visibleOnly, const GeometryVisitor& visit);
// The object's line runs, the segments or one run of every point; the runs
// end at the first that is empty or reaches past the points.
void ForEachLineRun(const ObjectNode& o, const LineRunVisitor& visit);

// Every polygon object, cache, spline and line object of the document in
// world space: "o <name>" per object, "v" points, "f" polygons (triangles
// with three corners) and "l" lines per spline segment.
std::string WriteObj(const DocumentNode& document);
// Replaces a polygon object's points and polygons with the file's "v" and
// "f" lines: faces of 3 or 4 corners become polygons, larger faces an n-gon
// of a triangle fan. False with a reason (line number) for bad input.
bool ReadObjMesh(ObjectNode& object, const std::string& text, std::string* error);

}  // namespace headless
