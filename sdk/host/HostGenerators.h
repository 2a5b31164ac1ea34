#pragma once
// The host's own generators: the cube's polygon cache, the circle's real
// spline and its line cache.
namespace headless {

class ObjectNode;

// Fills a host generator's cache (and real spline) when it has none.
void BuildHostCache(ObjectNode& object);

}  // namespace headless
