#pragma once
// The host's own generators: the cube's polygon cache, the circle's real
// spline and its line cache.
namespace headless {

class ObjectNode;

// Builds a host generator's cache (and real spline) afresh; false for other
// types or when an allocation fails.
bool BuildHostCache(ObjectNode& object);

}  // namespace headless
