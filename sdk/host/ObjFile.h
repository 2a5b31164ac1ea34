#pragma once
// OBJ text: the export of a document and the faces of a mesh file.
#include <string>

namespace headless {

class DocumentNode;
class ObjectNode;

// Every polygon object, cache, spline and line object of the document in
// world space: "o <name>" per object, "v" points, "f" polygons (triangles
// with three corners) and "l" lines per spline segment.
std::string WriteObj(const DocumentNode& document);
// Replaces a polygon object's points and polygons with the file's "v" and
// "f" lines: faces of 3 or 4 corners become polygons, larger faces an n-gon
// of a triangle fan. False with a reason (line number) for bad input.
bool ReadObjMesh(ObjectNode& object, const std::string& text, std::string* error);

}  // namespace headless
